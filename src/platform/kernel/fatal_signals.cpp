/*
 * Keeps a fixed table of paths and deletes them when SIGINT, SIGTERM or SIGHUP arrives. Normal
 * code claims and frees slots through atomic states, so the handler can read the table without a
 * lock. On a signal the handler goes through the table, puts back the default action and raises
 * the signal again. The table has no effect until InstallFatalSignalCleanup has run.
 */
#include "fatal_signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

namespace platform::kernel {
namespace {

constexpr int kSlots = 32;
constexpr int kMaxDepth = 24;

// A slot is free (0), being filled (1) or holds a path (2 a file, 3 a folder tree).
struct Slot {
  std::atomic<int> state{0};
  char path[PATH_MAX];
};

class Doomed {
 public:
  int Add(const std::string& path, bool tree) {
    if (path.empty() || path.size() >= PATH_MAX || path == "/") return -1;
    for (int i = 0; i < kSlots; ++i) {
      int expected = 0;
      // The exchange claims a free slot for one caller, and the state turns 2 or 3 only after the
      // path is whole; a handler that meets state 1 passes the slot by.
      if (!slots_[i].state.compare_exchange_strong(expected, 1)) continue;
      std::memcpy(slots_[i].path, path.c_str(), path.size() + 1);
      slots_[i].state.store(tree ? 3 : 2);
      return i;
    }
    return -1;
  }
  void Remove(int slot) {
    if (slot >= 0 && slot < kSlots) slots_[slot].state.store(0);
  }
  // Only calls that are safe in a signal handler.
  void RemoveAll() {
    for (Slot& s : slots_) {
      int state = s.state.load();
      if (state == 2) unlink(s.path);
      if (state == 3) {
        int fd = open(s.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
          EmptyFolder(fd, 0);
          close(fd);
          rmdir(s.path);
        }
      }
    }
  }

 private:
  struct LinuxDirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
  };

  // Removes what the open folder holds, folders below it first; never follows links.
  static void EmptyFolder(int dirFd, int depth) {
    // The buffer lives on the stack at each level: depths 0 to 24 make 25 buffers of 2048 bytes,
    // 51,200 bytes in all, which is what kMaxDepth bounds.
    alignas(8) char buffer[2048];
    for (;;) {
      long n = syscall(SYS_getdents64, dirFd, buffer, sizeof buffer);
      if (n <= 0) return;
      // Set only when something went: rewinding regardless would read an undeletable entry over
      // and over.
      bool removed = false;
      for (long at = 0; at < n;) {
        auto* e = reinterpret_cast<LinuxDirent64*>(buffer + at);
        at += e->d_reclen;
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        // With flag 0 this does not remove folders, so a failure leads on to trying the entry as a
        // folder.
        if (unlinkat(dirFd, name, 0) == 0) {
          removed = true;
          continue;
        }
        if (depth >= kMaxDepth) continue;
        int sub = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0) continue;
        EmptyFolder(sub, depth + 1);
        close(sub);
        if (unlinkat(dirFd, name, AT_REMOVEDIR) == 0) removed = true;
      }
      // Removing entries while reading may skip some: read again from the start.
      if (removed) lseek(dirFd, 0, SEEK_SET);
    }
  }

  Slot slots_[kSlots];
};

Doomed g_doomed;
std::atomic<bool> g_installed{false};

void OnFatalSignal(int sig) {
  int savedErrno = errno;
  g_doomed.RemoveAll();
  // End as the signal would have ended the program.
  signal(sig, SIG_DFL);
  errno = savedErrno;
  // The signal is blocked while its handler runs, so the raised one is delivered, with the default
  // action, once this returns.
  raise(sig);
}

}  // namespace

int RemoveOnFatalSignal(const std::string& hostPath, bool tree) { return g_doomed.Add(hostPath, tree); }

void KeepOnFatalSignal(int slot) { g_doomed.Remove(slot); }

void InstallFatalSignalCleanup() {
  if (g_installed.exchange(true)) return;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current;
    if (sigaction(sig, nullptr, &current) != 0) continue;
    // With SA_SIGINFO set the handler is in sa_sigaction, so sa_handler is compared only without
    // it.
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    for (int other : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, other);
    sigaction(sig, &action, nullptr);
  }
}

}  // namespace platform::kernel
