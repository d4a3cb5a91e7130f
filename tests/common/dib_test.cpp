// CDib: blank DIBs, duplicates, conversions, scaling, filling and palettes.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging_fixtures.h"

namespace {

using imaging_test::Bytes;
using imaging_test::MakeDib;
using imaging_test::MakeMask;
using imaging_test::PixelAt;
using imaging_test::Rect;

// Input size and depth with the expected row length and table size. Rows are padded to 4 bytes: 33
// one-bit pixels need 5 bytes and take 8, and 3 pixels of 24 bits need 9 and take 12.
struct CreateCase {
  WORD bits;
  int width, height;
  DWORD stride, colors;
};

TEST(CDibCreate, LaysOutHeaderTableAndRows) {
  for (CreateCase c : {CreateCase{1, 33, 2, 8, 2}, CreateCase{4, 7, 3, 4, 16}, CreateCase{8, 5, 2, 8, 256},
                       CreateCase{8, 640, 480, 640, 256}, CreateCase{24, 3, 2, 12, 0}}) {
    CDib dib;
    ASSERT_TRUE(dib.Create(Rect(10, 20, 10 + c.width, 20 + c.height), c.bits, nullptr));
    const BITMAPINFOHEADER& h = *dib.pHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, c.width);
    EXPECT_EQ(h.biHeight, c.height);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biClrUsed, c.colors);
    EXPECT_EQ(h.biSizeImage, c.stride * DWORD(c.height));
    EXPECT_EQ(dib.Stride(), c.stride);
    // The one memory block holds header, table, pixels and two more bytes. For 5 by 2 at 8 bits
    // that is 40 + 1024 + 16 + 2 = 1082.
    EXPECT_EQ(GlobalSize(dib.hDib), 40 + 4 * c.colors + c.stride * c.height + 2) << c.bits;
    // Without a table pColors is null, and the pixels follow the header directly.
    EXPECT_EQ(reinterpret_cast<BYTE*>(dib.pColors), c.colors ? reinterpret_cast<BYTE*>(dib.pHeader) + 40 : nullptr);
    EXPECT_EQ(dib.pBits, reinterpret_cast<BYTE*>(dib.pHeader) + 40 + 4 * c.colors);
    EXPECT_EQ(dib.rect, Rect(10, 20, 10 + c.width, 20 + c.height));
    EXPECT_EQ(Bytes(dib.pBits, dib.pBits + h.biSizeImage), Bytes(h.biSizeImage, 0));
    // With no palette given, a one-bit DIB still gets a usable table of black and white.
    if (c.bits == 1) {
      EXPECT_EQ(dib.pColors[0].rgbGreen, 0);
      EXPECT_EQ(dib.pColors[1].rgbGreen, 255);
    }
  }
}

TEST(CDibCreate, RefusesSizesOutOfRange) {
  CDib dib;
  // The right edge lies left of the left edge, giving a width of -10. A refused Create must leave
  // the object empty, as checked below.
  EXPECT_FALSE(dib.Create(Rect(10, 0, 0, 10), 8, nullptr));
  EXPECT_FALSE(dib.Create(Rect(0, 0, 40000, 1), 8, nullptr));
  EXPECT_EQ(dib.pHeader, nullptr);
  EXPECT_EQ(dib.hDib, nullptr);
}

TEST(CDib, PositionSizeAndDuplicate) {
  auto dib = MakeDib(5, 3, 8, [](int x, int y) { return uint32_t(x * 7 + y); }, 1, 2);
  dib->pColors[9] = {1, 2, 3, 0};
  // Changed by hand so that Duplicate has to copy the header; one rebuilt by Create would say 256.
  dib->pHeader->biClrUsed = 236;
  dib->SetPosition(POINT{100, 50});
  // Moving keeps the size: 100 + 5 = 105 and 50 + 3 = 53.
  EXPECT_EQ(dib->rect, Rect(100, 50, 105, 53));
  SIZE size = {};
  dib->GetSize(&size);
  EXPECT_EQ(size.cx, 5);
  EXPECT_EQ(size.cy, 3);

  auto copy = dib->Duplicate();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->hDib, dib->hDib);
  EXPECT_EQ(copy->rect, dib->rect);
  EXPECT_EQ(copy->BitCount(), 8);
  EXPECT_EQ(copy->pHeader->biClrUsed, 236u);
  EXPECT_EQ(copy->pColors[9].rgbRed, 3);
  EXPECT_EQ(0, std::memcmp(copy->pBits, dib->pBits, dib->PixelBytes()));
}

