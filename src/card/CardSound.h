// How a card's sound bytes are heard: the samples of a sound element and their format.
// A sound block holding a RIFF WAVE file is read as that file says; any other block is
// unsigned 8-bit mono samples at the rate of the record's first kept value (hertz;
// 0 means 11025).
#pragma once

#include <win16/types.h>

class CPlaySoundData;

struct CCardSoundFormat {
  DWORD lRate = 11025;      // samples per second
  WORD nBits = 8;           // 8 (unsigned) or 16 (signed little-endian)
  WORD nChannels = 1;
  const BYTE* pData = nullptr;  // the first sample
  DWORD lSize = 0;              // bytes of samples
};

// FALSE when the element has no sound bytes or its WAVE file is not one we can play.
BOOL DescribeCardSound(const CPlaySoundData& sound, CCardSoundFormat* pFormat);
