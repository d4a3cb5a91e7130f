// The DOS services: folder listings, deleting and renaming, folders, attributes, the
// current drive and folder.
#include "dos_find.h"
#include "dos_path.h"
#include "files.h"

#include <win16/kernel.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

using namespace platform::dos;

// One line of a listing, already in DOS form: code page name, packed time and date, size limited
// to 32 bits.
struct ListedEntry {
  std::string name;
  BYTE attrib;
  WORD time, date;
  DWORD size;
};

// The whole listing is collected by DosFindFirst; next is the index of the entry to hand out, so
// files made or deleted later do not change a search under way.
struct FindState {
  std::vector<ListedEntry> entries;
  size_t next = 0;
};

// Search states handed out through DOSFINDDATA::reserved; a pointer that is not in
// here is never touched.
std::mutex g_findMutex;
// Owns the states in it: a state is deleted only together with its removal from the set, and
// g_findMutex guards both.
std::set<FindState*> g_findStates;

// Packs local time into the two DOS words. 1995-03-15 13:45:30 gives time 0x6DAF and date 0x1E6F.
// Times before 1980, or ones localtime_r cannot convert, become midnight of the first DOS day.
void DosDateTime(time_t t, WORD& time, WORD& date) {
  struct tm tm;
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;  // 1980-01-01, the first day DOS can store
    return;
  }
  // Seconds have five bits, so they are kept in steps of two: 30 is stored as 15 and 31 reads back
  // as 30.
  time = WORD((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  // The year counts from 1980 and the month from 1, whereas tm_year counts from 1900 and tm_mon
  // from 0.
  date = WORD(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

// Only files and folders are opened (for their FAT attributes): opening a device or a
// pipe can have effects of its own.
bool IsFileOrFolder(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode); }

// Returns a descriptor the caller must close, or -1 when the path is missing, is neither file nor
// folder, or cannot be opened.
int OpenForAttributes(const std::string& hostPath) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0 || !IsFileOrFolder(st)) return -1;
  // O_NONBLOCK keeps the open from waiting should the path have become a pipe since the stat.
  return ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

// The attributes a file system without DOS attributes gives: folder and read-only.
UINT AttributesFromMode(const struct stat& st) {
  UINT a = S_ISDIR(st.st_mode) ? ATTR_DIRECTORY : 0;
  if (!(st.st_mode & S_IWUSR)) a |= ATTR_READONLY;
  return a;
}

// Whether a folder lies on a FAT file system, the one kind that keeps DOS attributes.
bool OnFatFileSystem(const std::string& hostFolder) {
  constexpr long kMsdosMagic = 0x4d44;
  struct statfs fs;
  // A failed statfs counts as FAT, so in doubt the attributes are probed entry by entry rather
  // than skipped.
  return statfs(hostFolder.c_str(), &fs) != 0 || long(fs.f_type) == kMsdosMagic;
}

// Asks the file system through a descriptor first. An entry that exists but cannot be opened, such
// as one without read permission, falls back to its mode bits; one that cannot even be examined
// has no attributes.
UINT AttributesOf(const std::string& hostPath) {
  int fd = OpenForAttributes(hostPath);
  if (fd >= 0) {
    UINT a = platform::kernel::ReadAttributes(fd);
    ::close(fd);
    return a;
  }
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return 0;
  UINT a = S_ISDIR(st.st_mode) ? ATTR_DIRECTORY : 0;
  if (!(st.st_mode & S_IWUSR)) a |= ATTR_READONLY;
  return a;
}

// Leaves the reserved field alone, because Next still needs the search state it points to.
void Deliver(const ListedEntry& e, DOSFINDDATA* find) {
  find->attrib = e.attrib;
  find->wr_time = e.time;
  find->wr_date = e.date;
  find->size = e.size;
  std::snprintf(find->name, sizeof find->name, "%s", e.name.c_str());
}

// Hands out the next entry of a search. The pointer comes from memory the program can write, so it
// is looked up in g_findStates before anything is read through it, all under one lock.
UINT Next(DOSFINDDATA* find) {
  std::lock_guard<std::mutex> lock(g_findMutex);
  auto* state = static_cast<FindState*>(find->reserved);
  if (!state || !g_findStates.count(state)) return DOSERR_NO_MORE_FILES;
  // Reaching the end frees the state, so a caller that reads to the end need not close the search.
  // One that stops early has to call DosFindClose, or the state stays in the set.
  if (state->next >= state->entries.size()) {
    g_findStates.erase(state);
    delete state;
    find->reserved = nullptr;
    return DOSERR_NO_MORE_FILES;
  }
  Deliver(state->entries[state->next++], find);
  return 0;
}

// What a path argument came to. The path and file members mean something only when error is 0.
struct Target {
  UINT error = 0;
  DosPath path;
  HostFile file;
};

// Shared first step of the calls that take a path. A missing last component is no error here:
// file.exists tells, and each caller decides what that means. Wildcards are refused, since
// ParseDosPath is not told to allow them.
Target Locate(LPCSTR dosPath) {
  Target t;
  if (!dosPath) {
    t.error = DOSERR_PATH_NOT_FOUND;
    return t;
  }
  if (PathError e = ParseDosPath(dosPath, t.path); e != PathError::None) {
    t.error = ToDosError(e);
    return t;
  }
  if (PathError e = Resolve(t.path, t.file); e != PathError::None) t.error = ToDosError(e);
  return t;
}

}  // namespace

