/*
 * Checks logical palettes: nearest-colour lookup, palette-relative colours in drawing, editing and
 * animating entries, and the system palette after realizing. Palettes are built from short entry
 * lists and selected into a canvas or screen DC, and the results are read back as pixels or
 * entries. A palette-relative colour is looked up when something is drawn, so the order of
 * selecting, drawing and changing entries decides what each check sees.
 */
#include "gdi_test_support.h"

using gditest::Canvas;

namespace {

// Laid out like a LOGPALETTE with room for four entries, so that its address can be cast to one.
// 0x300 is the version number that structure requires.
struct Palette4 {
  WORD version = 0x300;
  WORD count = 4;
  PALETTEENTRY e[4];
};

// Takes at most four entries, the size of the array. The count is set to the number actually
// given, so unused slots are never read. The caller deletes the palette.
HPALETTE MakePalette(std::initializer_list<PALETTEENTRY> entries) {
  Palette4 lp;
  lp.count = WORD(entries.size());
  int i = 0;
  for (const PALETTEENTRY& e : entries) lp.e[i++] = e;
  return CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
}

TEST(GdiPalette, NearestIndexBySquaredDistanceFirstOnTies) {
  HPALETTE pal = MakePalette({{0, 0, 0, 0}, {100, 0, 0, 0}, {0, 100, 0, 0}, {100, 0, 0, 0}});
  struct Case {
    COLORREF color;
    UINT index;
  };
  const Case cases[] = {
      {RGB(0, 0, 0), 0},
      {RGB(100, 0, 0), 1},   // entries 1 and 3 are equal: the first wins
      {RGB(50, 0, 0), 0},    // as near black as entry 1: black comes first
      {RGB(51, 0, 0), 1},
      {RGB(50, 50, 0), 0},   // equidistant from 0, 1 and 2
      {RGB(40, 60, 0), 2},
      {RGB(255, 255, 255), 1},
      {PALETTERGB(0, 90, 0), 2},  // palette forms are matched by their RGB
  };
  // Worked distances: RGB(51, 0, 0) is 51² = 2601 from black but 49² = 2401 from entry 1, so 1
  // wins. RGB(40, 60, 0) is 5200, 7200 and 3200 from entries 0, 1 and 2, so 2 wins. White is
  // equally far from entries 1 and 2, and the lower index is taken.
  for (const Case& c : cases) EXPECT_EQ(GetNearestPaletteIndex(pal, c.color), c.index) << std::hex << c.color;
  EXPECT_EQ(GetNearestPaletteIndex(nullptr, RGB(1, 1, 1)), CLR_INVALID);
  DeleteObject(pal);
}

TEST(GdiPalette, PaletteRelativeColoursUseTheSelectedPalette) {
  HPALETTE pal = MakePalette({{10, 20, 30, 0}, {200, 100, 50, 0}, {0, 0, 250, 0}});
  Canvas c(4, 1, RGB(0, 0, 0));
  HPALETTE old = SelectPalette(c.dc(), pal, FALSE);
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(old), GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(c.dc()), 0u);  // nothing to map on a true-colour screen
  // The brush keeps the index and not a colour, which is why the same brush paints differently
  // once the default palette is back.
  HBRUSH b = CreateSolidBrush(PALETTEINDEX(1));
  RECT r{0, 0, 1, 1};
  FillRect(c.dc(), &r, b);
  EXPECT_EQ(c.At(0, 0), RGB(200, 100, 50));
  // PALETTERGB snaps to the nearest entry: blue at index 2 is only 10 away in each channel.
  SetPixel(c.dc(), 1, 0, PALETTERGB(10, 10, 240));
  EXPECT_EQ(c.At(1, 0), RGB(0, 0, 250));
  SetPixel(c.dc(), 2, 0, PALETTEINDEX(7));  // out of range: entry 0
  EXPECT_EQ(c.At(2, 0), RGB(10, 20, 30));
  SetPixel(c.dc(), 3, 0, RGB(10, 10, 240));  // plain RGB stays exact
  EXPECT_EQ(c.At(3, 0), RGB(10, 10, 240));
  // With the default palette back, the same index means a static colour.
  SelectPalette(c.dc(), old, FALSE);
  FillRect(c.dc(), &r, b);
  EXPECT_EQ(c.At(0, 0), RGB(0x80, 0, 0));
  DeleteObject(b);
  DeleteObject(pal);
}

