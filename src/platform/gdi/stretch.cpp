/*
 * Paints the part of the destination that both the clip and the source picture cover. Each
 * drawable destination column is mapped once to a source column; then each destination row finds
 * its source row, decodes it and sends it through the raster operation, one clip rectangle at a
 * time. Raster operations that ignore the source become a plain pattern fill before any decoding.
 */
#include "platform/gdi/stretch.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace platform::gdi {

void StretchToTarget(const Target& target, const StretchGeometry& g, const StretchSource& src,
                     uint8_t rop, const Pattern* pattern) {
  if (!target.clip || target.clip->IsEmpty()) return;
  const int dw = g.dest.right - g.dest.left;
  const int dh = g.dest.bottom - g.dest.top;
  if (dw <= 0 || dh <= 0 || g.srcW <= 0 || g.srcH <= 0) return;
  if (!RopUsesSource(rop)) {
    PatRect(target, g.dest, rop, pattern);
    return;
  }
  const RECT box = target.clip->Bounds();
  int cl = std::max(g.dest.left, box.left);
  int cr = std::min(g.dest.right, box.right);
  const int top = std::max(g.dest.top, box.top);
  const int bottom = std::min(g.dest.bottom, box.bottom);
  if (cl >= cr || top >= bottom) return;

  // Source column of every destination column that can be drawn; the map is monotonic,
  // so the columns whose source lies inside the picture form one run.
  auto sourceColumn = [&](int x) {
    int k = StretchIndex(x - g.dest.left, g.srcW, dw);
    if (g.mirrorX) k = g.srcW - 1 - k;
    return g.srcX + k;
  };
  while (cl < cr && (sourceColumn(cl) < 0 || sourceColumn(cl) >= src.width)) ++cl;
  while (cr > cl && (sourceColumn(cr - 1) < 0 || sourceColumn(cr - 1) >= src.width)) --cr;
  if (cl >= cr) return;
  std::vector<int> xmap(size_t(cr - cl));
  for (int x = cl; x < cr; ++x) xmap[size_t(x - cl)] = sourceColumn(x);
  // The map only rises, or only falls when mirrored, so its two ends hold the extremes.
  const int sxMin = std::min(xmap.front(), xmap.back());
  const int sxMax = std::max(xmap.front(), xmap.back());
  const int n = sxMax - sxMin + 1;

  // Unscaled, unmirrored columns are consecutive, so a span can be decoded straight to its place
  // without the map.
  const bool direct = g.srcW == dw && !g.mirrorX;
  std::vector<uint32_t> line(direct ? 0 : size_t(n));
  std::vector<uint32_t> gathered(size_t(cr - cl));
  // Row held in line; repeated rows of an enlargement and further clip rectangles on the same row
  // reuse it.
  int cachedRow = INT_MIN;
  for (int y = top; y < bottom; ++y) {
    const int j = y - g.dest.top;
    // Bottom-up rows count from the destination's bottom: with srcH 2 and dh 3, the top row (j =
    // 0) takes index 2 and gives memory row 1, the picture's top.
    int k = StretchIndex(src.bottomUp ? dh - 1 - j : j, g.srcH, dh);
    if (g.mirrorY) k = g.srcH - 1 - k;
    const int r = g.srcRow + k;
    if (r < src.firstRow || r >= src.firstRow + src.rowCount) continue;
    uint32_t* row = RowOf(target.surface, y);
    for (const RECT& c : target.clip->Rects()) {
      // Stopping here relies on the clip rectangles being ordered by top.
      if (c.top > y) break;
      if (y >= c.bottom) continue;
      const int a = std::max(c.left, cl);
      const int b = std::min(c.right, cr);
      if (a >= b) continue;
      if (direct) {
        const int sx = xmap[size_t(a - cl)];
        if (rop == 0xCC) {
          src.decode(r, sx, b - a, row + a);
        } else {
          src.decode(r, sx, b - a, gathered.data());
          RopRow(rop, row + a, gathered.data(), pattern, a, y, b - a);
        }
        continue;
      }
      if (cachedRow != r) {
        src.decode(r, sxMin, n, line.data());
        cachedRow = r;
      }
      for (int x = a; x < b; ++x) gathered[size_t(x - a)] = line[size_t(xmap[size_t(x - cl)] - sxMin)];
      RopRow(rop, row + a, gathered.data(), pattern, a, y, b - a);
    }
  }
}

}  // namespace platform::gdi
