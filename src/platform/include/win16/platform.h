// The host side of the platform: the options every program takes, and the entry
// points that set the platform up around a program's own main function.
#pragma once

#include <win16/types.h>

#include <string>
#include <vector>

namespace platform {

struct DriveMapping {
  char letter = 0;      // upper case
  std::string hostDir;  // host folder the drive's root stands for
  bool removable = false;
};

struct Options {
  bool headless = false;
  std::string scriptPath;  // empty: no script; "-": standard input
  int screenWidth = 1024;
  int screenHeight = 768;
  std::string profilePath;  // empty: the default WIN.INI path
  std::vector<DriveMapping> drives;
  std::string camera;  // empty: the default driver choice
  std::vector<std::string> programArgs;  // what is left for the program
};

enum class UnknownOptions {
  Reject,         // a "--name" the platform does not know is an error
  PassToProgram,  // it belongs to the program (zinnia has options of its own)
};

// Takes the platform options out of argv. On failure returns false and sets error to
// a one-line description.
bool ParseOptions(int argc, char** argv, UnknownOptions unknown, Options& out,
                  std::string& error);

// The options the running program was started with.
const Options& CurrentOptions();

typedef int (*WinMainProc)(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine,
                           int nCmdShow);
typedef int (*ToolMainProc)(const std::vector<std::string>& args);

// For mirabel.exe and template.exe: sets the platform up (drives, profile, display,
// script), calls winMain with the rest of the command line, tears down, and returns the
// exit status. Option errors print one line to standard error and give status 2.
int RunWindowsProgram(int argc, char** argv, const char* programName, WinMainProc winMain);

// For zinnia: the same set-up without a display unless the tool asks for one.
int RunToolProgram(int argc, char** argv, const char* programName, ToolMainProc toolMain);

}  // namespace platform
