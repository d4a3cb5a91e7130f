/*
 * Holds what the movie readers share: opening a file or memory block through mmio calls, reading
 * at absolute positions, checking formats and dividing sound among frames. A reader opens its
 * source, fills in the format fields from its headers, then calls DerivePlaybackValues and
 * CheckFormat before handing out samples. Reads of samples go through ReadAt, which records
 * errors, and reads of headers through ReadHeaderAt, which does not. The first failure message is
 * kept in m_szFailure.
 */
#include "movie/Movie.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr LONG kReadBufferSize = 65536;

}  // namespace

TMovie::TMovie() = default;

// Does not close m_hmmio: a derived reader has to do that in its own destructor.
TMovie::~TMovie() = default;

// Either pointer may be null. The height can be negative, for rows stored top down.
void TMovie::GetFrameSize(short* pnWidth, short* pnHeight) const {
  if (pnWidth) *pnWidth = m_nWidth;
  if (pnHeight) *pnHeight = m_nHeight;
}

void TMovie::GetCompressor(LPSTR lpsz) const {
  std::memcpy(lpsz, m_fccCompressor, 4);
  lpsz[4] = 0;
}

// Copies all 1024 bytes even when it returns FALSE, so lpColors must always have room for them.
BOOL TMovie::GetPalette(void* lpColors) const {
  std::memcpy(lpColors, m_aPalette, sizeof m_aPalette);
  return m_bHasPalette;
}

LONG TMovie::GetLargestSample() const {
  // A frame is never read past the end of the file, so the file's length bounds the
  // buffer whatever the tables claim.
  int64_t largest = std::min(m_lLargestFrame, m_lFileLength);
  // A largest frame of 8000 bytes still gives 44100, because frames and sound pieces share one
  // buffer.
  return LONG(std::max<int64_t>(largest, kMaxSoundPiece));
}

// The extra sample matches TakeSoundShare, which adds at most one to m_lSamplesPerFrame.
LONG TMovie::GetLargestSoundShare() const { return ShareBytes(int64_t(m_lSamplesPerFrame) + 1); }

LONG TMovie::ShareBytes(int64_t lSamples) const {
  if (m_nChannels <= 0 || m_nBitsPerSample <= 0) return 0;
  // 1103 samples of 16-bit stereo give 1103 * 2 * 16 / 8 = 4412 bytes.
  int64_t bytes = lSamples * m_nChannels * m_nBitsPerSample / 8;
  return LONG(std::clamp<int64_t>(bytes, 0, kMaxSoundShare));
}

BOOL TMovie::OpenForReading(LPCSTR lpszFileName, DWORD dwShareFlags) {
  // mmioOpen takes a writable string, so it gets a copy; a null name becomes an empty one.
  std::string name = lpszFileName ? lpszFileName : "";
  m_hmmio = mmioOpen(name.data(), nullptr, MMIO_READ | dwShareFlags);
  if (!m_hmmio) return Fail("the file cannot be opened (it is missing, a folder, or not readable)");
  if (mmioSetBuffer(m_hmmio, nullptr, kReadBufferSize, 0) != MMSYSERR_NOERROR) return Fail("out of memory");
  LONG end = mmioSeek(m_hmmio, 0, SEEK_END);
  if (end < 0 || mmioSeek(m_hmmio, 0, SEEK_SET) != 0)
    return Fail("the file's length cannot be found: it is larger than the 2 GB a movie file can be");
  m_lFileLength = end;
  return TRUE;
}

BOOL TMovie::OpenMemoryForReading(const void* lpData, LONG lSize) {
  if (!lpData || lSize < 0) return FALSE;
  m_memory = {static_cast<const BYTE*>(lpData), lSize};
  MMIOINFO info{};
  info.pIOProc = &TMovie::MemoryReadProc;
  // The I/O procedure gets the address of this member, so the reader must stay in place while the
  // file is open.
  info.adwInfo[0] = reinterpret_cast<ULONG_PTR>(&m_memory);
  m_hmmio = mmioOpen(nullptr, &info, MMIO_READ);
  if (!m_hmmio) return FALSE;
  m_lFileLength = lSize;
  return TRUE;
}

