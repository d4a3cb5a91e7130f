// Lettering with outlines and the ornaments of the artwork.
#include "art/ArtStyle.h"

#include <cmath>

namespace art {

using draw::Canvas;
using draw::Paint;
using draw::Pt;
using draw::Rgb;

// Draws outlined lettering and small ornaments straight onto a canvas, later fills covering
// earlier ones, so the order of the calls decides what lies in front. Letter() renders the text
// once, paints a widened copy of its coverage in the line colour, then the text itself on top; an
// outline of 0 skips the first step. The ornaments work alike, with sizes mostly given as
// fractions of a radius so that they scale as a whole. Confetti takes its random values from a
// Scatter seeded by the caller, so equal arguments give equal pictures.
void Letter(Canvas& c, const draw::Font& font, const std::string& text, double size, double x,
            double baseline, const Paint& fill, Rgb line, int outline) {
  const draw::Coverage cov = font.Render(text, size, x, baseline, c.Width(), c.Height());
  if (outline > 0) c.Fill(draw::Dilate(cov, outline), line);
  c.Fill(cov, fill);
}

void LetterCentred(Canvas& c, const draw::Font& font, const std::string& text, double size,
                   double cx, double baseline, const Paint& fill, Rgb line, int outline) {
  // Half the measured width is taken off cx: text 120 wide centred on 200 starts at 140. Measure()
  // must get the same font and size as the drawing.
  Letter(c, font, text, size, cx - font.Measure(text, size) / 2, baseline, fill, line, outline);
}

void DrawBalloon(Canvas& c, double cx, double cy, double r, Rgb colour, double stringLength) {
  // The body is taller than wide: a radius of 50 gives a half height of 59. String and knot hang
  // from that lower edge.
  const double ry = r * 1.18;
  const std::vector<Pt> string = draw::Bezier({cx, cy + ry + 3}, {cx - r * 0.5, cy + ry + stringLength * 0.35},
                                              {cx + r * 0.5, cy + ry + stringLength * 0.65},
                                              {cx, cy + ry + stringLength});
  c.Fill(draw::Stroke(string, 1.2), Ink());
  const draw::Path knot = draw::Polygon({{cx, cy + ry - 1}, {cx + 4, cy + ry + 4}, {cx - 4, cy + ry + 4}});
  c.FillOutlined(knot, colour, Ink(), 1.5);
  // Drawn after string and knot, so the body covers the tip of the knot, which reaches one pixel
  // into it.
  c.FillOutlined(draw::Ellipse(cx, cy, r, ry),
                 Paint::Radial({cx - r * 0.35, cy - r * 0.4}, r * 1.6,
                               {{0, draw::Lighter(colour, 0.45)}, {0.45, colour}, {1, draw::Darker(colour, 0.35)}}),
                 Ink(), 1.8);
  c.Fill(draw::Ellipse(cx - r * 0.38, cy - r * 0.45, r * 0.18, r * 0.3, 30), White(), 0.85);
}

void DrawFlower(Canvas& c, double cx, double cy, double r, Rgb petals, Rgb heart) {
  // The six petals are gathered in one path and filled together, so one gradient spreads from the
  // flower's centre over all of them. A petal reaches out to 0.55 r + 0.45 r = r.
  draw::Path p;
  for (int i = 0; i < 6; ++i) {
    const double a = i * 60.0 * 3.14159265 / 180;
    p.Add(draw::Ellipse(cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.45, r * 0.3, i * 60.0));
  }
  c.FillOutlined(p, Paint::Radial({cx, cy}, r, draw::Lighter(petals, 0.5), petals), Ink(), 1.3);
  c.FillOutlined(draw::Circle(cx, cy, r * 0.3), heart, Ink(), 1.2);
}

void DrawSparkle(Canvas& c, double cx, double cy, double r, Rgb colour) {
  c.FillOutlined(draw::Star(cx, cy, r, r * 0.32, 4, -90), colour, draw::Darker(colour, 0.4), 1.0);
}

void DrawConfetti(Canvas& c, double x, double y, double w, double h, int count, uint32_t seed) {
  static constexpr Ramp kColours[] = {Ramp::Red, Ramp::Yellow, Ramp::Sky, Ramp::Green, Ramp::Pink, Ramp::Violet, Ramp::Orange};
  Scatter s(seed);
  for (int i = 0; i < count; ++i) {
    const double px = s.Between(x, x + w), py = s.Between(y, y + h);
    const Rgb col = RampColour(kColours[i % 7], 6);
    // Whatever its shape, a piece takes exactly three numbers from the sequence: x, y and one for
    // its turn or size. Drawing an extra number in one case would shift all the pieces after it.
    // Seven colours and three shapes repeat together after 21 pieces.
    switch (i % 3) {
      case 0:
        c.Fill(draw::Rect(-3, -1.5, 6, 3).Transformed(px, py, 1, s.Between(0, 180)), col);
        break;
      case 1:
        c.Fill(draw::Circle(px, py, s.Between(1.5, 2.5)), col);
        break;
      default:
        c.Fill(draw::Star(px, py, 3.5, 1.5, 5, s.Between(0, 72)), col);
        break;
    }
  }
}

void DrawCard(Canvas& c, double cx, double cy, double w, double h, double degrees, Rgb colour, int motif) {
  // Body and motif are both built around the origin and then turned and moved by the same values,
  // which keeps the motif centred and aligned on a tilted card. The gradient's end points are not
  // turned.
  const draw::Path body = draw::RoundRect(-w / 2, -h / 2, w, h, 2).Transformed(cx, cy, 1, degrees);
  c.FillOutlined(body, Paint::Linear({cx - w / 2, cy - h / 2}, draw::Lighter(colour, 0.55), {cx + w / 2, cy + h / 2}, colour),
                 Ink(), 1.4);
  // The shorter side sets the motif's size: a 40 x 60 card gives s = 20 and a star with an outer
  // radius of 11.
  const double s = std::min(w, h) * 0.5;
  draw::Path m;
  Rgb mc = White();
  switch (motif % 4) {
    case 0: m = draw::Heart(0, 0, s); mc = RampColour(Ramp::Red, 6); break;
    case 1: m = draw::Star(0, 0, s * 0.55, s * 0.25, 5); mc = RampColour(Ramp::Yellow, 7); break;
    case 2: m = draw::Circle(0, 0, s * 0.38); mc = RampColour(Ramp::Sky, 6); break;
    default: m = draw::Drop(0, 0, s * 0.9); mc = RampColour(Ramp::Green, 6); break;
  }
  c.FillOutlined(m.Transformed(cx, cy, 1, degrees), mc, Ink(), 1.0);
}

}  // namespace art
