#include "gdi_test_support.h"

#include <win16/kernel.h>

using gditest::Canvas;
using gditest::Dib;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// With pattern 0xF0, source 0xCC and destination 0xAA in every channel, bit i of the
// result holds the operation's value for the inputs of minterm i, so the result byte is
// the operation code itself.
TEST(GdiRop, EveryTernaryOperationFromItsCode) {
  Canvas src(1, 1, RGB(0xCC, 0xCC, 0xCC));
  Canvas dst(1, 1);
  HBRUSH pattern = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  HGDIOBJ old = SelectObject(dst.dc(), pattern);
  for (int code = 0; code < 256; ++code) {
    dst.Fill(RGB(0xAA, 0xAA, 0xAA));
    BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, DWORD(code) << 16);
    ASSERT_EQ(dst.At(0, 0), RGB(code, code, code)) << "code " << code;
  }
  SelectObject(dst.dc(), old);
  DeleteObject(pattern);
}

TEST(GdiRop, NamedOperations) {
  struct Case {
    const char* name;
    DWORD rop;
    BYTE expected;  // for P = 0xF0, S = 0xCC, D = 0xAA
  };
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, 0xCC},     {"SRCAND", SRCAND, 0x88},       {"SRCPAINT", SRCPAINT, 0xEE},
      {"SRCINVERT", SRCINVERT, 0x66}, {"NOTSRCCOPY", NOTSRCCOPY, 0x33}, {"PATCOPY", PATCOPY, 0xF0},
      {"PATINVERT", PATINVERT, 0x5A}, {"DSTINVERT", DSTINVERT, 0x55}, {"WHITENESS", WHITENESS, 0xFF},
      {"BLACKNESS", BLACKNESS, 0x00}, {"MERGECOPY", MERGECOPY, 0xC0}, {"SRCERASE", SRCERASE, 0x44},
  };
  Canvas src(3, 1, RGB(0xCC, 0xCC, 0xCC));
  Canvas dst(3, 1);
  HBRUSH pattern = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  HGDIOBJ old = SelectObject(dst.dc(), pattern);
  for (const Case& c : cases) {
    dst.Fill(RGB(0xAA, 0xAA, 0xAA));
    BitBlt(dst.dc(), 1, 0, 1, 1, src.dc(), 0, 0, c.rop);
    EXPECT_EQ(dst.At(1, 0), RGB(c.expected, c.expected, c.expected)) << c.name;
    EXPECT_EQ(dst.At(0, 0), RGB(0xAA, 0xAA, 0xAA)) << c.name;
    EXPECT_EQ(dst.At(2, 0), RGB(0xAA, 0xAA, 0xAA)) << c.name;
    // Operations without a source work the same through PatBlt.
    if (c.rop == PATCOPY || c.rop == PATINVERT || c.rop == DSTINVERT || c.rop == WHITENESS ||
        c.rop == BLACKNESS) {
      dst.Fill(RGB(0xAA, 0xAA, 0xAA));
      EXPECT_TRUE(PatBlt(dst.dc(), 1, 0, 1, 1, c.rop));
      EXPECT_EQ(dst.At(1, 0), RGB(c.expected, c.expected, c.expected)) << c.name;
    }
  }
  EXPECT_FALSE(PatBlt(dst.dc(), 0, 0, 1, 1, SRCCOPY));
  // A negative width is the rectangle from the other corner; a null brush paints nothing.
  dst.Fill(RGB(0xAA, 0xAA, 0xAA));
  PatBlt(dst.dc(), 3, 0, -2, 1, PATCOPY);
  EXPECT_EQ(dst.At(0, 0), RGB(0xAA, 0xAA, 0xAA));
  EXPECT_EQ(dst.At(1, 0), RGB(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(dst.At(2, 0), RGB(0xF0, 0xF0, 0xF0));
  SelectObject(dst.dc(), GetStockObject(NULL_BRUSH));
  dst.Fill(RGB(0xAA, 0xAA, 0xAA));
  EXPECT_TRUE(PatBlt(dst.dc(), 0, 0, 3, 1, PATCOPY));
  EXPECT_EQ(dst.Count(RGB(0xAA, 0xAA, 0xAA)), 3);
  SelectObject(dst.dc(), old);
  DeleteObject(pattern);
}

HBITMAP MonoBitmap(int w, int h, const std::vector<int>& bits) {
  std::vector<uint8_t> rows(size_t((w + 15) / 16 * 2) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (bits[size_t(y * w + x)]) rows[size_t(y * ((w + 15) / 16 * 2) + x / 8)] |= uint8_t(0x80 >> (x % 8));
  return CreateBitmap(w, h, 1, 1, rows.data());
}

TEST(GdiBlit, MonochromeToColourUsesTextAndBackgroundColours) {
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP bmp = MonoBitmap(2, 1, {0, 1});
  HGDIOBJ old = SelectObject(mono, bmp);
  Canvas dst(2, 1, kGreen);
  SetTextColor(dst.dc(), kRed);
  SetBkColor(dst.dc(), kBlue);
  BitBlt(dst.dc(), 0, 0, 2, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), kRed);   // 0 takes the text colour
  EXPECT_EQ(dst.At(1, 0), kBlue);  // 1 takes the background colour
  // The arrow buttons: white leaves the face, black pixels are black.
  dst.Fill(RGB(0xC0, 0xC0, 0xC0));
  SetTextColor(dst.dc(), kBlack);
  SetBkColor(dst.dc(), kWhite);
  BitBlt(dst.dc(), 0, 0, 2, 1, mono, 0, 0, SRCAND);
  EXPECT_EQ(dst.At(0, 0), kBlack);
  EXPECT_EQ(dst.At(1, 0), RGB(0xC0, 0xC0, 0xC0));
  SelectObject(mono, old);
  DeleteObject(bmp);
  DeleteDC(mono);
}

TEST(GdiBlit, ColourToMonochromeKeysOnTheSourceBackground) {
  Canvas src(3, 1);
  SetPixel(src.dc(), 0, 0, kGreen);
  SetPixel(src.dc(), 1, 0, kRed);
  SetPixel(src.dc(), 2, 0, kWhite);
  SetBkColor(src.dc(), kGreen);
  HDC mono = CreateCompatibleDC(src.dc());
  HBITMAP bmp = CreateCompatibleBitmap(mono, 3, 1);
  BITMAP bm{};
  GetObject(bmp, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);  // compatible with a DC that holds a monochrome bitmap
  HGDIOBJ old = SelectObject(mono, bmp);
  BitBlt(mono, 0, 0, 3, 1, src.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mono, 0, 0), kWhite);  // the background colour becomes white
  EXPECT_EQ(GetPixel(mono, 1, 0), kBlack);
  EXPECT_EQ(GetPixel(mono, 2, 0), kBlack);  // white is not the background colour
  uint8_t bits[2] = {0, 0};
  EXPECT_EQ(GetBitmapBits(bmp, 2, bits), 2);
  EXPECT_EQ(bits[0], 0x80);
  // Drawing colours on a monochrome target: nearer white is white.
  SetPixel(mono, 1, 0, RGB(200, 200, 200));
  SetPixel(mono, 2, 0, RGB(100, 100, 100));
  EXPECT_EQ(GetPixel(mono, 1, 0), kWhite);
  EXPECT_EQ(GetPixel(mono, 2, 0), kBlack);
  SelectObject(mono, old);
  DeleteObject(bmp);
  DeleteDC(mono);
}

