// The pictures of the category strip: a sign (100 x 37), the marquee that blinks round
// the selected sign (two phases, masked), and the five bins of the shelf (100 x 103)
// on whose floor board the guide stands.
#pragma once

#include <string>

#include "draw/Draw.h"
#include "draw/Lettering.h"

namespace art {

inline constexpr int kCellWidth = 100;
inline constexpr int kSignHeight = 37;
inline constexpr int kBinHeight = 103;

// The sign of a category: its title lettered on a board of its colour.
draw::Canvas DrawSign(const std::string& title, draw::Rgb colour, const draw::Font& font);
// Phase 0 or 1: the bulbs that are lit change places.
draw::Canvas DrawMarquee(int phase);
// Bin 0 ends the shelf on the left, bin 4 on the right, bins 1 to 3 stand between.
draw::Canvas DrawBin(int index);

}  // namespace art
