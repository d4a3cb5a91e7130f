// The single pictures of the artwork: the splash, the speech balloon, the about and
// warning pictures, the shadow cells and the title band's pattern tile.
#pragma once

#include <string>

#include "draw/Draw.h"
#include "draw/Lettering.h"

namespace art {

// 640 x 480: shown stretched in the card area until a category is picked.
draw::Canvas DrawSplash(const draw::Font& title, const draw::Font& text);
// 206 x 128, drawn in the editor's dialog at (5, 10): Tobbo on the left and a bubble
// round the hint text's rectangle (82, 6) - (210, 118). The picture ends before the
// dialog's buttons (141 dialog units in, 212 pixels in the dialog's 8-point font), so
// the bubble's right edge stands 5 pixels inside the rectangle's; centred lines of
// hint text end well inside it.
draw::Canvas DrawBalloonPicture();
// 400 x 250, the about box.
draw::Canvas DrawAbout(const draw::Font& title, const draw::Font& text);
// 360 x 150, shown when a card has nothing to personalize.
draw::Canvas DrawNothingToEdit(const draw::Font& text);
// 152 x 122: a 120 x 90 card at (16, 16) on white and its shadow down and to the right;
// the rack cuts the pieces at (136, 16) (16 x 106) and (16, 106) (120 x 16).
draw::Canvas DrawShadowCell(draw::Rgb shadow);
// 32 x 32 tile for the title band: a pale ground with small motifs.
draw::Canvas DrawPatternTile(draw::Rgb colour, int motif);

}  // namespace art
