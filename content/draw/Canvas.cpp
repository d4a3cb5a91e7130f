// The rasteriser (non-zero rule, 8 sub-rows per pixel with exact horizontal
// coverage) and the canvas's compositing.
#include <algorithm>
#include <cmath>

#include "draw/Draw.h"

namespace draw {
namespace {

constexpr int kSubRows = 8;

// Stored with y0 < y1 whichever way the contour ran; dir keeps the original direction for the
// winding count.
struct Edge {
  double x0, y0, x1, y1;
  int dir;  // +1 downwards, -1 upwards
};

struct Crossing {
  double x;
  int dir;
};

// Adds w times the part of each pixel between a and b (row-relative x) to row.
void AddSpan(float* row, int width, double a, double b, float w) {
  // Clamping lets shapes reach past the window: a span wholly outside collapses and adds nothing.
  a = std::clamp(a, 0.0, double(width));
  b = std::clamp(b, 0.0, double(width));
  if (b <= a) return;
  const int ia = int(a), ib = int(b);
  if (ia == ib) {
    row[ia] += float(b - a) * w;
    return;
  }
  // The end pixels get their covered fraction, those between the full weight. From 1.25 to 3.5
  // with w = 0.125, pixel 1 gains 0.09375, pixel 2 gains 0.125 and pixel 3 gains 0.0625.
  row[ia] += float(ia + 1 - a) * w;
  for (int i = ia + 1; i < ib; ++i) row[i] += w;
  // When b equals the width, ib lies one past the row and there is nothing left to add.
  if (ib < width) row[ib] += float(b - ib) * w;
}

}  // namespace

// Scans the shape in sub-rows, pairing the sorted edge crossings of each into spans. The result
// covers only the shape's bounding box cut to the clip size, so callers can index a canvas of that
// size with its coordinates directly.
Coverage Rasterize(const Path& shape, int clipWidth, int clipHeight) {
  Coverage cov;
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  std::vector<Edge> edges;
  for (const Contour& c : shape.contours) {
    for (size_t i = 0, n = c.size(); i < n; ++i) {
      const Pt& p = c[i];
      // The wrap joins the last point to the first, so contours are closed without repeating a
      // point.
      const Pt& q = c[(i + 1) % n];
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      // A horizontal edge changes no winding and would divide by zero in the crossing formula; it
      // still counts towards the bounds.
      if (p.y == q.y) continue;
      if (p.y < q.y) {
        edges.push_back({p.x, p.y, q.x, q.y, 1});
      } else {
        edges.push_back({q.x, q.y, p.x, p.y, -1});
      }
    }
  }
  if (edges.empty()) return cov;
  const int x0 = std::max(0, int(std::floor(minX)));
  const int y0 = std::max(0, int(std::floor(minY)));
  const int x1 = std::min(clipWidth, int(std::ceil(maxX)) + 1);
  const int y1 = std::min(clipHeight, int(std::ceil(maxY)) + 1);
  if (x1 <= x0 || y1 <= y0) return cov;
  cov.x = x0, cov.y = y0, cov.width = x1 - x0, cov.height = y1 - y0;
  cov.a.assign(size_t(cov.width) * cov.height, 0.f);

  // With edges in order of their top, one forward pass over next admits each of them once.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  std::vector<const Edge*> active;
  std::vector<Crossing> xs;
  size_t next = 0;
  const float w = 1.f / kSubRows;
  for (int sy = y0 * kSubRows; sy < y1 * kSubRows; ++sy) {
    // Sampled at the middle of the sub-row: sy = 8 gives y = 1.0625.
    const double y = (sy + 0.5) / kSubRows;
    while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
    // An edge counts from y0 up to but not including y1, so a vertex joining two downward edges is
    // crossed once, not twice.
    active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->y1 <= y; }),
                 active.end());
    xs.clear();
    for (const Edge* e : active) {
      if (e->y0 > y) continue;
      const double t = (y - e->y0) / (e->y1 - e->y0);
      // For an edge from (0, 0) to (8, 4), y = 1.0625 gives t = 0.265625 and x = 2.125.
      xs.push_back({e->x0 + (e->x1 - e->x0) * t, e->dir});
    }
    if (xs.empty()) continue;
    std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
    float* row = &cov.a[size_t(sy / kSubRows - y0) * cov.width];
    int winding = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // Crossings of an outer and an inner contour running the same way give windings 1, 2, 1 and
      // fill throughout; with the inner one reversed they give 1, 0, 1 and leave a hole.
      winding += xs[i].dir;
      if (winding != 0) AddSpan(row, cov.width, xs[i].x - x0, xs[i + 1].x - x0, w);
    }
  }
  // Rounding in the summed fractions could pass 1, which would make the remaining share negative
  // when blending.
  for (float& v : cov.a) v = std::min(v, 1.f);
  return cov;
}

