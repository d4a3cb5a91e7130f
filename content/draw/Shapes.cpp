// Colours, paths, shape builders and paints of the drawing library.
#include <algorithm>
#include <cmath>

#include "draw/Draw.h"

namespace draw {
namespace {

// Builds flat shapes as closed point lists, mixes colours and evaluates gradients. Curves are
// sampled into straight segments, with the count taken from the radius. The shape builders hand
// their contours to Path::Add, which drops those under three points and gives the rest one turning
// direction; AddHole stores the opposite one. Paths can therefore be merged by plain
// concatenation, with no geometric union. Paints stand apart from this: they turn a position into
// a colour through At.
constexpr double kPi = 3.14159265358979323846;

// Shoelace sum. The unit square (0,0), (1,0), (1,1), (0,1) gives +1, so positive means clockwise
// on screen with y down. An empty contour gives 0, as the loop and its modulo never run.
double SignedArea(const Contour& c) {
  double a = 0;
  for (size_t i = 0, n = c.size(); i < n; ++i) {
    const Pt& p = c[i];
    const Pt& q = c[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// Every builder's contours turn the same way (positive area in y-down coordinates), so
// shapes added to one path unite under the non-zero rule.
Contour Outward(Contour c) {
  if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
  return c;
}

// Enough segments that a curve of this radius looks round.
int Segments(double r) { return std::clamp(int(std::ceil(r * 4)) + 8, 16, 256); }

uint8_t Clamp8(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Rgb Mix(Rgb a, Rgb b, double t) {
  return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t),
          Clamp8(a.b + (b.b - a.b) * t)};
}

Rgb Hsl(double hue, double s, double l) {
  // The double fmod brings negative hues into range: -30 becomes 330.
  hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0);
  const double c = (1 - std::fabs(2 * l - 1)) * s;
  const double hp = hue / 60;
  const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  // Each 60-degree sector has one full channel, one partial and one at zero. Hue 210 with s 1 and
  // l 0.5 gives hp 3.5, c 1 and x 0.5, hence (0, 128, 255).
  switch (int(hp)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  const double m = l - c / 2;
  return {Clamp8((r + m) * 255), Clamp8((g + m) * 255), Clamp8((b + m) * 255)};
}

// Contours are copied with their direction untouched, so holes stay holes.
Path& Path::Add(const Path& other) {
  contours.insert(contours.end(), other.contours.begin(), other.contours.end());
  return *this;
}

Path& Path::Add(Contour contour) {
  if (contour.size() >= 3) contours.push_back(Outward(std::move(contour)));
  return *this;
}

// The reversed contour subtracts one from the winding count. Where two shapes overlap, a single
// hole leaves the count at 1, which is still filled.
Path& Path::AddHole(Contour contour) {
  if (contour.size() < 3) return *this;
  contour = Outward(std::move(contour));
  std::reverse(contour.begin(), contour.end());
  contours.push_back(std::move(contour));
  return *this;
}

// Scales, then rotates about the origin, then shifts: (1,0) with scale 2, 90 degrees and dx 5
// becomes (5,2).
Path Path::Transformed(double dx, double dy, double scale, double degrees) const {
  const double co = std::cos(degrees * kPi / 180), si = std::sin(degrees * kPi / 180);
  Path out = *this;
  for (Contour& c : out.contours) {
    for (Pt& p : c) {
      const double x = p.x * scale, y = p.y * scale;
      p = {x * co - y * si + dx, x * si + y * co + dy};
    }
    // A mirror (negative scale) turns contours round; keep them outward.
    if (scale < 0) std::reverse(c.begin(), c.end());
  }
  return out;
}

Path Rect(double x, double y, double w, double h) {
  return Path().Add({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

Path RoundRect(double x, double y, double w, double h, double radius) {
  // A radius over half the shorter side would make the corners overlap: 100 x 20 with radius 15
  // uses 10. Width and height must not be negative, because std::clamp needs ordered bounds.
  radius = std::clamp(radius, 0.0, std::min(w, h) / 2);
  if (radius <= 0) return Rect(x, y, w, h);
  Contour c;
  auto corner = [&](double cx, double cy, double from) {
    std::vector<Pt> arc = Arc(cx, cy, radius, from, from + 90);
    c.insert(c.end(), arc.begin(), arc.end());
  };
  // The corners must follow in this order; the straight sides are just the joins between one arc's
  // last point and the next arc's first.
  corner(x + w - radius, y + radius, -90);
  corner(x + w - radius, y + h - radius, 0);
  corner(x + radius, y + h - radius, 90);
  corner(x + radius, y + radius, 180);
  return Path().Add(std::move(c));
}

Path Circle(double cx, double cy, double r) { return Ellipse(cx, cy, r, r); }

Path Ellipse(double cx, double cy, double rx, double ry, double degrees) {
  const int n = Segments(std::max(rx, ry));
  const double co = std::cos(degrees * kPi / 180), si = std::sin(degrees * kPi / 180);
  Contour c;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * kPi * i / n;
    const double x = rx * std::cos(t), y = ry * std::sin(t);
    c.push_back({cx + x * co - y * si, cy + x * si + y * co});
  }
  return Path().Add(std::move(c));
}

Path Polygon(const std::vector<Pt>& points) { return Path().Add(points); }

// The union of a disc on every point, for round caps and joins, and a rectangle along each
// segment.
Path Stroke(const std::vector<Pt>& line, double width, bool closed) {
  Path out;
  const double h = width / 2;
  const size_t n = line.size();
  if (n == 0) return out;
  for (size_t i = 0; i < n; ++i) out.Add(Circle(line[i].x, line[i].y, h));
  // An empty line has already returned, so n - 1 cannot wrap.
  const size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const Pt a = line[i], b = line[(i + 1) % n];
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // Repeated points have no direction to divide by; their discs already cover them.
    if (len < 1e-9) continue;
    const double nx = -dy / len * h, ny = dx / len * h;
    out.Add({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
  }
  return out;
}

// The band is centred on the edge, half the width to each side, and hole edges are stroked too.
Path Outline(const Path& shape, double width) {
  Path out;
  for (const Contour& c : shape.contours) out.Add(Stroke(c, width, true));
  return out;
}

// Returns steps + 1 points including both ends; steps must be at least 1, or t becomes 0/0.
std::vector<Pt> Bezier(Pt a, Pt b, Pt c, Pt d, int steps) {
  std::vector<Pt> out;
  for (int i = 0; i <= steps; ++i) {
    const double t = double(i) / steps, u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    out.push_back({w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y});
  }
  return out;
}

std::vector<Pt> Arc(double cx, double cy, double r, double fromDegrees, double toDegrees) {
  // A share of the full circle's segments: radius 10 over 90 degrees gives 48 / 4 + 1 = 13, so 14
  // points with both ends.
  const int n = std::max(2, int(Segments(r) * std::fabs(toDegrees - fromDegrees) / 360) + 1);
  std::vector<Pt> out;
  for (int i = 0; i <= n; ++i) {
    const double t = (fromDegrees + (toDegrees - fromDegrees) * i / n) * kPi / 180;
    out.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return out;
}

Path Star(double cx, double cy, double outer, double inner, int points, double degrees) {
  Contour c;
  // Even vertices are tips and odd ones notches; five points give ten vertices 36 degrees apart,
  // the first tip at `degrees`.
  for (int i = 0; i < 2 * points; ++i) {
    const double t = (degrees + 180.0 * i / points) * kPi / 180;
    const double r = (i % 2) ? inner : outer;
    c.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return Path().Add(std::move(c));
}

Path Heart(double cx, double cy, double size) {
  // Two lobes and a point, from the classic parametric heart curve.
  Contour c;
  const int n = Segments(size);
  for (int i = 0; i < n; ++i) {
    const double t = 2 * kPi * i / n;
    const double x = 16 * std::pow(std::sin(t), 3);
    // Negated because y runs down. At t = pi this is 17, which puts the tip 19/34 of the size
    // below cy.
    const double y = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
    c.push_back({cx + x * size / 34, cy + (y + 2) * size / 34});
  }
  return Path().Add(std::move(c));
}

Path Drop(double cx, double cy, double size) {
  const double r = size * 0.32;
  // For size 100 the radius is 32 and the arc's centre cy + 18, so the bottom lies at cy + 50 and
  // the tip at cy - 50. The arc runs through the bottom and leaves the top open for the tip.
  Contour c = Arc(cx, cy + size / 2 - r, r, -20, 200);
  c.push_back({cx, cy - size / 2});
  return Path().Add(std::move(c));
}

// ---- paints ---------------------------------------------------------------------------

Paint Paint::Linear(Pt from, Pt to, std::vector<Stop> stops) {
  return Paint(Kind::Linear, from, to, 1, std::move(stops));
}

Paint Paint::Radial(Pt centre, double radius, std::vector<Stop> stops) {
  // At divides by the radius, so zero is raised to a tiny value.
  return Paint(Kind::Radial, centre, centre, std::max(radius, 1e-6), std::move(stops));
}

// Needs at least one stop, in ascending order of `at`, since the search ends at the first stop not
// below t.
void Paint::At(double x, double y, float out[3]) const {
  double t = 0;
  if (m_kind == Kind::Linear) {
    const double dx = m_b.x - m_a.x, dy = m_b.y - m_a.y, l2 = dx * dx + dy * dy;
    // Projects the point onto the axis: from (0,0) to (10,0), the point (5,7) gives 0.5.
    // Coinciding ends give 0.
    t = l2 > 0 ? ((x - m_a.x) * dx + (y - m_a.y) * dy) / l2 : 0;
  } else if (m_kind == Kind::Radial) {
    t = std::hypot(x - m_a.x, y - m_a.y) / m_radius;
  }
  t = std::clamp(t, 0.0, 1.0);
  const Stop* lo = &m_stops.front();
  const Stop* hi = lo;
  for (const Stop& s : m_stops) {
    if (s.at <= t) lo = &s;
    if (s.at >= t) {
      hi = &s;
      break;
    }
    hi = &s;
  }
  const double span = hi->at - lo->at;
  // The span is zero on a stop or beyond the outer ones, where lo and hi are the same stop and its
  // colour is used unmixed.
  const double f = span > 1e-9 ? (t - lo->at) / span : 0;
  out[0] = float(lo->colour.r + (hi->colour.r - lo->colour.r) * f);
  out[1] = float(lo->colour.g + (hi->colour.g - lo->colour.g) * f);
  out[2] = float(lo->colour.b + (hi->colour.b - lo->colour.b) * f);
}

}  // namespace draw
