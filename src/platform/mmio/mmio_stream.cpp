/*
 * Moves bytes between a caller and an I/O procedure, through a buffer if there is one. The buffer
 * is a window on the file: lBufOffset is the file position of its first byte, pchNext the current
 * place, pchEndRead the end of the valid bytes and pchEndWrite the end of the room. lDiskOffset is
 * where the procedure itself stands, often not the caller's position. Changed bytes must be
 * flushed before the window moves, since EmptyBufferAt drops them. A stream is opened first and
 * given its buffer afterwards; without one, reads, writes and seeks go straight to the procedure.
 */
#include "mmio_stream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace platform::mmio {
namespace {

constexpr LONG kMaxBuffer = 256 << 20;

}  // namespace

// Takes over only the procedure's identity and its private data. Buffer fields in the given block
// are not copied; they go through SetBuffer once the stream is open.
MmioStream::MmioStream(const MMIOINFO& from, LPMMIOPROC proc) : proc_(proc) {
  info_.fccIOProc = from.fccIOProc;
  info_.pIOProc = proc;
  info_.htask = from.htask;
  std::memcpy(info_.adwInfo, from.adwInfo, sizeof info_.adwInfo);
}

// Passes the stream's own block, not a copy, so what the procedure changes in adwInfo and
// lDiskOffset takes effect here.
LRESULT MmioStream::Send(UINT message, LPARAM lParam1, LPARAM lParam2) {
  return proc_(reinterpret_cast<LPSTR>(&info_), message, lParam1, lParam2);
}

MMRESULT MmioStream::Open(LPSTR fileName, DWORD flags) {
  // The allocation flag is left out of the stored flags; the buffer is set up separately after the
  // open.
  info_.dwFlags = flags & ~DWORD(MMIO_ALLOCBUF);
  info_.lDiskOffset = 0;
  LRESULT r = Send(MMIOM_OPEN, reinterpret_cast<LPARAM>(fileName), 0);
  // A positive result is passed on as an error code, while a negative one becomes the general
  // MMIOERR_CANNOTOPEN.
  if (r != 0) return r < 0 ? MMIOERR_CANNOTOPEN : MMRESULT(r);
  EmptyBufferAt(info_.lDiskOffset);
  return MMSYSERR_NOERROR;
}

// The close message is sent even when the flush failed, so the procedure can still release its
// file. The flush error is the one reported, since it means lost data.
MMRESULT MmioStream::Close(UINT flags) {
  MMRESULT flushed = Flush(0);
  LRESULT closed = Send(MMIOM_CLOSE, LPARAM(flags), 0);
  ownBuffer_.reset();
  info_.pchBuffer = info_.pchNext = info_.pchEndRead = info_.pchEndWrite = nullptr;
  info_.cchBuffer = 0;
  if (flushed != MMSYSERR_NOERROR) return flushed;
  return closed == 0 ? MMSYSERR_NOERROR : MMIOERR_CANNOTCLOSE;
}

// The caller's position: with lBufOffset 4096 and pchNext 10 bytes into the buffer it is 4106,
// wherever the procedure stands.
LONG MmioStream::Tell() const {
  if (!Buffered()) return info_.lDiskOffset;
  return info_.lBufOffset + LONG(info_.pchNext - info_.pchBuffer);
}

// Throws the contents away and clears the dirty flag, so callers flush first and read Tell before
// calling. With no buffer all the pointers become null.
void MmioStream::EmptyBufferAt(LONG position) {
  info_.lBufOffset = position;
  info_.pchNext = info_.pchEndRead = info_.pchBuffer;
  info_.pchEndWrite = info_.pchBuffer ? info_.pchBuffer + info_.cchBuffer : nullptr;
  info_.dwFlags &= ~DWORD(MMIO_DIRTY);
}

// Relies on the procedure keeping lDiskOffset up to date; a stale value would make reads and
// writes hit the wrong place.
bool MmioStream::MoveProcedureTo(LONG position) {
  if (info_.lDiskOffset == position) return true;
  return Send(MMIOM_SEEK, position, SEEK_SET) == position;
}

LONG MmioStream::ReadAt(char* data, LONG count, LONG position) {
  if (!MoveProcedureTo(position)) return -1;
  LRESULT r = Send(MMIOM_READ, reinterpret_cast<LPARAM>(data), count);
  // A procedure that claims more than was asked for is treated as failed, because the buffer
  // pointers are set from this count.
  return (r < 0 || r > count) ? -1 : LONG(r);
}

LONG MmioStream::WriteAt(const char* data, LONG count, LONG position) {
  if (!MoveProcedureTo(position)) return -1;
  LRESULT r = Send(MMIOM_WRITE, reinterpret_cast<LPARAM>(data), count);
  return (r < 0 || r > count) ? -1 : LONG(r);
}