// Builds the full, filtered listing, registers it and delivers its first entry through Next. A
// pattern "C:\CARDS\*.ZNA" splits into the folder C:\CARDS and the pattern "*.ZNA"; plain
// "C:\CARDS" looks for the entry CARDS in C:\.
UINT WINAPI DosFindFirst(LPCSTR lpPattern, UINT uAttrib, DOSFINDDATA FAR* lpFind) {
  if (!lpFind || !lpPattern) return DOSERR_PATH_NOT_FOUND;
  // Cleared before any failure can return, so that a later DosFindNext or DosFindClose on this
  // block finds null.
  lpFind->reserved = nullptr;
  DosPath path;
  if (PathError e = ParseDosPath(lpPattern, path, true); e != PathError::None) return ToDosError(e);
  if (path.parts.empty()) return DOSERR_NO_MORE_FILES;  // the root itself has no entry
  std::string pattern = path.parts.back();
  path.parts.pop_back();
  HostFile folder;
  if (PathError e = Resolve(path, folder); e != PathError::None) return ToDosError(e);
  if (!folder.isFolder) return DOSERR_PATH_NOT_FOUND;

  auto state = std::make_unique<FindState>();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.path.c_str()), closedir);
  if (!dir) return DOSERR_PATH_NOT_FOUND;
  // The root of a DOS drive has no "." and ".." entries, so they are listed for other folders
  // only. They would fail IsShortName and are therefore told apart before it is asked.
  bool atRoot = path.parts.empty();
  // Entries on the folder's own file system are opened for their DOS attributes only
  // where that file system keeps them.
  struct stat folderStat;
  const bool probeAttributes = stat(folder.path.c_str(), &folderStat) != 0 || OnFatFileSystem(folder.path);
  while (dirent* d = readdir(dir.get())) {
    const std::string hostName = d->d_name;
    // The entry's name in the code page; a name without one is left out.
    std::string name;
    if (!DosNameOf(hostName, name)) continue;
    bool dotEntry = name == "." || name == "..";
    if (dotEntry ? atRoot : !IsShortName(name)) continue;
    if (!MatchesPattern(pattern, name)) continue;
    std::string host = folder.path + (folder.path == "/" ? "" : "/") + hostName;
    struct stat st;
    if (stat(host.c_str(), &st) != 0 || !IsFileOrFolder(st)) continue;  // links to nothing, devices
    // An entry on another device than its folder, such as a mount point, is probed too. folderStat
    // is read only when its stat succeeded, as a failure has already set probeAttributes.
    const bool probe = probeAttributes || st.st_dev != folderStat.st_dev;
    // Read-only plays no part in the filter below: with uAttrib 0 a read-only file is listed and a
    // hidden one is not.
    UINT attrib = dotEntry ? ATTR_DIRECTORY : probe ? AttributesOf(host) : AttributesFromMode(st);
    // Hidden, system and folder entries are listed only when asked for.
    if (attrib & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY) & ~uAttrib) continue;
    ListedEntry e;
    e.name = name;
    e.attrib = BYTE(attrib);
    DosDateTime(st.st_mtime, e.time, e.date);
    // A size that does not fit 32 bits is reported as 0xFFFFFFFF instead of wrapping to a small
    // number.
    e.size = S_ISDIR(st.st_mode) ? 0 : DWORD(std::min<off_t>(st.st_size, 0xFFFFFFFF));
    state->entries.push_back(std::move(e));
  }
  // readdir gives no particular order; sorting by bytes makes listings repeatable.
  std::sort(state->entries.begin(), state->entries.end(),
            [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
  if (state->entries.empty()) return DOSERR_NO_MORE_FILES;
  {
    // The lock ends with this block because Next takes the same mutex, which cannot be locked
    // twice by one thread.
    std::lock_guard<std::mutex> lock(g_findMutex);
    g_findStates.insert(state.get());
  }
  // From here on the set, not the unique_ptr, answers for the state.
  lpFind->reserved = state.release();
  return Next(lpFind);
}

UINT WINAPI DosFindNext(DOSFINDDATA FAR* lpFind) {
  if (!lpFind) return DOSERR_NO_MORE_FILES;
  return Next(lpFind);
}

// Ends a search early. Closing again, or after the last entry was passed, finds null and deletes
// nothing.
void WINAPI DosFindClose(DOSFINDDATA FAR* lpFind) {
  if (!lpFind) return;
  std::lock_guard<std::mutex> lock(g_findMutex);
  auto* state = static_cast<FindState*>(lpFind->reserved);
  if (state && g_findStates.erase(state)) delete state;
  lpFind->reserved = nullptr;
}

// Removes files only; a folder is refused before unlink is tried.
UINT WINAPI DosDelete(LPCSTR lpPathName) {
  Target t = Locate(lpPathName);
  if (t.error) return t.error;
  if (!t.file.exists) return DOSERR_FILE_NOT_FOUND;
  if (t.file.isFolder) return DOSERR_ACCESS_DENIED;
  return ::unlink(t.file.path.c_str()) == 0 ? 0 : ErrnoToDosError(errno);
}

// Makes one level: Locate already fails when a folder on the way is missing.
UINT WINAPI DosMakeDirectory(LPCSTR lpPathName) {
  Target t = Locate(lpPathName);
  if (t.error) return t.error;
  if (t.path.parts.empty() || t.file.exists) return DOSERR_ACCESS_DENIED;
  return ::mkdir(t.file.path.c_str(), 0777) == 0 ? 0 : ErrnoToDosError(errno);
}

// The root of a drive is refused, and any failure of rmdir, a folder with entries in it for
// instance, comes back as access denied.
UINT WINAPI DosRemoveDirectory(LPCSTR lpPathName) {
  Target t = Locate(lpPathName);
  if (t.error) return t.error;
  if (!t.file.exists) return DOSERR_PATH_NOT_FOUND;
  if (!t.file.isFolder || t.path.parts.empty()) return DOSERR_ACCESS_DENIED;
  return ::rmdir(t.file.path.c_str()) == 0 ? 0 : DOSERR_ACCESS_DENIED;
}

// Renames or moves within one drive letter. The source must exist and neither side may be a
// drive's root.
UINT WINAPI DosRename(LPCSTR lpOldName, LPCSTR lpNewName) {
  Target from = Locate(lpOldName);
  if (from.error) return from.error;
  if (!from.file.exists) return DOSERR_FILE_NOT_FOUND;
  if (from.path.parts.empty()) return DOSERR_ACCESS_DENIED;
  Target to = Locate(lpNewName);
  if (to.error) return to.error;
  if (to.path.drive != from.path.drive) return DOSERR_NOT_SAME_DEVICE;
  if (to.path.parts.empty()) return DOSERR_ACCESS_DENIED;
  std::string target = to.file.path;
  // Names are matched without regard to case, so renaming HAPPY.ZNA to happy.zna finds the source
  // itself as the existing target.
  if (to.file.exists) {
    // DOS never replaces a file by renaming; a new spelling of the same name is fine.
    if (to.file.path != from.file.path) return DOSERR_ACCESS_DENIED;
    size_t slash = target.rfind('/');
    target = target.substr(0, slash + 1) + to.path.parts.back();
    if (target == from.file.path) return 0;
  }
  // With RENAME_NOREPLACE the kernel itself refuses an existing target, with EEXIST, leaving no
  // gap between a check and the rename.
  if (renameat2(AT_FDCWD, from.file.path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno == EINVAL || errno == ENOSYS) {
    // The file system cannot refuse to replace: check first, then rename.
    struct stat st;
    // lstat rather than stat, so that a link to nothing also counts as an existing target.
    if (lstat(target.c_str(), &st) == 0) return DOSERR_ACCESS_DENIED;
    if (::rename(from.file.path.c_str(), target.c_str()) == 0) return 0;
  }
  // After the fallback, errno is the one rename left, not the one from renameat2.
  return errno == EEXIST ? DOSERR_ACCESS_DENIED : ErrnoToDosError(errno);
}

UINT WINAPI DosGetFileAttributes(LPCSTR lpPathName, UINT FAR* lpAttrib) {
  if (!lpAttrib) return DOSERR_ACCESS_DENIED;
  Target t = Locate(lpPathName);
  if (t.error) return t.error;
  if (!t.file.exists) return DOSERR_FILE_NOT_FOUND;
  *lpAttrib = AttributesOf(t.file.path);
  return 0;
}

UINT WINAPI DosSetFileAttributes(LPCSTR lpPathName, UINT uAttrib) {
  // Whether an entry is a folder or a volume label is not something a caller can set.
  if (uAttrib & (ATTR_DIRECTORY | ATTR_VOLUME)) return DOSERR_ACCESS_DENIED;
  Target t = Locate(lpPathName);
  if (t.error) return t.error;
  if (!t.file.exists) return DOSERR_FILE_NOT_FOUND;
  int fd = OpenForAttributes(t.file.path);
  if (fd < 0) return DOSERR_ACCESS_DENIED;
  bool ok = platform::kernel::ApplyAttributes(fd, uAttrib);
  ::close(fd);
  return ok ? 0 : DOSERR_ACCESS_DENIED;
}

// Counts from 0 for A:, so C: is 2.
int WINAPI DosGetCurrentDrive(void) { return CurrentDrive() - 'A'; }

UINT WINAPI DosGetCurrentDirectory(int nDrive, LPSTR lpBuffer, int cbBuffer) {
  if (nDrive < 0 || nDrive >= 26) return DOSERR_INVALID_DRIVE;
  if (GetDriveType(nDrive) == 0) return DOSERR_INVALID_DRIVE;
  std::string folder = CurrentFolder(char('A' + nDrive));
  // The terminator needs a place too: "\CARDS" has six characters and fits a buffer of seven, not
  // of six.
  if (!lpBuffer || cbBuffer <= 0 || folder.size() >= size_t(cbBuffer)) return DOSERR_INSUFFICIENT_BUFFER;
  std::memcpy(lpBuffer, folder.c_str(), folder.size() + 1);
  return 0;
}