TEST(CDibConvert, Expand4To8TakesHighNibbleFirst) {
  // The width is odd, so the last byte used in each row holds only one pixel. Row 0 has the values
  // 0 to 4, and its first byte, 0x01, must give 0 and then 1.
  auto src = MakeDib(5, 2, 4, [](int x, int y) { return uint32_t((x + 5 * y) & 15); }, 3, 4);
  src->pColors[15] = {9, 8, 7, 0};
  auto out = src->Expand4To8();
  ASSERT_TRUE(out);
  EXPECT_EQ(out->BitCount(), 8);
  EXPECT_EQ(out->rect, src->rect);
  EXPECT_EQ(out->pColors[15].rgbRed, 7);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(*out, x, y), PixelAt(*src, x, y));
}

TEST(CDibConvert, Expand8To24WritesBlueGreenRed) {
  // The pixels are the indices 0, 2 and 4. Index 2 looks up blue 2, green 102 and red 202, which
  // are the second three bytes expected below.
  auto src = MakeDib(3, 1, 8, [](int x, int) { return uint32_t(x * 2); });
  for (int i = 0; i < 6; ++i) src->pColors[i] = {BYTE(i), BYTE(100 + i), BYTE(200 + i), 0};
  auto out = src->Expand8To24();
  ASSERT_TRUE(out);
  EXPECT_EQ(out->BitCount(), 24);
  EXPECT_EQ(out->pColors, nullptr);
  // Only the 9 colour bytes are compared; the row is padded to 12.
  EXPECT_EQ(Bytes(out->pBits, out->pBits + 9), (Bytes{0, 100, 200, 2, 102, 202, 4, 104, 204}));
}

TEST(CDibConvertDeathTest, WrongDepthEndsTheProgramWithItsCondition) {
  auto dib = MakeDib(2, 2, 8, [](int, int) { return 0u; });
  // The failed check prints its own condition, and the death test matches that text, so rewording
  // the check in Expand4To8 breaks this test.
  EXPECT_DEATH((void)dib->Expand4To8(), "pHeader->biBitCount == 4");
}

// ---- StretchDib ---------------------------------------------------------------------

struct StretchCase {
  // Also becomes the end of the test's name, so it must be unique and made of letters and digits
  // only.
  const char* name;
  int sw, sh, dw, dh;
  std::vector<int> columns;  // source column of each destination column
  std::vector<int> rows;     // source memory row of each destination memory row
};
// GoogleTest finds this by argument lookup and prints the name in failures instead of the raw
// bytes of the struct.
void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.name; }

class StretchTest : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchTest, PicksSourcePixelsByTheErrorTerms) {
  const StretchCase& c = GetParam();
  // The value holds both coordinates, because no source is wider than 16: 33 means column 1 of row
  // 2.
  auto src = MakeDib(c.sw, c.sh, 8, [](int x, int y) { return uint32_t(x + 16 * y); });
  src->pColors[3] = {1, 1, 1, 0};
  auto out = StretchDib(src.get(), Rect(7, 8, 7 + c.dw, 8 + c.dh));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->rect, Rect(7, 8, 7 + c.dw, 8 + c.dh));
  EXPECT_EQ(out->pColors[3].rgbRed, 0);  // the colour table stays zero
  for (int y = 0; y < c.dh; ++y)
    for (int x = 0; x < c.dw; ++x)
      EXPECT_EQ(PixelAt(*out, x, y), uint32_t(c.columns[x] + 16 * c.rows[y])) << x << "," << y;
}

