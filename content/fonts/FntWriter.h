// Windows raster font resources (the FNT format, versions 2.0 and 3.0): one face at one
// size, glyphs stored as columns of bytes, each byte eight pixels of one row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::fonts {

// One character cell: its width is the advance, its height that of the face.
struct FntGlyph {
  int width = 0;                // pixels, at least 1
  std::vector<uint8_t> pixels;  // width x cell height, rows top-down; non-zero = ink
};

struct FntFace {
  std::string faceName;   // the name fonts are asked for by (at most 31 characters)
  std::string copyright;  // at most 60 characters are kept
  int points = 0;         // nominal size
  int resolution = 72;    // dots per inch the face was made for, both directions
  int cellHeight = 0;     // rows of every glyph
  int ascent = 0;         // cell top to baseline
  int internalLeading = 0;  // rows of the cell above the character height (accents)
  int externalLeading = 0;  // extra rows applications may put between lines
  int weight = 400;
  bool italic = false;
  uint8_t charset = 0;     // 0 = ANSI
  uint8_t family = 0;      // FF_ROMAN, FF_SWISS, FF_SCRIPT ... (high nibble)
  uint8_t firstChar = 0x20;
  uint8_t defaultChar = '?';  // drawn for codes outside the face (a code in the face)
  uint8_t breakChar = ' ';    // the word-break character (a code in the face)
  std::vector<FntGlyph> glyphs;  // codes firstChar, firstChar + 1, ...
};

enum class FntVersion {
  Auto,  // 2.0 when every offset fits in 16 bits, else 3.0
  V2,
  V3,
};

// The FNT resource of a face; empty with `error` set when the face is inconsistent
// (or, for version 2.0, too large for its 16-bit offsets).
std::vector<uint8_t> WriteFnt(const FntFace& face, FntVersion version, std::string& error);

}  // namespace content::fonts
