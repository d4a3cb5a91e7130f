// Nearest palette colours and ordered dithering.
#include <algorithm>
#include <cmath>

#include "draw/Draw.h"

namespace draw {
namespace {

// 4 x 4 Bayer matrix: thresholds 0..15.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// How far dithering moves a channel, about one step of the palette's ramps.
constexpr double kDitherSpread = 18.0;

}  // namespace

// Keeps a reference, so the palette must outlive the quantizer. It must not change either, since
// cached answers are not looked up again.
Quantizer::Quantizer(const Palette& palette) : m_palette(palette) {}

uint8_t Quantizer::Nearest(Rgb c) {
  const uint32_t key = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
  if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
  const int r = c.r, g = c.g, b = c.b;
  int best = 0;
  long bestD = -1;
  for (int i = 0; i < 256; ++i) {
    const Rgb& p = m_palette[size_t(i)];
    const long dr = p.r - r, dg = p.g - g, db = p.b - b;
    // The largest possible sum is 9 * 255 * 255 = 585225, which fits a 32-bit long.
    const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    // The strict comparison lets the lowest index win a tie; -1 marks that no entry has been tried
    // yet.
    if (bestD < 0 || d < bestD) bestD = d, best = i;
  }
  m_cache.emplace(key, uint8_t(best));
  return uint8_t(best);
}

IndexedImage Quantize(const Canvas& canvas, const Palette& palette, Dither dither, Rgb clear) {
  IndexedImage out;
  out.width = canvas.Width();
  out.height = canvas.Height();
  out.index.resize(size_t(out.width) * out.height);
  out.opaque.resize(out.index.size());
  Quantizer q(palette);
  const uint8_t clearIndex = q.Nearest(clear);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const size_t i = size_t(y) * out.width + x;
      // Alpha of exactly 0.5 counts as opaque. Skipped pixels keep the 0 that resize gave opaque.
      if (canvas.AlphaAt(x, y) < 0.5) {
        out.index[i] = clearIndex;
        continue;
      }
      out.opaque[i] = 1;
      Rgb c = canvas.ColourAt(x, y);
      if (dither == Dither::Ordered) {
        // d runs from -0.46875 to 0.46875, so a channel moves by at most 8.4: 100 becomes 92 to
        // 108. All three channels share d.
        const double d = (kBayer[y & 3][x & 3] + 0.5) / 16.0 - 0.5;
        auto shift = [d](uint8_t v) {
          return uint8_t(std::clamp(std::lround(v + d * kDitherSpread), 0L, 255L));
        };
        c = {shift(c.r), shift(c.g), shift(c.b)};
      }
      out.index[i] = q.Nearest(c);
    }
  }
  return out;
}

}  // namespace draw