// Grows the shape by taking, for each pixel, the strongest weighted coverage within the radius.
// Using the maximum rather than a sum keeps solid areas at 1. The result may start at negative
// coordinates.
Coverage Dilate(const Coverage& c, double r) {
  Coverage out;
  if (c.width == 0) return out;
  const int radius = int(std::ceil(r));
  out.x = c.x - radius, out.y = c.y - radius;
  out.width = c.width + 2 * radius, out.height = c.height + 2 * radius;
  out.a.assign(size_t(out.width) * out.height, 0.f);
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const double d = std::hypot(dx, dy);
      // The half pixel softens the rim: for r = 2, an offset at distance 1 weighs 1, at distance 2
      // it weighs 0.5, and at distance 3 nothing.
      const float k = float(std::clamp(r + 0.5 - d, 0.0, 1.0));
      if (k <= 0) continue;
      for (int y = 0; y < c.height; ++y) {
        const float* src = &c.a[size_t(y) * c.width];
        float* dst = &out.a[size_t(y + radius + dy) * out.width + radius + dx];
        for (int x = 0; x < c.width; ++x) dst[x] = std::max(dst[x], src[x] * k);
      }
    }
  }
  return out;
}

Coverage Blur(const Coverage& c, int radius) {
  Coverage out;
  if (c.width == 0 || radius <= 0) return c;
  // The window grows by the radius on each side, exactly as far as one box pass spreads, so no
  // coverage is cut off.
  out.x = c.x - radius, out.y = c.y - radius;
  out.width = c.width + 2 * radius, out.height = c.height + 2 * radius;
  out.a.assign(size_t(out.width) * out.height, 0.f);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) out.a[size_t(y + radius) * out.width + x + radius] = c.a[size_t(y) * c.width + x];
  }
  // Box blur along rows, then along columns.
  std::vector<float> tmp(out.a.size());
  // The divisor stays fixed and neighbours outside the window count as zero. With radius 1, a lone
  // pixel of 1 becomes nine pixels of 1/9.
  const float k = 1.f / float(2 * radius + 1);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      float s = 0;
      for (int d = -radius; d <= radius; ++d) {
        const int xx = x + d;
        if (xx >= 0 && xx < out.width) s += out.a[size_t(y) * out.width + xx];
      }
      tmp[size_t(y) * out.width + x] = s * k;
    }
  }
  // Reads the row averages from tmp, so writing out never disturbs values still to be summed.
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      float s = 0;
      for (int d = -radius; d <= radius; ++d) {
        const int yy = y + d;
        if (yy >= 0 && yy < out.height) s += tmp[size_t(yy) * out.width + x];
      }
      out.a[size_t(y) * out.width + x] = s * k;
    }
  }
  return out;
}

// ---- canvas ---------------------------------------------------------------------------

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_px(size_t(width) * height * 4, 0.f) {}

Canvas::Canvas(int width, int height, Rgb colour) : Canvas(width, height) {
  // Four floats per pixel: colour on a 0 to 255 scale, then alpha from 0 to 1.
  for (size_t i = 0; i < m_px.size(); i += 4) {
    m_px[i] = colour.r, m_px[i + 1] = colour.g, m_px[i + 2] = colour.b, m_px[i + 3] = 1.f;
  }
}

