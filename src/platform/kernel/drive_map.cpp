/*
 * Works out which host folder each DOS drive letter stands for and looks after the temporary
 * folder behind T:. Build gathers candidates in a local list, where a later Put for a letter
 * replaces an earlier one, and swaps the sorted result in under the mutex. Get and All read that
 * list and have EnsureTempFolder make the T: folder on demand, while Encode and Decode carry the
 * map through an environment variable. RemoveOwnedTemp undoes what EnsureTempFolder set up, and
 * runs on a rebuild, on Clear and, through Clear, at normal exit.
 */
#include "drive_map.h"

#include "fatal_signals.h"

#include "kernel_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::dos {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v == '/') ? std::string(v) : fallback;
}

// HOME wins over the password database, and either is used only when absolute. An empty result
// makes Build leave out C:, and A: too unless XDG_DATA_HOME gives a folder.
std::string HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
    return pw->pw_dir;
  return "";
}

std::string RealOr(const std::string& path) {
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf)) return buf;
  return path;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A T: folder handed down by a parent is used only when it is still a private folder
// of this user; anything else (a stale or foreign variable) gets a folder of our own.
bool IsPrivateFolder(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

void RemoveTree(const std::string& path) {
  if (path.empty() || path == "/") return;
  // FTW_DEPTH hands over a folder after its contents, which remove needs since it takes only empty
  // folders. FTW_PHYS keeps the walk from following links out of the tree, and FTW_MOUNT keeps it
  // on one file system.
  nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

// Escapes the two characters the encoded map gives a meaning to.
std::string Escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '%') out += "%25";
    else if (c == ';') out += "%3B";
    else out += c;
  }
  return out;
}

bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return false;
    std::string_view code = s.substr(i + 1, 2);
    if (code == "25") out += '%';
    else if (code == "3B") out += ';';
    else return false;
    i += 2;
  }
  return true;
}

void AtExitCleanup() { Drives().Clear(); }

// A T: folder holds a locked file for as long as its process lives; the name is no
// DOS 8.3 name, so folder listings never show it.
constexpr char kTempPrefix[] = "mirabel-t-";
constexpr char kTempLockName[] = ".mirabel-lock";

// The lock belongs to the open file description, so it lasts as long as the descriptor returned
// here, or a forked copy of it, stays open; O_CLOEXEC keeps started programs from holding it.
// Returns -1 when the folder could not be locked.
int LockTempFolder(const std::string& folder) {
  // Locked under a passing name, then renamed: once the lock file can be seen, it is held.
  std::string passing = folder + "/" + kTempLockName + ".new";
  int fd = ::open(passing.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX) != 0 || rename(passing.c_str(), (folder + "/" + kTempLockName).c_str()) != 0) {
    ::close(fd);
    unlink(passing.c_str());
    return -1;
  }
  return fd;
}

// Removes the T: folders of this user's processes that ended without removing their own
// (killed or crashed): their lock file is there and nobody holds it. A folder without a
// lock file is left alone; it may be one being made right now.
void RemoveStaleTempFolders(const std::string& base) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(base.c_str()), closedir);
  if (!dir) return;
  while (dirent* e = readdir(dir.get())) {
    if (std::strncmp(e->d_name, kTempPrefix, sizeof kTempPrefix - 1) != 0) continue;
    std::string path = (base == "/" ? "" : base) + "/" + e->d_name;
    if (!IsPrivateFolder(path)) continue;
    int fd = ::open((path + "/" + kTempLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    // Getting the lock without waiting shows that no process holds it. The descriptor stays open,
    // and so the lock held, until the removal is over.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) RemoveTree(path);
    ::close(fd);
  }
}

Drive MakeDrive(char letter, const std::string& folder, bool removable) {
  Drive d;
  d.letter = letter;
  d.root = NormalHostPath(folder);
  d.realRoot = RealOr(d.root);
  d.removable = removable;
  return d;
}

// Keeps one entry per letter, the last one put, which is what gives Build its precedence:
// defaults, then inherited drives, then options.
void Put(std::vector<Drive>& drives, Drive d) {
  for (auto& x : drives) {
    if (x.letter == d.letter) {
      x = std::move(d);
      return;
    }
  }
  drives.push_back(std::move(d));
}

}  // namespace

