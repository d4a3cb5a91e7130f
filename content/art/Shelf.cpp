// Signs, marquee and bins of the shelf.
#include "art/Shelf.h"

#include <cmath>
#include <algorithm>
#include <vector>

#include "art/ArtStyle.h"

namespace art {
namespace {

using draw::Canvas;
using draw::Paint;
using draw::Pt;
using draw::Rgb;

// The wall behind the signs: pale with soft vertical stripes.
void DrawWall(Canvas& c) {
  // Each stripe fills the right half of a 10-pixel step, so a cell 100 wide ends on a full stripe
  // and the pattern runs on into the next cell.
  for (int x = 0; x < c.Width(); x += 10) c.Fill(draw::Rect(x + 5, 0, 5, c.Height()), RampColour(Ramp::Amber, 11), 0.7);
}

// Points every `step` pixels round a rounded rectangle.
std::vector<Pt> AroundRoundRect(double x, double y, double w, double h, double r, double step) {
  const draw::Path p = draw::RoundRect(x, y, w, h, r);
  const draw::Contour& c = p.contours.front();
  std::vector<Pt> out;
  // Distance from the start of the current edge to the next point. It carries over so that the
  // spacing runs on round the corners, whose edges may be shorter than a step.
  double carry = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    // The modulo joins the last corner to the first, so the closing edge gets points too.
    const Pt a = c[i], b = c[(i + 1) % c.size()];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    double t = carry;
    // The step must be above zero or this loop would not end. An edge of length 0 is never
    // entered, so nothing is divided by zero.
    while (t < len) {
      out.push_back({a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len});
      t += step;
    }
    // With a step of 8.2 an edge of length 5 gets a point at 0 and leaves 3.2; a following edge of
    // length 2 gets none and leaves 1.2.
    carry = t - len;
  }
  return out;
}

}  // namespace

Canvas DrawSign(const std::string& title, Rgb colour, const draw::Font& font) {
  Canvas c(kCellWidth, kSignHeight, Wall());
  DrawWall(c);
  const double bx = 8, by = 6, bw = 84, bh = 25;
  // The board hangs from two pegs on the wall.
  c.Fill(draw::RoundRect(bx + 2, by + 2, bw, bh, 6), draw::Darker(Wall(), 0.25));
  c.FillOutlined(draw::RoundRect(bx, by, bw, bh, 6),
                 Paint::Linear({0, by}, draw::Lighter(colour, 0.25), {0, by + bh}, draw::Darker(colour, 0.2)), Ink(), 1.6);
  c.Fill(draw::RoundRect(bx + 3, by + 2, bw - 6, 5, 2.5), draw::Lighter(colour, 0.45), 0.7);
  for (double px : {bx + 5.0, bx + bw - 5.0}) c.FillOutlined(draw::Circle(px, by + bh / 2, 1.6), LightWood(), Ink(), 0.8);

  // One line when it fits at a good size, else two lines split at the best space.
  const double room = bw - 16;
  // The room is 68 pixels: the 84 of the board less 8 at each end.
  const double one = draw::FitSize(font, title, room, 16);
  std::string first = title, second;
  double size = one;
  // A split is tried below 12.5 but must beat the size of the single line. As the halves are asked
  // for at no more than 11.5, a title that fits at 12 stays on one line.
  if (one < 12.5) {
    for (size_t sp = title.find(' '); sp != std::string::npos; sp = title.find(' ', sp + 1)) {
      // The space itself belongs to neither half. "Love & Friends" is passed over at its first
      // space, where the rest starts with "&", and is tried as "Love &" and "Friends".
      const std::string a = title.substr(0, sp), b = title.substr(sp + 1);
      // A joining word ("&") ends the first line rather than starting the second.
      if (b[0] == '&') continue;
      // Both lines share one size, so the longer half decides it.
      const double s = std::min(draw::FitSize(font, a, room, 11.5), draw::FitSize(font, b, room, 11.5));
      // Strictly larger, so of equal splits the first one stays.
      if (s > size) size = s, first = a, second = b;
    }
  }
  const double cx = bx + bw / 2;
  const Paint ink = White();
  if (second.empty()) {
    // Lettering is placed by its baseline, so half the cap height is added to the board's middle:
    // with caps of 10 that is 18.5 + 5 = 23.5.
    const double base = by + bh / 2 + font.CapHeight(size) / 2;
    LetterCentred(c, font, first, size, cx, base, ink, Ink(), 1);
  } else {
    const double cap = font.CapHeight(size);
    const double gap = 2;
    // Two cap heights and the gap are centred as one block. Caps of 8 make it 18 high, its top at
    // 9.5 and the baselines at 17.5 and 28, above the board's lower edge at 31.
    const double top = by + (bh - (2 * cap + gap)) / 2;
    LetterCentred(c, font, first, size, cx, top + cap, ink, Ink(), 1);
    LetterCentred(c, font, second, size, cx, top + 2 * cap + gap + 0.5, ink, Ink(), 1);
  }
  return c;
}

