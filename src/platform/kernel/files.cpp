#include "files.h"

#include "dos_path.h"
#include "fat_attributes.h"
#include "kernel_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform::kernel {
namespace {

// Handles start above the five a DOS program had open from the start.
constexpr HFILE kFirstHandle = 5;
constexpr size_t kMaxOpenFiles = 255;
constexpr UINT kFileAttributeMask = ATTR_READONLY | ATTR_HIDDEN | ATTR_SYSTEM | ATTR_ARCHIVE;

class FileTable {
 public:
  HFILE Add(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < kMaxOpenFiles; ++i) {
      if (i == fds_.size()) fds_.push_back(-1);
      if (fds_[i] < 0) {
        fds_[i] = fd;
        return HFILE(i) + kFirstHandle;
      }
    }
    return HFILE_ERROR;
  }
  int Get(HFILE hf) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t i = size_t(hf - kFirstHandle);
    return (hf >= kFirstHandle && i < fds_.size()) ? fds_[i] : -1;
  }
  int Remove(HFILE hf) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t i = size_t(hf - kFirstHandle);
    if (hf < kFirstHandle || i >= fds_.size()) return -1;
    int fd = fds_[i];
    fds_[i] = -1;
    return fd;
  }

 private:
  std::mutex mutex_;
  std::vector<int> fds_;  // index = handle - kFirstHandle; -1 free
};

FileTable& Table() {
  static FileTable table;
  return table;
}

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

// Writing 0 bytes cuts the file at the current position, as DOS does.
long WriteHandle(HFILE hf, const void* buffer, long count) {
  int fd = Table().Get(hf);
  if (fd < 0 || count < 0 || (!buffer && count > 0)) return -1;
  if (count == 0) {
    off_t here = lseek(fd, 0, SEEK_CUR);
    return (here >= 0 && ftruncate(fd, here) == 0) ? 0 : -1;
  }
  return WriteAll(fd, buffer, count);
}

}  // namespace

bool ApplyAttributes(int fd, UINT attributes) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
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
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    dosError = DOSERR_ACCESS_DENIED;
    return HFILE_ERROR;
  }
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
  long long target = (long long)base + lOffset;
  // Positions are 32-bit: a target before the start or beyond 2 GB fails and the
  // position stays where it was.
  if (target < 0 || target > INT32_MAX) return HFILE_ERROR;
  if (lseek(fd, off_t(target), SEEK_SET) < 0) return HFILE_ERROR;
  return LONG(target);
}

HFILE WINAPI _lclose(HFILE hf) {
  int fd = Table().Remove(hf);
  if (fd < 0) return HFILE_ERROR;
  return ::close(fd) == 0 ? 0 : HFILE_ERROR;
}

HFILE WINAPI OpenFile(LPCSTR lpFileName, OFSTRUCT FAR* lpOpenBuff, UINT fuMode) {
  if (!lpOpenBuff) return HFILE_ERROR;
  std::string name;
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
