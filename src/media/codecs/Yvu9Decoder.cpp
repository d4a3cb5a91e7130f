/*
 * Turns planar frames with heavily shared colour into 24-bit bottom-up pictures. The factory vets
 * the header's size and passes it to the decoder, whose Decode finds the three planes by
 * arithmetic on that size alone and keeps nothing between frames.
 */
#include "media/codecs/OwnCodecs.h"

#include <algorithm>
#include <cstdlib>

namespace media::codecs {
namespace {

// YVU9: a full-size Y plane, then V and U planes with one value per 4 x 4 block,
// rows top-down.
class Yvu9Decoder : public VideoDecoder {
 public:
  Yvu9Decoder(int width, int height) : width_(width), height_(height) {}

  int NaturalBits() const override { return 24; }

  LONG Decode(const BYTE* data, size_t size, int outBits, PackedDib& out) override {
    if (outBits == 8) return ICERR_BADFORMAT;
    // Partial blocks at the right and bottom edges have colour values too, so both counts round
    // up: width 5 gives 8 / 4 = 2.
    const size_t cw = size_t(width_ + 3) / 4, ch = size_t(height_ + 3) / 4;
    const size_t ySize = size_t(width_) * height_;
    if (size < ySize + 2 * cw * ch) return ICERR_BADSIZE;
    const BYTE* Y = data;
    const BYTE* V = data + ySize;
    const BYTE* U = V + cw * ch;
    out.Make(width_, height_, 24);
    const int stride = out.Stride();
    auto clamp = [](int v) { return BYTE(std::clamp(v, 0, 255)); };
    for (int y = 0; y < height_; ++y) {
      BYTE* dst = out.Bits() + ptrdiff_t(height_ - 1 - y) * stride;
      for (int x = 0; x < width_; ++x) {
        // ITU-R 601 studio range, in fixed point (x 1024).
        const int c = (Y[size_t(y) * width_ + x] - 16) * 1192;
        // Dividing by 4 picks the block: pixels 4 to 7 of rows 0 to 3 all read entry 1.
        const int u = U[size_t(y / 4) * cw + size_t(x / 4)] - 128;
        const int v = V[size_t(y / 4) * cw + size_t(x / 4)] - 128;
        dst[3 * x + 2] = clamp((c + 1634 * v + 512) >> 10);
        dst[3 * x + 1] = clamp((c - 401 * u - 832 * v + 512) >> 10);
        dst[3 * x] = clamp((c + 2066 * u + 512) >> 10);
      }
    }
    return ICERR_OK;
  }

 private:
  int width_, height_;
};

}  // namespace

std::unique_ptr<VideoDecoder> MakeYvu9Decoder(const BITMAPINFOHEADER& format, LONG& error) {
  if (format.biWidth <= 0 || format.biHeight == 0 || format.biWidth > 8192 ||
      std::abs(format.biHeight) > 8192) {
    error = ICERR_BADFORMAT;
    return nullptr;
  }
  error = ICERR_OK;
  // The height's sign is dropped, since the planes are read top-down either way.
  return std::make_unique<Yvu9Decoder>(format.biWidth, std::abs(format.biHeight));
}

}  // namespace media::codecs