// The expected lists fit x * source / destination. When growing, this goes to the nearest, with
// halves going down: two to three gives 0, 0.67 and 1.33, so 0, 1, 1. When shrinking it is cut:
// seven to three gives 0, 2.33 and 4.67, so 0, 2, 4. The result stays within the source, so the
// last column of three to seven, 2.57, remains 2. WideAndShort grows one way and shrinks the
// other, so the two directions must be worked out apart.
INSTANTIATE_TEST_SUITE_P(
    Sizes, StretchTest,
    ::testing::Values(StretchCase{"SameSize", 3, 2, 3, 2, {0, 1, 2}, {0, 1}},
                      StretchCase{"TwoToThree", 2, 2, 3, 3, {0, 1, 1}, {0, 1, 1}},
                      StretchCase{"ThreeToTwo", 3, 3, 2, 2, {0, 1}, {0, 1}},
                      StretchCase{"ThreeToSeven", 3, 1, 7, 1, {0, 0, 1, 1, 2, 2, 2}, {0}},
                      StretchCase{"SevenToThree", 7, 1, 3, 1, {0, 2, 4}, {0}},
                      StretchCase{"OneToFour", 1, 1, 4, 4, {0, 0, 0, 0}, {0, 0, 0, 0}},
                      StretchCase{"WideAndShort", 4, 5, 8, 2, {0, 0, 1, 1, 2, 2, 3, 3}, {0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StretchDib, SameSizeCopiesEveryRowExactly) {
  // 13 pixels make rows of 16 bytes, so the comparison below covers the pad bytes too.
  auto src = MakeDib(13, 9, 8, [](int x, int y) { return uint32_t(x * 31 + y * 7); });
  auto out = StretchDib(src.get(), src->rect);
  ASSERT_TRUE(out);
  EXPECT_EQ(0, std::memcmp(out->pBits, src->pBits, src->PixelBytes()));
}

TEST(StretchDib, EmptySizesMakeNoRows) {
  auto src = MakeDib(3, 3, 8, [](int, int) { return 1u; });
  // A width of zero is not an error: the result is a DIB without pixel bytes. A source of 24 bits,
  // however, is refused with null.
  auto out = StretchDib(src.get(), Rect(0, 0, 0, 5));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->PixelBytes(), 0u);
  auto src24 = MakeDib(3, 3, 24, [](int, int) { return 1u; });
  EXPECT_FALSE(StretchDib(src24.get(), Rect(0, 0, 6, 6)));
}

// ---- Filling --------------------------------------------------------------------------

TEST(CDibFill, FillRectWithoutPaletteUsesIndexZeroInsideTheClippedArea) {
  auto dib = MakeDib(6, 4, 8, [](int, int) { return 9u; }, 10, 10);
  const BYTE red[3] = {255, 0, 0};
  dib->FillRect(red, Rect(12, 11, 40, 13), nullptr);  // columns 12.., screen rows 11, 12
  for (int y = 0; y < 4; ++y) {
    // Rows are stored bottom up and the picture covers screen rows 10 to 13, so memory row 0 is
    // screen row 13. The fill of screen rows 11 and 12 lands in memory rows 2 and 1.
    const int screenY = 13 - y;
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 2 && screenY >= 11 && screenY < 13;
      EXPECT_EQ(PixelAt(*dib, x, y), inside ? 0u : 9u) << x << "," << y;
    }
  }
  dib->FillRect(red, Rect(0, 0, 5, 5), nullptr);  // no overlap: nothing
  EXPECT_EQ(PixelAt(*dib, 0, 3), 9u);
}

TEST(CDibFill, FillMaskAreaPaintsTheRunsRowByRow) {
  auto dib = MakeDib(6, 3, 8, [](int, int) { return 9u; });
  // The mask has one row fewer than the picture, so row 2 stays as it was, and the run of 10 is
  // cut at the width of 6. With no palette to search, the colour is ignored and index 0 is
  // painted.
  auto mask = MakeMask(dib->rect, {{{1, 2}}, {{0, 10}}});
  const BYTE rgb[3] = {1, 2, 3};
  ASSERT_TRUE(dib->FillMaskArea(mask.get(), rgb, nullptr));
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(PixelAt(*dib, x, 0), (x == 1 || x == 2) ? 0u : 9u);
    EXPECT_EQ(PixelAt(*dib, x, 1), 0u);
    EXPECT_EQ(PixelAt(*dib, x, 2), 9u);
  }
  EXPECT_FALSE(dib->FillMaskArea(nullptr, rgb, nullptr));
  CDib empty;
  EXPECT_FALSE(empty.FillMaskArea(mask.get(), rgb, nullptr));
}

// ---- Palettes -------------------------------------------------------------------------

struct PaletteDeleter {
  void operator()(HPALETTE h) const { DeleteObject(reinterpret_cast<HGDIOBJ>(h)); }
};
using PalettePtr = std::unique_ptr<std::remove_pointer_t<HPALETTE>, PaletteDeleter>;

