// The `test` camera: a moving picture that shows what is going on (colour bars that
// slide, a ball that bounces, the frame number in large digits) and a 440 Hz tone.
// Everything depends on the frame number alone, so a headless run gives the same
// pictures every time.
#include "media/avicap/CaptureDriver.h"

#include "media/codecs/VideoCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace media::capture {
namespace {

// 3 x 5 digits, one row per byte (bit 2 = left column).
constexpr BYTE kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The bytes are in DIB pixel order, so Draw can copy an entry into its 24-bit picture as it
// stands.
constexpr BYTE kBars[8][3] = {  // B, G, R
    {255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
    {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0},
};

// Every picture is drawn in 24 bits first and converted to the chosen depth afterwards, so all
// formats show the same scene.
class TestDriver : public CaptureDriver {
 public:
  TestDriver() {
    // The default palette: a 6 x 6 x 6 colour cube, then greys.
    for (int i = 0; i < 256; ++i) {
      if (i < 216) {
        // Blue varies fastest, then green, then red, each in steps of 51. Entry 100 gives blue 4 *
        // 51 = 204, green 16 % 6 = 4, also 204, and red 2 * 51 = 102; entry 215 is white.
        palette_[i] = RGBQUAD{BYTE(i % 6 * 51), BYTE(i / 6 % 6 * 51), BYTE(i / 36 * 51), 0};
      } else {
        // Entries 216 to 255 are 40 greys from 0 to 255; dividing by 39 makes the last one exactly
        // white.
        const BYTE v = BYTE((i - 216) * 255 / 39);
        palette_[i] = RGBQUAD{v, v, v, 0};
      }
    }
  }

  std::string Name() const override { return "Mirabel test camera"; }
  std::string Version() const override { return "Version 1.0"; }
  bool Connect() override { return true; }

  std::vector<BYTE> VideoFormat() const override {
    // With 8 bits the 256 colours of 4 bytes follow the header, 1064 bytes in all; the other
    // depths have no colour table.
    std::vector<BYTE> f(40 + (bits_ == 8 ? 1024 : 0));
    BITMAPINFOHEADER h = {};
    h.biSize = 40;
    h.biWidth = width_;
    h.biHeight = height_;
    h.biPlanes = 1;
    h.biBitCount = WORD(bits_);
    h.biSizeImage = DWORD(codecs::DibStride(width_, bits_) * height_);
    h.biClrUsed = bits_ == 8 ? 256 : 0;
    std::memcpy(f.data(), &h, 40);
    if (bits_ == 8) std::memcpy(f.data() + 40, palette_, 1024);
    return f;
  }

  bool SetVideoFormat(const BITMAPINFOHEADER& w) override {
    // All checks come before the first assignment, so a refused format leaves the current one in
    // force. The lower bound on the height also refuses negative, top-down DIBs, which Draw's
    // bottom-up rows rely on.
    if (w.biCompression != 0) return false;
    if (w.biBitCount != 8 && w.biBitCount != 16 && w.biBitCount != 24) return false;
    if (w.biWidth < 16 || w.biWidth > 640 || w.biHeight < 16 || w.biHeight > 480) return false;
    width_ = int(w.biWidth);
    height_ = int(w.biHeight);
    bits_ = w.biBitCount;
    return true;
  }

  void SetPalette(const RGBQUAD* colors, int count) override {
    // A shorter palette replaces only the first entries; the rest keep their colours.
    for (int i = 0; i < std::min(count, 256); ++i) palette_[i] = colors[i];
    // The remembered matches are indexes into the old palette and would give wrong colours with
    // the new one.
    lookup_.clear();
  }

  bool Grab(long frame, std::vector<BYTE>& bits) override {
    const int stride24 = codecs::DibStride(width_, 24);
    std::vector<BYTE> rgb(size_t(stride24) * height_);
    Draw(frame, rgb, stride24);
    if (brightness_ != 0) {
      // Halving first keeps the result within a byte: brighter maps 0..255 to 128..255, darker
      // maps it to 0..127.
      for (BYTE& v : rgb) v = BYTE(brightness_ > 0 ? 128 + v / 2 : v / 2);
    }
    const int stride = codecs::DibStride(width_, bits_);
    bits.assign(size_t(stride) * height_, 0);
    for (int y = 0; y < height_; ++y) {
      const BYTE* s = &rgb[size_t(y) * stride24];
      BYTE* d = &bits[size_t(y) * stride];
      for (int x = 0; x < width_; ++x, s += 3) {
        if (bits_ == 24) {
          std::memcpy(d + 3 * x, s, 3);
        } else if (bits_ == 16) {
          // 5 bits per colour with red on top, stored low byte first. Red 200, green 100, blue 50
          // become 25, 12 and 6, which pack to 0x6586.
          const unsigned v = unsigned(s[2] >> 3) << 10 | unsigned(s[1] >> 3) << 5 | unsigned(s[0] >> 3);
          d[2 * x] = BYTE(v);
          d[2 * x + 1] = BYTE(v >> 8);
        } else {
          d[x] = Nearest(s[0], s[1], s[2]);
        }
      }
    }
    return true;
  }

  bool HasSourceSettings() const override { return true; }
  int Brightness() const override { return brightness_; }
  // Three levels exist, -1, 0 and 1; anything beyond is pulled to the nearest.
  void SetBrightness(int level) override { brightness_ = std::clamp(level, -1, 1); }

  bool OwnSound() const override { return true; }

  void Sound(const PCMWAVEFORMAT& f, int64_t first, DWORD count, std::vector<BYTE>& out) override {
    const int channels = f.wf.nChannels, bytes = f.wBitsPerSample / 8;
    out.assign(size_t(count) * channels * bytes, 0);
    const double step = 2 * M_PI * 440.0 / f.wf.nSamplesPerSec;
    BYTE* p = out.data();
    for (DWORD i = 0; i < count; ++i) {
      // The phase comes from the absolute sample number, not from the start of the block, so
      // consecutive blocks join without a click. The factor 0.25 keeps the tone at a quarter of
      // full scale.
      const double v = std::sin(step * double(first + i)) * 0.25;
      for (int c = 0; c < channels; ++c) {
        // 8-bit PCM is unsigned around 128, so the tone stays within 96 to 160; wider samples are
        // signed and written low byte first.
        if (bytes == 1) {
          *p++ = BYTE(128 + std::lround(v * 127));
        } else {
          const int16_t s = int16_t(std::lround(v * 32767));
          *p++ = BYTE(s);
          *p++ = BYTE(s >> 8);
        }
      }
    }
  }

 private:
  void Draw(long n, std::vector<BYTE>& rgb, int stride) const {
    // Clips to the picture and flips y, since DIB rows run from the bottom up. The shapes below
    // may therefore overhang the edges on small formats.
    auto put = [&](int x, int y, const BYTE* bgr) {  // y from the top
      if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
      std::memcpy(&rgb[size_t(height_ - 1 - y) * stride + 3 * size_t(x)], bgr, 3);
    };
    const int band = std::max(1, width_ / 8);
    for (int y = 0; y < height_; ++y) {
      // The bars move left by 2 pixels a frame. At width 160 a band is 20 pixels, so the pattern
      // repeats after 80 frames; columns left over by the division start the first colour again.
      for (int x = 0; x < width_; ++x) put(x, y, kBars[((x + 2 * n) / band) % 8]);
    }
    // The ball bounces from side to side along the lower half.
    const int r = std::max(4, height_ / 10);
    const int span = std::max(1, width_ - 2 * r);
    // A triangle wave: t runs up to span and the second half is folded back. At 160 x 120, r is 12
    // and span 136; frame 40 gives t = 160, folded to 112, so the ball's centre is at x = 124.
    const int t = int(n * 4 % (2 * span));
    const int cx = r + (t < span ? t : 2 * span - t), cy = height_ * 3 / 4;
    static const BYTE kBall[3] = {0, 128, 255};
    for (int y = -r; y <= r; ++y) {
      for (int x = -r; x <= r; ++x) {
        if (x * x + y * y <= r * r) put(cx + x, cy + y, kBall);
      }
    }
    // The frame number, black on white, top left.
    const int scale = std::max(1, height_ / 40);
    const std::string digits = std::to_string(n);
    static const BYTE kWhite[3] = {255, 255, 255}, kBlack[3] = {0, 0, 0};
    // Each digit takes a cell of 4 units, 3 for the glyph and 1 as a gap, plus one unit of left
    // margin. At height 120 a unit is 3 pixels, so "15" gets a box of 27 x 21.
    const int w = int(digits.size()) * 4 * scale + scale, h = 7 * scale;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) put(2 + x, 2 + y, kWhite);
    }
    for (size_t i = 0; i < digits.size(); ++i) {
      const BYTE* glyph = kDigits[digits[i] - '0'];
      for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
          if (!(glyph[row] >> (2 - col) & 1)) continue;
          for (int sy = 0; sy < scale; ++sy) {
            for (int sx = 0; sx < scale; ++sx) {
              put(2 + scale + int(i) * 4 * scale + col * scale + sx, 2 + scale + row * scale + sy, kBlack);
            }
          }
        }
      }
    }
  }

  BYTE Nearest(BYTE b, BYTE g, BYTE r) {
    const uint32_t key = uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16;
    for (const auto& [k, v] : lookup_) {
      if (k == key) return v;
    }
    // The least squared distance wins, and on a tie the lowest index: white gives 215 from the
    // colour cube, not the equal grey at 255.
    int best = 0, bestD = 1 << 30;
    for (int i = 0; i < 256; ++i) {
      const int db = palette_[i].rgbBlue - b, dg = palette_[i].rgbGreen - g, dr = palette_[i].rgbRed - r;
      const int d = db * db + dg * dg + dr * dr;
      if (d < bestD) bestD = d, best = i;
    }
    lookup_.emplace_back(key, BYTE(best));
    return BYTE(best);
  }

  int width_ = 160, height_ = 120, bits_ = 24;
  int brightness_ = 0;
  RGBQUAD palette_[256];
  std::vector<std::pair<uint32_t, BYTE>> lookup_;  // the picture has few colours
};

}  // namespace

std::unique_ptr<CaptureDriver> MakeTestDriver() { return std::make_unique<TestDriver>(); }

}  // namespace media::capture
