// Copying a rectangle of a source picture onto a target, stretched or not, through a
// raster operation. DIBs and device-dependent bitmaps both come through here; they
// differ only in how a row is decoded into target pixels.
#pragma once

#include "platform/gdi/raster.h"

#include <functional>

namespace platform::gdi {

struct StretchSource {
  int width = 0;  // columns
  // Memory rows that can be read: [firstRow, firstRow + rowCount).
  int firstRow = 0;
  int rowCount = 0;
  // Memory row 0 is the bottom of the picture (bottom-up DIBs); else the top.
  bool bottomUp = false;
  // Writes columns [x0, x0 + n) of memory row r as target pixels into out.
  std::function<void(int r, int x0, int n, uint32_t* out)> decode;
};

struct StretchGeometry {
  RECT dest{};  // surface coordinates, left <= right, top <= bottom
  bool mirrorX = false;
  bool mirrorY = false;
  // Source rectangle in memory coordinates: columns [srcX, srcX + srcW), memory rows
  // [srcRow, srcRow + srcH); both sizes positive.
  int srcX = 0;
  int srcRow = 0;
  int srcW = 0;
  int srcH = 0;
};

// The source index that destination index m (0 <= m < d) shows, for s source and d
// destination pixels, stepping in memory order with integer error terms: enlarging
// repeats each source pixel as its error term runs over (2 -> 3 gives 0, 1, 1),
// shrinking drops the pixels the error term skips (3 -> 2 gives 0, 1).
inline int StretchIndex(int m, int s, int d) {
  if (s == d) return m;
  if (s < d) return int(((int64_t(m) + 1) * s - 1) / d);
  return int(int64_t(m) * s / d);
}

// A dimension given with a sign, as the stretching calls take them: a negative size
// covers [pos + size + 1, pos] and mirrors. Returns the start and sets the size positive.
inline int NormalizeSpan(int pos, int& size, bool& mirror) {
  if (size >= 0) return pos;
  size = -size;
  mirror = !mirror;
  return pos - size + 1;
}

void StretchToTarget(const Target& target, const StretchGeometry& g, const StretchSource& src,
                     uint8_t rop, const Pattern* pattern);

}  // namespace platform::gdi
