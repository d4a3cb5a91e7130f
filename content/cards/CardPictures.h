// From drawn pictures to card pictures: a canvas brought into the card palette becomes
// an 8-bit CDib placed on the card and a scan mask of its opaque pixels; the card's
// thumbnail is its composed picture shrunk to the rack's 120 x 90 cell.
#pragma once

#include <memory>

#include "common/Dib.h"
#include "common/ScanMask.h"
#include "draw/Draw.h"

namespace cards {

// The card's picture area and the rack's thumbnail size.
inline constexpr int kCardWidth = 640;
inline constexpr int kCardHeight = 480;
inline constexpr int kThumbWidth = 120;
inline constexpr int kThumbHeight = 90;

// An 8-bit picture of the image with the whole palette as its colour table, standing
// at (x, y).
std::unique_ptr<CDib> ToDib(const draw::IndexedImage& image, const draw::Palette& palette,
                            int x = 0, int y = 0);
// The opaque pixels of the image as a mask (row 0 at the bottom, like the picture).
std::unique_ptr<CScanMask> ToMask(const draw::IndexedImage& image);

// The picture shrunk to w x h by averaging every source pixel it covers.
draw::IndexedImage Shrink(const draw::Canvas& picture, int w, int h, draw::Quantizer& q);

}  // namespace cards