Canvas DrawMarquee(int phase) {
  // No ground colour is given here, unlike the sign and the bin: the middle has to stay clear for
  // the sign underneath.
  Canvas c(kCellWidth, kSignHeight);
  const draw::Path outer = draw::RoundRect(1.5, 1.5, 97, 34, 8);
  draw::Path ring = outer;
  ring.AddHole(draw::RoundRect(4.5, 4.5, 91, 28, 5.5).contours.front());
  c.FillOutlined(ring, Paint::Linear({0, 0}, RampColour(Ramp::Amber, 8), {0, 37}, RampColour(Ramp::Amber, 5)), Ink(), 1.0);
  // This path runs along the middle of the ring, which is 3 wide from 1.5 to 4.5. The lit bulbs,
  // 2.9 in radius, stand out over both of its edges but start at 0.1, still inside the cell.
  const std::vector<Pt> bulbs = AroundRoundRect(3, 3, 94, 31, 6.5, 8.2);
  for (size_t i = 0; i < bulbs.size(); ++i) {
    // Just the parity of the phase counts: 0 lights the even bulbs and 1 the odd ones, so the two
    // pictures complement each other.
    const bool lit = (i + size_t(phase)) % 2 == 0;
    const Pt b = bulbs[i];
    if (lit) {
      c.FillOutlined(draw::Circle(b.x, b.y, 2.9),
                     Paint::Radial({b.x - 0.8, b.y - 0.8}, 3.2, White(), RampColour(Ramp::Yellow, 8)), RampColour(Ramp::Orange, 3), 0.9);
    } else {
      c.FillOutlined(draw::Circle(b.x, b.y, 2.4), RampColour(Ramp::Orange, 4), RampColour(Ramp::Orange, 1), 0.9);
    }
  }
  return c;
}

