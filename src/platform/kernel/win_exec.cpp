// WinExec: starting another program directly (no shell), with the drive map, the
// profile and headless mode handed down through the environment, and the command line
// after the program's name handed over exactly as given.
#include "dos_path.h"
#include "kernel_state.h"
#include "process_children.h"
#include "script_events.h"

#include <win16/kernel.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform::kernel {
namespace {

constexpr size_t kMaxChildren = 256;
std::atomic<pid_t> g_children[kMaxChildren];
struct sigaction g_previousAction;
std::atomic<bool> g_handlerInstalled{false};

void ReapTracked() {
  for (auto& slot : g_children) {
    pid_t pid = slot.load();
    if (pid <= 0) continue;
    pid_t r = waitpid(pid, nullptr, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) slot.compare_exchange_strong(pid, 0);
  }
}

// Reaps only the children WinExec started, so other code that waits for its own
// children (a test starting a tool, say) is not disturbed; then passes the signal on.
void OnChildSignal(int sig, siginfo_t* info, void* context) {
  int savedErrno = errno;
  ReapTracked();
  if (g_previousAction.sa_flags & SA_SIGINFO) {
    if (g_previousAction.sa_sigaction) g_previousAction.sa_sigaction(sig, info, context);
  } else if (g_previousAction.sa_handler != SIG_DFL && g_previousAction.sa_handler != SIG_IGN) {
    g_previousAction.sa_handler(sig);
  }
  errno = savedErrno;
}

void InstallHandler() {
  if (g_handlerInstalled.exchange(true)) return;
  struct sigaction current;
  sigaction(SIGCHLD, nullptr, &current);
  // Children are reaped by the system already when SIGCHLD is ignored.
  if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = OnChildSignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
  sigemptyset(&action.sa_mask);
  sigaction(SIGCHLD, &action, &g_previousAction);
}

struct Program {
  UINT error = 0;
  std::string hostPath;
};

// A bare name is looked for in the current folder, then along the host PATH; a name
// with a drive or a folder is a DOS path. Without an extension it gets ".exe".
Program FindProgram(std::string name) {
  Program p;
  size_t lastSep = name.find_last_of("\\/:");
  std::string base = lastSep == std::string::npos ? name : name.substr(lastSep + 1);
  if (base.empty()) {
    p.error = DOSERR_FILE_NOT_FOUND;
    return p;
  }
  if (base.find('.') == std::string::npos) name += ".exe";
  dos::HostFile file;
  dos::PathError e = dos::DosToHost(name, file);
  if (lastSep != std::string::npos) {
    if (e == dos::PathError::InvalidName) p.error = DOSERR_FILE_NOT_FOUND;
    else if (e != dos::PathError::None) p.error = DOSERR_PATH_NOT_FOUND;
    else if (!file.exists) p.error = DOSERR_FILE_NOT_FOUND;
    else p.hostPath = file.path;
    return p;
  }
  if (e == dos::PathError::None && file.exists) {
    p.hostPath = file.path;
    return p;
  }
  if (e == dos::PathError::InvalidName) {
    p.error = DOSERR_FILE_NOT_FOUND;
    return p;
  }
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty() || dir[0] != '/') continue;  // only absolute folders
    std::string found = dos::FindEntry(dir, name);
    if (!found.empty()) {
      p.hostPath = dir + "/" + found;
      return p;
    }
  }
  p.error = DOSERR_FILE_NOT_FOUND;
  return p;
}

bool IsProgramFile(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(hostPath.c_str(), X_OK) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A command line taken apart: the program and the exact text after the one blank that
// ends its name.
struct CommandLine {
  Program program;
  std::string tail;
};

// The program's name ends at a blank; as a folder may hold blanks, each blank in turn is
// tried as that end, and the first name that is a program wins. When none is, the
// failure is that of the first word.
CommandLine SplitCommandLine(std::string_view line) {
  CommandLine out;
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  line.remove_prefix(start);
  if (line.empty()) {
    out.program.error = DOSERR_FILE_NOT_FOUND;
    return out;
  }
  bool first = true;
  for (size_t end = 0; end <= line.size(); ++end) {
    if (end < line.size() && !IsBlank(line[end])) continue;
    if (end == 0 || IsBlank(line[end - 1])) continue;  // a run of blanks ends no name twice
    Program p = FindProgram(std::string(line.substr(0, end)));
    if (first) out.program = p;
    first = false;
    if (p.error == 0 && IsProgramFile(p.hostPath)) {
      out.program = p;
      out.tail = end < line.size() ? std::string(line.substr(end + 1)) : std::string();
      return out;
    }
  }
  // Nothing found: the first word decides the result, and the tail is what follows it.
  size_t word = 0;
  while (word < line.size() && !IsBlank(line[word])) ++word;
  out.tail = word < line.size() ? std::string(line.substr(word + 1)) : std::string();
  return out;
}

}  // namespace

bool CanTrackChild() {
  for (auto& slot : g_children) {
    if (slot.load() == 0) return true;
  }
  return false;
}

bool TrackChild(pid_t pid) {
  for (auto& slot : g_children) {
    pid_t expected = 0;
    if (slot.compare_exchange_strong(expected, pid)) return true;
  }
  return false;
}

void ReapChildren() { ReapTracked(); }

}  // namespace platform::kernel

UINT WINAPI WinExec(LPCSTR lpszCmdLine, UINT) {
  using namespace platform::kernel;
  EnsureInitialized();
  if (!lpszCmdLine) return DOSERR_FILE_NOT_FOUND;
  if (platform::script::Active())
    platform::script::Emit("exec " + platform::script::Quote(lpszCmdLine));
  CommandLine line = SplitCommandLine(lpszCmdLine);
  const Program& program = line.program;
  if (program.error) return program.error;
  if (!IsProgramFile(program.hostPath)) return 11;  // not a program

  InstallHandler();
  ReapChildren();
  if (!CanTrackChild()) return 0;

  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The text after the name arrives as one argument, blanks and all, after the "--" that
  // ends the platform's options: the child's WinMain gets it exactly.
  std::string path = program.hostPath, endOfOptions = "--";
  std::vector<char*> argv = {path.data()};
  if (!line.tail.empty()) {
    argv.push_back(endOfOptions.data());
    argv.push_back(line.tail.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A script may come on standard input: the child must not read it away.
  if (platform::script::Active())
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.hostPath.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (rc == ENOENT) return DOSERR_FILE_NOT_FOUND;
    if (rc == ENOMEM || rc == EAGAIN) return 0;
    return 11;
  }
  TrackChild(pid);
  ReapChildren();  // it may have ended before it was remembered
  return UINT(32 + pid % 0x7FFF);
}