// Being static, it finds the block through adwInfo[0]. It has to keep lDiskOffset up to date
// itself, as mmio relies on that position.
LRESULT CALLBACK TMovie::MemoryReadProc(LPSTR lpmmioinfo, UINT uMessage, LPARAM lParam1,
                                        LPARAM lParam2) {
  auto* info = reinterpret_cast<MMIOINFO*>(lpmmioinfo);
  const auto* memory = reinterpret_cast<const MemorySource*>(info->adwInfo[0]);
  switch (uMessage) {
    case MMIOM_OPEN:
    case MMIOM_CLOSE:
      return 0;
    case MMIOM_READ: {
      const int64_t pos = info->lDiskOffset;
      if (!memory || lParam2 < 0 || pos < 0) return -1;
      // At position 900 of 1000 bytes, a request for 500 copies 100; at or past the end it copies
      // 0.
      const int64_t n = std::clamp<int64_t>(memory->size - pos, 0, lParam2);
      if (n > 0) std::memcpy(reinterpret_cast<void*>(lParam1), memory->data + pos, size_t(n));
      info->lDiskOffset = LONG(pos + n);
      return LRESULT(n);
    }
    case MMIOM_SEEK: {
      int64_t target = lParam1;
      if (lParam2 == SEEK_CUR)
        target += info->lDiskOffset;
      else if (lParam2 == SEEK_END)
        target += memory ? memory->size : 0;
      else if (lParam2 != SEEK_SET)
        return -1;
      // Past the end is allowed, as for a file: reads there find nothing.
      if (target < 0 || target > INT32_MAX) return -1;
      info->lDiskOffset = LONG(target);
      return LRESULT(target);
    }
    default:
      return -1;  // the block is read only
  }
}

BOOL TMovie::ReadHeaderAt(int64_t lPos, void* lpBuffer, LONG lSize) {
  // mmio positions are signed 32-bit, so larger offsets are refused before the cast. A size of 0
  // succeeds once the seek has worked.
  if (!m_hmmio || lPos < 0 || lSize < 0 || lPos > INT32_MAX) return FALSE;
  if (mmioSeek(m_hmmio, LONG(lPos), SEEK_SET) != LONG(lPos)) return FALSE;
  if (lSize == 0) return TRUE;
  return mmioRead(m_hmmio, static_cast<HPSTR>(lpBuffer), lSize) == lSize;
}

BOOL TMovie::ReadAt(int64_t lPos, void* lpBuffer, LONG lSize) {
  if (ReadHeaderAt(lPos, lpBuffer, lSize)) return TRUE;
  m_bReadError = TRUE;
  if (lPos + lSize > m_lFileLength)
    return Fail("the %" PRId32 " bytes of a sample at %" PRId64 " lie past the end of the file (%" PRId64 " bytes)",
                lSize, lPos, m_lFileLength);
  return Fail("the %" PRId32 " bytes of a sample at %" PRId64 " cannot be read", lSize, lPos);
}

// Keeping the first reason preserves the most precise one: a bad frame size found by
// CheckFrameSize is not replaced when the caller then reports that the stream headers cannot be
// read.
BOOL TMovie::Fail(const char* lpszFormat, ...) {
  if (m_szFailure[0]) return FALSE;
  va_list args;
  va_start(args, lpszFormat);
  std::vsnprintf(m_szFailure, sizeof m_szFailure, lpszFormat, args);
  va_end(args);
  return FALSE;
}

// A negative lAt leaves the position out of the message. The counts come in unnarrowed, so a large
// value cannot wrap into a valid short.
BOOL TMovie::CheckSoundFormat(const char* lpszWhere, int64_t lAt, DWORD lChannels, DWORD lBits,
                              DWORD lRateHz) {
  char where[96];
  if (lAt >= 0)
    std::snprintf(where, sizeof where, "%s at %" PRId64, lpszWhere, lAt);
  else
    std::snprintf(where, sizeof where, "%s", lpszWhere);
  if (lChannels == 0 || lChannels > 256) return Fail("%s: %" PRIu32 " sound channels", where, lChannels);
  if (lBits == 0 || lBits > 32) return Fail("%s: %" PRIu32 " bits per sound sample", where, lBits);
  if (lRateHz == 0) return Fail("%s: a sound sample rate of 0", where);
  return TRUE;
}

BOOL TMovie::CheckFrameSize(const char* lpszWhere, int64_t lAt, int64_t lWidth, int64_t lHeight) {
  // The limits are those of the short fields that receive the size.
  if (lWidth < 1 || lWidth > 32767 || lHeight == 0 || lHeight < -32767 || lHeight > 32767)
    return Fail("%s at %" PRId64 ": a frame of %" PRId64 " x %" PRId64 " pixels (1 to 32767 each way)",
                lpszWhere, lAt, lWidth, lHeight);
  return TRUE;
}

BOOL TMovie::CheckFormat() {
  // Tests the size the tables claim, not the one clipped to the file, so a single oversized entry
  // fails the open.
  if (m_lLargestFrame > kMaxFrameBytes)
    return Fail("a frame of %" PRId64 " bytes is larger than the %d MB a frame may have", m_lLargestFrame,
                int(kMaxFrameBytes >> 20));
  const int64_t rate = int64_t(RateHz()) * m_nChannels * (m_nBitsPerSample / 8);
  if (rate > INT32_MAX) return Fail("the sound format asks for %" PRId64 " bytes per second", rate);
  return TRUE;
}

