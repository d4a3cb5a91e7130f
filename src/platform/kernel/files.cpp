/*
 * Implements the Win16 file calls on host descriptors, and replaces whole files by way of a
 * temporary one. The handle functions go through one FileTable, which maps a handle to a
 * descriptor and remembers its first write error; OpenDosFile is where DOS paths become such
 * handles. ReplacingFile uses the same table: Begin makes a new file beside the target, the caller
 * writes through its handle, and Commit flushes it and renames it over the target. A failure on
 * the way, or destruction without a commit, goes through Abandon, which deletes the new file.
 */
#include "files.h"

#include "dos_path.h"
#include "fatal_signals.h"
#include "fat_attributes.h"
#include "kernel_state.h"

#include <win16/replacing_file.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform::kernel {
namespace {

// Handles start above the five a DOS program had open from the start.
constexpr HFILE kFirstHandle = 5;
// With the first handle at 5, handles run from 5 to 259.
constexpr size_t kMaxOpenFiles = 255;
constexpr UINT kFileAttributeMask = ATTR_READONLY | ATTR_HIDDEN | ATTR_SYSTEM | ATTR_ARCHIVE;

// A made-up failure (see FileFault) and the bytes written since it was set.
class FaultState {
 public:
  FaultState() {
    const char* env = std::getenv(kFileFaultEnv);
    if (env) ParseFileFault(env, fault_);
  }
  void Set(const FileFault& fault) {
    fault_ = fault;
    written_ = 0;
  }
  // How many of count bytes a write may put out; the rest fails with ENOSPC.
  long Allow(long count) {
    if (fault_.kind != FileFault::Write) return count;
    // With afterBytes 100 and 80 bytes written, a write of 50 gets room for 20 and the next one
    // gets 0. The total covers all handles since the last Set.
    long long room = std::max<long long>(fault_.afterBytes - written_, 0);
    return long(std::min<long long>(room, count));
  }
  void Wrote(long n) { written_ += n; }
  bool CloseFails(bool handleWrote) const {
    return fault_.kind == FileFault::Close && handleWrote && written_ >= fault_.afterBytes;
  }

 private:
  FileFault fault_;
  long long written_ = 0;
};

// The mutex guards the entries and the fault. Find returns a pointer into the vector, which Add
// may reallocate, so such a pointer is good only until the lock is released; values leave by copy.
class FileTable {
 public:
  struct Entry {
    int fd = -1;          // -1: free
    int writeError = 0;   // errno of the first failed write
    bool wrote = false;   // anything was written through the handle
  };

  // Takes the lowest free slot, so a closed handle's number can come back; the fresh Entry clears
  // the old error and wrote flag. On HFILE_ERROR the descriptor still belongs to the caller, which
  // must close it.
  HFILE Add(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < kMaxOpenFiles; ++i) {
      if (i == entries_.size()) entries_.push_back(Entry());
      if (entries_[i].fd < 0) {
        entries_[i] = Entry{fd, 0, false};
        return HFILE(i) + kFirstHandle;
      }
    }
    return HFILE_ERROR;
  }
  int Get(HFILE hf) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* e = Find(hf);
    return e ? e->fd : -1;
  }
  int WriteError(HFILE hf) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* e = Find(hf);
    return e ? e->writeError : 0;
  }
  // Frees the handle; the entry as it was, fd -1 when the handle was not open.
  Entry Remove(HFILE hf) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* e = Find(hf);
    if (!e) return Entry();
    Entry out = *e;
    *e = Entry();
    return out;
  }
  // Writes through the handle, with the made-up failure applied; -1 and errno set on
  // failure, else the bytes written.
  long Write(HFILE hf, const void* buffer, long count);
  bool CloseFails(const Entry& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    return fault_.CloseFails(e.wrote);
  }
  void SetFault(const FileFault& fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    fault_.Set(fault);
  }

 private:
  Entry* Find(HFILE hf) {
    // For a handle below 5 the subtraction wraps to a huge index; the first test below rejects it
    // before entries_ is indexed.
    size_t i = size_t(hf - kFirstHandle);
    return (hf >= kFirstHandle && i < entries_.size() && entries_[i].fd >= 0) ? &entries_[i] : nullptr;
  }

  std::mutex mutex_;
  std::vector<Entry> entries_;  // index = handle - kFirstHandle
  FaultState fault_;
};

