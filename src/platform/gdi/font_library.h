// Fonts through FreeType: the font resources the program adds, the system faces that
// stand in for the fonts of the time, the font mapper, and realized fonts with their
// glyphs.
//
// Faces: .FON files (Windows raster font resource files, one face per size) and
// TrueType files. A request names a face; the program's own fonts answer first, then
// the substitution table (System, MS Sans Serif, Helv, Courier, Fixedsys, Small Fonts
// from Debian's fonts-wine raster files; Arial, Times New Roman, Courier New from
// fonts-liberation, DejaVu when those are missing); an unknown or empty name gets Arial.
//
// Rendering: raster faces stay raster (whole pixels; sizes beyond the largest are
// integer multiples of it). TrueType is rendered monochrome (whole pixels of the text
// colour) unless the font asks for ANTIALIASED_QUALITY, which gives grey coverage.
#pragma once

#include <win16/gdi.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::gdi {

struct Glyph {
  int left = 0;   // columns from the pen position to the bitmap
  int top = 0;    // rows from the top of the character cell to the bitmap
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;  // width x rows; 0..255, only 0 or 255 unless antialiased
};

class RealizedFont {
 public:
  struct Impl;
  explicit RealizedFont(std::unique_ptr<Impl> impl);
  ~RealizedFont();

  const TEXTMETRIC& Metrics() const;
  const std::string& FaceName() const;
  bool Antialiased() const;
  const Glyph& GlyphOf(BYTE ch);
  int Advance(BYTE ch) { return GlyphOf(ch).advance; }
  // Rows (from the cell top) and thickness of the underline and strike-out bars.
  int UnderlineTop() const;
  int StrikeOutTop() const;
  int BarThickness() const;

 private:
  std::unique_ptr<Impl> impl_;
  std::array<std::optional<Glyph>, 256> glyphs_;
};

// The realized font for a logical font; fonts are shared by equal requests until the
// font resources change.
std::shared_ptr<RealizedFont> RealizeFont(const LOGFONT& lf);

// Registers the faces of a font file held in memory under a key (the file's full
// name); adding the same key again only counts a reference. Returns the number of
// faces (0: not a font file).
int AddFontFileData(const std::string& key, std::vector<uint8_t> bytes);
// Drops one reference; the faces go when none is left. False for an unknown key.
bool RemoveFontFileData(const std::string& key);
// The same for a host file (system fonts, tests).
int AddHostFontFile(const std::string& hostPath);

}  // namespace platform::gdi
