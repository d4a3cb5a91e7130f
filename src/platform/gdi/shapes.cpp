// Lines, rectangles, ellipses, polygons, single pixels and the brush rectangle calls.
#include "platform/gdi/dc.h"

#include <algorithm>
#include <cmath>

using namespace platform::gdi;

namespace {

// On/off runs of the styled pens, in pixels, starting with "on".
struct DashStyle {
  int style;
  // Even positions are drawn runs and odd positions gaps; DashOn relies on this order.
  std::vector<int> runs;
};
const DashStyle kDashes[] = {
    {PS_DASH, {18, 6}},
    {PS_DOT, {3, 3}},
    {PS_DASHDOT, {9, 6, 3, 6}},
    {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}},
};

// Draws with a DC's pen and drawing mode, in surface coordinates.
class PenPainter {
 public:
  // Reads the pen once from the DC. With no pen or a PS_NULL one the painter stays invisible, and
  // the callers test Visible before drawing.
  explicit PenPainter(DeviceContext& dc) : target_(TargetOf(dc)), code_(RopOfRop2(dc.state.rop2)) {
    const PenObject* pen = FindPen(dc.state.pen);
    if (!pen || pen->pen.lopnStyle == PS_NULL) return;
    visible_ = true;
    // A pen of width 0 still draws one pixel wide.
    width_ = std::max(1, int(pen->pen.lopnWidth.x));
    color_ = PixelOf(dc, pen->pen.lopnColor);
    gap_ = PixelOf(dc, dc.state.bkColor);
    opaqueGaps_ = dc.state.bkMode == OPAQUE;
    // Only one-pixel pens get dashes; a wider pen keeps runs_ null and draws solid.
    if (width_ == 1) {
      for (const DashStyle& d : kDashes) {
        if (d.style == int(pen->pen.lopnStyle)) runs_ = &d.runs;
      }
    }
  }

  bool Visible() const { return visible_; }
  int Width() const { return width_; }
  bool Styled() const { return runs_ != nullptr; }

  void Plot(int x, int y) {
    uint32_t pixel = color_;
    if (runs_) {
      // Asked before the early return, because every plotted position has to advance the dash,
      // including gaps that stay unpainted.
      const bool on = DashOn();
      if (!on && !opaqueGaps_) return;
      if (!on) pixel = gap_;
    }
    const Pattern solid{&pixel, 1, 1, 0, 0};
    if (width_ == 1) {
      PatSpan(target_, y, x, x + 1, code_, &solid);
    } else {
      // A square around the point: at x = 10, width 3 covers columns 9 to 11 and width 4 covers 8
      // to 11.
      const int x0 = x - width_ / 2;
      const int y0 = y - width_ / 2;
      PatRect(target_, RECT{x0, y0, x0 + width_, y0 + width_}, code_, &solid);
    }
  }

  // Bresenham from a to b; b itself is not drawn.
  void Line(POINT a, POINT b) {
    // Leaving out b lets the next segment start there without plotting the point twice. When a
    // equals b nothing is drawn.
    const int dx = std::abs(b.x - a.x);
    const int dy = std::abs(b.y - a.y);
    const int sx = b.x > a.x ? 1 : -1;
    const int sy = b.y > a.y ? 1 : -1;
    int x = a.x;
    int y = a.y;
    if (dx >= dy) {
      // From (0,0) to (4,2) err starts at 2 and falls by 2 a step; it turns negative after the
      // second pixel, so the pixels are (0,0), (1,0), (2,1), (3,1).
      int err = dx / 2;
      for (int i = 0; i < dx; ++i) {
        Plot(x, y);
        x += sx;
        err -= dy;
        if (err < 0) {
          y += sy;
          err += dx;
        }
      }
    } else {
      // The same walk with the axes exchanged, for lines steeper than 45 degrees.
      int err = dy / 2;
      for (int i = 0; i < dy; ++i) {
        Plot(x, y);
        y += sy;
        err -= dx;
        if (err < 0) {
          x += sx;
          err += dy;
        }
      }
    }
  }

  // A solid band of pen pixels (thick outlines).
  void Band(const RECT& r) {
    const Pattern solid{&color_, 1, 1, 0, 0};
    PatRect(target_, r, code_, &solid);
  }

 private:
  bool DashOn() {
    int total = 0;
    for (int v : *runs_) total += v;
    // For PS_DASH the total is 24: position 20 passes the first run of 18 and has 2 left, which
    // falls in the gap of 6.
    int pos = dashPosition_++ % total;
    for (size_t i = 0; i < runs_->size(); ++i) {
      if (pos < (*runs_)[i]) return i % 2 == 0;
      pos -= (*runs_)[i];
    }
    return true;
  }

