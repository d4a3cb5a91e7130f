/*
 * Paints the card pictures from plain geometry, back to front: a shape filled later covers what
 * lies under it, so the order of the calls in a painter is the stacking order. Theme colours pass
 * through C, which turns a ramp and a level into an RGB value. PaintScene makes one Scatter from
 * its seed and hands it to the helpers, so the scattered details follow from the seed and from the
 * order in which values are drawn. Banner and RoundButton get their words from Lettering, and
 * Cutout takes its hole from FaceHole. No painter keeps state between calls.
 */
#include "CardArtwork.h"

#include <algorithm>
#include <cmath>

namespace cards {

using draw::Canvas;
using draw::Paint;
using draw::Path;
using draw::Pt;
using draw::Ramp;
using draw::Rgb;

namespace {

constexpr double kPi = 3.14159265358979323846;
const Rgb kInk = {52, 36, 40};  // the outline of every figure
const Rgb kWhite = {255, 255, 255};

// Bunting: a string of little flags hanging between two points.
void Bunting(Canvas& c, Pt a, Pt b, double sag, const Theme& t, int flags) {
  // Both control points hang sag below the end they are nearest to. A cubic curve reaches three
  // quarters of that in the middle, so a sag of 60 between two ends at y 20 dips to about y 65.
  const Pt m1 = {a.x + (b.x - a.x) / 3, a.y + sag}, m2 = {a.x + 2 * (b.x - a.x) / 3, b.y + sag};
  const std::vector<Pt> line = draw::Bezier(a, m1, m2, b, flags * 2);
  c.Fill(draw::Stroke(line, 2), kInk);
  const Ramp ramps[3] = {t.main, t.accent, t.third};
  // Steps of two put a flag on one stretch of the line and leave the next one bare. Stopping
  // before the last point keeps i + 1 inside the vector, and i / 2 turns 1, 3, 5 into ramps 0, 1,
  // 2.
  for (int i = 1; i < int(line.size()) - 1; i += 2) {
    const Pt p = line[size_t(i)], q = line[size_t(i + 1)];
    const Pt tip = {(p.x + q.x) / 2, (p.y + q.y) / 2 + 30};
    const Path flag = draw::Polygon({p, q, tip});
    c.FillOutlined(flag, C(ramps[(i / 2) % 3], 7), kInk, 1.5);
  }
}

// Takes x, y and the colour level from the sequence for each piece, then one more value for a
// dot's radius or a strip's angle. The level is cut to a whole number, 6 to 9. Every third piece
// is a dot; the others are strips defined around the origin, so that they turn about their own
// middle.
void Confetti(Canvas& c, Scatter& s, const Theme& t, int count, double top, double bottom) {
  const Ramp ramps[4] = {t.main, t.accent, t.third, Ramp::Yellow};
  for (int i = 0; i < count; ++i) {
    const double x = s.In(0, 640), y = s.In(top, bottom);
    const Rgb col = C(ramps[i % 4], int(s.In(6, 10)));
    if (i % 3 == 0)
      c.Fill(draw::Circle(x, y, s.In(3, 6)), col);
    else
      c.Fill(draw::Rect(-5, -2.5, 10, 5).Transformed(x, y, 1.0, s.In(0, 180)), col);
  }
}

// Each hill is a closed shape: up the left edge, along the curve, down to the bottom right corner.
// The near hill is painted second and hides the foot of the far one. With base 380 the far ridge
// runs from y 350 at the left edge to y 310 at the right, the near one from 420 to 400. Base has
// to stay well above 480, where both gradients end.
void Hills(Canvas& c, double base, Rgb back, Rgb front) {
  std::vector<Pt> far = {{0, 480}, {0, base - 30}};
  auto b1 = draw::Bezier({0, base - 30}, {180, base - 110}, {360, base + 10}, {640, base - 70});
  far.insert(far.end(), b1.begin(), b1.end());
  far.push_back({640, 480});
  c.Fill(draw::Polygon(far), Paint::Linear({0, base - 100}, back, {0, 480}, draw::Darker(back, 0.25)));
  std::vector<Pt> near = {{0, 480}, {0, base + 40}};
  auto b2 = draw::Bezier({0, base + 40}, {220, base - 20}, {420, base + 80}, {640, base + 20});
  near.insert(near.end(), b2.begin(), b2.end());
  near.push_back({640, 480});
  c.Fill(draw::Polygon(near), Paint::Linear({0, base}, front, {0, 480}, draw::Darker(front, 0.3)));
}

// Three layers from large to small: a faint halo, a ring of 14 rays and the disc. For r 42 they
// reach about 80, 67 and 42 pixels from the centre, so a sun needs almost twice its radius of room
// around it.
void Sun(Canvas& c, double x, double y, double r) {
  c.Fill(draw::Circle(x, y, r * 1.9), C(Ramp::Yellow, 11), 0.35);
  c.Fill(draw::Star(x, y, r * 1.6, r * 1.15, 14), C(Ramp::Amber, 10), 0.7);
  c.Fill(draw::Circle(x, y, r), Paint::Radial({x - r / 3, y - r / 3}, r * 1.2, C(Ramp::Yellow, 11), C(Ramp::Amber, 8)));
}

void Clouds(Canvas& c, Scatter& s, int count, double top, double bottom) {
  for (int i = 0; i < count; ++i) {
    const double x = s.In(20, 620), y = s.In(top, bottom), w = s.In(60, 110);
    // The three puffs go into one path and are filled once. Filled one by one at opacity 0.85,
    // they would show brighter patches where they overlap.
    Path p;
    p.Add(draw::Ellipse(x, y, w * 0.5, w * 0.22));
    p.Add(draw::Circle(x - w * 0.18, y - w * 0.12, w * 0.2));
    p.Add(draw::Circle(x + w * 0.12, y - w * 0.18, w * 0.24));
    c.Fill(p, kWhite, 0.85);
  }
}

}  // namespace

// Levels outside 0..11 are clamped to the nearest end of the ramp, so callers can compute a level
// without checking it.
Rgb C(Ramp ramp, int level) { return draw::RampColour(ramp, std::clamp(level, 0, 11)); }

// A linear congruential step; the unsigned arithmetic wraps modulo 2^32 by definition. The low 8
// bits are dropped because they repeat after short periods, and the other 24 are divided by 2^24,
// so 1 is never reached. Seed 0 starts the state at 12345, and the first value is 342300 /
// 16777216, about 0.0204; In(0, 640) makes 13.06 of it.
double Scatter::Next() {
  m_state = m_state * 1664525u + 1013904223u;
  return double(m_state >> 8) / double(1u << 24);
}

// All random details of a scene come from the one sequence s, so one draw more or fewer moves
// everything drawn after it. In Sky the five clouds use 15 values before the first flower dot is
// placed. Night and Sunset do not read the theme: with equal seeds they look the same in every
// colouring.
Canvas PaintScene(Scene scene, const Theme& t, uint32_t seed) {
  Scatter s(seed);
  switch (scene) {
    case Scene::Sky: {
      Canvas c(640, 480, C(Ramp::Sky, 10));
      c.Fill(draw::Rect(0, 0, 640, 480), Paint::Linear({0, 0}, C(Ramp::Azure, 7), {0, 380}, C(Ramp::Sky, 11)));
      Sun(c, 540, 90, 42);
      Clouds(c, s, 5, 60, 230);
      Hills(c, 380, C(Ramp::Lime, 7), C(Ramp::Green, 6));
      for (int i = 0; i < 14; ++i) {
        const double x = s.In(10, 630), y = s.In(420, 470);
        c.Fill(draw::Circle(x, y, 4), C(i % 2 ? t.accent : Ramp::Yellow, 9));
      }
      return c;
    }
    case Scene::Party: {
      Canvas c(640, 480, C(t.main, 11));
      // Wallpaper stripes, a skirting board and a wooden floor.
      for (int x = 0; x < 640; x += 40) c.Fill(draw::Rect(x, 0, 20, 360), C(t.main, 10));
      for (int i = 0; i < 40; ++i) {
        const double x = s.In(0, 640), y = s.In(60, 340);
        c.Fill(draw::Star(x, y, 7, 3, 5, s.In(-90, 0)), C(t.accent, 9), 0.8);
      }
      c.Fill(draw::Rect(0, 350, 640, 14), C(t.third, 5));
      c.Fill(draw::Rect(0, 364, 640, 116), Paint::Linear({0, 364}, Rgb{214, 168, 112}, {0, 480}, Rgb{150, 96, 52}));
      for (int x = 0; x < 640; x += 80) c.Fill(draw::Rect(x, 364, 2, 116), Rgb{150, 96, 52});
      // The ends lie 10 pixels outside the canvas, so the string seems to go on past both edges of
      // the card.
      Bunting(c, {-10, 20}, {650, 20}, 60, t, 12);
      Confetti(c, s, t, 60, 90, 470);
      return c;
    }
    case Scene::Night: {
      Canvas c(640, 480);
      c.Fill(draw::Rect(0, 0, 640, 480), Paint::Linear({0, 0}, Rgb{28, 38, 86}, {0, 400}, C(Ramp::Indigo, 5)));
      for (int i = 0; i < 90; ++i) {
        const double x = s.In(0, 640), y = s.In(0, 330), r = s.In(0.8, 2.4);
        c.Fill(draw::Circle(x, y, r), C(Ramp::Yellow, 11), s.In(0.5, 1));
      }
      // A crescent moon.
      Path moon = draw::Circle(110, 100, 46);
      moon.AddHole(draw::Circle(132, 86, 40).contours[0]);
      c.Fill(draw::Circle(110, 100, 70), C(Ramp::Yellow, 11), 0.12);
      c.Fill(moon, C(Ramp::Yellow, 10));
      // The hills come after the stars, which are scattered down to y 330, and hide those that
      // fall behind a ridge. The snowflakes follow last and so fall in front of the hills.
      Hills(c, 390, C(Ramp::Azure, 10), kWhite);
      for (int i = 0; i < 60; ++i) c.Fill(draw::Circle(s.In(0, 640), s.In(0, 480), s.In(1, 2.5)), kWhite, 0.9);
      return c;
    }
    case Scene::Garden: {
      Canvas c(640, 480);
      c.Fill(draw::Rect(0, 0, 640, 480), Paint::Linear({0, 0}, C(Ramp::Sky, 8), {0, 330}, C(Ramp::Sky, 11)));
      Clouds(c, s, 4, 50, 180);
      c.Fill(draw::Rect(0, 330, 640, 150), Paint::Linear({0, 330}, C(Ramp::Lime, 7), {0, 480}, C(Ramp::Green, 5)));
      // A white picket fence.
      for (int x = 10; x < 640; x += 34) {
        c.FillOutlined(draw::Polygon({{double(x), 345}, {x + 10.0, 330}, {x + 20.0, 345}, {x + 20.0, 400}, {double(x), 400}}),
                       C(Ramp::Yellow, 11), C(Ramp::Green, 3), 1.5);
      }
      // The rail is painted after the pickets and so runs across their front. A picket is 20 wide
      // and they stand 34 apart, which leaves gaps of 14.
      c.FillOutlined(draw::Rect(0, 355, 640, 9), C(Ramp::Yellow, 11), C(Ramp::Green, 3), 1.5);
      for (int i = 0; i < 70; ++i) {
        const double x = s.In(0, 640), y = s.In(405, 478);
        const Ramp r = i % 3 == 0 ? t.main : i % 3 == 1 ? t.accent : Ramp::Yellow;
        for (int k = 0; k < 5; ++k) {
          const double a = k * 72 * kPi / 180;
          c.Fill(draw::Circle(x + 4 * std::cos(a), y + 4 * std::sin(a), 3), C(r, 8));
        }
        c.Fill(draw::Circle(x, y, 2), C(Ramp::Amber, 6));
      }
      return c;
    }
    case Scene::Hearts: {
      Canvas c(640, 480);
      c.Fill(draw::Rect(0, 0, 640, 480), Paint::Radial({320, 220}, 460, C(t.main, 11), C(t.main, 8)));
      for (int i = 0; i < 36; ++i) {
        const double x = s.In(0, 640), y = s.In(0, 480), size = s.In(18, 46);
        c.Fill(draw::Heart(x, y, size).Transformed(0, 0), C(i % 2 ? t.main : t.accent, 9), 0.6);
      }
      // Soft light rays from the middle.
      for (int k = 0; k < 12; ++k) {
        // Twelve rays, 30 degrees apart and turned by 7 so that none is exactly level or upright.
        // Each is 0.07 radians, about 4 degrees, wide to either side. The corners are 400 pixels
        // from the middle, so a length of 700 carries the far edge of a ray well outside the
        // canvas.
        const double a = (k * 30 + 7) * kPi / 180;
        c.Fill(draw::Polygon({{320, 240}, {320 + 700 * std::cos(a - 0.07), 240 + 700 * std::sin(a - 0.07)},
                              {320 + 700 * std::cos(a + 0.07), 240 + 700 * std::sin(a + 0.07)}}),
               kWhite, 0.15);
      }
      return c;
    }
    case Scene::Sunset: {
      Canvas c(640, 480);
      c.Fill(draw::Rect(0, 0, 640, 480),
             Paint::Linear({0, 0}, {0, 330}, {{0, C(Ramp::Violet, 6)}, {0.55, C(Ramp::Coral, 8)}, {1, C(Ramp::Amber, 10)}}));
      // The sun spans y 260 to 380 and must be painted before the sea, whose rectangle starts at y
      // 330 and covers the lower part. That makes it look as if it were setting.
      Sun(c, 320, 320, 60);
      c.Fill(draw::Rect(0, 330, 640, 150), Paint::Linear({0, 330}, C(Ramp::Azure, 6), {0, 480}, C(Ramp::Blue, 3)));
      for (int i = 0; i < 26; ++i) {
        // The random part of a glint's width shrinks towards the viewer: at i 0 it adds up to 140
        // to the fixed 30, at i 25 at most about 23. The rows run from y 340 to 470.
        const double y = 340 + i * 5.2, w = 30 + s.In(0, 140) * (1 - i / 30.0);
        c.Fill(draw::RoundRect(320 - w / 2 + s.In(-30, 30), y, w, 2.5, 1.2), C(Ramp::Amber, 10), 0.6);
      }
      Clouds(c, s, 3, 70, 170);
      return c;
    }
  }
  // Every scene returns from its own case, so this white card is reached only by a value outside
  // the enumeration.
  return Canvas(640, 480, kWhite);
}

Canvas Balloon(Ramp ramp) {
  Canvas c(70, 150);
  const std::vector<Pt> string = draw::Bezier({35, 88}, {20, 110}, {50, 125}, {33, 149});
  // The string and then the knot are painted before the body. The body ends at y 85 and covers the
  // knot's tip at y 83, while the knot covers the string's upper end at y 88.
  c.Fill(draw::Stroke(string, 1.5), kInk);
  c.FillOutlined(draw::Polygon({{29, 92}, {41, 92}, {35, 83}}), C(ramp, 5), kInk, 1.5);
  const Path body = draw::Ellipse(35, 45, 31, 40);
  c.Fill(body, Paint::Radial({24, 30}, 55, {{0, C(ramp, 10)}, {0.5, C(ramp, 7)}, {1, C(ramp, 5)}}));
  c.Fill(draw::Outline(body, 2), kInk);
  c.Fill(draw::Ellipse(23, 27, 6, 11, -25), kWhite, 0.75);
  return c;
}

Canvas Cake(const Theme& t, int candles) {
  Canvas c(230, 210);
  c.FillOutlined(draw::Ellipse(115, 190, 110, 16), Rgb{240, 240, 246}, kInk, 2);
  // Lower and upper tiers, each with a wavy icing edge.
  auto tier = [&](double x, double y, double w, double h, Rgb sponge, Rgb icing) {
    c.FillOutlined(draw::RoundRect(x, y, w, h, 10), Paint::Linear({x, 0}, draw::Lighter(sponge, 0.2), {x + w, 0}, sponge), kInk, 2);
    std::vector<Pt> drip = {{x, y + 8}};
    // One drip for each full 22 pixels of width: the lower tier, 190 wide, gets 8, the upper one,
    // 130 wide, gets 5. A tier must be at least 22 wide, otherwise n is 0 and px below is a
    // division by zero.
    const int n = int(w / 22);
    for (int i = 0; i <= n * 8; ++i) {
      const double px = x + w * i / (n * 8.0);
      // Eight steps make one full sine wave. The max flattens its negative half, so the edge lies
      // at y + 18 between drips and reaches y + 26 at the lowest point of each.
      drip.push_back({px, y + 18 + 8 * std::max(0.0, std::sin(i * kPi / 4))});
    }
    drip.push_back({x + w, y + 8});
    Path icingPath = draw::RoundRect(x, y, w, 16, 8);
    icingPath.Add(draw::Polygon(drip));
    c.FillOutlined(icingPath, icing, kInk, 1.5);
  };
  tier(20, 110, 190, 78, C(t.main, 8), C(t.main, 11));
  tier(50, 60, 130, 56, C(t.accent, 8), kWhite);
  for (int i = 0; i < 9; ++i) c.Fill(draw::Circle(32 + i * 21, 160, 4), C(i % 2 ? t.third : t.accent, 7));
  for (int i = 0; i < candles; ++i) {
    // Centres the row on x 115, with 24 pixels from candle to candle: three stand at 91, 115 and
    // 139. Six just fill the upper tier, which spans x 50 to 180; more would stand over its edges.
    // With 0 the loop draws nothing.
    const double x = 115 + (i - (candles - 1) / 2.0) * 24;
    c.FillOutlined(draw::RoundRect(x - 5, 24, 10, 38, 3), C(i % 2 ? t.accent : t.third, 9), kInk, 1.5);
    c.Fill(draw::Drop(x, 12, 16), Paint::Radial({x, 16}, 10, C(Ramp::Yellow, 11), C(Ramp::Orange, 7)));
  }
  return c;
}

Canvas Present(Rgb box, Rgb ribbon) {
  Canvas c(120, 120);
  c.FillOutlined(draw::Rect(12, 48, 96, 68), Paint::Linear({12, 0}, draw::Lighter(box, 0.15), {108, 0}, draw::Darker(box, 0.15)), kInk, 2);
  c.FillOutlined(draw::Rect(6, 34, 108, 20), draw::Lighter(box, 0.25), kInk, 2);
  c.FillOutlined(draw::Rect(52, 34, 16, 82), ribbon, kInk, 1.5);
  c.FillOutlined(draw::Ellipse(40, 24, 20, 11, 20), ribbon, kInk, 1.5);
  c.FillOutlined(draw::Ellipse(80, 24, 20, 11, -20), ribbon, kInk, 1.5);
  // The knot comes last to cover the inner ends of both loops and the top of the upright ribbon.
  c.FillOutlined(draw::Circle(60, 30, 8), draw::Darker(ribbon, 0.15), kInk, 1.5);
  return c;
}

Canvas Flower(Ramp ramp, int size) {
  Canvas c(size, size * 2);
  const double cx = size / 2.0, cy = size / 2.0, r = size * 0.45;
  c.Fill(draw::Stroke({{cx, cy}, {cx + 4, size * 1.3}, {cx, size * 2.0 - 2}}, size * 0.07), C(Ramp::Green, 5));
  c.FillOutlined(draw::Ellipse(cx + size * 0.18, size * 1.35, size * 0.2, size * 0.08, -30), C(Ramp::Lime, 6), kInk, 1);
  Path p;
  // Each petal's centre is 0.55 r from the middle and its half length is 0.45 r, so the tips end
  // exactly at r. For size 100, r is 45 and stays inside the half width of 50. All petals share
  // one path, so the gradient runs outwards across the whole bloom.
  for (int k = 0; k < 6; ++k) {
    const double a = k * 60 * kPi / 180;
    p.Add(draw::Ellipse(cx + r * 0.55 * std::cos(a), cy + r * 0.55 * std::sin(a), r * 0.45, r * 0.28, k * 60));
  }
  c.FillOutlined(p, Paint::Radial({cx, cy}, r, C(ramp, 11), C(ramp, 8)), kInk, 1.5);
  c.FillOutlined(draw::Circle(cx, cy, r * 0.28), C(Ramp::Amber, 8), kInk, 1.5);
  return c;
}

Canvas HeartFigure(Ramp ramp, int size) {
  Canvas c(size, size);
  const Path h = draw::Heart(size / 2.0, size / 2.0, size * 0.92);
  c.Fill(h, Paint::Radial({size * 0.35, size * 0.3}, size * 0.8, C(ramp, 10), C(ramp, 6)));
  c.Fill(draw::Outline(h, 2), kInk);
  c.Fill(draw::Ellipse(size * 0.32, size * 0.3, size * 0.08, size * 0.12, -30), kWhite, 0.7);
  return c;
}

Canvas StarFigure(int level, int size, double inner) {
  Canvas c(size, size);
  // inner is a fraction of the outer radius: size 40 and inner 0.5 give radii of 18.8 and 9.4. A
  // smaller value makes sharper points.
  const Path s = draw::Star(size / 2.0, size / 2.0 + 1, size * 0.47, size * 0.47 * inner, 5);
  c.FillOutlined(s, Paint::Radial({size * 0.45, size * 0.4}, size * 0.5, C(Ramp::Yellow, 11), C(Ramp::Yellow, level)), kInk, 1.5);
  return c;
}

Canvas Cloud(int width) {
  Canvas c(width, width / 2);
  const double w = width;
  Path p;
  p.Add(draw::RoundRect(w * 0.08, w * 0.24, w * 0.84, w * 0.22, w * 0.11));
  p.Add(draw::Circle(w * 0.32, w * 0.25, w * 0.17));
  p.Add(draw::Circle(w * 0.58, w * 0.2, w * 0.2));
  p.Add(draw::Circle(w * 0.78, w * 0.3, w * 0.12));
  // The rim is the whole silhouette grown by 2 pixels and painted in blue first. The white cloud
  // then covers its inside, which leaves a single rim around the joined puffs and no lines where
  // they meet.
  c.Fill(draw::Dilate(draw::Rasterize(p, width, width / 2), 2), C(Ramp::Azure, 8));
  c.Fill(p, Paint::Linear({0, 0}, kWhite, {0, w / 2}, C(Ramp::Azure, 11)));
  return c;
}

Canvas Snowman() {
  Canvas c(130, 190);
  const Rgb snow = {250, 252, 255}, shade = C(Ramp::Azure, 10);
  c.FillOutlined(draw::Circle(65, 140, 46), Paint::Radial({50, 125}, 60, snow, shade), kInk, 2);
  c.FillOutlined(draw::Circle(65, 72, 33), Paint::Radial({55, 62}, 45, snow, shade), kInk, 2);
  c.FillOutlined(draw::Rect(40, 8, 50, 34), Rgb{40, 40, 48}, kInk, 1.5);
  c.FillOutlined(draw::Rect(30, 38, 70, 8), Rgb{40, 40, 48}, kInk, 1.5);
  c.Fill(draw::Rect(40, 30, 50, 6), C(Ramp::Red, 6));
  c.Fill(draw::Circle(54, 66, 3.5), kInk);
  c.Fill(draw::Circle(76, 66, 3.5), kInk);
  c.FillOutlined(draw::Polygon({{63, 74}, {63, 82}, {88, 80}}), C(Ramp::Orange, 7), kInk, 1);
  c.Fill(draw::Stroke(draw::Arc(65, 78, 14, 30, 150), 2), kInk);
  c.FillOutlined(draw::RoundRect(36, 98, 58, 12, 6), C(Ramp::Red, 7), kInk, 1.5);
  c.FillOutlined(draw::RoundRect(74, 100, 14, 36, 6), C(Ramp::Red, 7), kInk, 1.5);
  for (int i = 0; i < 3; ++i) c.Fill(draw::Circle(65, 124 + i * 16, 4), kInk);
  return c;
}

Canvas PineTree(int height) {
  const int w = int(height * 0.7);
  Canvas c(w, height);
  c.FillOutlined(draw::Rect(w / 2.0 - 7, height * 0.8, 14, height * 0.2 - 1), Rgb{150, 96, 52}, kInk, 1.5);
  // The tiers are painted from the top down, and each starts above the foot of the one before: the
  // second at 0.26 of the height, while the first ends at 0.38. The lowest is as wide as the
  // canvas and reaches down to 0.82, over the top of the trunk at 0.8.
  for (int k = 0; k < 3; ++k) {
    const double top = height * (0.02 + 0.24 * k), bottom = height * (0.38 + 0.22 * k), half = w * (0.26 + 0.12 * k);
    c.FillOutlined(draw::Polygon({{w / 2.0, top}, {w / 2.0 + half, bottom}, {w / 2.0 - half, bottom}}),
                   Paint::Linear({0, top}, C(Ramp::Emerald, 6), {0, bottom}, C(Ramp::Green, 3)), kInk, 1.5);
    c.Fill(draw::Stroke(draw::Bezier({w / 2.0 - half * 0.8, bottom - 6}, {w / 2.0, bottom + 4}, {w / 2.0, bottom + 4}, {w / 2.0 + half * 0.8, bottom - 6}), 3), kWhite, 0.9);
  }
  return c;
}

Canvas Lettering(const std::string& text, const draw::Font& font, Rgb colour, Rgb outline, int width, int height) {
  Canvas c(width, height);
  // Fitting to width - 16 keeps 8 pixels free on either side, enough for the outline, which grows
  // the letters by 3. The width must therefore be more than 16.
  const double size = draw::FitSize(font, text, width - 16, height * 0.9);
  const double x = (width - font.Measure(text, size)) / 2;
  // Puts the middle of the capitals, not of the whole line, at half the height; descenders hang
  // below that.
  const double baseline = height / 2.0 + font.CapHeight(size) / 2;
  const draw::Coverage cover = font.Render(text, size, x, baseline, width, height);
  // The outline is grown from the same coverage as the letters and painted first, so the two
  // always line up and the letters cover its inside.
  c.Fill(draw::Dilate(cover, 3), outline);
  c.Fill(cover, Paint::Linear({0, baseline - font.CapHeight(size)}, draw::Lighter(colour, 0.3), {0, baseline}, colour));
  return c;
}

Canvas Banner(const std::string& text, const draw::Font& font, const Theme& t, int width, int height) {
  Canvas c(width, height);
  const double h = height, w = width, band = h * 0.62, top = (h - band) / 2;
  // Folded ends behind the band, then the band itself.
  const Rgb dark = C(t.main, 4), mid = C(t.main, 7);
  // The folded ends hang 12 pixels lower than the band. They fit on the canvas if the space under
  // the band, 0.19 of the height, is at least 12, which holds from a height of 64. They run
  // inwards to 0.12 of the width, the band starts at 0.08, and the overlap hides their inner
  // edges.
  c.FillOutlined(draw::Polygon({{0, top + 12}, {w * 0.12, top + 12}, {w * 0.12, top + band + 12}, {0, top + band + 12}, {w * 0.05, top + band / 2 + 12}}), dark, kInk, 1.5);
  c.FillOutlined(draw::Polygon({{w, top + 12}, {w * 0.88, top + 12}, {w * 0.88, top + band + 12}, {w, top + band + 12}, {w * 0.95, top + band / 2 + 12}}), dark, kInk, 1.5);
  c.FillOutlined(draw::Rect(w * 0.08, top, w * 0.84, band), Paint::Linear({0, top}, draw::Lighter(mid, 0.25), {0, top + band}, mid), kInk, 2);
  Canvas words = Lettering(text, font, kWhite, C(t.main, 3), int(w * 0.8), int(band));
  c.Draw(words, int(w * 0.1), int(top));
  return c;
}

Canvas PhotoPlaceholder(int width, int height, const Theme& t) {
  Canvas c(width, height);
  const double w = width, h = height;
  c.Fill(draw::Rect(0, 0, w, h), Paint::Linear({0, 0}, C(Ramp::Sky, 8), {0, h * 0.7}, C(Ramp::Sky, 11)));
  c.Fill(draw::Circle(w * 0.75, h * 0.28, h * 0.12), C(Ramp::Yellow, 10));
  c.Fill(draw::Polygon({{0, h}, {0, h * 0.7}, {w * 0.35, h * 0.42}, {w * 0.6, h * 0.68}, {w * 0.8, h * 0.55}, {w, h * 0.72}, {w, h}}),
         C(Ramp::Green, 6));
  c.Fill(draw::Polygon({{w * 0.26, h * 0.5}, {w * 0.35, h * 0.42}, {w * 0.44, h * 0.5}, {w * 0.35, h * 0.47}}), kWhite);
  // A smiling head and shoulders in the middle: where a portrait goes.
  c.Fill(draw::Ellipse(w * 0.5, h * 1.02, w * 0.26, h * 0.26), C(t.accent, 6));
  c.Fill(draw::Circle(w * 0.5, h * 0.55, h * 0.17), C(Ramp::Skin, 9));
  c.Fill(draw::Circle(w * 0.45, h * 0.52, h * 0.02), kInk);
  c.Fill(draw::Circle(w * 0.55, h * 0.52, h * 0.02), kInk);
  c.Fill(draw::Stroke(draw::Arc(w * 0.5, h * 0.56, h * 0.08, 30, 150), 2), kInk);
  return c;
}

Canvas PhotoFrame(int width, int height, int border, const Theme& t) {
  Canvas c(width, height);
  // The hole is inset by border on all sides, so width and height must both be more than twice the
  // border. Cutting it out keeps those pixels empty, and the picture beneath shows through.
  Path ring = draw::RoundRect(0, 0, width, height, border * 1.2);
  ring.AddHole(draw::RoundRect(border, border, width - 2 * border, height - 2 * border, border * 0.5).contours[0]);
  c.Fill(ring, Paint::Linear({0, 0}, C(t.third, 10), {double(width), double(height)}, C(t.third, 5)));
  c.Fill(draw::Outline(ring, 2), kInk);
  // Little ornaments at the corners.
  const double b = border / 2.0;
  // The stars sit in the middle of the band: with border 20 they are 10 pixels from the edges and
  // have radius 9, so they stay on the frame.
  for (const Pt p : {Pt{b, b}, Pt{width - b, b}, Pt{b, height - b}, Pt{width - b, height - b}})
    c.FillOutlined(draw::Star(p.x, p.y, border * 0.45, border * 0.2, 5), C(Ramp::Yellow, 10), kInk, 1);
  return c;
}

// The face hole's centre in the cut-out.
constexpr double kFaceX = 75, kFaceY = 66;

// In the cut-out's own coordinates, spanning x 47 to 103 and y 32 to 100. Cutout draws the head
// with radius 44 around the same centre, which leaves 16 pixels of fur at the sides and 10 above
// and below.
draw::Path FaceHole() { return draw::Ellipse(kFaceX, kFaceY, 28, 34); }

// The hole bounds only the skin; eyes, cheeks and mouth are placed from kFaceX and kFaceY. Pass a
// hole in the cut-out's coordinates, as FaceHole() returns it, because a shifted one would leave
// the features behind.
void PaintPlaceholderFace(Canvas& c, const Path& hole) {
  const double x = kFaceX, y = kFaceY;
  c.Fill(hole, Paint::Radial({x - 7, y - 10}, 44, C(Ramp::Skin, 10), C(Ramp::Skin, 8)));
  c.Fill(draw::Circle(x - 10, y - 6, 4), kInk);
  c.Fill(draw::Circle(x + 10, y - 6, 4), kInk);
  c.Fill(draw::Circle(x - 16, y + 8, 6), C(Ramp::Pink, 9), 0.7);
  c.Fill(draw::Circle(x + 16, y + 8, 6), C(Ramp::Pink, 9), 0.7);
  c.Fill(draw::Stroke(draw::Arc(x, y + 5, 12, 25, 155), 2.5), kInk);
}

Canvas Cutout(const Theme& t, int pose) {
  Canvas c(kCutoutWidth, kCutoutHeight);
  const Rgb fur = C(t.third, 7);
  // Ears, body, arms, the head with a party hat; the face is a hole in the head.
  c.FillOutlined(draw::Circle(40, 36, 14), fur, kInk, 2);
  c.FillOutlined(draw::Circle(110, 36, 14), fur, kInk, 2);
  c.FillOutlined(draw::Ellipse(75, 156, 46, 42), Paint::Linear({0, 110}, C(t.main, 8), {0, 198}, C(t.main, 5)), kInk, 2);
  c.FillOutlined(draw::Ellipse(75, 162, 24, 26), C(t.main, 10), kInk, 1.5);
  for (int i = 0; i < 3; ++i) c.Fill(draw::Circle(75, 146 + i * 13, 3.5), C(t.accent, 6));
  // The waving hand: raised high, then to the side.
  const Pt hands[3] = {{136, 84}, {140, 104}, {128, 70}};
  // A pose outside 0..2 takes the nearest hand position, so -1 acts as 0 and 7 as 2.
  const Pt shoulder = {110, 136}, hand = hands[std::clamp(pose, 0, 2)];
  // A limb is stroked twice, 16 wide in ink and then 12 wide in fur, which leaves an outline of 2
  // pixels on each side. The paw is added afterwards to cover the end of the limb.
  c.Fill(draw::Stroke({shoulder, hand}, 16), kInk);
  c.Fill(draw::Stroke({shoulder, hand}, 12), fur);
  c.FillOutlined(draw::Circle(hand.x, hand.y, 10), fur, kInk, 2);
  c.Fill(draw::Stroke({{40, 136}, {24, 176}}, 16), kInk);
  c.Fill(draw::Stroke({{40, 136}, {24, 176}}, 12), fur);
  c.FillOutlined(draw::Circle(24, 178, 9), fur, kInk, 2);
  c.FillOutlined(draw::Circle(kFaceX, kFaceY, 44), fur, kInk, 2);
  c.FillOutlined(draw::Polygon({{58, 26}, {92, 26}, {75, 1}}), C(t.accent, 8), kInk, 1.5);
  c.FillOutlined(draw::Circle(75, 4, 5), C(t.third, 10), kInk, 1);
  const Path hole = FaceHole();
  // The rim goes first, so the face painted next covers whatever part of it falls inside the hole.
  c.Fill(draw::Outline(hole, 5), draw::Darker(fur, 0.35));
  PaintPlaceholderFace(c, hole);
  return c;
}

Canvas NotePaper(int width, int height, const Theme& t) {
  Canvas c(width, height);
  const double w = width, h = height;
  // The shadow has the size of the paper but lies 4 pixels further right and 6 lower. It is
  // rasterized first because the blur works on coverage, not on a path.
  c.Fill(draw::Blur(draw::Rasterize(draw::RoundRect(6, 8, w - 8, h - 8, 12), width, height), 3), Rgb{0, 0, 0}, 0.25);
  const Path paper = draw::RoundRect(2, 2, w - 8, h - 8, 12);
  c.Fill(paper, Paint::Linear({0, 0}, Rgb{255, 253, 246}, {0, h}, Rgb{255, 246, 222}));
  // Rules every 24 pixels, ending more than 16 above the bottom: a height of 120 gives them at 30,
  // 54, 78 and 102. They keep 14 pixels from both sides of the paper.
  for (double y = 30; y < h - 16; y += 24) c.Fill(draw::Rect(16, y, w - 36, 1.2), C(t.main, 10), 0.8);
  c.Fill(draw::Outline(paper, 2), C(t.main, 6));
  return c;
}

Canvas RoundButton(const std::string& text, const draw::Font& font, Rgb colour, bool pressed) {
  Canvas c(110, 40);
  const Path body = draw::RoundRect(2, 2, 106, 36, 18);
  // A raised button is light above and dark below; pressing reverses this, so it looks sunken.
  const Rgb top = pressed ? draw::Darker(colour, 0.2) : draw::Lighter(colour, 0.3);
  const Rgb bottom = pressed ? draw::Lighter(colour, 0.1) : draw::Darker(colour, 0.2);
  c.Fill(body, Paint::Linear({0, 2}, top, {0, 38}, bottom));
  c.Fill(draw::Outline(body, 2), kInk);
  Canvas words = Lettering(text, font, kWhite, draw::Darker(colour, 0.5), 96, 30);
  // An offset of 7 and 5 centres the 96 x 30 words on the 110 x 40 button. When pressed, they move
  // one pixel right and down with it.
  c.Draw(words, 7 + (pressed ? 1 : 0), 5 + (pressed ? 1 : 0));
  return c;
}

}  // namespace cards