// Index i: red 4i, green 255 - i, blue i / 2.
PalettePtr MakePalette() {
  // LOGPALETTE declares just one entry, so room for all 256 comes from a byte buffer: 4 bytes of
  // version and count, then 4 for each entry. CreatePalette copies the data, so the buffer may go
  // on return.
  std::vector<BYTE> buf(4 + 256 * 4);
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 256;
  // Red wraps at 256, so entry 100 has 400 - 256 = 144. Green differs in every entry, which keeps
  // all 256 colours distinct and makes an exact match unique.
  for (int i = 0; i < 256; ++i) lp->palPalEntry[i] = {BYTE(4 * i), BYTE(255 - i), BYTE(i / 2), 0};
  return PalettePtr(CreatePalette(lp));
}

TEST(CDibPalette, CreateLogPaletteFillsAll256EntriesNoCollapse) {
  auto dib = MakeDib(2, 2, 8, [](int, int) { return 0u; });
  // The entries checked below lie mostly past this count: at 8 bits all 256 are taken from the
  // table whatever biClrUsed says.
  dib->pHeader->biClrUsed = 3;
  for (int i = 0; i < 256; ++i) dib->pColors[i] = {BYTE(i), BYTE(i / 2), BYTE(255 - i), 0};
  LOGPALETTE* lp = nullptr;
  ASSERT_TRUE(dib->CreateLogPalette(&lp));
  EXPECT_EQ(lp->palVersion, 0x300);
  EXPECT_EQ(lp->palNumEntries, 256);
  // LOGPALETTE with its one built-in entry takes 8 bytes, and 256 more entries take 1024.
  EXPECT_EQ(GlobalSize(GlobalHandle(lp)), 1032u);
  for (int i : {0, 3, 200, 255}) {
    EXPECT_EQ(lp->palPalEntry[i].peRed, 255 - i);
    EXPECT_EQ(lp->palPalEntry[i].peGreen, i / 2);
    EXPECT_EQ(lp->palPalEntry[i].peBlue, i);
    // This flag asks Windows to give the colour a new system palette entry instead of matching it
    // to an existing one.
    EXPECT_EQ(lp->palPalEntry[i].peFlags, PC_NOCOLLAPSE);
  }
  // The palette comes back as locked global memory that belongs to the caller, who must free it
  // after each successful call.
  GlobalFreePtr(lp);

  auto mono = MakeDib(2, 2, 1, [](int, int) { return 0u; });
  ASSERT_TRUE(mono->CreateLogPalette(&lp));
  EXPECT_EQ(lp->palPalEntry[1].peRed, 255);
  EXPECT_EQ(lp->palPalEntry[2].peRed, 0);  // past the two-entry table: black
  GlobalFreePtr(lp);

  auto rgb = MakeDib(2, 2, 24, [](int, int) { return 0u; });
  // Cleared first so that the check below can tell that a refused call leaves the pointer alone.
  lp = nullptr;
  EXPECT_FALSE(rgb->CreateLogPalette(&lp));
  EXPECT_EQ(lp, nullptr);
}

TEST(CDibPalette, CreateTakesTheTableFromThePalette) {
  PalettePtr pal = MakePalette();
  ASSERT_TRUE(pal);
  CDib dib;
  ASSERT_TRUE(dib.Create(Rect(0, 0, 2, 2), 8, pal.get()));
  // Palette entries run red, green, blue and table entries blue, green, red, so a plain copy would
  // swap red and blue. Entry 10 is (40, 245, 5).
  EXPECT_EQ(dib.pColors[10].rgbRed, 40);
  EXPECT_EQ(dib.pColors[10].rgbGreen, 245);
  EXPECT_EQ(dib.pColors[10].rgbBlue, 5);
  EXPECT_EQ(dib.pColors[10].rgbReserved, 0);
}

