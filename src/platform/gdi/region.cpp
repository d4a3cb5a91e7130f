/*
 * Does set arithmetic on pixel areas held as banded rectangle lists. The four set operations and
 * FromRects all go through Sweep, which rebuilds its result in canonical form whatever the shape
 * of its input. The queries depend on that form: they stop early because the rectangles are sorted
 * by top, and equality is a plain comparison of lists. Code that changes the list directly must
 * therefore keep the order and the merging intact.
 */
#include "platform/gdi/region.h"

#include <win16/gdi.h>

#include <algorithm>

namespace platform::gdi {

namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Half-open columns [left, right) of one band. Sweep uses the equality to see that a band repeats
// the one above.
struct Span {
  int left;
  int right;
  bool operator==(const Span&) const = default;
};

// The columns the rectangles cover over the rows [y0, y1), merged and sorted. Every
// rectangle either covers the whole band or none of it (band edges come from their
// tops and bottoms).
std::vector<Span> SpansOfBand(std::span<const RECT> rects, int y0, int y1) {
  std::vector<Span> spans;
  for (const RECT& r : rects) {
    if (r.top <= y0 && r.bottom >= y1) spans.push_back({r.left, r.right});
  }
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.left < b.left; });
  std::vector<Span> merged;
  for (const Span& s : spans) {
    // The test includes equality so that abutting spans join: {0,5} and {5,9} become {0,9}. The
    // maximum keeps the longer end when s lies inside the previous span.
    if (!merged.empty() && s.left <= merged.back().right) {
      merged.back().right = std::max(merged.back().right, s.right);
    } else {
      merged.push_back(s);
    }
  }
  return merged;
}

}  // namespace

Region::Region(const RECT& r) {
  if (!Empty(r)) rects_.push_back(r);
}

// The union with an empty second side; the sweep itself resolves overlaps and puts the list in
// canonical form.
Region Region::FromRects(std::span<const RECT> rects) { return Sweep(rects, {}, Op::Or); }

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  // Starts from a real rectangle, as starting from zeros would pull the origin into the box.
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

int Region::Complexity() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : rects_) {
    if (r.top > y) break;  // sorted by top
    if (y < r.bottom && x >= r.left && x < r.right) return true;
  }
  return false;
}

bool Region::Intersects(const RECT& q) const {
  if (Empty(q)) return false;
  for (const RECT& r : rects_) {
    if (r.top >= q.bottom) break;
    if (r.bottom > q.top && r.left < q.right && r.right > q.left) return true;
  }
  return false;
}

bool Region::ContainsRect(const RECT& q) const {
  if (Empty(q)) return true;
  // q is contained when removing this region from it leaves nothing.
  return Region(q).Subtract(*this).IsEmpty();
}