  Target target_;
  uint8_t code_;
  bool visible_ = false;
  int width_ = 1;
  uint32_t color_ = 0;
  uint32_t gap_ = 0;
  bool opaqueGaps_ = false;
  // Points into the static kDashes table; null means a solid pen.
  const std::vector<int>* runs_ = nullptr;
  // Carries over from one Line call to the next, so dashes run on around corners. A new painter
  // starts again with "on".
  int dashPosition_ = 0;
};

// Fills rows of spans with the DC's brush and drawing mode.
class BrushPainter {
 public:
  explicit BrushPainter(DeviceContext& dc) : target_(TargetOf(dc)), code_(RopOfRop2(dc.state.rop2)) {
    pattern_ = BrushPattern(dc, dc.state.brush, storage_);
  }
  bool Visible() const { return pattern_.has_value(); }
  // Dereferences pattern_, so the caller must have checked Visible; the same holds for Rect.
  void Span(int y, int x0, int x1) { PatSpan(target_, y, x0, x1, code_, &*pattern_); }
  void Rect(const RECT& r) { PatRect(target_, r, code_, &*pattern_); }

 private:
  Target target_;
  uint8_t code_;
  // Kept beside pattern_ because a Pattern does not own the pixels it points to.
  std::vector<uint32_t> storage_;
  std::optional<Pattern> pattern_;
};

BOOL FillWithBrush(HDC hdc, const RECT* lprc, HBRUSH hbr, bool frame) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !lprc || (!FindBrush(hbr) && !IsSystemColorBrush(hbr))) return FALSE;
  std::vector<uint32_t> storage;
  const std::optional<Pattern> p = BrushPattern(*dc, hbr, storage);
  // A null brush paints nothing and still counts as success.
  if (!p) return TRUE;
  const RECT r = LogicalRectToSurface(*dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
  const Target t = TargetOf(*dc);
  if (!frame) {
    PatRect(t, r, 0xF0, &*p);
  } else if (r.right > r.left && r.bottom > r.top) {
    // The frame is one pixel thick. The two side strips leave out the top and bottom rows, and in
    // a rectangle too low to have sides they are empty and get clipped away.
    PatRect(t, RECT{r.left, r.top, r.right, r.top + 1}, 0xF0, &*p);
    PatRect(t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, 0xF0, &*p);
    PatRect(t, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, 0xF0, &*p);
    PatRect(t, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, 0xF0, &*p);
  }
  return TRUE;
}

// Row spans [left, right] (inclusive) of an ellipse inscribed in the pixels
// [l, r) x [t, b); rows outside it have left > right.
std::vector<std::pair<int, int>> EllipseSpans(const RECT& box) {
  const int h = box.bottom - box.top;
  // {1, 0} marks a row without pixels, as left is greater than right.
  std::vector<std::pair<int, int>> spans(size_t(std::max(h, 0)), {1, 0});
  // Centres are measured in pixel indexes, hence the -1: columns 0 to 10 of a box [0, 11) have
  // their centre at 5.
  const double cx = (box.left + box.right - 1) / 2.0;
  const double cy = (box.top + box.bottom - 1) / 2.0;
  const double a = (box.right - box.left) / 2.0;
  const double b = h / 2.0;
  if (a <= 0 || b <= 0) return spans;
  for (int i = 0; i < h; ++i) {
    const double dy = (box.top + i - cy) / b;
    const double q = 1.0 - dy * dy;
    if (q < 0) continue;
    // The half-width at this row, less half a pixel to reach the last pixel's centre. In an 11 x
    // 11 box the middle row gives 5.5 - 0.5 = 5, columns 0 to 10; the top row gives about 1.79,
    // columns 4 to 6.
    const double half = a * std::sqrt(q) - 0.5;
    // The small tolerance keeps a column that lands exactly on the edge from being lost to
    // floating-point error.
    const int left = int(std::ceil(cx - half - 1e-9));
    const int right = int(std::floor(cx + half + 1e-9));
    if (left <= right) spans[size_t(i)] = {left, right};
  }
  return spans;
}

}  // namespace

int WINAPI FillRect(HDC hdc, const RECT FAR* lprc, HBRUSH hbr) {
  return FillWithBrush(hdc, lprc, hbr, false);
}

int WINAPI FrameRect(HDC hdc, const RECT FAR* lprc, HBRUSH hbr) {
  return FillWithBrush(hdc, lprc, hbr, true);
}

void WINAPI InvertRect(HDC hdc, const RECT FAR* lprc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !lprc) return;
  const RECT r = LogicalRectToSurface(*dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
  // 0x55 uses only the destination, so no pattern is needed.
  PatRect(TargetOf(*dc), r, 0x55, nullptr);
}