// With a buffer of 100 and 30 bytes left in it, a read of 80 copies 30, refills and copies 50. A
// read of 150 copies 30 and fetches the other 120 directly. An error after some bytes returns
// those bytes; -1 means that none were read.
LONG MmioStream::Read(HPSTR data, LONG count) {
  if (count < 0 || (!data && count > 0)) return -1;
  if (count == 0) return 0;
  if (!Buffered()) {
    LRESULT r = Send(MMIOM_READ, reinterpret_cast<LPARAM>(data), count);
    return (r < 0 || r > count) ? -1 : LONG(r);
  }
  LONG done = 0;
  bool failed = false;
  while (done < count) {
    LONG avail = LONG(info_.pchEndRead - info_.pchNext);
    if (avail > 0) {
      LONG n = std::min(avail, count - done);
      std::memcpy(data + done, info_.pchNext, size_t(n));
      info_.pchNext += n;
      done += n;
      continue;
    }
    LONG position = Tell();
    // The window is about to be replaced, so changed bytes must reach the file first.
    if (Dirty() && Flush(0) != MMSYSERR_NOERROR) {
      failed = true;
      break;
    }
    LONG want = count - done;
    if (want >= info_.cchBuffer) {
      // Large reads go straight into the caller's memory.
      LONG got = ReadAt(data + done, want, position);
      if (got < 0) {
        failed = true;
        break;
      }
      EmptyBufferAt(position + got);
      done += got;
      break;  // all of it, or the end of the file
    }
    LONG got = ReadAt(info_.pchBuffer, info_.cchBuffer, position);
    if (got < 0) {
      failed = true;
      break;
    }
    // Runs only after the read has worked and resets pchEndRead, which the next line then moves
    // past the new bytes.
    EmptyBufferAt(position);
    info_.pchEndRead = info_.pchBuffer + got;
    if (got == 0) break;  // end of file
  }
  return (failed && done == 0) ? -1 : done;
}

// Returns the bytes accepted, which may still be only in the buffer, so a disk error can show up
// at a later flush. If it stops early it returns the part taken, or -1 for none.
LONG MmioStream::Write(const char* data, LONG count) {
  if (count < 0 || (!data && count > 0)) return -1;
  // Opened for reading only: refused here rather than when the buffer is written back.
  if ((info_.dwFlags & MMIO_RWMODE) == MMIO_READ) return -1;
  if (count == 0) return 0;
  if (!Buffered()) {
    LRESULT r = Send(MMIOM_WRITE, reinterpret_cast<LPARAM>(data), count);
    return (r < 0 || r > count) ? -1 : LONG(r);
  }
  LONG done = 0;
  while (done < count) {
    LONG room = LONG(info_.pchEndWrite - info_.pchNext);
    LONG want = count - done;
    if (info_.pchNext == info_.pchBuffer && ValidBytes() == 0 && want >= info_.cchBuffer) {
      // An empty buffer and at least a buffer's worth to write: write it directly.
      LONG position = Tell();
      LONG wrote = WriteAt(data + done, want, position);
      if (wrote <= 0) break;
      EmptyBufferAt(position + wrote);
      done += wrote;
      if (wrote < want) break;
      continue;
    }
    // The buffer is full: it is written out and the window moves on to the current position.
    if (room == 0) {
      LONG position = Tell();
      if (Flush(0) != MMSYSERR_NOERROR) break;
      EmptyBufferAt(position);
      continue;
    }
    LONG n = std::min(room, want);
    std::memcpy(info_.pchNext, data + done, size_t(n));
    info_.pchNext += n;
    // The end moves only when the write passes it. Writing 10 bytes at offset 20 of 100 valid ones
    // keeps all 100, and a flush then writes the whole 100.
    if (info_.pchNext > info_.pchEndRead) info_.pchEndRead = info_.pchNext;
    info_.dwFlags |= MMIO_DIRTY;
    done += n;
  }
  return done > 0 ? done : -1;
}

LONG MmioStream::Seek(LONG offset, int origin) {
  if (!Buffered()) {
    LRESULT r = Send(MMIOM_SEEK, offset, origin);
    return (r < 0 || r > INT32_MAX) ? -1 : LONG(r);
  }
  long long target;
  switch (origin) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = (long long)Tell() + offset; break;
    case SEEK_END: {
      // Unwritten bytes may lengthen the file, so they go out before the procedure is asked where
      // the end is.
      if (Dirty() && Flush(0) != MMSYSERR_NOERROR) return -1;
      LRESULT end = Send(MMIOM_SEEK, 0, SEEK_END);
      if (end < 0) return -1;
      target = (long long)end + offset;
      break;
    }
    default: return -1;
  }
  if (target < 0 || target > INT32_MAX) return -1;
  LONG t = LONG(target);
  // Inside the valid bytes, their end included, only pchNext moves and nothing is flushed. With
  // lBufOffset 1000 and 200 valid bytes this covers 1000 to 1200.
  if (t >= info_.lBufOffset && t <= info_.lBufOffset + ValidBytes()) {
    info_.pchNext = info_.pchBuffer + (t - info_.lBufOffset);
    return t;
  }
  if (Dirty() && Flush(0) != MMSYSERR_NOERROR) return -1;
  // The procedure is told at once, so that a position it refuses fails here.
  if (Send(MMIOM_SEEK, t, SEEK_SET) != t) return -1;
  EmptyBufferAt(t);
  return t;
}

