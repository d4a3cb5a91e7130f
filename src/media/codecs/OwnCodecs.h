// The decoders written here: uncompressed DIB frames (1, 4, 8, 16, 24 and 32 bits,
// bottom-up or top-down), YVU9 planar frames and YUY2 (YUYV) packed frames.
#pragma once

#include "media/codecs/VideoCodec.h"

namespace media::codecs {

std::unique_ptr<VideoDecoder> MakeRawDecoder(const BITMAPINFOHEADER& format,
                                             const RGBQUAD* colors, int nColors, LONG& error);
std::unique_ptr<VideoDecoder> MakeYvu9Decoder(const BITMAPINFOHEADER& format, LONG& error);
std::unique_ptr<VideoDecoder> MakeYuy2Decoder(const BITMAPINFOHEADER& format, LONG& error);

}  // namespace media::codecs
