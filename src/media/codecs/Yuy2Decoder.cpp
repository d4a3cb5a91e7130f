/*
 * Turns packed frames, in which two pixels share one U and one V, into 24-bit pictures. The
 * factory at the end checks the header's size and builds the decoder, which keeps just that size,
 * so Decode depends on nothing from earlier frames.
 */
#include "media/codecs/OwnCodecs.h"

#include <algorithm>
#include <cstdlib>

namespace media::codecs {
namespace {

// YUY2 (YUYV): Y0 U Y1 V for each pair of pixels, rows top-down.
class Yuy2Decoder : public VideoDecoder {
 public:
  Yuy2Decoder(int width, int height) : width_(width), height_(height) {}

  int NaturalBits() const override { return 24; }

  LONG Decode(const BYTE* data, size_t size, int outBits, PackedDib& out) override {
    if (outBits == 8) return ICERR_BADFORMAT;
    // An odd width still stores a whole pair for its last pixel: width 5 gives 6 / 2 * 4 = 12
    // bytes.
    const size_t inStride = size_t(width_ + 1) / 2 * 4;
    if (size < inStride * height_) return ICERR_BADSIZE;
    out.Make(width_, height_, 24);
    const int stride = out.Stride();
    auto clamp = [](int v) { return BYTE(std::clamp(v, 0, 255)); };
    for (int y = 0; y < height_; ++y) {
      const BYTE* s = data + size_t(y) * inStride;
      // The output is bottom-up, so source row 0 lands in the last row in memory.
      BYTE* d = out.Bits() + ptrdiff_t(height_ - 1 - y) * stride;
      for (int x = 0; x < width_; ++x) {
        const BYTE* pair = s + size_t(x / 2) * 4;
        const int c = (pair[x & 1 ? 2 : 0] - 16) * 1192;
        const int u = pair[1] - 128, v = pair[3] - 128;
        // The 512 rounds to nearest: Y 235 without colour gives (261048 + 512) >> 10 = 255.
        d[3 * x + 2] = clamp((c + 1634 * v + 512) >> 10);
        d[3 * x + 1] = clamp((c - 401 * u - 832 * v + 512) >> 10);
        d[3 * x] = clamp((c + 2066 * u + 512) >> 10);
      }
    }
    return ICERR_OK;
  }

 private:
  int width_, height_;
};

}  // namespace

std::unique_ptr<VideoDecoder> MakeYuy2Decoder(const BITMAPINFOHEADER& format, LONG& error) {
  if (format.biWidth <= 0 || format.biHeight == 0 || format.biWidth > 8192 ||
      std::abs(format.biHeight) > 8192) {
    error = ICERR_BADFORMAT;
    return nullptr;
  }
  error = ICERR_OK;
  return std::make_unique<Yuy2Decoder>(format.biWidth, std::abs(format.biHeight));
}

}  // namespace media::codecs
