#include "movie/WaveFile.h"

#include <util/endian.h>

#include <algorithm>

using endian::ReadLE16;
using endian::ReadLE32;

namespace {

constexpr LONG kBlockSize = 1024;

}  // namespace

TWaveFile::~TWaveFile() { Close(); }

void TWaveFile::Close() { CloseFile(); }

BOOL TWaveFile::Open(LPCSTR lpszFileName) {
  if (m_hmmio || m_bClosed) return FALSE;
  if (!OpenForReading(lpszFileName, MMIO_DENYNONE)) return FALSE;
  return Parse();
}

BOOL TWaveFile::OpenInMemory(const void* lpData, LONG lSize) {
  if (m_hmmio || m_bClosed) return FALSE;
  if (!OpenMemoryForReading(lpData, lSize)) return FALSE;
  return Parse();
}

BOOL TWaveFile::Parse() {
  MMCKINFO riff{}, fmt{}, data{};
  if (mmioSeek(m_hmmio, 0, SEEK_SET) != 0) return FALSE;
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(m_hmmio, &riff, nullptr, MMIO_FINDRIFF)) return FALSE;
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(m_hmmio, &fmt, &riff, MMIO_FINDCHUNK)) return FALSE;
  BYTE wf[16] = {};  // wave format; a shorter chunk leaves the rest 0
  if (!ReadHeaderAt(fmt.dwDataOffset, wf, LONG(std::min<DWORD>(fmt.cksize, sizeof wf))))
    return FALSE;
  if (mmioAscend(m_hmmio, &fmt, 0)) return FALSE;
  m_nChannels = short(ReadLE16(wf + 2));             // 2 channels
  m_lSampleRate = (ReadLE32(wf + 4) & 0xFFFF) << 16;  // 4 samples per second
  m_nBitsPerSample = short(ReadLE16(wf + 14));       // 14 bits per sample
  m_lDataRate = LONG(int64_t(m_nChannels) * RateHz() * (m_nBitsPerSample / 8));

  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(m_hmmio, &data, &riff, MMIO_FINDCHUNK)) return FALSE;
  // A "data" size that runs past the end of the file (a file cut short, or written by
  // a program that could not go back to fix the size) counts up to the end of the file.
  m_lDataPos = data.dwDataOffset;
  m_lDataLeft = std::clamp<int64_t>(m_lFileLength - m_lDataPos, 0, data.cksize);
  m_lBlocksLeft = LONG(m_lDataLeft / kBlockSize + 1);
  m_lSoundChunkCount = m_lBlocksLeft;
  return TRUE;
}

BOOL TWaveFile::ReadNextSample(WORD* pnKind, void* lpBuffer, LONG* plSize, WORD* pbKeyFrame) {
  if (!m_hmmio || m_lBlocksLeft <= 0) return FALSE;
  const LONG bytes = LONG(std::min<int64_t>(m_lDataLeft, kBlockSize));
  if (!ReadAt(m_lDataPos, lpBuffer, bytes)) return FALSE;
  m_lDataPos += bytes;
  m_lDataLeft -= bytes;
  --m_lBlocksLeft;
  *pnKind = kSampleSound;
  *pbKeyFrame = 0;
  *plSize = bytes;
  return TRUE;
}

BOOL TWaveFile::ReadFrameWithSound(void*, LONG*, WORD*, void*, LONG*) { return FALSE; }
