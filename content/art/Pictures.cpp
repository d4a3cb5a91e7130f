// The splash, balloon, about, warning, shadow and pattern pictures.
#include "art/Pictures.h"

#include <cmath>

#include "art/ArtStyle.h"
#include "art/Tobbo.h"

namespace art {
namespace {

using draw::Canvas;
using draw::Paint;
using draw::Pt;
using draw::Rgb;

// Tobbo drawn smaller or larger onto a picture: his frame is drawn on its own canvas
// and laid over the picture with nearest-pixel scaling.
void PlaceFigure(Canvas& dst, const Canvas& src, double x, double y, double scale) {
  // The size is cut down to whole pixels: a 120-pixel frame at scale 0.8 becomes 96, at 1.9 it
  // becomes 228.
  const int w = int(src.Width() * scale), h = int(src.Height() * scale);
  Canvas scaled(w, h);
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      // Box filter over the source pixels this pixel covers.
      const double sx0 = px / scale, sx1 = (px + 1) / scale, sy0 = py / scale, sy1 = (py + 1) / scale;
      // Colours are summed weighted by alpha, so clear pixels beside the outline add nothing to
      // the colour and leave no fringe; n counts the clear ones too, for the opacity.
      double r = 0, g = 0, b = 0, a = 0, n = 0;
      // A source pixel that is touched at all counts in full. At scale 0.8, target pixel 1 covers
      // 1.25 to 2.5 and so averages source pixels 1 and 2. The second test stops rounding up from
      // reading past the frame.
      for (int sy = int(sy0); sy < int(std::ceil(sy1)) && sy < src.Height(); ++sy) {
        for (int sx = int(sx0); sx < int(std::ceil(sx1)) && sx < src.Width(); ++sx) {
          const double al = src.AlphaAt(sx, sy);
          const Rgb c = src.ColourAt(sx, sy);
          r += c.r * al, g += c.g * al, b += c.b * al, a += al, n += 1;
        }
      }
      // Nothing but clear pixels here: the target stays clear, and the division by a below is kept
      // from zero.
      if (a <= 0) continue;
      // Dividing by a undoes the weighting, and a / n is the mean alpha. One opaque and one clear
      // pixel give the opaque one's colour at half strength.
      scaled.Fill(draw::Rect(px, py, 1, 1), Rgb{uint8_t(r / a), uint8_t(g / a), uint8_t(b / a)}, a / n);
    }
  }
  dst.Draw(scaled, int(x), int(y));
}

Canvas Figure(TobboPose pose, int w = 120, int h = 120) {
  Canvas c(w, h);
  DrawTobbo(c, pose);
  return c;
}

// Hands are offsets from the shoulder with y growing downwards, so arm 1 reaches 30 up and arm 0
// hangs. Callers take this pose and then overwrite the look or an arm.
TobboPose Waving() {
  TobboPose p;
  p.arms[1] = {{12, -30}, 3};
  p.arms[0] = {{-6, 22}, 2};
  p.mouth = Mouth::Grin;
  p.lookX = -0.3;
  return p;
}

}  // namespace