// The outline takes the outer pen-width pixels of [left, right) x [top, bottom) and the
// brush fills what is inside; with a null pen the filled area loses its right column
// and bottom row, as it always did.
BOOL WINAPI Rectangle(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  RECT r = LogicalRectToSurface(*dc, nLeftRect, nTopRect, nRightRect, nBottomRect);
  PenPainter pen(*dc);
  BrushPainter brush(*dc);
  if (!pen.Visible()) {
    if (brush.Visible()) brush.Rect(RECT{r.left, r.top, r.right - 1, r.bottom - 1});
    return TRUE;
  }
  const int w = pen.Width();
  // Only the area inside the outline is filled, so brush and pen do not both act on a pixel there.
  // If the pen takes up everything, the inset edges cross and nothing is painted.
  if (brush.Visible()) brush.Rect(RECT{r.left + w, r.top + w, r.right - w, r.bottom - w});
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  if (pen.Styled()) {
    const POINT c[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                       {r.left, r.bottom - 1}};
    // Each line omits its end point, which the next one draws, and one painter carries the dash
    // round all four sides.
    for (int i = 0; i < 4; ++i) pen.Line(c[i], c[(i + 1) % 4]);
    return TRUE;
  }
  // At most half the size, rounded up: a 5-pixel width with a pen of 8 gives 3, so the side bands
  // cover the centre without passing the opposite edge.
  const int bw = std::min(w, (r.right - r.left + 1) / 2);
  const int bh = std::min(w, (r.bottom - r.top + 1) / 2);
  pen.Band(RECT{r.left, r.top, r.right, r.top + bh});
  pen.Band(RECT{r.left, r.bottom - bh, r.right, r.bottom});
  // The side bands skip the rows of the top and bottom bands, or the corners would be drawn twice
  // and cancel out in an XOR mode.
  pen.Band(RECT{r.left, r.top + bh, r.left + bw, r.bottom - bh});
  pen.Band(RECT{r.right - bw, r.top + bh, r.right, r.bottom - bh});
  return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  RECT box = LogicalRectToSurface(*dc, nLeftRect, nTopRect, nRightRect, nBottomRect);
  PenPainter pen(*dc);
  BrushPainter brush(*dc);
  if (!pen.Visible()) {
    // Without a pen the shape loses its right column and bottom row, as in Rectangle.
    box.right -= 1;
    box.bottom -= 1;
  }
  const auto spans = EllipseSpans(box);
  const int h = int(spans.size());
  const int w = pen.Visible() ? pen.Width() : 0;
  // Rows beyond the box count as empty, which is what makes the top and bottom rows part of the
  // outline.
  auto spanAt = [&](int i) { return i >= 0 && i < h ? spans[size_t(i)] : std::pair{1, 0}; };
  for (int i = 0; i < h; ++i) {
    const auto [left, right] = spans[size_t(i)];
    if (left > right) continue;
    const int y = box.top + i;
    // The outline takes the pen width at each end of the row and whatever a row up
    // to pen width above or below lacks (less as the distance grows).
    int innerLeft = left + w;
    int innerRight = right - w;
    for (int k = 1; k <= w; ++k) {
      for (int j : {i - k, i + k}) {
        const auto [l2, r2] = spanAt(j);
        if (l2 > r2) {
          // A neighbouring row without pixels makes this whole row outline, so the inner range is
          // forced empty; later neighbours cannot open it again.
          innerLeft = right + 1;
          innerRight = left - 1;
        } else {
          // With pen width 2, a neighbour one row away starting at column 4 pushes the inner start
          // to at least 5, and one two rows away only to 4.
          innerLeft = std::max(innerLeft, l2 + (w - k));
          innerRight = std::min(innerRight, r2 - (w - k));
        }
      }
    }
    // The inner range is inclusive while Span takes an exclusive end, hence the +1.
    if (brush.Visible() && innerLeft <= innerRight) brush.Span(y, innerLeft, innerRight + 1);
    if (w == 0) continue;
    if (innerLeft > innerRight) {
      pen.Band(RECT{left, y, right + 1, y + 1});
    } else {
      pen.Band(RECT{left, y, innerLeft, y + 1});
      pen.Band(RECT{innerRight + 1, y, right + 1, y + 1});
    }
  }
  return TRUE;
}

DWORD WINAPI MoveTo(HDC hdc, int nXPos, int nYPos) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  const POINT old = dc->state.position;
  dc->state.position = POINT{nXPos, nYPos};
  // The old position is packed as two 16-bit words, x low and y high, so larger coordinates are
  // cut off.
  return DWORD(MAKELONG(WORD(old.x), WORD(old.y)));
}

