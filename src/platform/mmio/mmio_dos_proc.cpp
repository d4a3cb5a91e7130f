// The I/O procedure of DOS files. adwInfo[0] holds the file handle; a stream opened
// with no name takes the handle already there (closed by mmioClose unless
// MMIO_FHOPEN is given).
#include "mmio_stream.h"

#include "../kernel/files.h"

#include <win16/kernel.h>

#include <climits>

namespace platform::mmio {

// Receives the stream's own MMIOINFO as an LPSTR and works on it in place. Every successful open,
// read, write and seek must leave lDiskOffset at the file's real position, because MmioStream
// skips the seek when that field already matches.
LRESULT CALLBACK DosIOProc(LPSTR lpmmioinfo, UINT uMessage, LPARAM lParam1, LPARAM lParam2) {
  auto* info = reinterpret_cast<MMIOINFO*>(lpmmioinfo);
  if (!info) return -1;
  HFILE hf = HFILE(info->adwInfo[0]);
  switch (uMessage) {
    case MMIOM_OPEN: {
      auto* name = reinterpret_cast<LPCSTR>(lParam1);
      if (!name) {
        // The handle must be open, and its present position becomes the start of the stream: one
        // already moved to 100 starts at 100.
        if (kernel::HostDescriptor(hf) < 0) return MMIOERR_CANNOTOPEN;
        LONG here = _llseek(hf, 0, SEEK_CUR);
        if (here < 0) return MMIOERR_CANNOTOPEN;
        info->lDiskOffset = here;
        return 0;
      }
      UINT mode = UINT(info->dwFlags & MMIO_RWMODE);
      if (info->dwFlags & MMIO_CREATE) mode |= OF_CREATE;
      UINT error = 0;
      hf = kernel::OpenDosFile(name, mode, 0, error);
      if (hf == HFILE_ERROR) {
        // A missing file, folder or drive is told apart from a file that is there but cannot be
        // opened.
        bool missing = error == DOSERR_FILE_NOT_FOUND || error == DOSERR_PATH_NOT_FOUND ||
                       error == DOSERR_INVALID_DRIVE;
        return missing ? MMIOERR_FILENOTFOUND : MMIOERR_CANNOTOPEN;
      }
      info->adwInfo[0] = ULONG_PTR(hf);
      info->lDiskOffset = 0;
      return 0;
    }
    case MMIOM_CLOSE:
      if (!(UINT(lParam1) & MMIO_FHOPEN) && _lclose(hf) != 0) return MMIOERR_CANNOTCLOSE;
      return 0;
    case MMIOM_READ: {
      // An LPARAM can be wider than the 32-bit count, so a larger value is refused rather than cut
      // by the cast.
      if (lParam2 < 0 || lParam2 > INT32_MAX) return -1;
      long n = _hread(hf, reinterpret_cast<void*>(lParam1), long(lParam2));
      // Moves on by the bytes really read, which may be fewer than asked for.
      if (n > 0) info->lDiskOffset += LONG(n);
      return n;
    }
    case MMIOM_WRITE:
    case MMIOM_WRITEFLUSH: {
      if (lParam2 < 0 || lParam2 > INT32_MAX) return -1;
      if (lParam2 == 0) return 0;  // a DOS write of 0 bytes would cut the file
      long n = _hwrite(hf, reinterpret_cast<const void*>(lParam1), long(lParam2));
      if (n > 0) info->lDiskOffset += LONG(n);
      return n;
    }
    case MMIOM_SEEK: {
      if (lParam1 < INT32_MIN || lParam1 > INT32_MAX) return -1;
      LONG r = _llseek(hf, LONG(lParam1), int(lParam2));
      // The result counts from the start of the file whatever the origin was, so it can be stored
      // directly.
      if (r != HFILE_ERROR) info->lDiskOffset = r;
      return r;
    }
    case MMIOM_RENAME: {
      auto* from = reinterpret_cast<LPCSTR>(lParam1);
      auto* to = reinterpret_cast<LPCSTR>(lParam2);
      return DosRename(from, to) == 0 ? 0 : MMIOERR_FILENOTFOUND;
    }
    default:
      return -1;
  }
}

}  // namespace platform::mmio