Canvas DrawSplash(const draw::Font& title, const draw::Font& text) {
  Canvas c(640, 480);
  c.Fill(draw::Rect(0, 0, 640, 480),
         Paint::Linear({0, 0}, {0, 480}, {{0, RampColour(Ramp::Sky, 9)}, {0.6, RampColour(Ramp::Sky, 11)}, {1, RampColour(Ramp::Amber, 11)}}));
  // Soft sun rays from behind the title.
  for (int i = 0; i < 16; ++i) {
    // Sixteen rays 22.5 degrees apart close the circle. Each is 0.2 radians wide, about 11.5
    // degrees, so rays and gaps are nearly equal. A length of 700 carries them past the farthest
    // corner, some 460 away.
    const double a0 = (i * 22.5) * 3.14159265 / 180, a1 = a0 + 0.2;
    c.Fill(draw::Polygon({{320, 150}, {320 + 700 * std::cos(a0), 150 + 700 * std::sin(a0)}, {320 + 700 * std::cos(a1), 150 + 700 * std::sin(a1)}}),
           White(), 0.18);
  }
  // Hills.
  c.FillOutlined(draw::Ellipse(120, 520, 300, 150), Paint::Linear({0, 370}, RampColour(Ramp::Lime, 8), {0, 480}, RampColour(Ramp::Green, 6)), Ink(), 2);
  c.FillOutlined(draw::Ellipse(540, 540, 320, 160), Paint::Linear({0, 380}, RampColour(Ramp::Green, 8), {0, 480}, RampColour(Ramp::Green, 5)), Ink(), 2);
  Scatter s(11);
  for (int i = 0; i < 14; ++i) {
    static constexpr Ramp kPetals[] = {Ramp::Pink, Ramp::Yellow, Ramp::Red, Ramp::Violet, Ramp::Sky};
    // Flowers right of 300 lie between 420 and 470 down, those on the left 10 lower.
    const double x = s.Between(10, 630), y = 440 + s.Between(-20, 30) + (x > 300 ? 0 : 10);
    DrawFlower(c, x, y, s.Between(7, 11), RampColour(kPetals[i % 5], 8), RampColour(Ramp::Yellow, 6));
  }
  // Balloons on both sides.
  DrawBalloon(c, 70, 120, 30, RampColour(Ramp::Red, 6), 120);
  DrawBalloon(c, 128, 80, 24, RampColour(Ramp::Yellow, 7), 140);
  DrawBalloon(c, 40, 230, 22, RampColour(Ramp::Sky, 6), 90);
  DrawBalloon(c, 574, 110, 30, RampColour(Ramp::Violet, 6), 120);
  DrawBalloon(c, 520, 70, 22, RampColour(Ramp::Green, 7), 130);
  DrawBalloon(c, 604, 230, 24, RampColour(Ramp::Pink, 7), 90);
  DrawConfetti(c, 150, 20, 340, 60, 40, 3);
  // The name, large, with a soft shadow.
  const std::string name = "Mirabel";
  const double size = 118;
  const double tx = 320 - title.Measure(name, size) / 2;
  // The shadow is the name rendered again 6 right of and 6 below the lettering at (tx, 190). It is
  // grown by 4, the width handed to Letter for the outline, before it is blurred, so it still
  // shows round the outlined letters.
  const draw::Coverage shade = draw::Blur(draw::Dilate(title.Render(name, size, tx + 6, 196, 640, 480), 4), 3);
  c.Fill(shade, RampColour(Ramp::Indigo, 2), 0.35);
  Letter(c, title, name, size, tx, 190,
         Paint::Linear({0, 100}, {0, 200}, {{0, RampColour(Ramp::Yellow, 8)}, {0.5, RampColour(Ramp::Orange, 6)}, {1, RampColour(Ramp::Red, 5)}}),
         Ink(), 4);
  LetterCentred(c, text, "Greeting cards with a personal touch", 26, 320, 240, RampColour(Ramp::Indigo, 2), White(), 2);
  // Cards fanned out in front, Tobbo waving beside them.
  static constexpr Ramp kCards[] = {Ramp::Pink, Ramp::Sky, Ramp::Yellow, Ramp::Green, Ramp::Violet};
  for (int i = 0; i < 5; ++i) {
    // With i - 2 running from -2 to 2 the fan is symmetric: x goes 250 to 394, tilt -24 to 24
    // degrees, and y is 334, 342, 350, 342, 334, so the middle card stands lowest.
    DrawCard(c, 250 + i * 36, 350 - std::abs(i - 2) * 8, 62, 82, (i - 2) * 12.0, RampColour(kCards[i], 8), i);
  }
  PlaceFigure(c, Figure(Waving()), 418, 250, 1.9);
  // Lettered last, since Tobbo's frame reaches down to 478 and would otherwise cover the line.
  LetterCentred(c, text, "Pick a category below to begin", 20, 320, 468, White(), RampColour(Ramp::Green, 2), 2);
  return c;
}

Canvas DrawBalloonPicture() {
  Canvas c(206, 128, ButtonFace());
  // The bubble, with its tail pointing at Tobbo.
  draw::Path bubble = draw::RoundRect(72, 1, 131, 125, 16);
  // The corners at x 78 and 84 lie inside the bubble, whose left edge is at 72, so the tail
  // overlaps it and both share one path for shadow and fill. The tip is at (56, 100).
  bubble.Add(draw::Polygon({{78, 80}, {56, 100}, {84, 96}}));
  c.Fill(bubble.Transformed(2, 2), draw::Grey(9));
  c.FillOutlined(bubble, Cream(), Ink(), 2);
  TobboPose p = Waving();
  // These replace what Waving() set: he looks right towards the bubble, and his hand is 22 above
  // the shoulder instead of 30.
  p.lookX = 1;
  p.arms[1] = {{14, -22}, 3};
  // The scaled frame spans x from -8 to 88 and so overlaps the bubble; it is the clear pixels
  // PlaceFigure leaves out that keep the bubble visible there.
  PlaceFigure(c, Figure(p), -8, 30, 0.8);
  return c;
}

