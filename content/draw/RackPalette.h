// The rack palette: the 256 colours of every picture under ART\ and of every category
// picture (the colour table of ART\splash.bmp is where the program takes it from).
//
// Layout:
//     0 -   9  the first ten colours the display keeps for itself (black, the dark
//              primaries, light grey, money green, sky blue)
//    10 -  25  sixteen warm greys, darkest first
//    26 - 241  eighteen hue ramps of twelve colours each, darkest first, in the order
//              of RampHue below (ramp k starts at 26 + 12 * k)
//   242 - 245  four extras: shelf wood, light wood, the balloon cream, the night blue
//   246 - 255  the last ten colours the display keeps (cream, greys, the bright
//              primaries, white)
#pragma once

#include "draw/Draw.h"

namespace draw {

enum class Ramp {
  Red, Coral, Orange, Amber, Yellow, Lime, Green, Emerald, Teal, Sky, Azure, Blue,
  Indigo, Violet, Purple, Magenta, Pink, Skin,
};

inline constexpr int kRampCount = 18;
inline constexpr int kRampLength = 12;
inline constexpr int kFirstGrey = 10;
inline constexpr int kFirstRamp = 26;
inline constexpr int kFirstExtra = 242;

const Palette& RackPalette();

// Colour `level` (0 darkest .. 11 lightest) of a ramp, and a grey (0 .. 15).
Rgb RampColour(Ramp ramp, int level);
Rgb Grey(int level);

}  // namespace draw
