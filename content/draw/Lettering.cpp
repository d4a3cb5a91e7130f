// FreeType behind draw::Font: glyph outlines rendered to 8-bit coverage at 1/64-pixel
// positions, with the font's kerning.
#include "draw/Lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

namespace draw {

// Owns both FreeType handles. The face must go first, because FT_Done_FreeType also destroys the
// faces that belong to the library. The null checks let a Face that was only partly opened be
// destroyed.
struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

// Windows-1252 bytes 0x80..0x9F that are not Latin-1 control codes.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside 0x80..0x9F the byte already equals its Unicode code point; byte 0x80 becomes 0x20AC.
FT_ULong CodePoint(unsigned char c) { return (c >= 0x80 && c < 0xA0) ? kCp1252High[c - 0x80] : c; }

// FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel, so 12.5 pixels is passed
// as 800. The size stays set on the shared face, so each measuring or rendering method sets its
// own first.
bool SetSize(FT_Face face, double pixelSize) {
  return FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixelSize * 64)), 72, 72) == 0;
}

}  // namespace

Font::Font(std::unique_ptr<Face> face, std::string file) : m_face(std::move(face)), m_file(std::move(file)) {}
// Defined here because unique_ptr needs the complete Face type to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const std::vector<std::string>& files, std::string& error) {
  for (const std::string& f : files) {
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != 0) continue;
    // On failure the Face goes out of scope and releases its library before the next file is
    // tried.
    if (FT_New_Face(face->library, f.c_str(), 0, &face->face) != 0) continue;
    return std::unique_ptr<Font>(new Font(std::move(face), f));
  }
  error = "no font file could be opened:";
  for (const std::string& f : files) error += " " + f;
  return nullptr;
}

// Adds up kerning and unhinted advances in 1/64 pixel. Render moves its pen by the same steps, so
// change the two together or measured widths stop matching drawn text. A refused size gives 0.
double Font::Measure(const std::string& text, double pixelSize) const {
  FT_Face face = m_face->face;
  if (!SetSize(face, pixelSize)) return 0;
  long pen = 0;
  FT_UInt prev = 0;
  for (unsigned char c : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face, CodePoint(c));
    // Glyph 0 is the font's missing-glyph shape, and prev is also 0 before the first character;
    // neither is kerned.
    if (prev && glyph && FT_HAS_KERNING(face)) {
      FT_Vector k;
      if (FT_Get_Kerning(face, prev, glyph, FT_KERNING_UNFITTED, &k) == 0) pen += k.x;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING) == 0) pen += face->glyph->advance.x;
    prev = glyph;
  }
  return pen / 64.0;
}

double Font::CapHeight(double pixelSize) const {
  FT_Face face = m_face->face;
  if (!SetSize(face, pixelSize)) return 0;
  const FT_UInt glyph = FT_Get_Char_Index(face, 'H');
  // Without a usable H the height is estimated: size 20 gives 14.
  if (!glyph || FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING) != 0) return pixelSize * 0.7;
  return face->glyph->metrics.horiBearingY / 64.0;
}

Coverage Font::Render(const std::string& text, double pixelSize, double x, double baseline,
                      int clipWidth, int clipHeight) const {
  FT_Face face = m_face->face;
  Coverage cov;
  if (!SetSize(face, pixelSize) || clipWidth <= 0 || clipHeight <= 0) return cov;
  cov.width = clipWidth;
  cov.height = clipHeight;
  cov.a.assign(size_t(clipWidth) * clipHeight, 0.f);
  // The pen counts 1/64 pixels: x = 10.25 becomes 656, which splits into whole pixel 656 >> 6 = 10
  // and remainder 656 & 63 = 16.
  long pen = std::lround(x * 64);
  const long base = std::lround(baseline * 64);
  FT_UInt prev = 0;
  for (unsigned char c : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face, CodePoint(c));
    if (prev && glyph && FT_HAS_KERNING(face)) {
      FT_Vector k;
      if (FT_Get_Kerning(face, prev, glyph, FT_KERNING_UNFITTED, &k) == 0) pen += k.x;
    }
    prev = glyph;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING) != 0) continue;
    // Place the outline at the pen's sub-pixel position, then render it.
    FT_Vector shift = {pen & 63, -(base & 63)};
    // Must come before rendering, which turns the outline into pixels. The vertical shift is
    // negative because FreeType's y axis points up and the canvas's points down.
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Translate(&face->glyph->outline, shift.x, shift.y);
    const long advance = face->glyph->advance.x;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& bm = face->glyph->bitmap;
      const int left = int(pen >> 6) + face->glyph->bitmap_left;
      // bitmap_top counts upwards from the baseline to the bitmap's first row, hence the
      // subtraction.
      const int top = int(base >> 6) - face->glyph->bitmap_top;
      for (unsigned row = 0; row < bm.rows; ++row) {
        const int y = top + int(row);
        if (y < 0 || y >= clipHeight) continue;
        const unsigned char* src = bm.buffer + long(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
          const int px = left + int(col);
          if (px < 0 || px >= clipWidth) continue;
          float& dst = cov.a[size_t(y) * clipWidth + px];
          // Neighbouring glyphs may touch the same pixel, so coverage adds up and stops at 1: 0.7
          // + 0.5 gives 1.
          dst = std::min(1.f, dst + src[col] / 255.f);
        }
      }
    }
    pen += advance;
  }
  return cov;
}

// Steps down by half a pixel until the text fits, but stops once the size is 6 or less, even if
// the text is still wider.
double FitSize(const Font& font, const std::string& text, double width, double maxSize) {
  double size = maxSize;
  while (size > 6 && font.Measure(text, size) > width) size -= 0.5;
  return size;
}

}  // namespace draw
