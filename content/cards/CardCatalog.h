// The sample cards: one row per card file, grouped by category folder. Every card has
// the same run of elements (see CardMaker.cpp); the row chooses its scene, the figures
// laid over it, its colours, its words and the card font of its message.
#pragma once

#include <span>

#include "CardArtwork.h"

namespace cards {

// Which figures stand on the scene.
enum class Figures { Balloons, Cake, Presents, Stars, Flowers, Hearts, Snow };

struct CardDef {
  const char* folder;    // category folder under CATEGORY\ (content/Categories.h)
  const char* file;      // file name without ".ZNA" (8 characters at most)
  const char* title;     // the card name in the header: the rack's title
  Scene scene;
  Figures figures;
  Theme theme;
  const char* headline;  // lettering on the banner
  const char* message;   // the personalizable text
  const char* face;      // a face of the card font table
  int fontHeight;        // the message's character height in pixels
  bool mirrored;         // photo on the right and message on the left
};

std::span<const CardDef> CardCatalog();

}  // namespace cards