// The index must be 0 to 4, as the colour tables are read with it directly; the default motif
// below is therefore bin 4's.
Canvas DrawBin(int index) {
  Canvas c(kCellWidth, kBinHeight, RampColour(Ramp::Skin, 3));
  const double floorY = 88;
  // Inside of the cubby: darker at the back and at the top, under the board.
  c.Fill(draw::Rect(0, 7, 100, floorY - 7), Paint::Linear({0, 7}, RampColour(Ramp::Skin, 1), {0, floorY}, RampColour(Ramp::Skin, 4)));
  // What stands in the bin: greeting cards peeping out of a box of the bin's colour.
  static constexpr Ramp kBox[5] = {Ramp::Red, Ramp::Sky, Ramp::Green, Ramp::Violet, Ramp::Orange};
  static constexpr Ramp kCards[5][3] = {{Ramp::Yellow, Ramp::Pink, Ramp::Sky},
                                        {Ramp::Pink, Ramp::Yellow, Ramp::Green},
                                        {Ramp::Sky, Ramp::Orange, Ramp::Pink},
                                        {Ramp::Yellow, Ramp::Teal, Ramp::Red},
                                        {Ramp::Green, Ramp::Pink, Ramp::Yellow}};
  // The box is 6 narrower on the outer side of the end bins, to make way for the wider post there.
  const double boxL = index == 0 ? 16 : 10, boxR = index == 4 ? 84 : 90;
  const double boxTop = 52;
  for (int k = 0; k < 3; ++k) {
    // In bin 1 the box runs from 10 to 90 and the cards stand at 28, 50 and 72. Their tilts are
    // -11, -2 and 7; the index shifts them by 2 degrees a bin, and bin 2 is symmetric.
    const double cx = boxL + (boxR - boxL) * (0.25 + 0.25 * k) + (k - 1) * 2;
    const double tilt = (k - 1) * 9.0 + index * 2 - 4;
    DrawCard(c, cx, boxTop - 4 + (k % 2) * 5, 22, 30, tilt, RampColour(kCards[index][k], 8), index + k);
  }
  const Rgb box = RampColour(kBox[index], 6);
  // Drawn over the cards, so their lower parts vanish into the box. It ends 1 pixel below the
  // floor line, where the floor board covers its bottom edge later.
  c.FillOutlined(draw::RoundRect(boxL, boxTop, boxR - boxL, floorY - boxTop + 1, 4),
                 Paint::Linear({0, boxTop}, draw::Lighter(box, 0.2), {0, floorY}, draw::Darker(box, 0.2)), Ink(), 1.5);
  c.Fill(draw::Rect(boxL + 3, boxTop + 4, boxR - boxL - 6, 3), draw::Lighter(box, 0.45), 0.8);
  // A motif on the front of each box.
  const double mx = (boxL + boxR) / 2, my = boxTop + 20;
  switch (index) {
    case 0: c.FillOutlined(draw::Heart(mx, my, 16), RampColour(Ramp::Pink, 9), Ink(), 1.2); break;
    case 1: c.FillOutlined(draw::Star(mx, my, 10, 4.5, 5), RampColour(Ramp::Yellow, 8), Ink(), 1.2); break;
    case 2: DrawFlower(c, mx, my, 10, RampColour(Ramp::Pink, 8), RampColour(Ramp::Yellow, 7)); break;
    case 3:
      for (int k = -1; k <= 1; ++k) c.FillOutlined(draw::Circle(mx + k * 12, my, 4), RampColour(Ramp::Yellow, 9 - (k + 1)), Ink(), 1.0);
      break;
    default: c.FillOutlined(draw::Star(mx, my, 10, 5, 6, -90), RampColour(Ramp::Sky, 9), Ink(), 1.2); break;
  }
  // The shelf board above, the floor board below, and the posts at the cell's sides.
  c.FillOutlined(draw::Rect(-2, -1, 104, 8), Paint::Linear({0, 0}, LightWood(), {0, 7}, Wood()), Ink(), 1.2);
  c.FillOutlined(draw::Rect(-2, floorY, 104, 17), Paint::Linear({0, floorY}, LightWood(), {0, 103}, draw::Darker(Wood(), 0.2)), Ink(), 1.2);
  c.Fill(draw::Rect(0, floorY + 1.5, 100, 1.5), draw::Lighter(LightWood(), 0.4));
  // Posts between bins are made of two halves of 4, one from each cell; the shelf's outer ends
  // have no neighbour and get 9.
  const double left = index == 0 ? 9 : 4, right = index == 4 ? 9 : 4;
  c.FillOutlined(draw::Rect(-2, 5, left + 2, floorY - 3), Paint::Linear({0, 0}, LightWood(), {left, 0}, Wood()), Ink(), 1.2);
  c.FillOutlined(draw::Rect(100 - right, 5, right + 2, floorY - 3), Paint::Linear({100 - right, 0}, LightWood(), {100, 0}, Wood()), Ink(), 1.2);
  return c;
}

}  // namespace art
