// Regions: sets of pixels kept as non-overlapping rectangles.
//
// The rectangles are kept in one canonical "banded" form: sorted by top, then left;
// the rectangles of one band share their top and bottom; rectangles of a band never
// touch; two bands that touch vertically never carry the same columns (they would
// have been merged). Equal pixel sets therefore have equal rectangle lists, and
// operator== compares pixel sets.
//
// This is the region type of GDI (HRGN objects hold one) and of the window manager
// (update regions, visible areas).
#pragma once

#include <win16/types.h>

#include <span>
#include <vector>

namespace platform::gdi {

class Region {
 public:
  Region() = default;
  // The pixels of r; empty when r is empty (right <= left or bottom <= top).
  explicit Region(const RECT& r);
  // The union of any rectangles, overlapping or not; empty ones are ignored.
  static Region FromRects(std::span<const RECT> rects);

  bool IsEmpty() const { return rects_.empty(); }
  // Bounding box; (0,0,0,0) when empty.
  RECT Bounds() const;
  // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
  int Complexity() const;
  // The canonical rectangles (see above).
  const std::vector<RECT>& Rects() const { return rects_; }

  bool Contains(int x, int y) const;
  // True when any pixel of r belongs to the region.
  bool Intersects(const RECT& r) const;
  // True when every pixel of r belongs to the region (an empty r is contained).
  bool ContainsRect(const RECT& r) const;

  void Clear() { rects_.clear(); }
  void SetRect(const RECT& r) { *this = Region(r); }
  void Offset(int dx, int dy);

  Region Intersect(const Region& other) const;
  Region Union(const Region& other) const;
  Region Subtract(const Region& other) const;  // this minus other
  Region Xor(const Region& other) const;
  // mode: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY (a); anything else gives an
  // empty region and ok = false.
  static Region Combine(const Region& a, const Region& b, int mode, bool* ok = nullptr);

  // Pieces of r inside the region, in canonical order (for clipped drawing).
  std::vector<RECT> Clip(const RECT& r) const;

  bool operator==(const Region& other) const;
  bool operator!=(const Region& other) const { return !(*this == other); }

 private:
  enum class Op { And, Or, Diff, Xor };
  static Region Sweep(std::span<const RECT> a, std::span<const RECT> b, Op op);

  std::vector<RECT> rects_;
};

}  // namespace platform::gdi
