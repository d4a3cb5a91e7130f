// The pictures of the sample cards: background scenes of the whole card, and the
// figures laid over them (balloons, cakes, presents, flowers, hearts, frames, banners,
// the cut-out character whose face is a hole). Each painter draws one picture on a
// canvas of its own; transparent pixels are outside the picture's mask. The same
// arguments always give the same pixels.
#pragma once

#include <cstdint>
#include <string>

#include "draw/Draw.h"
#include "draw/Lettering.h"
#include "draw/RackPalette.h"

namespace cards {

// The colours of one card: its main ramp, an accent and a third for details.
struct Theme {
  draw::Ramp main, accent, third;
};
draw::Rgb C(draw::Ramp ramp, int level);

// A small deterministic sequence of numbers for scattering confetti and stars.
class Scatter {
 public:
  explicit Scatter(uint32_t seed) : m_state(seed * 2654435761u + 12345u) {}
  double Next();  // 0 <= value < 1
  double In(double lo, double hi) { return lo + (hi - lo) * Next(); }

 private:
  uint32_t m_state;
};

// ---- backgrounds (640 x 480, opaque) ----
enum class Scene { Sky, Party, Night, Garden, Hearts, Sunset };
draw::Canvas PaintScene(Scene scene, const Theme& theme, uint32_t seed);

// ---- figures ----
// Figures shaded along one colour ramp take the ramp: the shades between its levels
// stay close to colours of the palette.
draw::Canvas Balloon(draw::Ramp ramp);                       // 70 x 150, string below
draw::Canvas Cake(const Theme& theme, int candles);          // 230 x 210
draw::Canvas Present(draw::Rgb box, draw::Rgb ribbon);       // 120 x 120
draw::Canvas Flower(draw::Ramp petals, int size);            // size x (size * 2), stem below
draw::Canvas HeartFigure(draw::Ramp ramp, int size);         // size x size
draw::Canvas StarFigure(int level, int size, double inner);  // yellow, size x size
draw::Canvas Cloud(int width);                               // width x width / 2
draw::Canvas Snowman();                                      // 130 x 190
draw::Canvas PineTree(int height);                           // height * 0.7 x height
// A ribbon banner with lettering on it, width x height.
draw::Canvas Banner(const std::string& text, const draw::Font& font, const Theme& theme, int width,
                    int height);
// Lettering alone, centred in width x height, with a darker outline.
draw::Canvas Lettering(const std::string& text, const draw::Font& font, draw::Rgb colour,
                       draw::Rgb outline, int width, int height);

// ---- the personalizable pictures ----
// What a photo frame holds until someone puts a picture there: a little landscape.
draw::Canvas PhotoPlaceholder(int width, int height, const Theme& theme);
// The frame laid over it: a ring whose inside (inset by border) is empty.
draw::Canvas PhotoFrame(int width, int height, int border, const Theme& theme);
// The cut-out character: a figure whose face is an oval hole at FaceHole(). pose 0..2
// moves the waving arm.
inline constexpr int kCutoutWidth = 150, kCutoutHeight = 200;
draw::Canvas Cutout(const Theme& theme, int pose);
draw::Path FaceHole();
// The placeholder face shown in the hole.
void PaintPlaceholderFace(draw::Canvas& c, const draw::Path& hole);

// A sheet of note paper with a soft shadow, for the message to stand on.
draw::Canvas NotePaper(int width, int height, const Theme& theme);

// ---- buttons ----
draw::Canvas RoundButton(const std::string& text, const draw::Font& font, draw::Rgb colour,
                         bool pressed);  // 110 x 40

}  // namespace cards