FileTable& Table() {
  static FileTable table;
  return table;
}

// Goes on after short reads until count bytes or the end of the file, so a smaller result means
// the end or an error after some bytes. An error gives -1 only when nothing was read.
long ReadAll(int fd, void* buffer, long count) {
  auto* p = static_cast<char*>(buffer);
  long done = 0;
  while (done < count) {
    ssize_t n = ::read(fd, p + done, size_t(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

long WriteAll(int fd, const void* buffer, long count) {
  const auto* p = static_cast<const char*>(buffer);
  long done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, p + done, size_t(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

long ReadHandle(HFILE hf, void* buffer, long count) {
  int fd = Table().Get(hf);
  if (fd < 0 || count < 0 || (!buffer && count > 0)) return -1;
  return ReadAll(fd, buffer, count);
}

// The lock is released during the disk write, so a slow write does not block the other handles;
// the entry is looked up again afterwards because another thread may have closed the handle. A
// short count comes back with errno set, and the first error stays on the entry for
// HandleWriteError.
long FileTable::Write(HFILE hf, const void* buffer, long count) {
  int fd;
  long allowed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* e = Find(hf);
    if (!e) {
      errno = EBADF;
      return -1;
    }
    fd = e->fd;
    allowed = fault_.Allow(count);
  }
  errno = 0;
  long n = allowed > 0 ? WriteAll(fd, buffer, allowed) : 0;
  int error = 0;
  if (n < allowed) error = errno ? errno : EIO;
  else if (n < count) error = ENOSPC;  // the made-up full disk
  std::lock_guard<std::mutex> lock(mutex_);
  if (n > 0) fault_.Wrote(n);
  if (Entry* e = Find(hf)) {
    e->wrote = e->wrote || n > 0;
    if (error && !e->writeError) e->writeError = error;
  }
  if (error) errno = error;
  return n;
}

// Writing 0 bytes cuts the file at the current position, as DOS does.
long WriteHandle(HFILE hf, const void* buffer, long count) {
  int fd = Table().Get(hf);
  if (fd < 0 || count < 0 || (!buffer && count > 0)) return -1;
  if (count == 0) {
    // When the position lies past the end, ftruncate grows the file to it instead. This branch
    // bypasses FileTable::Write, so it leaves the fault's byte total and the entry's wrote flag
    // alone.
    off_t here = lseek(fd, 0, SEEK_CUR);
    return (here >= 0 && ftruncate(fd, here) == 0) ? 0 : -1;
  }
  long n = Table().Write(hf, buffer, count);
  // Count is above 0 here, so 0 written is a failure; a partial write returns its smaller count.
  return n == 0 ? -1 : n;
}

}  // namespace

bool ApplyAttributes(int fd, UINT attributes) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  // Read-only takes away all three write bits, but clearing it adds only the owner's: 0664 made
  // read-only becomes 0444, and clearing that gives 0644.
  mode_t wanted = (attributes & ATTR_READONLY) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
  if (wanted != mode && fchmod(fd, wanted) != 0) return false;
  uint32_t fat = 0;
  if (GetFatAttributes(fd, fat)) {
    // The directory and volume bits are not ours to change.
    fat = (fat & ~uint32_t(kFileAttributeMask)) | (attributes & kFileAttributeMask);
    return SetFatAttributes(fd, fat);
  }
  return true;  // no DOS attributes on this file system: hidden and the rest are ignored
}

UINT ReadAttributes(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return 0;
  uint32_t fat = 0;
  if (GetFatAttributes(fd, fat)) return UINT(fat) & (kFileAttributeMask | ATTR_DIRECTORY);
  UINT a = S_ISDIR(st.st_mode) ? ATTR_DIRECTORY : 0;
  if (!(st.st_mode & S_IWUSR)) a |= ATTR_READONLY;
  return a;
}

// Sets dosError on every outcome, 0 on success. An existing file is looked at before and after
// opening: stat keeps a device or pipe from being opened, and fstat catches a path that changed in
// between.
HFILE OpenDosFile(std::string_view dosPath, UINT ofMode, UINT attributes, UINT& dosError) {
  dos::HostFile file;
  if (dos::PathError e = dos::DosToHost(dosPath, file); e != dos::PathError::None) {
    dosError = dos::ToDosError(e);
    return HFILE_ERROR;
  }
  if (file.isFolder) {
    dosError = DOSERR_ACCESS_DENIED;
    return HFILE_ERROR;
  }
  struct stat st;
  if (file.exists && (stat(file.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) {
    // Devices, pipes and sockets are not DOS files, and are not even opened.
    dosError = DOSERR_ACCESS_DENIED;
    return HFILE_ERROR;
  }
  bool create = ofMode & OF_CREATE;
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;  // never wait on a pipe slipped in meanwhile
  if (create) {
    // Created for writing only when asked; otherwise for reading and writing, as DOS
    // creates files.
    flags |= ((ofMode & 3) == OF_WRITE ? O_WRONLY : O_RDWR) | O_CREAT | O_TRUNC;
  } else {
    if (!file.exists) {
      dosError = DOSERR_FILE_NOT_FOUND;
      return HFILE_ERROR;
    }
    switch (ofMode & 3) {
      case OF_READ: flags |= O_RDONLY; break;
      case OF_WRITE: flags |= O_WRONLY; break;
      case OF_READWRITE: flags |= O_RDWR; break;
      default: dosError = DOSERR_ACCESS_DENIED; return HFILE_ERROR;
    }
  }
  int fd = ::open(file.path.c_str(), flags, 0666);
  if (fd < 0) {
    dosError = dos::ErrnoToDosError(errno);
    return HFILE_ERROR;
  }
  // Setting the flags to 0 takes O_NONBLOCK off again now that the file is known to be regular.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    dosError = DOSERR_ACCESS_DENIED;
    return HFILE_ERROR;
  }
  // Set after opening: permissions are checked at open, so a file created read-only can still be
  // written through this handle.
  if (create && (attributes & kFileAttributeMask)) ApplyAttributes(fd, attributes);
  HFILE hf = Table().Add(fd);
  if (hf == HFILE_ERROR) {
    ::close(fd);
    dosError = DOSERR_TOO_MANY_OPEN_FILES;
    return HFILE_ERROR;
  }
  dosError = 0;
  return hf;
}

int HostDescriptor(HFILE hf) { return Table().Get(hf); }

int HandleWriteError(HFILE hf) { return Table().WriteError(hf); }

HFILE AdoptDescriptor(int fd) { return Table().Add(fd); }

void SetFileFault(const FileFault& fault) { Table().SetFault(fault); }

// "write:4096" gives kind Write and afterBytes 4096. The result is stored only when the whole text
// parses. Eighteen digits stay below 2^63, so the sum cannot overflow a 64-bit count.
bool ParseFileFault(std::string_view text, FileFault& out) {
  FileFault f;
  std::string_view number;
  if (text.substr(0, 6) == "write:") {
    f.kind = FileFault::Write;
    number = text.substr(6);
  } else if (text.substr(0, 6) == "close:") {
    f.kind = FileFault::Close;
    number = text.substr(6);
  } else {
    return false;
  }
  if (number.empty() || number.size() > 18) return false;
  for (char c : number) {
    if (c < '0' || c > '9') return false;
    f.afterBytes = f.afterBytes * 10 + (c - '0');
  }
  out = f;
  return true;
}

}  // namespace platform::kernel

using platform::kernel::Table;

HFILE WINAPI _lopen(LPCSTR lpPathName, int iReadWrite) {
  if (!lpPathName) return HFILE_ERROR;
  UINT error = 0;
  UINT access = UINT(iReadWrite) & 0x0F;  // the share bits above are accepted
  if (access > READ_WRITE) return HFILE_ERROR;
  return platform::kernel::OpenDosFile(lpPathName, access, 0, error);
}

HFILE WINAPI _lcreat(LPCSTR lpPathName, int iAttribute) {
  if (!lpPathName) return HFILE_ERROR;
  UINT error = 0;
  return platform::kernel::OpenDosFile(lpPathName, OF_CREATE | OF_READWRITE, UINT(iAttribute), error);
}

UINT WINAPI _lread(HFILE hf, void _huge* lpBuffer, UINT cbRead) {
  if (cbRead > UINT(LONG_MAX)) return UINT(HFILE_ERROR);
  long n = platform::kernel::ReadHandle(hf, lpBuffer, long(cbRead));
  return n < 0 ? UINT(HFILE_ERROR) : UINT(n);
}

long WINAPI _hread(HFILE hf, void _huge* lpBuffer, long cbRead) {
  return platform::kernel::ReadHandle(hf, lpBuffer, cbRead);
}

UINT WINAPI _lwrite(HFILE hf, const void _huge* lpBuffer, UINT cbWrite) {
  if (cbWrite > UINT(LONG_MAX)) return UINT(HFILE_ERROR);
  long n = platform::kernel::WriteHandle(hf, lpBuffer, long(cbWrite));
  return n < 0 ? UINT(HFILE_ERROR) : UINT(n);
}

long WINAPI _hwrite(HFILE hf, const void _huge* lpBuffer, long cbWrite) {
  return platform::kernel::WriteHandle(hf, lpBuffer, cbWrite);
}

LONG WINAPI _llseek(HFILE hf, LONG lOffset, int nOrigin) {
  int fd = Table().Get(hf);
  if (fd < 0) return HFILE_ERROR;
  off_t base = 0;
  switch (nOrigin) {
    case 0: base = 0; break;
    case 1: base = lseek(fd, 0, SEEK_CUR); break;
    case 2: {
      struct stat st;
      base = fstat(fd, &st) == 0 ? st.st_size : -1;
      break;
    }
    default: return HFILE_ERROR;
  }
  if (base < 0) return HFILE_ERROR;
  // In a file of 100 bytes, offset -10 with origin 2 gives 90, and offset 5 gives 105: a target
  // past the end is allowed.
  long long target = (long long)base + lOffset;
  // Positions are 32-bit: a target before the start or beyond 2 GB fails and the
  // position stays where it was.
  if (target < 0 || target > INT32_MAX) return HFILE_ERROR;
  if (lseek(fd, off_t(target), SEEK_SET) < 0) return HFILE_ERROR;
  return LONG(target);
}

HFILE WINAPI _lclose(HFILE hf) {
  // The slot is freed first, so the handle is gone whatever close reports. The copied entry keeps
  // the wrote flag for CloseFails, and a made-up failure is reported only after the real close, so
  // no descriptor is left open.
  platform::kernel::FileTable::Entry e = Table().Remove(hf);
  if (e.fd < 0) return HFILE_ERROR;
  const bool madeUp = Table().CloseFails(e);
  if (::close(e.fd) != 0) return HFILE_ERROR;
  if (madeUp) {
    errno = EIO;
    return HFILE_ERROR;
  }
  return 0;
}

HFILE WINAPI OpenFile(LPCSTR lpFileName, OFSTRUCT FAR* lpOpenBuff, UINT fuMode) {
  if (!lpOpenBuff) return HFILE_ERROR;
  std::string name;
  // The name is copied out before the structure is written, since with OF_REOPEN it comes from
  // that very structure; strnlen stops at OFS_MAXPATHNAME when no zero byte comes earlier.
  if (fuMode & OF_REOPEN) {
    name.assign(lpOpenBuff->szPathName, strnlen(lpOpenBuff->szPathName, OFS_MAXPATHNAME));
  } else if (lpFileName) {
    name = lpFileName;
  }
  lpOpenBuff->cBytes = BYTE(sizeof(OFSTRUCT) > 255 ? 255 : sizeof(OFSTRUCT));
  std::memset(lpOpenBuff->reserved, 0, sizeof lpOpenBuff->reserved);
  auto fail = [&](UINT code) {
    lpOpenBuff->nErrCode = code;
    return HFILE_ERROR;
  };
  platform::dos::DosPath path;
  if (platform::dos::PathError e = platform::dos::ParseDosPath(name, path); e != platform::dos::PathError::None)
    return fail(platform::dos::ToDosError(e));
  std::string full = path.ToString();
  if (full.size() >= OFS_MAXPATHNAME) return fail(DOSERR_PATH_NOT_FOUND);
  std::memcpy(lpOpenBuff->szPathName, full.c_str(), full.size() + 1);
  lpOpenBuff->fFixedDisk = BYTE(GetDriveType(path.drive - 'A') != DRIVE_REMOVABLE);
  lpOpenBuff->nErrCode = 0;
  if (fuMode & OF_PARSE) return 0;

  if (fuMode & OF_DELETE) {
    platform::dos::HostFile file;
    if (platform::dos::PathError e = platform::dos::Resolve(path, file); e != platform::dos::PathError::None)
      return fail(platform::dos::ToDosError(e));
    if (!file.exists) return fail(DOSERR_FILE_NOT_FOUND);
    if (file.isFolder) return fail(DOSERR_ACCESS_DENIED);
    if (::unlink(file.path.c_str()) != 0) return fail(platform::dos::ErrnoToDosError(errno));
    return 1;
  }
  UINT error = 0;
  HFILE hf = platform::kernel::OpenDosFile(full, fuMode & (OF_CREATE | 3), 0, error);
  if (hf == HFILE_ERROR) return fail(error);
  if (fuMode & OF_EXIST) _lclose(hf);  // the closed handle still says it worked
  return hf;
}

// ---- Replacing a file whole -------------------------------------------------------------

namespace platform {
namespace {

FileFailure FromPathError(dos::PathError e) {
  switch (e) {
    case dos::PathError::None: return FileFailure::None;
    case dos::PathError::InvalidName: return FileFailure::BadName;
    case dos::PathError::InvalidDrive: return FileFailure::NoDrive;
    case dos::PathError::FileNotFound:
    case dos::PathError::PathNotFound: return FileFailure::NoFolder;
  }
  return FileFailure::WriteFailed;
}

FileFailure FromErrno(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT: return FileFailure::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return FileFailure::ReadOnly;
    case ENOENT:
    case ENOTDIR: return FileFailure::NoFolder;
    case EISDIR: return FileFailure::IsFolder;
    default: return FileFailure::WriteFailed;
  }
}

// Numbers the new files of this process, so that two at once never share a name.
std::atomic<unsigned> g_nextNewFile{0};

}  // namespace

const char* Describe(FileFailure failure) {
  switch (failure) {
    case FileFailure::None: return "no failure";
    case FileFailure::BadName: return "the name holds a character a DOS file name cannot (| < > * ? \" or a control character)";
    case FileFailure::NoDrive: return "the path is on no DOS drive";
    case FileFailure::NoFolder: return "the folder it would go into does not exist";
    case FileFailure::IsFolder: return "it is a folder";
    case FileFailure::NotAFile: return "it is a device, a pipe or a socket, not a file";
    case FileFailure::ReadOnly: return "it is read-only, or its folder cannot be written";
    case FileFailure::DiskFull: return "the disk is full";
    case FileFailure::WriteFailed: return "writing to the disk failed";
    case FileFailure::Unfinished: return "the file was not finished";
  }
  return "writing failed";
}

ReplacingFile::~ReplacingFile() {
  if (!committed_) Abandon();
}

// The first failure is the one kept: a later one, or the Unfinished that Abandon would set, does
// not replace it. Returns false so that callers can return its result directly.
bool ReplacingFile::Fail(FileFailure failure) {
  if (failure_ == FileFailure::None) failure_ = failure;
  FileFailure keep = failure_;
  Abandon();
  failure_ = keep;
  return false;
}

bool ReplacingFile::Begin(std::string_view dosTarget, unsigned flags, UINT attributes) {
  Abandon();
  failure_ = FileFailure::None;
  committed_ = false;
  writeErrno_ = 0;
  dos::DosPath parsed;
  if (dos::PathError e = dos::ParseDosPath(dosTarget, parsed); e != dos::PathError::None)
    return Fail(FromPathError(e));
  if (parsed.parts.empty()) return Fail(FileFailure::IsFolder);  // a drive's root
  dos::HostFile target;
  if (dos::PathError e = dos::Resolve(parsed, target); e != dos::PathError::None)
    return Fail(FromPathError(e));
  if (target.isFolder) return Fail(FileFailure::IsFolder);
  struct stat st;
  mode_t mode = 0666;
  bool keepMode = false;
  if (target.exists) {
    if (stat(target.path.c_str(), &st) != 0) return Fail(FromErrno(errno));
    if (!S_ISREG(st.st_mode)) return Fail(FileFailure::NotAFile);
    // A read-only file is not overwritten, as DOS would not open it for writing.
    if (access(target.path.c_str(), W_OK) != 0) return Fail(FileFailure::ReadOnly);
    mode = st.st_mode & 07777;
    keepMode = true;
  }
  // Gives x to whoever may read: 0644 & 0444 is 0444, shifted right by 2 it is 0111, so the mode
  // becomes 0755. A new file asks for 0777 and the umask cuts it down.
  if (flags & kExecutable) mode = keepMode ? mode | ((mode & 0444) >> 2) : 0777;
  // The new file goes into the target's own folder, so the rename in Commit stays on one file
  // system. A target such as "/x" leaves an empty folder name, hence the "/".
  std::string hostFolder = target.path.substr(0, target.path.find_last_of('/'));
  if (hostFolder.empty()) hostFolder = "/";
  dos::DosPath folder = parsed;
  folder.parts.pop_back();
  int fd = -1;
  std::string name;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // Process id 0x1234 and number 10 give "~123400A.$$$": eight characters, a dot and three. The
    // id is cut to 16 bits and the number to 12, so names can repeat; O_EXCL refuses one that
    // exists and the loop tries the next number.
    char buf[16];
    // An 8.3 name, so that the new file has a DOS path too.
    std::snprintf(buf, sizeof buf, "~%04X%03X.$$$", unsigned(getpid()) & 0xFFFF,
                  g_nextNewFile.fetch_add(1) & 0xFFF);
    name = buf;
    // Made with what the umask leaves of the mode (an old file's own mode is set below).
    fd = ::open((hostFolder + "/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                keepMode ? 0600 : mode);
    if (fd < 0 && errno != EEXIST) return Fail(FromErrno(errno));
  }
  if (fd < 0) return Fail(FileFailure::WriteFailed);
  // Set before any later step can fail: Abandon deletes the file only when newHost_ holds its
  // name.
  newHost_ = (hostFolder == "/" ? "" : hostFolder) + "/" + name;
  slot_ = kernel::RemoveOnFatalSignal(newHost_);
  targetHost_ = target.path;
  folder.parts.push_back(name);
  newDosPath_ = folder.ToString();
  // The permissions the file ends with: the old file's (with x added for a program).
  // A FAT disk gives every file the modes of its mount and may refuse others; its
  // files keep what the mount gives them.
  uint32_t fat = 0;
  // An existing target's mode is set only now; the file was made with 0600, which keeps other
  // users out until then.
  if (keepMode && fchmod(fd, mode) != 0 && !kernel::GetFatAttributes(fd, fat)) {
    ::close(fd);
    return Fail(FromErrno(errno));
  }
  if (attributes) kernel::ApplyAttributes(fd, attributes);
  handle_ = kernel::AdoptDescriptor(fd);
  if (handle_ == HFILE_ERROR) {
    ::close(fd);
    return Fail(FileFailure::WriteFailed);
  }
  return true;
}

// The write error has to be read before _lclose frees the entry. The first error is kept in
// writeErrno_ and decides in Commit, which ignores the return value. errno is cleared because
// _lclose can fail without setting it.
bool ReplacingFile::CloseHandle() {
  if (handle_ == HFILE_ERROR) return true;
  int fd = kernel::HostDescriptor(handle_);
  if (int e = kernel::HandleWriteError(handle_); e && !writeErrno_) writeErrno_ = e;
  // Everything reaches the disk before the name is given to it.
  if (fsync(fd) != 0 && !writeErrno_) writeErrno_ = errno;
  errno = 0;
  bool closed = _lclose(handle_) == 0;
  if (!closed && !writeErrno_) writeErrno_ = errno ? errno : EIO;
  handle_ = HFILE_ERROR;
  return closed;
}

FileFailure ReplacingFile::WriteFailure() const {
  int e = writeErrno_ ? writeErrno_ : (handle_ != HFILE_ERROR ? kernel::HandleWriteError(handle_) : 0);
  return e ? FromErrno(e) : FileFailure::None;
}

bool ReplacingFile::Commit() {
  if (committed_) return true;
  if (!IsOpen()) return Fail(failure_ == FileFailure::None ? FileFailure::Unfinished : failure_);
  CloseHandle();
  // A file reopened by name and closed since is flushed here as well.
  if (!writeErrno_) {
    // fsync works on the file, not on one descriptor, so a new read-only one also flushes what was
    // written through others.
    int fd = ::open(newHost_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 || fsync(fd) != 0) writeErrno_ = errno ? errno : EIO;
    if (fd >= 0) ::close(fd);
  }
  if (writeErrno_) return Fail(FromErrno(writeErrno_));
  // The rename swaps the name in one step: other programs see the old file or the whole new one.
  // When it fails the old file is untouched and Fail deletes the new one.
  if (::rename(newHost_.c_str(), targetHost_.c_str()) != 0) return Fail(FromErrno(errno));
  // Freed only after the rename; a fatal signal in between looks for a name that no longer exists.
  // Freed earlier, the slot could not stop a signal from leaving the new file behind.
  kernel::KeepOnFatalSignal(slot_);
  slot_ = -1;
  // The new name itself reaches the disk with its folder.
  std::string folder = targetHost_.substr(0, targetHost_.find_last_of('/'));
  // The result is ignored: the new file is already in place, and there is nothing left to undo.
  if (int dfd = ::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    fsync(dfd);
    ::close(dfd);
  }
  newHost_.clear();
  newDosPath_.clear();
  committed_ = true;
  return true;
}

// Can be called repeatedly, since the handle, name and slot are reset to values that make the next
// call do nothing. The slot is freed after the unlink, so a signal before that still removes the
// file. After a commit newHost_ is empty and the target is not touched.
void ReplacingFile::Abandon() {
  if (handle_ != HFILE_ERROR) _lclose(handle_);
  handle_ = HFILE_ERROR;
  if (!newHost_.empty()) {
    ::unlink(newHost_.c_str());
    if (failure_ == FileFailure::None) failure_ = FileFailure::Unfinished;
  }
  kernel::KeepOnFatalSignal(slot_);
  slot_ = -1;
  newHost_.clear();
  newDosPath_.clear();
}

// Compares device and inode numbers, so links and differently spelled paths to one file match. A
// path that does not exist gives false, even against itself.
bool SameFile(std::string_view dosA, std::string_view dosB) {
  dos::HostFile a, b;
  if (dos::DosToHost(dosA, a) != dos::PathError::None || dos::DosToHost(dosB, b) != dos::PathError::None ||
      !a.exists || !b.exists)
    return false;
  struct stat sa, sb;
  return stat(a.path.c_str(), &sa) == 0 && stat(b.path.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace platform