TEST(GdiBlit, StretchMirrorAndOverlap) {
  Canvas src(2, 1);
  SetPixel(src.dc(), 0, 0, kRed);
  SetPixel(src.dc(), 1, 0, kBlue);
  Canvas dst(6, 2, kGreen);
  StretchBlt(dst.dc(), 0, 0, 3, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), kRed);
  EXPECT_EQ(dst.At(1, 0), kBlue);
  EXPECT_EQ(dst.At(2, 0), kBlue);
  EXPECT_EQ(dst.At(3, 0), kGreen);
  // A negative width covers [x + w + 1, x] mirrored.
  StretchBlt(dst.dc(), 5, 1, -2, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.At(4, 1), kBlue);
  EXPECT_EQ(dst.At(5, 1), kRed);
  EXPECT_EQ(dst.At(3, 1), kGreen);

  // Shifting a row right by one within the same bitmap copies, it does not smear.
  Canvas c(4, 1);
  const COLORREF row[] = {kRed, kGreen, kBlue, kWhite};
  for (int x = 0; x < 4; ++x) SetPixel(c.dc(), x, 0, row[x]);
  BitBlt(c.dc(), 1, 0, 3, 1, c.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(c.At(0, 0), kRed);
  EXPECT_EQ(c.At(1, 0), kRed);
  EXPECT_EQ(c.At(2, 0), kGreen);
  EXPECT_EQ(c.At(3, 0), kBlue);
  // Source pixels outside the source bitmap are not drawn.
  dst.Fill(kGreen);
  BitBlt(dst.dc(), 0, 0, 4, 1, src.dc(), -1, 0, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), kGreen);
  EXPECT_EQ(dst.At(1, 0), kRed);
  EXPECT_EQ(dst.At(2, 0), kBlue);
  EXPECT_EQ(dst.At(3, 0), kGreen);
}

