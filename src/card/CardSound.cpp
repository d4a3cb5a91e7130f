/*
 * Describes a sound element's samples by pointing into its own buffer, so that buffer must outlive
 * the description. A RIFF WAVE signature selects the chunk walk; otherwise the whole block is
 * samples.
 */
#include "card/CardSound.h"

#include "card/PlaySoundData.h"

#include <cstring>

namespace {

constexpr DWORD kDefaultRate = 11025;
constexpr UINT kRateValue = 8;  // record offset of the kept 16-bit value: the rate

DWORD Le32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

// A RIFF WAVE file of PCM samples: its "fmt " and "data" chunks.
BOOL DescribeWave(const BYTE* p, DWORD n, CCardSoundFormat* f) {
  BOOL bFormat = FALSE;
  for (DWORD at = 12; at + 8 <= n;) {
    const DWORD size = Le32(p + at + 4);
    const BYTE* body = p + at + 8;
    const DWORD room = n - at - 8;
    if (std::memcmp(p + at, "fmt ", 4) == 0 && size >= 16 && room >= 16) {
      if (Le16(body) != 1) return FALSE;  // PCM only
      f->nChannels = Le16(body + 2);
      f->lRate = Le32(body + 4);
      f->nBits = Le16(body + 14);
      bFormat = TRUE;
    } else if (std::memcmp(p + at, "data", 4) == 0) {
      f->pData = body;
      f->lSize = size < room ? size : room;
      break;
    }
    // Ends the walk before a huge size wraps the sum below: 0xFFFFFFF8 plus 8 is 0, which would
    // repeat this chunk forever.
    if (size > n) break;
    // Chunks are padded to an even length: size 5 advances 14 bytes.
    at += 8 + size + (size & 1);
  }
  // A data chunk met before the fmt chunk leaves bFormat FALSE, so such a file is refused.
  return bFormat && f->pData && f->lRate > 0 && (f->nBits == 8 || f->nBits == 16) &&
         (f->nChannels == 1 || f->nChannels == 2);
}

}  // namespace

BOOL DescribeCardSound(const CPlaySoundData& sound, CCardSoundFormat* pFormat) {
  *pFormat = CCardSoundFormat();
  const BYTE* p = sound.m_pSound;
  const DWORD n = sound.m_lSoundSize;
  if (!p || n == 0) return FALSE;
  if (n >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WAVE", 4) == 0) {
    return DescribeWave(p, n, pFormat);
  }
  DWORD rate = 0;
  if (sound.m_pAtom && sound.m_nAtomSize >= kRateValue + 2) {
    // Stored big-endian: bytes 0x56 0x22 give 22050.
    rate = DWORD(sound.m_pAtom[kRateValue]) << 8 | sound.m_pAtom[kRateValue + 1];
  }
  pFormat->lRate = rate ? rate : kDefaultRate;
  pFormat->pData = p;
  pFormat->lSize = n;
  return TRUE;
}