// Works on the text alone: "/a/./b//../c/" keeps a, pushes b, drops it at "..", pushes c and gives
// "/a/c". A ".." at the root is ignored, so "/.." gives "/". Links are not looked at, so ".."
// after a link's name just drops that name.
std::string NormalHostPath(std::string_view path) {
  std::string abs;
  if (!path.empty() && path[0] == '/') {
    abs = std::string(path);
  } else {
    char buf[PATH_MAX];
    abs = getcwd(buf, sizeof buf) ? buf : "/";
    abs += '/';
    abs += path;
  }
  std::vector<std::string_view> parts;
  std::string_view rest = abs;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (auto p : parts) {
    out += '/';
    out += p;
  }
  return out.empty() ? "/" : out;
}

DriveMap& Drives() {
  static DriveMap map;
  return map;
}

// Everything is gathered in a local list first, so a refused option returns with the present map
// and T: folder untouched.
bool DriveMap::Build(const std::vector<DriveMapping>& options, std::string& error) {
  std::vector<Drive> drives;
  Put(drives, MakeDrive('Z', "/", false));
  if (std::string home = HomeFolder(); !home.empty()) Put(drives, MakeDrive('C', home, false));
  std::string dataHome = EnvOr("XDG_DATA_HOME", HomeFolder().empty() ? "" : HomeFolder() + "/.local/share");
  if (!dataHome.empty()) Put(drives, MakeDrive('A', dataHome + "/mirabel/floppy", true));

  std::string inheritedTemp;
  if (const char* env = std::getenv(kernel::kDrivesEnv)) {
    for (Drive& d : Decode(env)) {
      if (d.temporary) {
        if (d.letter != kTempLetter || !IsPrivateFolder(d.root)) continue;
        inheritedTemp = d.root;
      }
      Put(drives, std::move(d));
    }
  }
  bool tempGiven = false;
  for (const DriveMapping& m : options) {
    char letter = char(std::toupper((unsigned char)m.letter));
    if (letter < 'A' || letter > 'Z' || m.hostDir.empty()) {
      error = "bad drive mapping";
      return false;
    }
    Drive d = MakeDrive(letter, m.hostDir, m.removable);
    // A removable drive may be empty (no disk); a fixed drive must be there.
    if (!m.removable && !IsFolder(d.root)) {
      error = std::string("drive ") + letter + ": " + m.hostDir + " is not a folder";
      return false;
    }
    if (letter == kTempLetter) {
      d.temporary = true;
      tempGiven = true;
    }
    Put(drives, std::move(d));
  }
  std::sort(drives.begin(), drives.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });

  std::lock_guard<std::mutex> lock(mutex_);
  RemoveOwnedTemp();
  drives_ = std::move(drives);
  bool haveTemp = tempGiven || !inheritedTemp.empty();
  if (!haveTemp) {
    // Made on first use (see EnsureTempFolder).
    Drive t;
    // The empty root is the mark that Get, All and EnsureTempFolder read as not made yet.
    t.letter = kTempLetter;
    t.temporary = true;
    Put(drives_, t);
    std::sort(drives_.begin(), drives_.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
  }
  built_ = true;
  static bool registered = false;
  // Registered once per process. When Build runs on the map from Drives(), that map is already
  // constructed by now; exit handlers run in reverse order, so Clear is called before the map is
  // destroyed.
  if (!registered) {
    registered = true;
    std::atexit(AtExitCleanup);
  }
  return true;
}

void DriveMap::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  RemoveOwnedTemp();
  drives_.clear();
  built_ = false;
}

