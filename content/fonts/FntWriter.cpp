#include "fonts/FntWriter.h"

#include "fonts/LeBytes.h"

#include <algorithm>

namespace content::fonts {
namespace {

constexpr size_t kHeaderV2 = 118;  // bytes of the 2.0 header
constexpr size_t kHeaderV3 = 148;  // 3.0 adds flags, ABC spaces and a colour table offset
constexpr uint32_t kFlagProportional = 0x0002;  // DFF_PROPORTIONAL
constexpr uint32_t kFlagOneColor = 0x0010;      // DFF_1COLOR: one bit per pixel
constexpr uint8_t kVariablePitch = 0x01;        // low bit of dfPitchAndFamily

int ColumnBytes(int width) { return (width + 7) / 8; }

bool Check(const FntFace& f, std::string& error) {
  const size_t count = f.glyphs.size();
  if (f.faceName.empty() || f.faceName.size() > 31) error = "face name must have 1 to 31 characters";
  else if (f.cellHeight <= 0 || f.cellHeight > 255) error = "cell height out of range";
  else if (f.ascent < 0 || f.ascent > f.cellHeight) error = "ascent outside the cell";
  else if (f.internalLeading < 0 || f.internalLeading >= f.cellHeight) error = "internal leading outside the cell";
  else if (f.externalLeading < 0 || f.externalLeading > 255) error = "external leading out of range";
  else if (count == 0 || f.firstChar + count > 256) error = "glyphs must cover 1 to 256 codes from the first";
  else if (f.defaultChar < f.firstChar || f.defaultChar >= f.firstChar + count) error = "default character outside the face";
  else if (f.breakChar < f.firstChar || f.breakChar >= f.firstChar + count) error = "break character outside the face";
  for (const FntGlyph& g : f.glyphs) {
    if (!error.empty()) break;
    if (g.width < 1 || g.width > 255) error = "glyph width out of range";
    else if (g.pixels.size() != size_t(g.width) * size_t(f.cellHeight)) error = "glyph pixels do not fill the cell";
  }
  return error.empty();
}

// The character 'X' gives the average width of a proportional raster face; without
// it, the mean of the cells.
int AverageWidth(const FntFace& f) {
  const size_t x = size_t('X') - f.firstChar;
  if ('X' >= f.firstChar && x < f.glyphs.size()) return f.glyphs[x].width;
  int sum = 0;
  for (const FntGlyph& g : f.glyphs) sum += g.width;
  return sum / int(f.glyphs.size());
}

// Column after column, each column the rows top-down, one byte of eight pixels per row
// (the leftmost pixel in the high bit).
void AppendGlyphBits(LeBytes& out, const FntGlyph& g, int rows) {
  for (int c = 0; c < ColumnBytes(g.width); ++c) {
    for (int y = 0; y < rows; ++y) {
      unsigned byte = 0;
      for (int b = 0; b < 8; ++b) {
        const int x = c * 8 + b;
        if (x < g.width && g.pixels[size_t(y) * g.width + x]) byte |= 0x80u >> b;
      }
      out.U8(byte);
    }
  }
}

// Sizes and offsets of one resource, worked out before anything is written.
struct Layout {
  bool v3 = false;
  std::vector<FntGlyph> cells;  // the face's glyphs and the closing blank cell
  int avgWidth = 0;
  int maxWidth = 0;
  int widthBytes = 0;
  size_t bitsOffset = 0;
  size_t faceOffset = 0;
  size_t fileSize = 0;
};

bool Plan(const FntFace& f, FntVersion version, Layout& l, std::string& error) {
  // The glyph table has one entry more than the face has codes: a blank cell of the
  // average width closes it.
  l.avgWidth = AverageWidth(f);
  l.cells = f.glyphs;
  l.cells.push_back(FntGlyph{l.avgWidth, std::vector<uint8_t>(size_t(l.avgWidth) * f.cellHeight, 0)});
  size_t bitsBytes = 0;
  for (const FntGlyph& g : l.cells) {
    bitsBytes += size_t(ColumnBytes(g.width)) * f.cellHeight;
    l.widthBytes += ColumnBytes(g.width);
  }
  for (const FntGlyph& g : f.glyphs) l.maxWidth = std::max(l.maxWidth, g.width);
  l.widthBytes += l.widthBytes & 1;  // kept even
  const bool fitsV2 = kHeaderV2 + l.cells.size() * 4 + bitsBytes <= 0xFFFF;
  if (version == FntVersion::V2 && !fitsV2) {
    error = "glyphs too large for the 16-bit offsets of version 2.0";
    return false;
  }
  l.v3 = version == FntVersion::V3 || (version == FntVersion::Auto && !fitsV2);
  l.bitsOffset = (l.v3 ? kHeaderV3 : kHeaderV2) + l.cells.size() * (l.v3 ? 6 : 4);
  l.faceOffset = l.bitsOffset + bitsBytes;
  l.fileSize = l.faceOffset + f.faceName.size() + 1;
  return true;
}

void AppendHeader(LeBytes& out, const FntFace& f, const Layout& l) {
  out.U16(l.v3 ? 0x0300 : 0x0200);      // dfVersion
  out.U32(uint32_t(l.fileSize));        // dfSize: the whole resource
  char copyright[60] = {};
  std::copy_n(f.copyright.begin(), std::min<size_t>(f.copyright.size(), 60), copyright);
  out.Bytes(copyright, 60);             // dfCopyright
  out.U16(0);                           // dfType: raster, bits in the file
  out.U16(unsigned(f.points));          // dfPoints
  out.U16(unsigned(f.resolution));      // dfVertRes
  out.U16(unsigned(f.resolution));      // dfHorizRes
  out.U16(unsigned(f.ascent));          // dfAscent
  out.U16(unsigned(f.internalLeading)); // dfInternalLeading
  out.U16(unsigned(f.externalLeading)); // dfExternalLeading
  out.U8(f.italic ? 1 : 0);             // dfItalic
  out.U8(0);                            // dfUnderline
  out.U8(0);                            // dfStrikeOut
  out.U16(unsigned(f.weight));          // dfWeight
  out.U8(f.charset);                    // dfCharSet
  out.U16(0);                           // dfPixWidth: 0 = proportional
  out.U16(unsigned(f.cellHeight));      // dfPixHeight
  out.U8(unsigned(f.family & 0xF0) | kVariablePitch);  // dfPitchAndFamily
  out.U16(unsigned(l.avgWidth));        // dfAvgWidth
  out.U16(unsigned(l.maxWidth));        // dfMaxWidth
  out.U8(f.firstChar);                  // dfFirstChar
  out.U8(unsigned(f.firstChar + f.glyphs.size() - 1));  // dfLastChar
  out.U8(unsigned(f.defaultChar - f.firstChar));        // dfDefaultChar, from the first
  out.U8(unsigned(f.breakChar - f.firstChar));          // dfBreakChar, from the first
  out.U16(unsigned(l.widthBytes));      // dfWidthBytes: byte columns of all glyphs
  out.U32(0);                           // dfDevice: no device name
  out.U32(uint32_t(l.faceOffset));      // dfFace
  out.U32(0);                           // dfBitsPointer: set when loaded
  out.U32(uint32_t(l.bitsOffset));      // dfBitsOffset
  out.U8(0);                            // dfReserved
  if (l.v3) {
    out.U32(kFlagProportional | kFlagOneColor);  // dfFlags
    out.U16(0);                         // dfAspace
    out.U16(0);                         // dfBspace: the cell is the advance
    out.U16(0);                         // dfCspace
    out.U32(0);                         // dfColorPointer: no colour table
    out.Zeros(16);                      // dfReserved1
  }
}

// Per cell its width and the offset of its bits from the resource start (16 bits in
// 2.0, 32 in 3.0).
void AppendGlyphTable(LeBytes& out, const FntFace& f, const Layout& l) {
  size_t at = l.bitsOffset;
  for (const FntGlyph& g : l.cells) {
    out.U16(unsigned(g.width));
    if (l.v3) out.U32(uint32_t(at));
    else out.U16(unsigned(at));
    at += size_t(ColumnBytes(g.width)) * f.cellHeight;
  }
}

}  // namespace

std::vector<uint8_t> WriteFnt(const FntFace& f, FntVersion version, std::string& error) {
  error.clear();
  Layout layout;
  if (!Check(f, error) || !Plan(f, version, layout, error)) return {};
  LeBytes out;
  AppendHeader(out, f, layout);
  AppendGlyphTable(out, f, layout);
  for (const FntGlyph& g : layout.cells) AppendGlyphBits(out, g, f.cellHeight);
  out.CString(f.faceName);
  return out.Take();
}

}  // namespace content::fonts