BOOL WINAPI LineTo(HDC hdc, int nXEnd, int nYEnd) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  PenPainter pen(*dc);
  if (pen.Visible()) {
    pen.Line(LogicalToSurface(*dc, dc->state.position.x, dc->state.position.y),
             LogicalToSurface(*dc, nXEnd, nYEnd));
  }
  // The position is kept in logical units and moves even when the pen draws nothing.
  dc->state.position = POINT{nXEnd, nYEnd};
  return TRUE;
}

BOOL WINAPI Polyline(HDC hdc, const POINT FAR* lppt, int cPoints) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !lppt || cPoints < 2) return FALSE;
  // One painter serves all segments, so dashes continue across the joints. The last point stays
  // undrawn, and the DC's current position is neither used nor changed.
  PenPainter pen(*dc);
  if (!pen.Visible()) return TRUE;
  for (int i = 0; i + 1 < cPoints; ++i) {
    pen.Line(LogicalToSurface(*dc, lppt[i].x, lppt[i].y),
             LogicalToSurface(*dc, lppt[i + 1].x, lppt[i + 1].y));
  }
  return TRUE;
}

// Alternate (even-odd) filling of the pixels whose centres lie inside, then the closed
// outline with the pen.
BOOL WINAPI Polygon(HDC hdc, const POINT FAR* lppt, int cPoints) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !lppt || cPoints < 2) return FALSE;
  std::vector<POINT> pts(static_cast<size_t>(cPoints));
  // Converted once, so the fill and the outline work from the same surface points.
  for (int i = 0; i < cPoints; ++i) pts[size_t(i)] = LogicalToSurface(*dc, lppt[i].x, lppt[i].y);
  BrushPainter brush(*dc);
  if (brush.Visible()) {
    int top = pts[0].y;
    int bottom = pts[0].y;
    for (const POINT& p : pts) {
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    std::vector<double> xs;
    for (int y = top; y < bottom; ++y) {
      // Vertices have whole coordinates, so a row centre cannot pass exactly through one, and each
      // edge is clearly crossed or not.
      const double yc = y + 0.5;
      xs.clear();
      for (size_t i = 0; i < pts.size(); ++i) {
        const POINT& a = pts[i];
        const POINT& b = pts[(i + 1) % pts.size()];
        // Skips edges with both ends on the same side of the row centre. Horizontal edges are
        // among them, so the division below has no zero divisor.
        if ((a.y <= yc) == (b.y <= yc)) continue;
        xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / double(b.y - a.y));
      }
      std::sort(xs.begin(), xs.end());
      // A closed outline crosses a row an even number of times; after sorting, the inside lies
      // between the first and second crossing, the third and fourth, and so on.
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        // The first pixel whose centre is at or right of the crossing: 2.5 gives 2, 2.6 gives 3.
        // The exclusive end rounds the same way, so fills that share an edge neither overlap nor
        // leave a gap.
        const int x0 = int(std::ceil(xs[i] - 0.5));
        const int x1 = int(std::ceil(xs[i + 1] - 0.5));
        brush.Span(y, x0, x1);
      }
    }
  }
  PenPainter pen(*dc);
  if (pen.Visible()) {
    for (size_t i = 0; i < pts.size(); ++i) pen.Line(pts[i], pts[(i + 1) % pts.size()]);
  }
  return TRUE;
}

COLORREF WINAPI SetPixel(HDC hdc, int nXPos, int nYPos, COLORREF clrref) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  const Target t = TargetOf(*dc);
  const POINT p = LogicalToSurface(*dc, nXPos, nYPos);
  // The clip lies inside the surface, so this test also keeps the row access below within the
  // pixels.
  if (!t.clip->Contains(p.x, p.y)) return CLR_INVALID;
  const uint32_t pixel = PixelOf(*dc, clrref);
  // Written directly, without the DC's drawing mode. The return value is the stored pixel, which
  // may differ from the requested colour.
  RowOf(t.surface, p.y)[p.x] = pixel;
  return RgbToColorRef(pixel);
}

COLORREF WINAPI GetPixel(HDC hdc, int nXPos, int nYPos) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  const Target t = TargetOf(*dc);
  const POINT p = LogicalToSurface(*dc, nXPos, nYPos);
  // A point outside the clip gives CLR_INVALID even where the surface has a pixel.
  if (!t.clip->Contains(p.x, p.y)) return CLR_INVALID;
  return RgbToColorRef(RowOf(t.surface, p.y)[p.x]);
}
