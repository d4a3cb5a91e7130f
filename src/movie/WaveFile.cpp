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
  if (mmioSeek(m_hmmio, 0, SEEK_SET) != 0) return Fail("the file cannot be read");
  if (m_lFileLength == 0) return Fail("the file is empty");
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(m_hmmio, &riff, nullptr, MMIO_FINDRIFF))
    return Fail("no RIFF form of type 'WAVE' at 0");
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(m_hmmio, &fmt, &riff, MMIO_FINDCHUNK)) return Fail("no 'fmt ' chunk in the 'WAVE' form");
  BYTE wf[16] = {};  // wave format; a shorter chunk leaves the rest 0
  if (!ReadHeaderAt(fmt.dwDataOffset, wf, LONG(std::min<DWORD>(fmt.cksize, sizeof wf))))
    return Fail("chunk 'fmt ' at %u cannot be read", unsigned(fmt.dwDataOffset - 8));
  if (mmioAscend(m_hmmio, &fmt, 0)) return Fail("chunk 'fmt ' at %u runs past its form", unsigned(fmt.dwDataOffset - 8));
  const DWORD channels = ReadLE16(wf + 2);  // 2 channels
  const DWORD rate = ReadLE32(wf + 4);      // 4 samples per second
  const DWORD bits = ReadLE16(wf + 14);     // 14 bits per sample
  if (!CheckSoundFormat("chunk 'fmt '", int64_t(fmt.dwDataOffset) - 8, channels, bits, rate & 0xFFFF))
    return FALSE;
  m_nChannels = short(channels);
  m_lSampleRate = (rate & 0xFFFF) << 16;
  m_nBitsPerSample = short(bits);
  m_lDataRate = LONG(int64_t(m_nChannels) * RateHz() * (m_nBitsPerSample / 8));

  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(m_hmmio, &data, &riff, MMIO_FINDCHUNK)) return Fail("no 'data' chunk in the 'WAVE' form");
  // A "data" size that runs past the end of the file (a file cut short, or written by
  // a program that could not go back to fix the size) counts up to the end of the file;
  // the bytes that are not there make the movie incomplete once the rest is read.
  m_lDataPos = data.dwDataOffset;
  m_lDataChunkAt = data.dwDataOffset - 8;
  m_lDataLeft = std::clamp<int64_t>(m_lFileLength - m_lDataPos, 0, data.cksize);
  // A size of 0xFFFFFFFF is a stream's: it says nothing about where the data ends.
  m_lDataMissing = data.cksize == 0xFFFFFFFFu ? 0 : int64_t(data.cksize) - m_lDataLeft;
  m_lBlocksLeft = LONG(m_lDataLeft / kBlockSize + 1);
  m_lSoundChunkCount = m_lBlocksLeft;
  return CheckFormat();
}

BOOL TWaveFile::ReadNextSample(WORD* pnKind, void* lpBuffer, LONG* plSize, WORD* pbKeyFrame) {
  if (!m_hmmio) return FALSE;
  if (m_lBlocksLeft <= 0) {
    if (m_lDataMissing > 0 && !m_bReadError) {
      m_bReadError = TRUE;
      Fail("chunk 'data' at %u holds %lld bytes more than the file has: the file is cut short",
           unsigned(m_lDataChunkAt), static_cast<long long>(m_lDataMissing));
    }
    return FALSE;
  }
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