// Source-over, colours kept unpremultiplied so that a pixel's colour is right whatever
// its coverage (a 1-bit mask later shows it whole).
void Canvas::Blend(int x, int y, const float rgb[3], float a) {
  // Also keeps out from being zero, which would divide 0 by 0 on an empty pixel.
  if (a <= 0) return;
  float* p = &m_px[Index(x, y)];
  const float under = p[3] * (1 - a);
  const float out = a + under;
  // Each colour is weighted by its share of the final alpha. 200 at a = 0.5 over an opaque 100
  // gives 150; over an empty pixel it stays 200 with alpha 0.5.
  for (int i = 0; i < 3; ++i) p[i] = (rgb[i] * a + p[i] * under) / out;
  p[3] = out;
}

void Canvas::Fill(const Path& shape, const Paint& paint, double opacity) {
  Fill(Rasterize(shape, m_width, m_height), paint, opacity);
}

void Canvas::Fill(const Coverage& cover, const Paint& paint, double opacity) {
  float rgb[3];
  // Clipped here because a dilated or blurred coverage can reach beyond the canvas.
  for (int y = std::max(0, cover.y); y < std::min(m_height, cover.y + cover.height); ++y) {
    for (int x = std::max(0, cover.x); x < std::min(m_width, cover.x + cover.width); ++x) {
      const float a = cover.At(x, y) * float(opacity);
      if (a <= 0) continue;
      // Paint is sampled at the pixel's centre.
      paint.At(x + 0.5, y + 0.5, rgb);
      Blend(x, y, rgb, std::min(a, 1.f));
    }
  }
}

void Canvas::FillOutlined(const Path& shape, const Paint& paint, Rgb line, double lineWidth) {
  const Coverage cov = Rasterize(shape, m_width, m_height);
  // The grown shape goes down first in the line colour and the paint covers its middle, so the
  // line shows outside the shape's edge and through any translucent paint.
  Fill(Dilate(cov, lineWidth), line);
  Fill(cov, paint);
}

void Canvas::Erase(const Path& shape) {
  const Coverage c = Rasterize(shape, m_width, m_height);
  for (int y = c.y; y < c.y + c.height; ++y) {
    // Only alpha is scaled; the colour stays, and counts for nothing once alpha is 0 and something
    // is blended over it.
    for (int x = c.x; x < c.x + c.width; ++x) m_px[Index(x, y) + 3] *= 1 - c.At(x, y);
  }
}

void Canvas::Tint(const Path& shape, const Paint& paint, double opacity) {
  const Coverage c = Rasterize(shape, m_width, m_height);
  float rgb[3];
  for (int y = c.y; y < c.y + c.height; ++y) {
    for (int x = c.x; x < c.x + c.width; ++x) {
      const float a = c.At(x, y) * float(opacity);
      if (a <= 0) continue;
      paint.At(x + 0.5, y + 0.5, rgb);
      float* p = &m_px[Index(x, y)];
      // Colour moves towards the paint while alpha is untouched, so transparent pixels stay
      // transparent and the outline is kept. Here a is not capped as in Fill, so opacity must not
      // exceed 1.
      for (int i = 0; i < 3; ++i) p[i] += (rgb[i] - p[i]) * a;
    }
  }
}

void Canvas::Draw(const Canvas& top, int x, int y) {
  for (int ty = 0; ty < top.m_height; ++ty) {
    const int dy = y + ty;
    if (dy < 0 || dy >= m_height) continue;
    for (int tx = 0; tx < top.m_width; ++tx) {
      const int dx = x + tx;
      // Parts off the canvas are dropped: a picture at x = -20 loses its first 20 columns.
      if (dx < 0 || dx >= m_width) continue;
      const float* s = &top.m_px[top.Index(tx, ty)];
      Blend(dx, dy, s, s[3]);
    }
  }
}

// Alpha is ignored, so a transparent pixel returns whatever colour it holds, black if nothing was
// ever drawn there.
Rgb Canvas::ColourAt(int x, int y) const {
  const float* p = &m_px[Index(x, y)];
  auto c = [](float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
  return {c(p[0]), c(p[1]), c(p[2])};
}

}  // namespace draw
