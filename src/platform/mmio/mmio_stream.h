// One open multimedia file: the buffer over an I/O procedure.
//
// The buffer follows the MMIOINFO fields: pchBuffer holds cchBuffer bytes standing
// for the file from lBufOffset on; pchNext is the current position; pchEndRead ends
// the bytes that are valid (read from the file or written into the buffer);
// pchEndWrite ends the buffer. MMIO_DIRTY in dwFlags says the valid bytes must be
// written back. lDiskOffset is where the I/O procedure stands; the procedure keeps it.
#pragma once

#include <win16/mmsystem.h>

#include <memory>

namespace platform::mmio {

class MmioStream {
 public:
  MmioStream(const MMIOINFO& from, LPMMIOPROC proc);

  MMIOINFO& Info() { return info_; }
  LRESULT Send(UINT message, LPARAM lParam1, LPARAM lParam2);

  MMRESULT Open(LPSTR fileName, DWORD flags);
  MMRESULT Close(UINT flags);
  LONG Read(HPSTR data, LONG count);
  LONG Write(const char* data, LONG count);
  LONG Seek(LONG offset, int origin);
  LONG Tell() const;
  MMRESULT Flush(UINT flags);
  MMRESULT SetBuffer(LPSTR buffer, LONG size);
  MMRESULT SetInfo(const MMIOINFO& from);
  MMRESULT Advance(UINT flags);

 private:
  bool Buffered() const { return info_.pchBuffer != nullptr && info_.cchBuffer > 0; }
  LONG ValidBytes() const { return LONG(info_.pchEndRead - info_.pchBuffer); }
  bool Dirty() const { return (info_.dwFlags & MMIO_DIRTY) != 0; }
  void EmptyBufferAt(LONG position);
  // The procedure's read and write at a file position (seeking it there first).
  LONG ReadAt(char* data, LONG count, LONG position);
  LONG WriteAt(const char* data, LONG count, LONG position);
  bool MoveProcedureTo(LONG position);

  MMIOINFO info_{};
  LPMMIOPROC proc_;
  std::unique_ptr<char[]> ownBuffer_;
};

// The I/O procedure of DOS files (FOURCC_DOS).
LRESULT CALLBACK DosIOProc(LPSTR lpmmioinfo, UINT uMessage, LPARAM lParam1, LPARAM lParam2);

}  // namespace platform::mmio