TEST(CDibPalette, RemapAndReduceUseTheNearestPaletteIndex) {
  PalettePtr pal = MakePalette();
  ASSERT_TRUE(pal);
  // Source colours chosen to be exact palette entries 7, 60 and 255.
  auto src = MakeDib(3, 2, 8, [](int x, int y) { return uint32_t((x + y) % 3); });
  const int target[3] = {7, 60, 255};
  for (int i = 0; i < 3; ++i) {
    // Written blue first with the formulas of MakePalette, including the wrap of red: entry 255
    // has 1020 & 255 = 252. Each colour thus has an exact match in the palette.
    src->pColors[i] = {BYTE(target[i] / 2), BYTE(255 - target[i]), BYTE(4 * target[i]), 0};
  }
  src->pHeader->biClrUsed = 3;
  auto remapped = src->RemapToPalette(pal.get());
  ASSERT_TRUE(remapped);
  EXPECT_EQ(remapped->pColors[60].rgbRed, 240);
  // Going through 24 bits replaces the indices by the same colours, so reducing must reach the
  // same palette indices as remapping directly.
  auto wide = src->Expand8To24();
  ASSERT_TRUE(wide);
  auto reduced = wide->Reduce24To8(pal.get());
  ASSERT_TRUE(reduced);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(PixelAt(*remapped, x, y), uint32_t(target[(x + y) % 3]));
      EXPECT_EQ(PixelAt(*reduced, x, y), uint32_t(target[(x + y) % 3]));
    }
  }
}

TEST(CDibPalette, FillsUseTheNearestIndex) {
  PalettePtr pal = MakePalette();
  ASSERT_TRUE(pal);
  auto dib = MakeDib(3, 2, 8, [](int, int) { return 0u; });
  // Fill colours are given as red, green, blue, the reverse of the DIB's own table.
  const BYTE entry100[3] = {BYTE(400 & 0xFF), 155, 50};
  const BYTE entry30[3] = {120, 225, 15};
  dib->FillRect(entry30, dib->rect, pal.get());
  EXPECT_EQ(PixelAt(*dib, 2, 1), 30u);
  auto mask = MakeMask(dib->rect, {{{0, 1}}});
  // The mask covers only pixel (0, 0), so its neighbour must keep index 30 from the fill before.
  ASSERT_TRUE(dib->FillMaskArea(mask.get(), entry100, pal.get()));
  EXPECT_EQ(PixelAt(*dib, 0, 0), 100u);
  EXPECT_EQ(PixelAt(*dib, 1, 0), 30u);
}

TEST(CDibDraw, DrawsAtItsRectAtItsOwnSizeAndRestoresThePalette) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The bitmap is 32 bits deep whatever the screen has, so GetPixel returns the exact colours.
  HBITMAP bitmap = CreateBitmap(10, 8, 1, 32, nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmap));
  // A bitmap made without initial bits has undefined contents, so it is cleared before the pixels
  // outside the picture are compared with black.
  PatBlt(dc, 0, 0, 10, 8, BLACKNESS);
  auto dib = MakeDib(3, 2, 8, [](int x, int y) { return uint32_t(1 + x + 3 * y); }, 4, 5);
  for (int i = 1; i <= 6; ++i) dib->pColors[i] = {BYTE(10 * i), BYTE(20 * i), BYTE(30 * i), 0};
  PalettePtr pal = MakePalette();
  // SelectPalette returns the palette it replaces. Selecting one and putting the old one back is
  // how the test learns which palette the DC holds before Draw.
  HPALETTE before = SelectPalette(dc, pal.get(), FALSE);
  SelectPalette(dc, before, FALSE);
  dib->Draw(dc, pal.get());
  EXPECT_EQ(SelectPalette(dc, before, FALSE), before);  // the old palette is back
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 4 && x < 7 && y >= 5 && y < 7;
      // Screen row 6 is memory row 0. Pixel (4, 6) has index 1 and colour RGB(30, 20, 10); pixel
      // (6, 5) has index 1 + 2 + 3 = 6 and colour RGB(180, 120, 60).
      const int i = inside ? 1 + (x - 4) + 3 * (6 - y) : 0;
      const COLORREF want = inside ? RGB(30 * i, 20 * i, 10 * i) : RGB(0, 0, 0);
      EXPECT_EQ(GetPixel(dc, x, y), want) << x << "," << y;
    }
  }
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, oldBitmap);
  DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
  DeleteDC(dc);
}

TEST(CurrentPalette, IsStoredNotOwned) {
  PalettePtr pal = MakePalette();
  SetCurrentPalette(pal.get());
  EXPECT_EQ(GetCurrentPalette(), pal.get());
  // The palette is freed by pal at the end of the test, so the global handle must be cleared
  // before that, or later code would find a dead one.
  SetCurrentPalette(nullptr);
  EXPECT_EQ(GetCurrentPalette(), nullptr);
}

}  // namespace