Canvas DrawAbout(const draw::Font& title, const draw::Font& text) {
  Canvas c(400, 250);
  c.Fill(draw::Rect(0, 0, 400, 250), Paint::Linear({0, 0}, RampColour(Ramp::Sky, 10), {0, 250}, Cream()));
  DrawConfetti(c, 10, 8, 380, 40, 26, 5);
  DrawBalloon(c, 352, 80, 22, RampColour(Ramp::Red, 6), 70);
  DrawBalloon(c, 318, 60, 16, RampColour(Ramp::Yellow, 7), 80);
  LetterCentred(c, title, "Mirabel", 64, 175, 92,
                Paint::Linear({0, 40}, RampColour(Ramp::Orange, 7), {0, 95}, RampColour(Ramp::Red, 5)), Ink(), 3);
  LetterCentred(c, text, "Greeting cards with a personal touch", 15, 175, 122, RampColour(Ramp::Indigo, 2), White(), 0);
  LetterCentred(c, text, "Version 1.0", 13, 175, 150, draw::Grey(3), White(), 0);
  LetterCentred(c, text, "Pictures, words and movies", 13, 175, 180, draw::Grey(3), White(), 0);
  LetterCentred(c, text, "on cards that play by themselves", 13, 175, 198, draw::Grey(3), White(), 0);
  TobboPose p = Waving();
  p.lookX = -1;
  PlaceFigure(c, Figure(p), 290, 112, 1.1);
  // The hole leaves a border 4 wide. It is drawn last because Tobbo's frame, 132 wide from x 290,
  // runs under it.
  c.FillOutlined(draw::Rect(0, 0, 400, 250).AddHole(draw::Rect(4, 4, 392, 242).contours.front()), RampColour(Ramp::Azure, 5), Ink(), 1);
  return c;
}

Canvas DrawNothingToEdit(const draw::Font& text) {
  Canvas c(360, 150, Cream());
  c.FillOutlined(draw::Rect(0, 0, 360, 150).AddHole(draw::Rect(3, 3, 354, 144).contours.front()), RampColour(Ramp::Amber, 6), Ink(), 1);
  TobboPose p;
  p.arms[0] = {{-18, -4}, -4};
  p.arms[1] = {{18, -4}, 4};
  p.mouth = Mouth::Oh;
  p.lookY = -0.3;
  PlaceFigure(c, Figure(p), 6, 16, 1.0);
  LetterCentred(c, text, "Oops!", 28, 236, 50, RampColour(Ramp::Red, 5), White(), 0);
  LetterCentred(c, text, "This card has nothing", 17, 236, 84, RampColour(Ramp::Indigo, 2), White(), 0);
  LetterCentred(c, text, "to personalize.", 17, 236, 106, RampColour(Ramp::Indigo, 2), White(), 0);
  LetterCentred(c, text, "Please pick another one.", 14, 236, 130, draw::Grey(4), White(), 0);
  return c;
}

Canvas DrawShadowCell(Rgb shadow) {
  Canvas c(152, 122, White());
  // The shadow begins at 21, inside the card's edge at 16, and ends at (142, 112), beyond the
  // card's (136, 106), so it shows on the right and below.
  draw::Coverage cov = draw::Rasterize(draw::RoundRect(21, 21, 121, 91, 4), 152, 122);
  c.Fill(draw::Blur(cov, 2), shadow);
  // The card goes on after the blur and wipes out the shadow beneath it; drawn earlier, it would
  // be darkened.
  c.Fill(draw::Rect(16, 16, 120, 90), White());
  return c;
}

Canvas DrawPatternTile(Rgb colour, int motif) {
  Canvas c(32, 32, draw::Lighter(colour, 0.82));
  const Rgb m = draw::Lighter(colour, 0.62);
  // The motifs and the dots further down share a grid of 16 pixels: 24 + 16 is 8 in the next tile,
  // so the pattern carries on across the seams.
  for (const Pt p : {Pt{8, 8}, Pt{24, 24}}) {
    // Larger numbers wrap, so 5 draws the star of 1. Remainder 3 gets the four-pointed star, and
    // so does a negative remainder such as -1.
    switch (motif % 4) {
      case 0: c.Fill(draw::Heart(p.x, p.y, 9), m); break;
      case 1: c.Fill(draw::Star(p.x, p.y, 5.5, 2.4, 5), m); break;
      case 2: c.Fill(draw::Circle(p.x, p.y, 3.5), m); break;
      default: c.Fill(draw::Star(p.x, p.y, 5, 1.8, 4), m); break;
    }
  }
  c.Fill(draw::Circle(24, 8, 1.5), m);
  c.Fill(draw::Circle(8, 24, 1.5), m);
  return c;
}

}  // namespace art