void Region::Offset(int dx, int dy) {
  // One shift for all rectangles keeps their order and their bands, so no new sweep is needed.
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

Region Region::Intersect(const Region& o) const { return Sweep(rects_, o.rects_, Op::And); }
Region Region::Union(const Region& o) const { return Sweep(rects_, o.rects_, Op::Or); }
Region Region::Subtract(const Region& o) const { return Sweep(rects_, o.rects_, Op::Diff); }
Region Region::Xor(const Region& o) const { return Sweep(rects_, o.rects_, Op::Xor); }

Region Region::Combine(const Region& a, const Region& b, int mode, bool* ok) {
  if (ok) *ok = true;
  switch (mode) {
    case RGN_AND: return a.Intersect(b);
    case RGN_OR: return a.Union(b);
    case RGN_XOR: return a.Xor(b);
    case RGN_DIFF: return a.Subtract(b);
    case RGN_COPY: return a;
    default:
      if (ok) *ok = false;
      return Region();
  }
}

std::vector<RECT> Region::Clip(const RECT& q) const {
  std::vector<RECT> out;
  if (Empty(q)) return out;
  for (const RECT& r : rects_) {
    // Later rectangles start at least as low, so none of them can meet q.
    if (r.top >= q.bottom) break;
    RECT c{std::max(r.left, q.left), std::max(r.top, q.top), std::min(r.right, q.right),
           std::min(r.bottom, q.bottom)};
    // A rectangle above or beside q yields reversed or zero-size edges and is dropped here.
    if (!Empty(c)) out.push_back(c);
  }
  return out;
}

bool Region::operator==(const Region& o) const {
  if (rects_.size() != o.rects_.size()) return false;
  for (size_t i = 0; i < rects_.size(); ++i) {
    const RECT& a = rects_[i];
    const RECT& b = o.rects_[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom)
      return false;
  }
  return true;
}

// Cuts the plane into bands at every top and bottom edge, combines the two sides'
// columns band by band and merges bands that continue the one above unchanged.
Region Region::Sweep(std::span<const RECT> a, std::span<const RECT> b, Op op) {
  std::vector<int> ys;
  for (auto side : {a, b}) {
    for (const RECT& r : side) {
      if (Empty(r)) continue;
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  }
  std::sort(ys.begin(), ys.end());
  // Duplicate edges would produce bands of zero height.
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  Region result;
  std::vector<RECT>& out = result.rects_;
  std::vector<Span> previous;
  size_t previousStart = 0;
  int previousBottom = 0;
  // No edge lies strictly between ys[k] and ys[k + 1], so one row's columns stand for the whole
  // band. With fewer than two edges the loop does not run and the result is empty.
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y0 = ys[k];
    const int y1 = ys[k + 1];
    const std::vector<Span> sa = SpansOfBand(a, y0, y1);
    const std::vector<Span> sb = SpansOfBand(b, y0, y1);
    // The column edges of both sides cut the band into cells, and each cell is wholly inside or
    // outside either side.
    std::vector<int> xs;
    for (const Span& s : sa) xs.insert(xs.end(), {s.left, s.right});
    for (const Span& s : sb) xs.insert(xs.end(), {s.left, s.right});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());

    std::vector<Span> band;
    size_t ia = 0;
    size_t ib = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      const int x0 = xs[i];
      while (ia < sa.size() && sa[ia].right <= x0) ++ia;
      while (ib < sb.size() && sb[ib].right <= x0) ++ib;
      // The indexes only move forward because xs ascends. Testing x0 decides the whole cell, since
      // no span starts or ends within it.
      const bool inA = ia < sa.size() && sa[ia].left <= x0;
      const bool inB = ib < sb.size() && sb[ib].left <= x0;
      bool in = false;
      switch (op) {
        case Op::And: in = inA && inB; break;
        case Op::Or: in = inA || inB; break;
        case Op::Diff: in = inA && !inB; break;
        case Op::Xor: in = inA != inB; break;
      }
      if (!in) continue;
      // Adjoining cells are joined again, because rectangles of one band must not touch. Spans
      // {0,5} in a and {5,9} in b give one {0,9} under Or.
      if (!band.empty() && band.back().right == x0) {
        band.back().right = xs[i + 1];
      } else {
        band.push_back({x0, xs[i + 1]});
      }
    }
    // previousBottom stays behind at a gap, so equal bands on either side of it are not merged.
    if (band.empty()) continue;
    if (!previous.empty() && previousBottom == y0 && band == previous) {
      // The band repeats the one above, so its rectangles grow downward instead: (0,0,10,5) united
      // with (0,5,10,9) ends as (0,0,10,9).
      for (size_t i = previousStart; i < out.size(); ++i) out[i].bottom = y1;
    } else {
      // Marks where this band's rectangles begin, which are the ones to extend if the next band
      // matches.
      previousStart = out.size();
      for (const Span& s : band) out.push_back(RECT{s.left, y0, s.right, y1});
      previous = band;
    }
    previousBottom = y1;
  }
  return result;
}

}  // namespace platform::gdi
