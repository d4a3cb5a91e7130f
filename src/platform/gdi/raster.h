// Pixel work shared by every drawing call: targets, patterns and the raster operations.
//
// Pixels are 0x00RRGGBB words everywhere, monochrome bitmaps included (they hold only
// 0x000000 and 0xFFFFFF), so a raster operation is one bitwise function of up to three
// words: the pattern (brush) P, the source S and the destination D.
#pragma once

#include <win16/gdi.h>

#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

#include <cstdint>

namespace platform::gdi {

struct Target {
  Surface surface;
  bool mono = false;
  const Region* clip = nullptr;  // surface coordinates, inside the surface
  POINT origin{0, 0};            // surface position of the DC's device origin
};

// A tile of target-format pixels repeated over the plane; pixel (x, y) of the surface
// shows tile pixel ((x - originX) mod width, (y - originY) mod height).
struct Pattern {
  const uint32_t* pixels = nullptr;
  int width = 1;
  int height = 1;
  int originX = 0;
  int originY = 0;
};

constexpr uint32_t kWhite = 0x00FFFFFF;

inline uint32_t ColorRefToRgb(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF RgbToColorRef(uint32_t p) {
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}
// A colour on a monochrome target: white when it is nearer white than black.
inline uint32_t MonoOf(uint32_t rgb) {
  const int sum = int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF);
  return sum > 382 ? kWhite : 0;
}

// The 8-bit operation code of a 32-bit ROP value (bits 16..23). Bit i of the code is
// the result for P = bit 2 of i, S = bit 1, D = bit 0.
inline uint8_t RopCode(DWORD rop) { return uint8_t((rop >> 16) & 0xFF); }
inline bool RopUsesPattern(uint8_t c) { return ((c >> 4) ^ c) & 0x0F; }
inline bool RopUsesSource(uint8_t c) { return ((c >> 2) ^ c) & 0x33; }
inline bool RopUsesDest(uint8_t c) { return ((c >> 1) ^ c) & 0x55; }

uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d);

// dst[i] = op(P(x0 + i, y), src[i], dst[i]) for i < n; src and pattern may be null when
// the operation does not use them.
void RopRow(uint8_t code, uint32_t* dst, const uint32_t* src, const Pattern* pattern, int x0,
            int y, int n);

// The operation with pattern and destination only, over a rectangle or one row
// [x0, x1) of the target, inside its clip.
void PatRect(const Target& t, const RECT& r, uint8_t code, const Pattern* pattern);
void PatSpan(const Target& t, int y, int x0, int x1, uint8_t code, const Pattern* pattern);

inline uint32_t* RowOf(const Surface& s, int y) { return s.pixels + size_t(y) * s.stride; }

}  // namespace platform::gdi
