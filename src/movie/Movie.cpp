#include "movie/Movie.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr LONG kReadBufferSize = 65536;

}  // namespace

TMovie::TMovie() = default;

TMovie::~TMovie() = default;

void TMovie::GetFrameSize(short* pnWidth, short* pnHeight) const {
  if (pnWidth) *pnWidth = m_nWidth;
  if (pnHeight) *pnHeight = m_nHeight;
}

void TMovie::GetCompressor(LPSTR lpsz) const {
  std::memcpy(lpsz, m_fccCompressor, 4);
  lpsz[4] = 0;
}

BOOL TMovie::GetPalette(void* lpColors) const {
  std::memcpy(lpColors, m_aPalette, sizeof m_aPalette);
  return m_bHasPalette;
}

LONG TMovie::GetLargestSample() const {
  // A frame is never read past the end of the file, so the file's length bounds the
  // buffer whatever the tables claim.
  int64_t largest = std::min(m_lLargestFrame, m_lFileLength);
  return LONG(std::max<int64_t>(largest, kMaxSoundPiece));
}

LONG TMovie::GetLargestSoundShare() const {
  int64_t share = (int64_t(m_lSamplesPerFrame) + 1) * SoundFrameBytes();
  return LONG(std::clamp<int64_t>(share, 0, INT32_MAX));
}

BOOL TMovie::OpenForReading(LPCSTR lpszFileName, DWORD dwShareFlags) {
  std::string name = lpszFileName ? lpszFileName : "";
  m_hmmio = mmioOpen(name.data(), nullptr, MMIO_READ | dwShareFlags);
  if (!m_hmmio) return FALSE;
  if (mmioSetBuffer(m_hmmio, nullptr, kReadBufferSize, 0) != MMSYSERR_NOERROR) return FALSE;
  LONG end = mmioSeek(m_hmmio, 0, SEEK_END);
  if (end < 0 || mmioSeek(m_hmmio, 0, SEEK_SET) != 0) return FALSE;
  m_lFileLength = end;
  return TRUE;
}

BOOL TMovie::OpenMemoryForReading(const void* lpData, LONG lSize) {
  if (!lpData || lSize < 0) return FALSE;
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = const_cast<HPSTR>(static_cast<const char*>(lpData));
  info.cchBuffer = lSize;
  m_hmmio = mmioOpen(nullptr, &info, MMIO_READ);
  if (!m_hmmio) return FALSE;
  m_lFileLength = lSize;
  return TRUE;
}

BOOL TMovie::ReadHeaderAt(int64_t lPos, void* lpBuffer, LONG lSize) {
  if (!m_hmmio || lPos < 0 || lSize < 0 || lPos > INT32_MAX) return FALSE;
  if (mmioSeek(m_hmmio, LONG(lPos), SEEK_SET) != LONG(lPos)) return FALSE;
  if (lSize == 0) return TRUE;
  return mmioRead(m_hmmio, static_cast<HPSTR>(lpBuffer), lSize) == lSize;
}

BOOL TMovie::ReadAt(int64_t lPos, void* lpBuffer, LONG lSize) {
  if (ReadHeaderAt(lPos, lpBuffer, lSize)) return TRUE;
  m_bReadError = TRUE;
  return FALSE;
}

void TMovie::CloseFile() {
  if (m_bClosed) return;
  m_bClosed = TRUE;
  if (m_hmmio) {
    mmioClose(m_hmmio, 0);
    m_hmmio = nullptr;
  }
}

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
  if (m_lFrameCount > 0 && m_lMicroSecPerFrame > 0)
    dataRate += int64_t(DWORD(m_lVideoBytes)) * 1000000 / m_lMicroSecPerFrame / m_lFrameCount;
  m_lDataRate = LONG(dataRate);
}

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

LONG TMovie::TakeSoundShare() {
  int64_t samples = int64_t(m_lSamplesPerFrame) + (m_lExtraSamplesLeft > 0 ? 1 : 0);
  --m_lExtraSamplesLeft;
  --m_lFramesLeft;
  if (m_lFramesLeft <= 0) {
    // A new second: the samples that do not divide evenly go to its first frames.
    m_lExtraSamplesLeft = m_lExtraSamples;
    m_lFramesLeft = m_lFramesPerSecond;
  }
  int64_t bytes = samples * m_nChannels * m_nBitsPerSample / 8;
  return LONG(std::clamp<int64_t>(bytes, 0, INT32_MAX));
}
