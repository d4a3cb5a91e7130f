/*
 * Parses the command line into one process-wide options record, starts the platform's parts, runs
 * the program's main function and closes the parts again. The kernel comes up before the display
 * and goes down after it; when either fails to start, the error is printed and 2 is returned
 * without calling the main function. A windowed program refuses unknown options, while a tool
 * receives them as its own arguments and runs headless with only the kernel set up here. A
 * windowed run can also end through EndRunEarly, which takes the same closing steps and exits the
 * process.
 */
#include "platform_internal.h"

#include "backend/display.h"

#include "kernel/fatal_signals.h"
#include "kernel/kernel_state.h"
#include "kernel/script_events.h"

#include <win16/kernel.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

Options g_options;

// The trailing %c catches leftovers: "800x600" converts two fields and passes, "800x600x" converts
// three and is refused. The output is written only after the range test, so a refused value leaves
// the size as it was.
bool ParseScreen(const std::string& value, Options& out) {
  int w = 0, h = 0;
  char extra = 0;
  if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &extra) != 2) return false;
  if (w < 640 || h < 480 || w > 8192 || h > 8192) return false;
  out.screenWidth = w;
  out.screenHeight = h;
  return true;
}

// The letter is folded to upper case so that c= and C= name the same drive. A repeated letter
// replaces the whole earlier mapping, removable flag included, and keeps its place in the list.
bool ParseDrive(const std::string& value, Options& out) {
  // L=DIR[,removable]
  if (value.size() < 3 || value[1] != '=') return false;
  char letter = value[0];
  if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return false;
  DriveMapping drive;
  drive.letter = letter;
  std::string dir = value.substr(2);
  const std::string suffix = ",removable";
  if (dir.size() > suffix.size() && dir.compare(dir.size() - suffix.size(), suffix.size(), suffix) == 0) {
    drive.removable = true;
    dir.resize(dir.size() - suffix.size());
  }
  if (dir.empty()) return false;
  drive.hostDir = dir;
  for (auto& d : out.drives) {
    if (d.letter == letter) {
      d = drive;
      return true;
    }
  }
  out.drives.push_back(drive);
  return true;
}

// Nothing is quoted: the arguments "/s" and "my file" become the line "/s my file".
std::string JoinArgs(const std::vector<std::string>& args) {
  std::string line;
  for (const auto& a : args) {
    if (!line.empty()) line += ' ';
    line += a;
  }
  return line;
}

// A run stopped from inside the program ends as a return from WinMain would.
[[noreturn]] void EndRunEarly(int status) {
  // std::exit does not unwind the stack of the WinMain still running, so the closing steps after
  // its call are never reached and have to be done here.
  status = backend::ProgramExited(status);
  ShutdownDisplay();
  ShutdownKernel();
  std::fflush(nullptr);
  std::exit(status);
}

}  // namespace

// Stops at the first bad option with error set; out may then hold the options read before it. When
// an option with a value is repeated, the last one wins, except that drives add up by letter.
bool ParseOptions(int argc, char** argv, UnknownOptions unknown, Options& out,
                  std::string& error) {
  out = Options();
  bool endOfOptions = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!endOfOptions && arg == "--") {
      endOfOptions = true;
      continue;
    }
    // After a bare "--" every argument belongs to the program, even "--headless".
    if (endOfOptions || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      out.programArgs.push_back(arg);
      continue;
    }
    std::string name = arg, value;
    bool hasValue = false;
    // Only the first '=' splits, so "--drive=C=/data" gives the name "--drive" and the value
    // "C=/data".
    if (auto eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= argc) {
        error = "option " + name + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like, and moving i keeps the loop from
      // reading it again.
      value = argv[++i];
      return true;
    };
    if (name == "--headless") {
      if (hasValue) {
        error = "option --headless takes no value";
        return false;
      }
      out.headless = true;
    } else if (name == "--script") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "option --script needs a file name";
        return false;
      }
      out.scriptPath = value;
    } else if (name == "--screen") {
      if (!takeValue()) return false;
      if (!ParseScreen(value, out)) {
        error = "bad --screen '" + value + "': expected WxH, at least 640x480";
        return false;
      }
    } else if (name == "--profile") {
      if (!takeValue()) return false;
      if (value.empty()) {
        error = "option --profile needs a file name";
        return false;
      }
      out.profilePath = value;
    } else if (name == "--drive") {
      if (!takeValue()) return false;
      if (!ParseDrive(value, out)) {
        error = "bad --drive '" + value + "': expected L=DIR or L=DIR,removable";
        return false;
      }
    } else if (name == "--camera") {
      if (!takeValue()) return false;
      if (value != "test" && value != "none" && value.rfind("v4l2:", 0) != 0) {
        error = "bad --camera '" + value + "': expected test, none or v4l2:/dev/videoN";
        return false;
      }
      out.camera = value;
    } else if (unknown == UnknownOptions::PassToProgram) {
      // Only this argument is passed on; a value after it, as in "--size 5", follows on the next
      // turn as a plain argument, so the order is kept.
      out.programArgs.push_back(arg);
    } else {
      error = "unknown option " + name;
      return false;
    }
  }
  return true;
}

const Options& CurrentOptions() { return g_options; }

int RunWindowsProgram(int argc, char** argv, const char* programName, WinMainProc winMain) {
  std::string error;
  if (!ParseOptions(argc, argv, UnknownOptions::Reject, g_options, error)) {
    std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
    return 2;
  }
  kernel::ApplyInheritedOptions(g_options);  // a parent's headless mode and profile
  if (!InitializeKernel(g_options, error)) {
    std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
    return 2;
  }
  if (!InitializeDisplay(g_options, error)) {
    std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
    // The kernel is already up at this point and has to be closed before giving up.
    ShutdownKernel();
    return 2;
  }
  // WinMain gets a writable pointer into this string, which therefore has to outlive the call.
  std::string cmdLine = JoinArgs(g_options.programArgs);
  HINSTANCE hPrev = FindPreviousInstance(programName);
  script::SetRunEnding(&EndRunEarly);
  int status = winMain(WordToHandle<HINSTANCE>(1), hPrev, cmdLine.data(), 1 /* SW_SHOWNORMAL */);
  // Cleared before the closing steps, so that EndRunEarly cannot start them a second time.
  script::SetRunEnding(nullptr);
  status = backend::ProgramExited(status);
  ShutdownDisplay();
  ShutdownKernel();
  return status;
}

int RunToolProgram(int argc, char** argv, const char* programName, ToolMainProc toolMain) {
  std::string error;
  if (!ParseOptions(argc, argv, UnknownOptions::PassToProgram, g_options, error)) {
    std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
    return 2;
  }
  kernel::ApplyInheritedOptions(g_options);
  // A tool never opens a window: it draws off-screen when it draws at all.
  g_options.headless = true;
  if (!InitializeKernel(g_options, error)) {
    std::fprintf(stderr, "%s: %s\n", programName, error.c_str());
    return 2;
  }
  // A tool stopped part way (Ctrl+C, a closed terminal) leaves no half-written file and
  // no temporary folder behind.
  kernel::InstallFatalSignalCleanup();
  int status = toolMain(g_options.programArgs);
  ShutdownKernel();
  return status;
}

}  // namespace platform
