// Draws the characters of the ANSI code page from a TrueType or OpenType font into
// one-bit character cells of a raster face.
#pragma once

#include "fonts/FntWriter.h"

#include <string>
#include <vector>

namespace content::fonts {

struct RasterOptions {
  int em = 0;                // character height in pixels: the em of the face
  double outlineScale = 1.0; // outlines drawn this much larger than the em (faces whose letters are small for their em)
  double widthScale = 1.0;   // outlines drawn this much wider than high (wide faces)
  int threshold = 128;       // coverage (0..255) from which a pixel is ink
  double embolden = 0.0;     // pixels added to every stroke's thickness
  // Ink beyond a character's advance: false moves it into the cell, widening the cell
  // only when the ink is wider than the advance; true cuts it off (joined scripts,
  // whose strokes run into the next letter's).
  bool clipOverhang = false;
  bool stencil = false;      // counters opened by stencil gaps (see StencilCuts.h)
};

// Character cells for the codes firstChar..255 and the rows they share.
struct RasterCells {
  int ascent = 0;   // rows from the cell top to the baseline
  int descent = 0;  // rows below the baseline
  int lineGap = 0;  // the font's extra line spacing, in pixels
  std::vector<FntGlyph> glyphs;  // each ascent + descent rows
};

// The code drawn for characters that are missing from the font (an empty box).
inline constexpr uint8_t kMissingGlyphCode = 0x7F;

// Renders every code of the code page from the first font that has the character (a
// no-break space and a soft hyphen fall back on the space and the hyphen first); codes
// the code page leaves out and characters no font has get the missing-glyph box.
// False with `error` set when a font cannot be read.
bool RasterizeFont(const std::vector<std::string>& fontPaths, const RasterOptions& options, uint8_t firstChar,
                   RasterCells& out, std::string& error);

}  // namespace content::fonts
