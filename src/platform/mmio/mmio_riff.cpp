// RIFF chunk navigation over an open stream: chunks are a four-character id, a
// 32-bit little-endian size and the data, padded to an even length; RIFF and LIST
// chunks begin their data with a four-character type.
#include "mmio_stream.h"

#include <climits>

namespace {

// Puts the value together byte by byte, so the result does not depend on the host's byte order: 10
// 02 00 00 in hex gives 0x210. Fewer than four bytes, as at the end of the file, is a failure.
bool ReadDword(HMMIO h, DWORD& value) {
  BYTE b[4];
  if (mmioRead(h, reinterpret_cast<HPSTR>(b), 4) != 4) return false;
  value = DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16 | DWORD(b[3]) << 24;
  return true;
}

bool WriteDword(HMMIO h, DWORD value) {
  BYTE b[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
  return mmioWrite(h, reinterpret_cast<const char*>(b), 4) == 4;
}

bool IsListId(FOURCC id) { return id == FOURCC_RIFF || id == FOURCC_LIST; }

}  // namespace

// Walks from chunk to chunk starting at the current position, which must be the start of a chunk
// header. On success the stream stands at the data, or after the type of a RIFF or LIST chunk.
// When the search fails it goes back to where it started.
MMRESULT WINAPI mmioDescend(HMMIO hmmio, LPMMCKINFO lpck, const MMCKINFO FAR* lpckParent, UINT uFlags) {
  if (!lpck) return MMSYSERR_INVALPARAM;
  LONG start = mmioSeek(hmmio, 0, SEEK_CUR);
  if (start < 0) return MMIOERR_CANNOTSEEK;
  // Computed in 64 bits, since offset plus size can pass 32. Without a parent there is no limit,
  // and the search ends when a header can no longer be read.
  long long end = lpckParent ? (long long)lpckParent->dwDataOffset + lpckParent->cksize : LLONG_MAX;
  auto notFound = [&]() {
    mmioSeek(hmmio, start, SEEK_SET);
    return MMIOERR_CHUNKNOTFOUND;
  };
  for (LONG pos = start;;) {
    // All eight bytes of the header must lie inside the parent.
    if (pos + 8LL > end) return notFound();
    MMCKINFO ck{};
    if (!ReadDword(hmmio, ck.ckid) || !ReadDword(hmmio, ck.cksize)) return notFound();
    ck.dwDataOffset = DWORD(pos) + 8;
    // A RIFF or LIST chunk too small to hold its type is taken as a plain chunk.
    if (IsListId(ck.ckid) && ck.cksize >= 4 && !ReadDword(hmmio, ck.fccType)) return notFound();
    bool match;
    if (uFlags & MMIO_FINDCHUNK) match = ck.ckid == lpck->ckid;
    else if (uFlags & MMIO_FINDRIFF) match = ck.ckid == FOURCC_RIFF && ck.fccType == lpck->fccType;
    else if (uFlags & MMIO_FINDLIST) match = ck.ckid == FOURCC_LIST && ck.fccType == lpck->fccType;
    else match = true;
    if (match) {
      *lpck = ck;
      return MMSYSERR_NOERROR;
    }
    // Counted from the data offset, so it makes no difference whether the type was read. With data
    // at 20 and a size of 5 the next chunk starts at 26, after one pad byte.
    long long next = (long long)ck.dwDataOffset + ck.cksize + (ck.cksize & 1);
    if (next > INT32_MAX || mmioSeek(hmmio, LONG(next), SEEK_SET) != next) return notFound();
    pos = LONG(next);
  }
}

// Leaves the stream just past the chunk and its padding. For a chunk from mmioCreateChunk it first
// completes the size, so the stream must stand at the end of the written data when this is called.
MMRESULT WINAPI mmioAscend(HMMIO hmmio, LPMMCKINFO lpck, UINT) {
  if (!lpck) return MMSYSERR_INVALPARAM;
  if (lpck->dwFlags & MMIO_DIRTY) {
    // A chunk written here: its size is what was written, padded to even.
    LONG here = mmioSeek(hmmio, 0, SEEK_CUR);
    if (here < 0 || DWORD(here) < lpck->dwDataOffset) return MMIOERR_CANNOTSEEK;
    DWORD size = DWORD(here) - lpck->dwDataOffset;
    // The pad byte is written but not counted: 5 bytes of data take 6 in the file and the size
    // field says 5.
    if (size & 1) {
      char pad = 0;
      if (mmioWrite(hmmio, &pad, 1) != 1) return MMIOERR_CANNOTWRITE;
    }
    if (size != lpck->cksize) {
      lpck->cksize = size;
      // The size field is the four bytes just before the data. A size that was already right at
      // creation saves the seek and the write.
      if (mmioSeek(hmmio, LONG(lpck->dwDataOffset - 4), SEEK_SET) < 0) return MMIOERR_CANNOTSEEK;
      if (!WriteDword(hmmio, size)) return MMIOERR_CANNOTWRITE;
    }
    // Cleared so that a second ascend uses the stored size instead of measuring again.
    lpck->dwFlags &= ~DWORD(MMIO_DIRTY);
  }
  long long end = (long long)lpck->dwDataOffset + lpck->cksize + (lpck->cksize & 1);
  if (end > INT32_MAX || mmioSeek(hmmio, LONG(end), SEEK_SET) != end) return MMIOERR_CANNOTSEEK;
  return MMSYSERR_NOERROR;
}

// Writes the header with the size as given, which may be a guess that mmioAscend corrects. The
// data offset is 8 past the header's start for lists too, so their type counts as part of the
// size.
MMRESULT WINAPI mmioCreateChunk(HMMIO hmmio, LPMMCKINFO lpck, UINT uFlags) {
  if (!lpck) return MMSYSERR_INVALPARAM;
  LONG pos = mmioSeek(hmmio, 0, SEEK_CUR);
  if (pos < 0) return MMIOERR_CANNOTSEEK;
  if (uFlags & MMIO_CREATERIFF) lpck->ckid = FOURCC_RIFF;
  else if (uFlags & MMIO_CREATELIST) lpck->ckid = FOURCC_LIST;
  bool list = IsListId(lpck->ckid);
  if (!WriteDword(hmmio, lpck->ckid) || !WriteDword(hmmio, lpck->cksize) ||
      (list && !WriteDword(hmmio, lpck->fccType)))
    return MMIOERR_CANNOTWRITE;
  lpck->dwDataOffset = DWORD(pos) + 8;
  lpck->dwFlags = MMIO_DIRTY;
  return MMSYSERR_NOERROR;
}
