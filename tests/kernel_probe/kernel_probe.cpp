// kernel_probe COMMAND ARGS... (after the platform options)
//   report DOSFILE [ANYTHING]
//                     write what this process sees (drives, headless, temporary folder,
//                     previous instance, its whole command line, current folder) into
//                     DOSFILE, one key=value a line
//   hold DOSFILE      report, then wait (at most 60 s) until DOSFILE is deleted
//   temp              make a file on T:, print the host folder of T: and end normally
//   assert            make a file on T:, print the host folder, then fail an assertion
//   debug TEXT        send TEXT and a line break to the debugger output
//   exec CMDLINE      WinExec(CMDLINE) and print its result
//   module            print GetModuleFileName
#include "platform/kernel/dos_path.h"
#include "platform/kernel/drive_map.h"
#include "platform/kernel/kernel_state.h"

#include <win16/platform.h>
#include <win16/win16.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string g_prev;
std::string g_cmdLine;

std::string TempFolder() {
  platform::dos::HostFile t;
  platform::dos::DosToHost("T:\\", t);
  return t.path;
}

bool WriteText(const char* dosPath, const std::string& text) {
  HFILE f = _lcreat(dosPath, 0);
  if (f == HFILE_ERROR) return false;
  bool ok = _lwrite(f, text.data(), UINT(text.size())) == text.size();
  return _lclose(f) == 0 && ok;
}

int Report(const char* dosPath) {
  char folder[256] = "";
  int drive = DosGetCurrentDrive();
  DosGetCurrentDirectory(drive, folder, sizeof folder);
  std::string text = "drives=" + platform::dos::Drives().Encode() + "\n";
  text += std::string("headless=") + (platform::CurrentOptions().headless ? "1" : "0") + "\n";
  text += "temp=" + TempFolder() + "\n";
  text += "prev=" + g_prev + "\n";
  text += "cmdline=" + g_cmdLine + "\n";
  text += std::string("cwd=") + char('A' + drive) + ":" + folder + "\n";
  return WriteText(dosPath, text) ? 0 : 1;
}

int MakeTempFile() {
  if (!WriteText("T:\\PROBE.TMP", "probe")) return 1;
  std::printf("%s\n", TempFolder().c_str());
  std::fflush(stdout);
  return 0;
}

int Run(const std::string& command, const std::string& rest) {
  if (command == "report") return Report(rest.substr(0, rest.find(' ')).c_str());
  if (command == "hold") {
    if (Report(rest.c_str()) != 0) return 1;
    OFSTRUCT of;
    for (int i = 0; i < 600 && OpenFile(rest.c_str(), &of, OF_EXIST) != HFILE_ERROR; ++i) usleep(100000);
    return 0;
  }
  if (command == "temp") return MakeTempFile();
  if (command == "assert") {
    if (MakeTempFile() != 0) return 1;
    FatalAssertion("nFrames > 0", "PROBE", 42);
  }
  if (command == "debug") {
    OutputDebugString((rest + "\n").c_str());
    return 0;
  }
  if (command == "exec") {
    std::printf("result=%u\n", WinExec(rest.c_str(), 5));
    return 0;
  }
  if (command == "module") {
    char name[260];
    if (GetModuleFileName(nullptr, name, sizeof name) == 0) return 1;
    std::printf("%s\n", name);
    return 0;
  }
  std::fprintf(stderr, "kernel_probe: unknown command '%s'\n", command.c_str());
  return 2;
}

int PASCAL WinMain(HINSTANCE, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int) {
  g_prev = hPrevInstance ? "1" : "0";
  g_cmdLine = lpszCmdLine;
  std::string line = lpszCmdLine;
  size_t blank = line.find(' ');
  std::string command = line.substr(0, blank);
  std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
  return Run(command, rest);
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunWindowsProgram(argc, argv, "kernel_probe", WinMain);
}
