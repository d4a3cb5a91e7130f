// The one place FreeType is used by the content generator.
#include "fonts/GlyphRasterizer.h"

#include "fonts/StencilCuts.h"

#include "platform/kernel/ansi_charset.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace content::fonts {
namespace {

// Called by unique_ptr for a non-null handle only, so a library that never started is not shut
// down.
struct LibraryDone {
  void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDone {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using Library = std::unique_ptr<FT_LibraryRec_, LibraryDone>;
using Face = std::unique_ptr<FT_FaceRec_, FaceDone>;

// A rendered character before it is placed in its cell: coverage relative to the pen.
struct Ink {
  int left = 0;     // columns from the pen to the bitmap
  int top = 0;      // rows from the baseline up to the bitmap's top
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<uint8_t> on;  // width x rows, 0 or 1
};

// FreeType's 26.6 fixed point counts 64ths of a pixel, so 1.5 pixels become 96.
FT_F26Dot6 ToF26(double pixels) { return FT_F26Dot6(std::lround(pixels * 64.0)); }

// Gives nullopt when the face lacks the character or cannot load or render it as an outline, which
// lets RasterizeFont go on to the next font. A blank character such as a space still succeeds,
// with its advance and no ink.
std::optional<Ink> Render(FT_Face face, char32_t cp, const RasterOptions& o) {
  const FT_UInt index = FT_Get_Char_Index(face, cp);
  if (index == 0) return std::nullopt;
  // Embedded bitmaps are refused because the thickening below works on an outline.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return std::nullopt;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;
  FT_Pos advance = slot->advance.x;
  if (o.embolden > 0) {
    const FT_Pos strength = ToF26(o.embolden);
    FT_Outline_Embolden(&slot->outline, strength);
    // The pen moves on by the added thickness too; otherwise bolder letters would close up on each
    // other.
    advance += strength;
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return std::nullopt;
  const FT_Bitmap& bm = slot->bitmap;
  Ink ink;
  ink.left = slot->bitmap_left;
  ink.top = slot->bitmap_top;
  ink.width = int(bm.width);
  ink.rows = int(bm.rows);
  // Adding half a pixel (32) before the shift rounds to the nearest: 7.5 pixels is 480, and (480 +
  // 32) >> 6 is 8.
  ink.advance = int((advance + 32) >> 6);
  ink.on.assign(size_t(ink.width) * ink.rows, 0);
  for (int y = 0; y < ink.rows; ++y) {
    // Rows are stepped by pitch, not width, as FreeType may pad them.
    const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
    for (int x = 0; x < ink.width; ++x) ink.on[size_t(y) * ink.width + x] = row[x] >= o.threshold ? 1 : 0;
  }
  return ink;
}

// Shrinks the bitmap to the rows and columns that hold ink (none for a blank character).
void Trim(Ink& ink) {
  int x0 = ink.width, x1 = -1, y0 = ink.rows, y1 = -1;
  for (int y = 0; y < ink.rows; ++y) {
    for (int x = 0; x < ink.width; ++x) {
      if (!ink.on[size_t(y) * ink.width + x]) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  // No ink was found, so x1 kept its starting -1. The advance stays, and Place still gives a space
  // its proper width.
  if (x1 < 0) {
    ink.width = ink.rows = 0;
    ink.on.clear();
    return;
  }
  std::vector<uint8_t> on(size_t(x1 - x0 + 1) * (y1 - y0 + 1));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) on[size_t(y - y0) * (x1 - x0 + 1) + (x - x0)] = ink.on[size_t(y) * ink.width + x];
  }
  // Moving the origin by the removed margins keeps the ink where it was against pen and baseline:
  // with top 10 and two empty rows above, top becomes 8.
  ink.left += x0;
  ink.top -= y0;
  ink.width = x1 - x0 + 1;
  ink.rows = y1 - y0 + 1;
  ink.on = std::move(on);
}

// An empty box as tall as the capitals, for characters the font has not got.
Ink MissingBox(int em) {
  Ink ink;
  ink.width = std::max(3, em * 2 / 5);
  ink.rows = std::max(4, em * 2 / 3);
  ink.left = std::max(1, em / 10);
  ink.top = ink.rows;
  // Equal margins on both sides: em 20 gives a box 8 wide and 13 high, left 2, advance 12.
  ink.advance = ink.width + 2 * ink.left;
  ink.on.assign(size_t(ink.width) * ink.rows, 0);
  for (int y = 0; y < ink.rows; ++y) {
    for (int x = 0; x < ink.width; ++x) {
      if (y == 0 || y == ink.rows - 1 || x == 0 || x == ink.width - 1) ink.on[size_t(y) * ink.width + x] = 1;
    }
  }
  return ink;
}

// Copies the ink into a cell of `cellHeight` rows with the baseline below row `ascent` - 1.
// Without `clip` the window [from, to) slides just far enough to take in the ink: advance 10 with
// ink 9 wide at left -2 gives [-2, 8), and at left 3 gives [2, 12), both still 10 wide. With
// `clip` the window stays at [0, advance) and the column test below drops the overhang.
FntGlyph Place(const Ink& ink, int ascent, int cellHeight, bool clip) {
  const int advance = std::max(1, ink.advance);
  int from = 0;  // the cell's first column, relative to the pen
  int to = advance;
  if (!clip && ink.width > 0) {
    to = std::max(advance, ink.width);
    from = std::min(0, ink.left);                 // as little shifting as will do
    from = std::max(from, ink.left + ink.width - to);
    to += from;
  }
  FntGlyph g;
  g.width = to - from;
  g.pixels.assign(size_t(g.width) * cellHeight, 0);
  for (int y = 0; y < ink.rows; ++y) {
    const int row = ascent - ink.top + y;
    if (row < 0 || row >= cellHeight) continue;
    for (int x = 0; x < ink.width; ++x) {
      const int col = ink.left + x - from;
      if (col < 0 || col >= g.width) continue;
      if (ink.on[size_t(y) * ink.width + x]) g.pixels[size_t(row) * g.width + col] = 1;
    }
  }
  return g;
}

// The character a missing one is drawn as before other fonts are tried.
char32_t StandIn(char32_t cp) {
  if (cp == 0xA0) return U' ';  // no-break space
  if (cp == 0xAD) return U'-';  // soft hyphen
  return cp;
}

}  // namespace

bool RasterizeFont(const std::vector<std::string>& fontPaths, const RasterOptions& o, uint8_t firstChar,
                   RasterCells& out, std::string& error) {
  if (o.em <= 0 || o.em > 200) {
    error = "character height out of range";
    return false;
  }
  if (fontPaths.empty()) {
    error = "no font to draw from";
    return false;
  }
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) {
    error = "FreeType does not start";
    return false;
  }
  // Must be declared before `faces` so that it is destroyed after them: FT_Done_FreeType also
  // frees faces still open, and FT_Done_Face would then run on freed memory.
  Library library(rawLibrary);
  std::vector<Face> faces;
  for (const std::string& path : fontPaths) {
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), path.c_str(), 0, &rawFace) != 0) {
      error = "cannot read the font " + path;
      return false;
    }
    // The face is owned from here on, so the error returns below close it.
    faces.emplace_back(rawFace);
    if (!FT_IS_SCALABLE(rawFace) || FT_Select_Charmap(rawFace, FT_ENCODING_UNICODE) != 0) {
      error = "no scalable Unicode font: " + path;
      return false;
    }
    const double height = o.em * o.outlineScale;
    // At 72 dpi a point is a pixel, so the sizes can be given in pixels.
    if (FT_Set_Char_Size(rawFace, ToF26(height * o.widthScale), ToF26(height), 72, 72) != 0) {
      error = "cannot size the font " + path;
      return false;
    }
  }
  FT_Face face = faces.front().get();

  std::vector<Ink> inks;
  // An int counter can pass 0xFF and end the loop; a uint8_t would wrap to 0. Each code adds one
  // entry, so entry i belongs to firstChar + i.
  for (int code = firstChar; code <= 0xFF; ++code) {
    const char32_t cp = platform::ansi::UnicodeOfAnsi(BYTE(code));
    // Control characters are not looked up in the fonts and go straight to the box.
    const bool defined = cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0);
    std::optional<Ink> ink;
    if (defined) {
      ink = Render(face, cp, o);
      // The substitute is asked of the first font only; the others are tried with the character
      // itself.
      if (!ink && StandIn(cp) != cp) ink = Render(face, StandIn(cp), o);
      for (size_t i = 1; i < faces.size() && !ink; ++i) ink = Render(faces[i].get(), cp, o);
    }
    if (!ink) ink = MissingBox(o.em);
    // Trimming comes before the measuring below, so rows without ink do not make the cell taller.
    Trim(*ink);
    inks.push_back(std::move(*ink));
  }

  // The cell holds every character's ink and at least the em, split as the font
  // divides its ascender and descender.
  const double asc = std::max<double>(1, face->ascender);
  // FreeType's descender is normally negative. The lower bounds here keep asc + desc above zero
  // for the division.
  const double desc = std::max<double>(0, -face->descender);
  int ascent = int(std::lround(o.em * asc / (asc + desc)));
  // Taken by subtraction so that the two add up to exactly em: ascender 1500 and descender -500 at
  // em 20 give 15 and 5. A letter reaching 17 rows up then raises the ascent to 17 and the cell to
  // 22.
  int descent = o.em - ascent;
  for (const Ink& ink : inks) {
    if (ink.width == 0) continue;
    ascent = std::max(ascent, ink.top);
    descent = std::max(descent, ink.rows - ink.top);
  }
  // `out` is first written here, so a failed call leaves it as it was.
  out.ascent = ascent;
  out.descent = descent;
  const double units = face->units_per_EM ? face->units_per_EM : 1000;
  const double gap = std::max(0, face->height - (face->ascender - face->descender));
  // From font units to pixels: a gap of 200 units at 2000 units per em, em 20 and scale 1 is 2
  // pixels.
  out.lineGap = int(std::lround(gap * o.em * o.outlineScale / units));
  out.glyphs.clear();
  const int stencilGap = std::max(1, int(std::lround(o.em * 0.07)));
  for (const Ink& ink : inks) {
    out.glyphs.push_back(Place(ink, ascent, ascent + descent, o.clipOverhang));
    if (o.stencil) CutStencilGaps(out.glyphs.back(), ascent + descent, stencilGap);
  }
  return true;
}

}  // namespace content::fonts
