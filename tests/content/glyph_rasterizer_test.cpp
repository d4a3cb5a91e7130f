// Character cells drawn from free fonts: every code of the code page gets a cell of the
// face's height; what a font lacks comes from the next font or is the missing box.
#include "fonts/GlyphRasterizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using content::fonts::FntGlyph;
using content::fonts::RasterCells;
using content::fonts::RasterOptions;

// Allerta has no braces; Cantarell has them (both in scripts/setup).
const char kAllerta[] = "/usr/share/fonts/opentype/allerta/allerta_medium.otf";
const char kCantarell[] = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";

const FntGlyph& Cell(const RasterCells& c, int code) { return c.glyphs[size_t(code - 0x20)]; }

int Ink(const FntGlyph& g) {
  int n = 0;
  for (uint8_t p : g.pixels) n += p != 0;
  return n;
}

RasterCells Rasterize(std::vector<std::string> fonts, RasterOptions o) {
  RasterCells cells;
  std::string error;
  EXPECT_TRUE(content::fonts::RasterizeFont(fonts, o, 0x20, cells, error)) << error;
  return cells;
}

TEST(GlyphRasterizer, EveryCodeGetsACellOfTheFacesHeight) {
  const RasterCells c = Rasterize({kCantarell}, RasterOptions{.em = 20});
  ASSERT_EQ(c.glyphs.size(), 224u);
  const int rows = c.ascent + c.descent;
  EXPECT_GE(rows, 20);
  EXPECT_LE(rows, 30);
  for (const FntGlyph& g : c.glyphs) {
    EXPECT_GE(g.width, 1);
    EXPECT_EQ(g.pixels.size(), size_t(g.width) * rows);
  }
  EXPECT_EQ(Ink(Cell(c, ' ')), 0);
  EXPECT_EQ(Ink(Cell(c, 0xA0)), 0);  // no-break space
  EXPECT_GT(Ink(Cell(c, 'W')), Ink(Cell(c, 'i')));
  EXPECT_GT(Cell(c, 'W').width, Cell(c, 'i').width);
  // The accented capital's accent lies in the cell: its top row has ink in some column.
  const FntGlyph& e = Cell(c, 0xC9);
  int top = rows;
  for (int y = 0; y < rows && top == rows; ++y)
    for (int x = 0; x < e.width; ++x)
      if (e.pixels[size_t(y) * e.width + x]) top = y;
  EXPECT_LT(top, c.ascent - 14) << "no accent above a capital";
  // The code page leaves 0x81 out: it is the same box as 0x7F.
  EXPECT_EQ(Cell(c, 0x81).pixels, Cell(c, content::fonts::kMissingGlyphCode).pixels);
  EXPECT_GT(Ink(Cell(c, 0x81)), 0);
}

TEST(GlyphRasterizer, MissingCharactersComeFromTheFallbackFont) {
  const RasterCells alone = Rasterize({kAllerta}, RasterOptions{.em = 18});
  const RasterCells helped = Rasterize({kAllerta, kCantarell}, RasterOptions{.em = 18});
  const FntGlyph& box = Cell(alone, content::fonts::kMissingGlyphCode);
  EXPECT_EQ(Cell(alone, '{').pixels, box.pixels);
  EXPECT_NE(Cell(helped, '{').pixels, Cell(helped, content::fonts::kMissingGlyphCode).pixels);
  EXPECT_EQ(Cell(alone, 'A').pixels, Cell(helped, 'A').pixels) << "the first font still draws what it has";
}

TEST(GlyphRasterizer, LowerThresholdAndEmboldeningDrawHeavierStrokes) {
  const RasterCells plain = Rasterize({kCantarell}, RasterOptions{.em = 14});
  const RasterCells heavy = Rasterize({kCantarell}, RasterOptions{.em = 14, .threshold = 60});
  const RasterCells bold = Rasterize({kCantarell}, RasterOptions{.em = 14, .embolden = 1.0});
  EXPECT_GT(Ink(Cell(heavy, 'e')), Ink(Cell(plain, 'e')));
  EXPECT_GT(Ink(Cell(bold, 'e')), Ink(Cell(plain, 'e')));
}

// A slanted brush face whose f reaches past its advance on both sides.
TEST(GlyphRasterizer, InkPastTheAdvanceIsKeptInAWiderCellUnlessClipped) {
  const char kKaushan[] = "/usr/share/fonts/opentype/kaushanscript/KaushanScript-Regular.otf";
  const RasterCells kept = Rasterize({kKaushan}, RasterOptions{.em = 24});
  const RasterCells clipped = Rasterize({kKaushan}, RasterOptions{.em = 24, .clipOverhang = true});
  EXPECT_GT(Ink(Cell(kept, 'f')), Ink(Cell(clipped, 'f')));
  EXPECT_GE(Cell(kept, 'f').width, Cell(clipped, 'f').width);
  for (size_t i = 0; i < kept.glyphs.size(); ++i) EXPECT_GE(Ink(kept.glyphs[i]), Ink(clipped.glyphs[i])) << i;
}

TEST(GlyphRasterizer, AFontThatCannotBeReadIsAClearError) {
  for (const std::vector<std::string>& fonts :
       {std::vector<std::string>{}, {"/nonexistent/font.otf"}, {kCantarell, "/etc/hostname"}}) {
    RasterCells cells;
    std::string error;
    EXPECT_FALSE(content::fonts::RasterizeFont(fonts, RasterOptions{.em = 18}, 0x20, cells, error));
    EXPECT_FALSE(error.empty());
  }
  RasterCells cells;
  std::string error;
  EXPECT_FALSE(content::fonts::RasterizeFont({kCantarell}, RasterOptions{}, 0x20, cells, error)) << "no height";
}

}  // namespace
