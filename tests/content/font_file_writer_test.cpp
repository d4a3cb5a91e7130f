// Raster font files as we write them, read back through FreeType (the reader the
// platform uses) and through the executable's own tables.
#include "fonts/FntWriter.h"
#include "fonts/FontResourceFile.h"

#include <util/endian.h>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_WINFONTS_H

#include <cstring>
#include <memory>
#include <string>

namespace {

using content::fonts::FntFace;
using content::fonts::FntGlyph;
using content::fonts::FntVersion;
using content::fonts::FontResourceFile;

// A glyph whose pixels follow a pattern that differs per column byte and row, so a
// misplaced column or row shows.
FntGlyph Patterned(int width, int rows, int seed) {
  FntGlyph g;
  g.width = width;
  // One byte per pixel, row after row from the top, without padding between rows.
  g.pixels.resize(size_t(width) * rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width; ++x) g.pixels[size_t(y) * width + x] = ((x * 7 + y * 3 + seed) % 5) < 2;
  return g;
}

// Codes 'A'..'D' in cells of 11 rows; widths of one, two and three byte columns.
FntFace SmallFace() {
  FntFace f;
  f.faceName = "Test Face";
  f.copyright = "made in the test";
  f.points = 9;
  f.cellHeight = 11;
  f.ascent = 9;
  f.internalLeading = 2;
  f.externalLeading = 1;
  f.weight = 700;
  // The family sits in the high four bits. The writer adds the variable-pitch bit, which is why
  // the header reads back as 0x21.
  f.family = 0x20;
  // These three are plain character codes. In the header the default and break characters are
  // counted from the first one, so 'D' reads back as 3 and 'B' as 1.
  f.firstChar = 'A';
  f.defaultChar = 'D';
  f.breakChar = 'B';
  const int widths[] = {5, 13, 17, 8};
  for (int i = 0; i < 4; ++i) f.glyphs.push_back(Patterned(widths[i], f.cellHeight, i));
  return f;
}

// Wraps one face in a complete font file by way of both writers. Failures are reported with
// EXPECT, so the caller still gets the bytes, possibly empty, and must check them or the face made
// from them before reading on.
std::vector<uint8_t> FontFile(const FntFace& face, FntVersion version) {
  std::string error;
  FontResourceFile file;
  file.moduleName = "TESTFACE";
  file.description = content::fonts::FontResDescription(72, 72, "Test Face 9");
  file.fonts.push_back(content::fonts::WriteFnt(face, version, error));
  EXPECT_FALSE(file.fonts.back().empty()) << error;
  std::vector<uint8_t> bytes = content::fonts::WriteFontResourceFile(file, error);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

// Owns a FreeType library and the first face of a font held in memory. FreeType reads from the
// caller's bytes without copying them, so the vector must outlive this object. If opening fails,
// face stays null and the tests assert on it.
struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  explicit FreeTypeFace(const std::vector<uint8_t>& bytes) {
    if (FT_Init_FreeType(&library) == 0 &&
        FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) == 0 && face->num_charmaps > 0)
      FT_Set_Charmap(face, face->charmaps[0]);  // the face's codes, as the platform reads them
  }
  ~FreeTypeFace() {
    // The face goes first, since closing the library also frees the faces that belong to it.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

TEST(FontFileWriter, FreeTypeReadsBackHeaderAndEveryGlyphBit) {
  for (FntVersion version : {FntVersion::V2, FntVersion::V3}) {
    SCOPED_TRACE(version == FntVersion::V2 ? "2.0" : "3.0");
    const FntFace face = SmallFace();
    const std::vector<uint8_t> bytes = FontFile(face, version);
    FreeTypeFace ft(bytes);
    ASSERT_NE(ft.face, nullptr);
    EXPECT_EQ(ft.face->num_faces, 1);
    EXPECT_STREQ(ft.face->family_name, "Test Face");
    FT_WinFNT_HeaderRec h;
    ASSERT_EQ(FT_Get_WinFNT_Header(ft.face, &h), 0);
    EXPECT_EQ(h.version, version == FntVersion::V2 ? 0x200 : 0x300);
    EXPECT_EQ(h.nominal_point_size, 9);
    EXPECT_EQ(h.vertical_resolution, 72);
    EXPECT_EQ(h.pixel_height, 11);
    EXPECT_EQ(h.ascent, 9);
    EXPECT_EQ(h.internal_leading, 2);
    EXPECT_EQ(h.external_leading, 1);
    EXPECT_EQ(h.weight, 700);
    EXPECT_EQ(h.pitch_and_family, 0x21);  // Swiss, variable pitch
    EXPECT_EQ(h.first_char, 'A');
    EXPECT_EQ(h.last_char, 'D');
    EXPECT_EQ(h.default_char, 3);  // counted from the first character
    EXPECT_EQ(h.break_char, 1);
    // (5 + 13 + 17 + 8) / 4 is 10.75, cut down to 10.
    EXPECT_EQ(h.avg_width, 10);    // no 'X': the mean width
    EXPECT_EQ(h.max_width, 17);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.copyright)), "made in the test");
    for (size_t i = 0; i < face.glyphs.size(); ++i) {
      SCOPED_TRACE(char('A' + i));
      // Mono rendering gives one bit per pixel, so the bitmap can be compared exactly with the
      // pattern.
      ASSERT_EQ(FT_Load_Char(ft.face, FT_ULong('A' + i), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
      const FT_Bitmap& bm = ft.face->glyph->bitmap;
      const FntGlyph& g = face.glyphs[i];
      ASSERT_EQ(int(bm.width), g.width);
      ASSERT_EQ(int(bm.rows), face.cellHeight);
      // FreeType gives advances in 1/64 pixel, hence the shift by 6.
      EXPECT_EQ(ft.face->glyph->advance.x >> 6, g.width);
      EXPECT_EQ(ft.face->glyph->bitmap_top, face.ascent);
      // Counting the wrong pixels gives one failure per glyph instead of one per pixel.
      int wrong = 0;
      for (int y = 0; y < face.cellHeight; ++y)
        for (int x = 0; x < g.width; ++x) {
          // The leftmost pixel is the highest bit of its byte: x = 9 is bit 6 of byte 1. The
          // pitch, not the width, leads from row to row.
          const bool on = (bm.buffer[y * bm.pitch + x / 8] >> (7 - x % 8)) & 1;
          wrong += on != (g.pixels[size_t(y) * g.width + x] != 0);
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// The executable's tables as a font installer reads them: the module name first in the
// resident names, the FONTRES description first in the non-resident names, and the
// font directory naming the face of the FNT resource.
TEST(FontFileWriter, ExecutableTablesNameTheModuleAndDescribeTheFont) {
  const std::vector<uint8_t> b = FontFile(SmallFace(), FntVersion::Auto);
  ASSERT_GT(b.size(), 0x100u);
  EXPECT_EQ(b[0], 'M');
  EXPECT_EQ(b[1], 'Z');
  // The old MZ header holds the position of the NE header at 0x3C. The offsets read from the NE
  // header below count from ne, except the non-resident name table's, which counts from the start
  // of the file.
  const size_t ne = endian::ReadLE32(&b[0x3C]);
  ASSERT_LT(ne + 0x40, b.size());
  EXPECT_EQ(b[ne], 'N');
  EXPECT_EQ(b[ne + 1], 'E');
  EXPECT_EQ(endian::ReadLE16(&b[ne + 0x0C]) & 0x8000, 0x8000);  // a library module
  EXPECT_EQ(b[ne + 0x36], 2);                                   // for Windows
  // Reads a name stored as a length byte followed by that many characters, with no terminating
  // zero.
  auto counted = [&](size_t at) { return std::string(reinterpret_cast<const char*>(&b[at + 1]), b[at]); };
  EXPECT_EQ(counted(ne + endian::ReadLE16(&b[ne + 0x26])), "TESTFACE");
  const size_t nonResident = endian::ReadLE32(&b[ne + 0x2C]);
  EXPECT_EQ(counted(nonResident), "FONTRES 100,72,72 : Test Face 9");
  // One length byte, 31 characters of description, a two-byte ordinal and the zero that ends the
  // table: 35 in all.
  EXPECT_EQ(endian::ReadLE16(&b[ne + 0x20]), 1 + 31 + 2 + 1);  // its table's length

  // Resource types: RT_FONTDIR named "FONTDIR", then RT_FONT with ordinal 1.
  const size_t table = ne + endian::ReadLE16(&b[ne + 0x24]);
  // Resource offsets and lengths are stored in units of 1 << shift; with a shift of 4, a stored 3
  // means byte 48.
  const unsigned shift = endian::ReadLE16(&b[table]);
  size_t at = table + 2;
  struct Found {
    size_t offset = 0, length = 0;
    unsigned id = 0;
  } dir, font;
  // A type of 0 ends the table. Each block has an 8-byte head followed by 12 bytes per resource,
  // so the step to the next block is right only because the count has just been checked to be 1.
  for (unsigned type; (type = endian::ReadLE16(&b[at])) != 0;) {
    const unsigned count = endian::ReadLE16(&b[at + 2]);
    ASSERT_EQ(count, 1u);
    const size_t entry = at + 8;
    Found f{size_t(endian::ReadLE16(&b[entry])) << shift, size_t(endian::ReadLE16(&b[entry + 2])) << shift,
            endian::ReadLE16(&b[entry + 6])};
    if (type == 0x8007) dir = f;
    if (type == 0x8008) font = f;
    at = entry + 12;
  }
  ASSERT_NE(dir.offset, 0u);
  ASSERT_NE(font.offset, 0u);
  // An id without the high bit is the offset of a counted name from the start of the resource
  // table; with the high bit set it is a number, so 0x8001 is ordinal 1.
  EXPECT_EQ(counted(table + dir.id), "FONTDIR");
  EXPECT_EQ(font.id, 0x8001u);
  ASSERT_LE(font.offset + font.length, b.size());
  ASSERT_LE(dir.offset + dir.length, b.size());
  EXPECT_EQ(endian::ReadLE16(&b[font.offset]), 0x200u);  // small enough for 2.0
  // The table's length is rounded up to whole alignment units, so it may exceed the size the font
  // states for itself.
  EXPECT_GE(font.length, endian::ReadLE32(&b[font.offset + 2]));
  // Directory: one font, ordinal 1, its header's first 109 bytes, then the names.
  EXPECT_EQ(endian::ReadLE16(&b[dir.offset]), 1u);
  EXPECT_EQ(endian::ReadLE16(&b[dir.offset + 2]), 1u);
  EXPECT_EQ(std::memcmp(&b[dir.offset + 4], &b[font.offset], 0x6D), 0);
  // 4 bytes for the count and ordinal, then a fixed part of 113 bytes: the 109 compared above and
  // 4 more. The device name and face name follow, each ending in a zero.
  const size_t names = dir.offset + 4 + 113;
  EXPECT_EQ(b[names], 0);  // no device name
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[names + 1]), "Test Face");
}

TEST(FontFileWriter, LargeFacesMoveToVersionThreeOffsets) {
  FntFace big = SmallFace();
  big.cellHeight = 200;
  big.ascent = 160;
  big.glyphs.clear();
  for (int i = 0; i < 40; ++i) big.glyphs.push_back(Patterned(100, 200, i));  // 40 x 13 x 200 bytes
  big.defaultChar = big.breakChar = 'A';
  std::string error;
  // The bitmaps take 104000 bytes, more than the 65535 a two-byte glyph offset of version 2.0 can
  // reach. Asked for that version the writer must refuse; left to choose, it must take 3.0.
  EXPECT_TRUE(content::fonts::WriteFnt(big, FntVersion::V2, error).empty());
  EXPECT_FALSE(error.empty());
  const std::vector<uint8_t> fnt = content::fonts::WriteFnt(big, FntVersion::Auto, error);
  ASSERT_FALSE(fnt.empty()) << error;
  EXPECT_EQ(endian::ReadLE16(fnt.data()), 0x300u);
  const std::vector<uint8_t> file = FontFile(big, FntVersion::Auto);
  FreeTypeFace ft(file);
  ASSERT_NE(ft.face, nullptr);
  // The last glyph's bitmap starts at least 39 * 2600 = 101400 bytes in, so it loads only if the
  // wide offsets are right.
  ASSERT_EQ(FT_Load_Char(ft.face, 'A' + 39, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
  EXPECT_EQ(int(ft.face->glyph->bitmap.width), 100);
}

TEST(FontFileWriter, InconsistentFacesAreRefused) {
  struct Case {
    const char* what;
    void (*spoil)(FntFace&);
  };
  // Each case spoils one thing in a face that is otherwise valid. With four glyphs a first code of
  // 254 would run to 257; an ascent of 12 exceeds the cell of 11 rows; 'E' lies just after the
  // last code and the space before the first; the third glyph is left with 186 of its 17 * 11 =
  // 187 pixels.
  const Case cases[] = {
      {"no face name", [](FntFace& f) { f.faceName.clear(); }},
      {"face name too long", [](FntFace& f) { f.faceName = std::string(32, 'x'); }},
      {"no glyphs", [](FntFace& f) { f.glyphs.clear(); }},
      {"codes beyond 255", [](FntFace& f) { f.firstChar = 254; f.defaultChar = f.breakChar = 254; }},
      {"zero-width glyph", [](FntFace& f) { f.glyphs[1] = FntGlyph{}; }},
      {"glyph of the wrong height", [](FntFace& f) { f.glyphs[2].pixels.pop_back(); }},
      {"ascent below the cell", [](FntFace& f) { f.ascent = 12; }},
      {"default character outside", [](FntFace& f) { f.defaultChar = 'E'; }},
      {"break character outside", [](FntFace& f) { f.breakChar = ' '; }},
      {"no rows", [](FntFace& f) { f.cellHeight = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FntFace f = SmallFace();
    c.spoil(f);
    std::string error;
    EXPECT_TRUE(content::fonts::WriteFnt(f, FntVersion::Auto, error).empty());
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  FontResourceFile notFnt;
  notFnt.moduleName = "X";
  // 200 zero bytes are long enough to hold a font header, but their version word is 0, neither 2.0
  // nor 3.0.
  notFnt.fonts.push_back(std::vector<uint8_t>(200, 0));
  EXPECT_TRUE(content::fonts::WriteFontResourceFile(notFnt, error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