// Writes the valid bytes from the start of the window but leaves pchNext and the contents as they
// are. After a short write the dirty flag stays set, so the bytes are not forgotten. MMIO_EMPTYBUF
// also drops the contents.
MMRESULT MmioStream::Flush(UINT flags) {
  if (!Buffered()) return MMSYSERR_NOERROR;
  if (Dirty()) {
    LONG count = ValidBytes();
    if (WriteAt(info_.pchBuffer, count, info_.lBufOffset) != count) return MMIOERR_CANNOTWRITE;
    info_.dwFlags &= ~DWORD(MMIO_DIRTY);
  }
  if (flags & MMIO_EMPTYBUF) EmptyBufferAt(Tell());
  return MMSYSERR_NOERROR;
}

// The position is taken and the old buffer flushed while its pointers still hold. A size of 0
// removes the buffer, and a null buffer with a size allocates one.
MMRESULT MmioStream::SetBuffer(LPSTR buffer, LONG size) {
  if (size < 0) return MMSYSERR_INVALPARAM;
  if (size > kMaxBuffer) return MMIOERR_OUTOFMEMORY;
  LONG position = Tell();
  if (Flush(0) != MMSYSERR_NOERROR) return MMIOERR_CANNOTWRITE;
  if (size == 0) {
    // Unbuffered from here: the procedure must stand at the current position.
    if (!MoveProcedureTo(position)) return MMIOERR_CANNOTSEEK;
    ownBuffer_.reset();
    info_.pchBuffer = nullptr;
    info_.cchBuffer = 0;
    EmptyBufferAt(position);
    return MMSYSERR_NOERROR;
  }
  if (!buffer) {
    // Allocated before the old buffer is released, so running out of memory leaves the stream
    // working with the old one.
    std::unique_ptr<char[]> fresh(new (std::nothrow) char[size_t(size)]);
    if (!fresh) return MMIOERR_OUTOFMEMORY;
    ownBuffer_ = std::move(fresh);
    buffer = ownBuffer_.get();
  } else {
    // The caller keeps ownership of its memory, which must last until the buffer is replaced or
    // the stream closed.
    ownBuffer_.reset();
  }
  info_.pchBuffer = buffer;
  info_.cchBuffer = size;
  EmptyBufferAt(position);
  return MMSYSERR_NOERROR;
}

// Takes only adwInfo, pchNext and a set dirty flag from the caller. A clear flag does not cancel
// changes already pending.
MMRESULT MmioStream::SetInfo(const MMIOINFO& from) {
  std::memcpy(info_.adwInfo, from.adwInfo, sizeof info_.adwInfo);
  if (!Buffered()) return MMSYSERR_NOERROR;
  // pchNext may equal pchEndWrite, which is how a completely filled buffer is handed back.
  if (from.pchNext < info_.pchBuffer || from.pchNext > info_.pchEndWrite) return MMSYSERR_INVALPARAM;
  info_.pchNext = from.pchNext;
  if (from.dwFlags & MMIO_DIRTY) {
    // Bytes put into the buffer directly are valid up to where the caller stopped.
    info_.dwFlags |= MMIO_DIRTY;
    if (info_.pchNext > info_.pchEndRead) info_.pchEndRead = info_.pchNext;
  }
  return MMSYSERR_NOERROR;
}

// Moves the window so that it starts at the current position, then fills it unless MMIO_WRITE asks
// for empty room. The caller's place in the file does not change, only where pchNext points.
MMRESULT MmioStream::Advance(UINT flags) {
  if (!Buffered()) return MMIOERR_UNBUFFERED;
  LONG position = Tell();
  if (Flush(0) != MMSYSERR_NOERROR) return MMIOERR_CANNOTWRITE;
  EmptyBufferAt(position);
  if (flags & MMIO_WRITE) return MMSYSERR_NOERROR;  // an empty buffer to fill from here
  LONG got = ReadAt(info_.pchBuffer, info_.cchBuffer, position);
  if (got < 0) return MMIOERR_CANNOTREAD;
  info_.pchEndRead = info_.pchBuffer + got;  // == pchNext at the end of the file
  return MMSYSERR_NOERROR;
}

}  // namespace platform::mmio
