// FindPreviousInstance: a running program holds an exclusive lock on a file named
// after the program and its set-up; a second start that finds the lock taken has a
// previous instance.
//
// The lock folder is $MIRABEL_LOCK_DIR when set, else $XDG_RUNTIME_DIR/mirabel, else
// /tmp/mirabel-<uid> (made private to the user). The file name holds a hash of what
// makes two runs "the same program": headless or not, the profile and the drive map
// (the temporary drive left out). So a headless test run with its own --profile or
// --drive never sees another test or the user's own session, while two plain starts
// by the user do see each other. Children started by WinExec inherit profile and map,
// and therefore the identity.
#include "../platform_internal.h"
#include "drive_map.h"
#include "kernel_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace platform::kernel {
namespace {

std::mutex g_lockMutex;
std::map<std::string, int> g_heldLocks;  // program name -> descriptor holding its lock

bool PrivateFolder(const std::string& path) {
  mkdir(path.c_str(), 0700);
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

std::string LockFolder() {
  if (const char* d = std::getenv(kLockDirEnv); d && *d == '/') return PrivateFolder(d) ? d : "";
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r == '/') {
    std::string path = std::string(r) + "/mirabel";
    if (PrivateFolder(path)) return path;
  }
  std::string path = "/tmp/mirabel-" + std::to_string(geteuid());
  if (!PrivateFolder(path)) return "";
  struct stat st;
  lstat(path.c_str(), &st);
  return (st.st_mode & 077) == 0 ? path : "";
}

uint64_t Fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Identity() {
  const Settings& s = CurrentSettings();
  std::string id = s.headless ? "headless\n" : "screen\n";
  id += s.profilePath + "\n";
  for (const dos::Drive& d : dos::Drives().All()) {
    if (d.temporary) continue;
    id += d.letter;
    id += d.removable ? "r:" : "f:";
    id += d.root + "\n";
  }
  return id;
}

std::string SafeName(const char* programName) {
  std::string out;
  for (const char* p = programName; p && *p; ++p) {
    char c = *p;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-' || c == '_';
    out += ok ? c : '_';
  }
  return out.empty() ? "program" : out;
}

}  // namespace

void ReleaseInstanceLock() {
  std::lock_guard<std::mutex> lock(g_lockMutex);
  for (auto& [name, fd] : g_heldLocks) close(fd);  // closing the descriptor drops the lock
  g_heldLocks.clear();
}

}  // namespace platform::kernel

namespace platform {

HINSTANCE FindPreviousInstance(const char* programName) {
  using namespace platform::kernel;
  std::string name = SafeName(programName);
  std::lock_guard<std::mutex> lock(g_lockMutex);
  if (g_heldLocks.count(name)) return nullptr;  // this process is the instance
  std::string folder = LockFolder();
  if (folder.empty()) return nullptr;  // nowhere to keep a lock: take it as the first
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", (unsigned long long)Fnv1a(Identity()));
  std::string path = folder + "/" + name + "-" + hash + ".lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    g_heldLocks[name] = fd;
    return nullptr;
  }
  int err = errno;
  close(fd);
  return err == EWOULDBLOCK ? WordToHandle<HINSTANCE>(1) : nullptr;
}

}  // namespace platform
