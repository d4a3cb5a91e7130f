// Stencil letters from solid ones: every counter (a hole enclosed by ink, as in O, A,
// e) is opened to the outside by a gap through the ink above it and below it, so that
// no inner piece would fall out of a cut sheet.
#pragma once

#include "fonts/FntWriter.h"

namespace content::fonts {

// Cuts the gaps, `gap` columns wide, into a glyph of `rows` rows.
void CutStencilGaps(FntGlyph& glyph, int rows, int gap);

}  // namespace content::fonts