void TMovie::CloseFile() {
  if (m_bClosed) return;
  // Set even if nothing was open, which also bars a later open.
  m_bClosed = TRUE;
  if (m_hmmio) {
    mmioClose(m_hmmio, 0);
    m_hmmio = nullptr;
  }
}

// A piece of 100000 bytes goes out as 44100, 44100 and 11800. After a failed read the pending
// values are unchanged.
BOOL TMovie::ReadPendingSound(int64_t lBase, WORD* pnKind, void* lpBuffer, LONG* plSize,
                              WORD* pbKeyFrame) {
  LONG bytes = std::min(m_lPendingSoundBytes, kMaxSoundPiece);
  if (!ReadAt(lBase + DWORD(m_lPendingSoundPos), lpBuffer, bytes)) return FALSE;
  m_lPendingSoundPos = LONG(DWORD(m_lPendingSoundPos) + DWORD(bytes));
  m_lPendingSoundBytes -= bytes;
  *pnKind = kSampleSound;
  *pbKeyFrame = 0;
  *plSize = bytes;
  return TRUE;
}

BOOL TMovie::ReadSoundPiece(int64_t lBase, DWORD lStart, DWORD lBytes, WORD* pnKind,
                            void* lpBuffer, LONG* plSize, WORD* pbKeyFrame) {
  DWORD now = std::min<DWORD>(lBytes, kMaxSoundPiece);
  if (!ReadAt(lBase + lStart, lpBuffer, LONG(now))) return FALSE;
  if (lBytes > now) {
    // The rest of a piece longer than 2 GB could not be addressed anyway.
    m_lPendingSoundBytes = LONG(std::min<DWORD>(lBytes - now, INT32_MAX));
    // Relative to lBase, so ReadPendingSound must be given the same base. Pending sound has to be
    // used up before another piece is read, or this overwrites it.
    m_lPendingSoundPos = LONG(lStart + now);
  }
  *pnKind = kSampleSound;
  *pbKeyFrame = 0;
  *plSize = LONG(now);
  return TRUE;
}

LONG TMovie::SoundFrameBytes() const {
  if (m_nChannels <= 0 || m_nBitsPerSample <= 0) return 0;
  return LONG(m_nChannels) * m_nBitsPerSample / 8;
}

void TMovie::DeriveDataRate() {
  int64_t dataRate = int64_t(RateHz()) * m_nChannels * (m_nBitsPerSample / 8);
  // 3000000 video bytes in 300 frames of 100000 microseconds add 100000 bytes per second. The
  // DWORD cast keeps totals above 2 GB positive.
  if (m_lFrameCount > 0 && m_lMicroSecPerFrame > 0)
    dataRate += int64_t(DWORD(m_lVideoBytes)) * 1000000 / m_lMicroSecPerFrame / m_lFrameCount;
  m_lDataRate = LONG(dataRate);
}

// At 11025 Hz and 100000 microseconds per frame there are 1102 samples per frame, 11025 - 11020 =
// 5 extra samples and 10 frames per second. A period of 0 or less makes all three 0, and so every
// share empty.
void TMovie::DerivePlaybackValues(bool bCountdownsFull) {
  const int64_t rate = RateHz();
  if (m_lMicroSecPerFrame > 0) {
    m_lSamplesPerFrame = LONG(rate * m_lMicroSecPerFrame / 1000000);
    m_lExtraSamples = LONG(rate - int64_t(m_lSamplesPerFrame) * 1000000 / m_lMicroSecPerFrame);
    m_lFramesPerSecond = 1000000 / m_lMicroSecPerFrame;
  } else {
    m_lSamplesPerFrame = 0;
    m_lExtraSamples = 0;
    m_lFramesPerSecond = 0;
  }
  m_lExtraSamplesLeft = bCountdownsFull ? m_lExtraSamples : 0;
  m_lFramesLeft = bCountdownsFull ? m_lFramesPerSecond : 0;
}

// Continuing that example, full countdowns give five frames 1103 samples and five 1102, together
// 11025. Countdowns at 0 give the first frame 1102 and start that cycle with the second.
LONG TMovie::TakeSoundShare() {
  int64_t samples = int64_t(m_lSamplesPerFrame) + (m_lExtraSamplesLeft > 0 ? 1 : 0);
  --m_lExtraSamplesLeft;
  --m_lFramesLeft;
  if (m_lFramesLeft <= 0) {
    // A new second: the samples that do not divide evenly go to its first frames.
    m_lExtraSamplesLeft = m_lExtraSamples;
    m_lFramesLeft = m_lFramesPerSecond;
  }
  return ShareBytes(samples);
}