TEST(GdiPalette, EntriesAndAnimation) {
  HPALETTE pal = MakePalette({{1, 1, 1, 0}, {2, 2, 2, PC_RESERVED}, {3, 3, 3, PC_RESERVED}});
  PALETTEENTRY e[4] = {};
  // Ten entries are requested from index 1, but only two exist there, so the count is cut to 2.
  // Starting at 3, just past the end, gives 0.
  EXPECT_EQ(GetPaletteEntries(pal, 1, 10, e), 2u);
  EXPECT_EQ(e[0].peRed, 2);
  EXPECT_EQ(GetPaletteEntries(pal, 3, 1, e), 0u);
  // A null buffer with a count of zero asks for the size of the palette.
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 3u);
  const PALETTEENTRY repl[3] = {{9, 9, 9, 0}, {8, 8, 8, 0}, {7, 7, 7, 0}};

  Canvas c(2, 1);
  SelectPalette(c.dc(), pal, FALSE);
  SetPixel(c.dc(), 0, 0, PALETTEINDEX(1));
  // Only reserved entries animate; what is on the screen keeps its colour.
  AnimatePalette(pal, 0, 3, repl);
  GetPaletteEntries(pal, 0, 3, e);
  EXPECT_EQ(e[0].peRed, 1);
  // Entry i takes repl[i] when the start is 0, so the reserved entries 1 and 2 become 8 and 7,
  // while entry 0 ignores its 9.
  EXPECT_EQ(e[1].peRed, 8);
  EXPECT_EQ(e[2].peRed, 7);
  EXPECT_EQ(c.At(0, 0), RGB(2, 2, 2));
  SetPixel(c.dc(), 1, 0, PALETTEINDEX(1));
  EXPECT_EQ(c.At(1, 0), RGB(8, 8, 8));
  SelectPalette(c.dc(), reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);

  // Five entries from index 2 are cut to the single one left. The source is read from its
  // beginning, so entry 2 takes repl[0], the 9.
  EXPECT_EQ(SetPaletteEntries(pal, 2, 5, repl), 1u);
  GetPaletteEntries(pal, 2, 1, e);
  EXPECT_EQ(e[0].peRed, 9);
  WORD count = 0;
  // For a palette, GetObject yields just the entry count as a WORD, hence 2 bytes.
  EXPECT_EQ(GetObject(pal, sizeof count, &count), 2);
  EXPECT_EQ(count, 3);
  // The stock palette cannot be changed.
  HPALETTE def = reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(SetPaletteEntries(def, 0, 1, repl), 0u);
  EXPECT_TRUE(UnrealizeObject(pal));
  DeleteObject(pal);
  struct {
    WORD version = 0x300;
    WORD count = 0;
  } empty;
  EXPECT_EQ(CreatePalette(reinterpret_cast<LOGPALETTE*>(&empty)), nullptr);
}

TEST(GdiPalette, SystemPaletteReflectsTheRealizedPalette) {
  platform::gdi::InitializeScreen(8, 8);
  HDC dc = platform::gdi::CreateScreenDC(nullptr, POINT{0, 0}, {RECT{0, 0, 8, 8}});
  HPALETTE pal = MakePalette({{11, 22, 33, 0}, {44, 55, 66, 0}});
  SelectPalette(dc, pal, FALSE);
  // The return value is the previous mode, so this also shows that the screen starts out as
  // SYSPAL_STATIC.
  EXPECT_EQ(SetSystemPaletteUse(dc, SYSPAL_STATIC), UINT(SYSPAL_STATIC));
  RealizePalette(dc);
  PALETTEENTRY e[256];
  ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 256, e), 256u);
  // In static mode the first and last ten slots hold the fixed system colours, so the logical
  // palette starts at slot 10.
  EXPECT_EQ(e[10].peRed, 11);
  EXPECT_EQ(e[11].peRed, 44);
  EXPECT_EQ(RGB(e[255].peRed, e[255].peGreen, e[255].peBlue), RGB(255, 255, 255));
  EXPECT_EQ(RGB(e[9].peRed, e[9].peGreen, e[9].peBlue), RGB(0xA6, 0xCA, 0xF0));
  EXPECT_EQ(SetSystemPaletteUse(dc, SYSPAL_NOSTATIC), UINT(SYSPAL_STATIC));
  // The palette has to be realized again for the new mode to move its entries. Without static
  // colours only slots 0 and 255 stay reserved, so the first entry now lands in slot 1.
  RealizePalette(dc);
  GetSystemPaletteEntries(dc, 0, 256, e);
  EXPECT_EQ(e[1].peRed, 11);
  EXPECT_EQ(GetSystemPaletteUse(dc), UINT(SYSPAL_NOSTATIC));
  SetSystemPaletteUse(dc, SYSPAL_STATIC);
  SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  platform::gdi::DeleteScreenDC(dc);
  DeleteObject(pal);
}

}  // namespace