TEST(GdiBrush, PatternBrushesAlignToTheDCOrigin) {
  // A 2 x 2 checker: 0 at (0,0) and (1,1).
  HBITMAP checker = MonoBitmap(2, 2, {0, 1, 1, 0});
  HBRUSH brush = CreatePatternBrush(checker);
  DeleteObject(checker);  // the brush keeps its own copy
  platform::gdi::InitializeScreen(16, 16);
  HDC dc = platform::gdi::CreateScreenDC(nullptr, POINT{3, 2}, {RECT{0, 0, 16, 16}});
  SetTextColor(dc, kRed);
  SetBkColor(dc, kBlue);
  RECT r{0, 0, 4, 4};
  FillRect(dc, &r, brush);
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 1, 0), kBlue);
  EXPECT_EQ(GetPixel(dc, 0, 1), kBlue);
  EXPECT_EQ(GetPixel(dc, 3, 3), kRed);
  platform::gdi::DeleteScreenDC(dc);
  DeleteObject(brush);
}

TEST(GdiBrush, DibPatternBrushFromAPackedDib) {
  Dib dib(2, 2, 8, {kRed, kGreen, kBlue});
  dib.Set(0, 0, 0);
  dib.Set(1, 0, 1);
  dib.Set(0, 1, 2);
  dib.Set(1, 1, 0);
  const std::vector<uint8_t> packed = dib.Packed();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(packed.size()));
  ASSERT_NE(block, nullptr);
  std::memcpy(GlobalLock(block), packed.data(), packed.size());
  GlobalUnlock(block);
  HBRUSH brush = CreateDIBPatternBrush(block, DIB_RGB_COLORS);
  ASSERT_NE(brush, nullptr);
  Canvas c(5, 3);
  RECT r{0, 0, 5, 3};
  FillRect(c.dc(), &r, brush);
  EXPECT_EQ(c.At(0, 0), kRed);  // picture row 0 is the top
  EXPECT_EQ(c.At(1, 0), kGreen);
  EXPECT_EQ(c.At(0, 1), kBlue);
  EXPECT_EQ(c.At(2, 2), kRed);
  EXPECT_EQ(c.At(3, 2), kGreen);
  DeleteObject(brush);

  // A block too small for the pixels its header promises makes no brush.
  HGLOBAL shortBlock = GlobalAlloc(GMEM_MOVEABLE, DWORD(packed.size() - 4));
  std::memcpy(GlobalLock(shortBlock), packed.data(), packed.size() - 4);
  GlobalUnlock(shortBlock);
  EXPECT_EQ(CreateDIBPatternBrush(shortBlock, DIB_RGB_COLORS), nullptr);
  GlobalFree(shortBlock);
  GlobalFree(block);
}

}  // namespace
