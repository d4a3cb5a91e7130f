// The frame reader behind PGETFRAME: decompresses the frames of a video stream into
// packed DIBs, decoding forward from the nearest key frame when asked for a frame out
// of order.
#pragma once

#include "media/codecs/VideoCodec.h"

#include <win16/vfw.h>

#include <memory>
#include <vector>

struct AviFrameReader {
  PAVISTREAM stream = nullptr;  // holds a reference
  int outBits = 0;              // 0: the default
  std::unique_ptr<media::codecs::VideoDecoder> decoder;
  media::codecs::PackedDib frame;  // the last frame handed out or decoded
  LONG decoded = -1;               // position of the frame in `frame`; -1 none
  std::vector<BYTE> chunk;

  // The frame at pos, or null.
  void* Get(LONG pos);
};
