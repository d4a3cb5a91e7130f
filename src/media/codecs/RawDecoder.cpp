/*
 * Turns uncompressed DIB frames into packed 8-bit or 24-bit DIBs. MakeRawDecoder checks depth and
 * size, the constructor settles the colour table, and Decode then reads each pixel as either an
 * index or a direct colour. Decode changes no member, so frames can be decoded in any order.
 */
#include "media/codecs/OwnCodecs.h"

#include <cstdlib>
#include <cstring>

namespace media::codecs {
namespace {

class RawDecoder : public VideoDecoder {
 public:
  RawDecoder(const BITMAPINFOHEADER& f, const RGBQUAD* colors, int nColors)
      : width_(f.biWidth), height_(std::abs(f.biHeight)), topDown_(f.biHeight < 0),
        bits_(f.biBitCount) {
    if (bits_ <= 8) {
      // A picture without a table gets the grey ramp of its depth.
      const int n = 1 << bits_;
      // At 4 bits n is 16, so index 5 becomes 5 * 255 / 15 = 85, and entries from 16 on are black.
      // Given colours overwrite the start of the ramp, and a short table leaves the rest of it in
      // place.
      for (int i = 0; i < 256; ++i) {
        const BYTE v = BYTE(i < n ? i * 255 / (n - 1) : 0);
        table_[i] = RGBQUAD{v, v, v, 0};
      }
      if (colors && nColors > 0) std::memcpy(table_, colors, sizeof(RGBQUAD) * std::min(nColors, 256));
    }
  }

  int NaturalBits() const override { return bits_ <= 8 ? 8 : 24; }

  LONG Decode(const BYTE* data, size_t size, int outBits, PackedDib& out) override {
    if (outBits == 0) outBits = NaturalBits();
    if (outBits == 8 && bits_ > 8) return ICERR_BADFORMAT;
    const int inStride = DibStride(width_, bits_);
    // The last row may come without its padding.
    const size_t need = size_t(inStride) * (height_ - 1) + size_t((width_ * bits_ + 7) / 8);
    if (size < need) return ICERR_BADSIZE;
    out.Make(width_, height_, outBits);
    if (outBits == 8) std::memcpy(out.Colors(), table_, sizeof table_);
    const int outStride = out.Stride();
    for (int y = 0; y < height_; ++y) {
      // Output row 0 is the bottom of the picture, so a top-down source is read from its last row
      // upwards.
      const BYTE* src = data + ptrdiff_t(topDown_ ? height_ - 1 - y : y) * inStride;
      BYTE* dst = out.Bits() + ptrdiff_t(y) * outStride;
      for (int x = 0; x < width_; ++x) {
        BYTE b = 0, g = 0, r = 0;
        // -1 marks a direct colour. Depths up to 8 set an index, which is stored as it is or
        // looked up in table_.
        int index = -1;
        switch (bits_) {
          // The leftmost pixel sits in the highest bit, and at 4 bits in the high half of the
          // byte.
          case 1: index = src[x >> 3] >> (7 - (x & 7)) & 1; break;
          case 4: index = (x & 1) ? src[x >> 1] & 15 : src[x >> 1] >> 4; break;
          case 8: index = src[x]; break;
          case 16: {  // 5-5-5
            const unsigned v = src[2 * x] | src[2 * x + 1] << 8;
            // Scales 0..31 to 0..255, so that 31 gives 255 and 16 gives 131.
            b = BYTE((v & 31) * 255 / 31);
            g = BYTE((v >> 5 & 31) * 255 / 31);
            r = BYTE((v >> 10 & 31) * 255 / 31);
            break;
          }
          case 24: b = src[3 * x]; g = src[3 * x + 1]; r = src[3 * x + 2]; break;
          // 32-bit pixels; the fourth byte is ignored.
          default: b = src[4 * x]; g = src[4 * x + 1]; r = src[4 * x + 2]; break;
        }
        if (outBits == 8) {
          dst[x] = BYTE(index);
          continue;
        }
        if (index >= 0) {
          b = table_[index].rgbBlue;
          g = table_[index].rgbGreen;
          r = table_[index].rgbRed;
        }
        dst[3 * x] = b;
        dst[3 * x + 1] = g;
        dst[3 * x + 2] = r;
      }
    }
    return ICERR_OK;
  }

 private:
  int width_, height_;
  bool topDown_;
  int bits_;
  RGBQUAD table_[256] = {};
};

}  // namespace

std::unique_ptr<VideoDecoder> MakeRawDecoder(const BITMAPINFOHEADER& format,
                                             const RGBQUAD* colors, int nColors, LONG& error) {
  const int b = format.biBitCount;
  // The size limits keep the int arithmetic on rows within range: 8192 pixels at 32 bits are
  // 262144 bits. A negative height is allowed and means top-down.
  if (!(b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32) || format.biWidth <= 0 ||
      format.biHeight == 0 || format.biWidth > 8192 || std::abs(format.biHeight) > 8192) {
    error = ICERR_BADFORMAT;
    return nullptr;
  }
  error = ICERR_OK;
  return std::make_unique<RawDecoder>(format, colors, nColors);
}

}  // namespace media::codecs
