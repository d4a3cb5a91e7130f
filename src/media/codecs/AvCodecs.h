// The codecs that libavcodec provides: decoders for Cinepak, Microsoft Video 1,
// Microsoft RLE and Indeo 2/3, and the Cinepak encoder. The rest of the media layer
// sees them only through VideoDecoder and VideoEncoder.
#pragma once

#include "media/codecs/VideoCodec.h"

namespace media::codecs {

// Whether libavcodec here has a decoder / encoder for the (normalised) code.
bool AvCanDecode(DWORD fcc);
bool AvCanEncode(DWORD fcc);
std::unique_ptr<VideoDecoder> MakeAvDecoder(DWORD fcc, const BITMAPINFOHEADER& format,
                                            const RGBQUAD* colors, int nColors, LONG& error);
std::unique_ptr<VideoEncoder> MakeAvEncoder(DWORD fcc, int width, int height, int keyEvery,
                                            DWORD quality, LONG& error);

}  // namespace media::codecs