// The folder goes while its lock and signal slot are still held, so an installed fatal signal
// handler can finish an interrupted removal and no other process sweeps the folder at the same
// time. Without a folder nothing happens: slot -1 is ignored and the lock is tested first.
void DriveMap::RemoveOwnedTemp() {
  // A forked copy of this process must not remove its parent's folder.
  if (!ownedTemp_.empty() && ownerPid_ == getpid()) RemoveTree(ownedTemp_);
  if (tempLock_ >= 0) close(tempLock_);
  tempLock_ = -1;
  kernel::KeepOnFatalSignal(tempSignalSlot_);
  tempSignalSlot_ = -1;
  ownedTemp_.clear();
  ownerPid_ = 0;
}

bool DriveMap::EnsureTempFolder() {
  for (auto& d : drives_) {
    if (!d.temporary || !d.root.empty()) continue;
    std::string base = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && *t == '/' && IsFolder(t)) base = NormalHostPath(t);
    RemoveStaleTempFolders(base);
    std::string templ = (base == "/" ? "" : base) + "/" + kTempPrefix + "XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return false;  // mkdtemp makes it with mode 0700
    // A failed lock gives -1 and the folder is used all the same; without a lock file in it,
    // RemoveStaleTempFolders in other processes passes it by.
    tempLock_ = LockTempFolder(buf.data());
    ownedTemp_ = buf.data();
    ownerPid_ = getpid();
    tempSignalSlot_ = kernel::RemoveOnFatalSignal(ownedTemp_, true);
    d.root = ownedTemp_;
    d.realRoot = RealOr(ownedTemp_);
    return true;
  }
  return true;
}

bool DriveMap::Get(char letter, Drive& out) {
  letter = char(std::toupper((unsigned char)letter));
  // Called before the mutex is taken: Build locks the same non-recursive mutex, so initialization
  // that reached it from under the lock would deadlock.
  kernel::EnsureInitialized();
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& d : drives_) {
    if (d.letter != letter) continue;
    if (d.temporary && d.root.empty() && !EnsureTempFolder()) return false;
    if (d.root.empty()) return false;
    out = d;
    return true;
  }
  return false;
}

std::vector<Drive> DriveMap::All() {
  kernel::EnsureInitialized();
  std::lock_guard<std::mutex> lock(mutex_);
  // The result is ignored: when the folder cannot be made, T: keeps its empty root and the loop
  // leaves it out, with the other drives still returned.
  EnsureTempFolder();
  std::vector<Drive> out;
  for (auto& d : drives_) {
    if (!d.root.empty()) out.push_back(d);
  }
  return out;
}

// A fixed C: on "/a;b" becomes "Cf:/a%3Bb", so a ';' in a folder name does not read as a
// separator. The temporary mark is tested first and wins over the removable one.
std::string DriveMap::Encode() {
  std::string out;
  for (const Drive& d : All()) {
    if (!out.empty()) out += ';';
    out += d.letter;
    out += d.temporary ? 't' : d.removable ? 'r' : 'f';
    out += ':';
    out += Escape(d.root);
  }
  return out;
}

std::vector<Drive> DriveMap::Decode(std::string_view text) {
  std::vector<Drive> out;
  while (!text.empty()) {
    size_t semi = text.find(';');
    std::string_view entry = text.substr(0, semi);
    text = semi == std::string_view::npos ? std::string_view() : text.substr(semi + 1);
    if (entry.size() < 4 || entry[2] != ':') continue;
    char letter = entry[0], kind = entry[1];
    if (letter < 'A' || letter > 'Z' || (kind != 'f' && kind != 'r' && kind != 't')) continue;
    std::string root;
    if (!Unescape(entry.substr(3), root) || root.empty() || root[0] != '/') continue;
    Drive d = MakeDrive(letter, root, kind == 'r');
    d.temporary = kind == 't';
    out.push_back(std::move(d));
  }
  return out;
}

std::string DriveMap::OwnedTempFolder() {
  std::lock_guard<std::mutex> lock(mutex_);
  return ownerPid_ == getpid() ? ownedTemp_ : std::string();
}

}  // namespace platform::dos
