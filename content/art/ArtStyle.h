// The look shared by the artwork: named colours of the rack palette, the line colour
// of the cartoon outlines, and the font files of the lettering.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "draw/Draw.h"
#include "draw/Lettering.h"
#include "draw/RackPalette.h"

namespace art {

using draw::Ramp;
using draw::RampColour;

// Outlines of every figure: a dark ink blue.
inline draw::Rgb Ink() { return RampColour(Ramp::Indigo, 0); }
inline draw::Rgb White() { return draw::RackPalette()[255]; }
// The face of dialogs and buttons (the balloon and picture boxes sit on it).
inline draw::Rgb ButtonFace() { return draw::RackPalette()[7]; }
inline draw::Rgb Wood() { return draw::RackPalette()[draw::kFirstExtra]; }
inline draw::Rgb LightWood() { return draw::RackPalette()[draw::kFirstExtra + 1]; }
inline draw::Rgb Cream() { return draw::RackPalette()[draw::kFirstExtra + 2]; }
inline draw::Rgb Night() { return draw::RackPalette()[draw::kFirstExtra + 3]; }
// The wall behind the shelf.
inline draw::Rgb Wall() { return RampColour(Ramp::Amber, 10); }

// Font files, first choice first; the last is in every installation.
inline const std::vector<std::string>& SignFontFiles() {
  static const std::vector<std::string> files = {
      "/usr/share/fonts/truetype/lato/Lato-Black.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
  return files;
}
inline const std::vector<std::string>& TitleFontFiles() {
  static const std::vector<std::string> files = {
      "/usr/share/fonts/opentype/lobster/lobster.otf",
      "/usr/share/fonts/truetype/lato/Lato-Black.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
  return files;
}

// Text with a dark outline (the lettering of signs and pictures): fill paint inside,
// an outline of `outline` pixels around it.
void Letter(draw::Canvas& c, const draw::Font& font, const std::string& text, double size,
            double x, double baseline, const draw::Paint& fill, draw::Rgb line, int outline);
// The same centred on cx.
void LetterCentred(draw::Canvas& c, const draw::Font& font, const std::string& text,
                   double size, double cx, double baseline, const draw::Paint& fill,
                   draw::Rgb line, int outline);

// A deterministic sequence of numbers for scattered ornaments (confetti, stars).
class Scatter {
 public:
  explicit Scatter(uint32_t seed) : m_state(seed * 2654435761u + 1) {}
  // 0 <= value < 1
  double Next() {
    m_state = m_state * 1664525u + 1013904223u;
    return (m_state >> 8) / double(1u << 24);
  }
  double Between(double lo, double hi) { return lo + (hi - lo) * Next(); }

 private:
  uint32_t m_state;
};

// Ornaments in the artwork's style.
void DrawBalloon(draw::Canvas& c, double cx, double cy, double r, draw::Rgb colour, double stringLength);
void DrawFlower(draw::Canvas& c, double cx, double cy, double r, draw::Rgb petals, draw::Rgb heart);
void DrawSparkle(draw::Canvas& c, double cx, double cy, double r, draw::Rgb colour);
void DrawConfetti(draw::Canvas& c, double x, double y, double w, double h, int count, uint32_t seed);
// A small greeting card standing or lying, for the pictures: w x h at (x, y), turned.
void DrawCard(draw::Canvas& c, double cx, double cy, double w, double h, double degrees,
              draw::Rgb colour, int motif);

}  // namespace art
