#include "gdi_test_support.h"

using gditest::Canvas;
using gditest::Dib;

namespace {

constexpr COLORREF kBack = RGB(1, 2, 3);

// 16 distinct colours for the tables.
COLORREF TableColor(int i) { return RGB(16 * i, 255 - 16 * i, (i * 77) & 0xFF); }

std::vector<COLORREF> Table(int n) {
  std::vector<COLORREF> t;
  for (int i = 0; i < n; ++i) t.push_back(TableColor(i));
  return t;
}

// A 5 x 3 picture whose every pixel differs from its neighbours, in any depth.
struct Picture {
  int bitCount;
  int w = 5;
  int h = 3;
  uint32_t Value(int x, int y) const {
    switch (bitCount) {
      case 1: return uint32_t((x + y) % 2);
      case 4: return uint32_t((x + 5 * y) % 16);
      case 8: return uint32_t((x + 5 * y) % 16);
      default: return RGB(10 * x + 1, 40 * y + 2, 200 - x * y);
    }
  }
  COLORREF Color(int x, int y) const { return bitCount == 24 ? Value(x, y) : TableColor(int(Value(x, y))); }
  Dib Make(bool topDown) const {
    Dib d(w, topDown ? -h : h, bitCount, bitCount == 24 ? std::vector<COLORREF>{} : Table(bitCount == 1 ? 2 : 16));
    d.SetAll([this](int x, int y) { return Value(x, y); });
    return d;
  }
};

TEST(GdiDib, EveryDepthBothRowOrders) {
  for (int bits : {1, 4, 8, 24}) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, " << (topDown ? "top-down" : "bottom-up"));
      const Picture p{bits};
      Dib dib = p.Make(topDown);
      Canvas c(12, 8, kBack);
      EXPECT_EQ(StretchDIBits(c.dc(), 4, 2, p.w, p.h, 0, 0, p.w, p.h, dib.Bits(), dib.Info(),
                              DIB_RGB_COLORS, SRCCOPY),
                p.h);
      for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) ASSERT_EQ(c.At(4 + x, 2 + y), p.Color(x, y)) << x << "," << y;
      EXPECT_EQ(c.Count(kBack), 12 * 8 - p.w * p.h);

      // SetDIBitsToDevice puts the same picture in the same place.
      Canvas d(12, 8, kBack);
      EXPECT_EQ(SetDIBitsToDevice(d.dc(), 4, 2, p.w, p.h, 0, 0, 0, p.h, dib.Bits(), dib.Info(),
                                  DIB_RGB_COLORS),
                p.h);
      for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) ASSERT_EQ(d.At(4 + x, 2 + y), p.Color(x, y)) << x << "," << y;
    }
  }
}

// Rows long enough for the bulk loops of every depth, read from an odd column.
TEST(GdiDib, WideRowsFromAnOffset) {
  for (int bits : {1, 4, 8, 24}) {
    Picture p{bits};
    p.w = 37;
    p.h = 2;
    Dib dib = p.Make(false);
    Canvas c(40, 2, kBack);
    StretchDIBits(c.dc(), 1, 0, 31, 2, 3, 0, 31, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 31; ++x) ASSERT_EQ(c.At(1 + x, y), p.Color(3 + x, y)) << bits << ": " << x << "," << y;
    EXPECT_EQ(c.At(0, 0), kBack);
    EXPECT_EQ(c.At(32, 0), kBack);
  }
}

// Source rectangles are in DIB coordinates: for bottom-up rows YSrc counts from the
// bottom, for top-down rows from the top.
TEST(GdiDib, SourceOffsets) {
  const Picture p{24};
  for (bool topDown : {false, true}) {
    Dib dib = p.Make(topDown);
    Canvas c(4, 4, kBack);
    StretchDIBits(c.dc(), 0, 0, 2, 2, 1, 1, 2, 2, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    // Bottom-up: rows 1..2 from the bottom are picture rows 1 and 0; top-down: rows 1, 2.
    const int firstRow = topDown ? 1 : 0;
    EXPECT_EQ(c.At(0, 0), p.Color(1, firstRow)) << topDown;
    EXPECT_EQ(c.At(1, 1), p.Color(2, firstRow + 1)) << topDown;
    EXPECT_EQ(c.At(2, 0), kBack);
  }
}

TEST(GdiDib, StretchingRepeatsAndDropsLikeTheDriverStepper) {
  // One row of indices 0..n-1 in an 8-bit DIB, stretched along x; the destination shows
  // which source column each pixel took.
  struct Case {
    int sw, dw;
    std::vector<int> columns;
  };
  const Case cases[] = {
      {2, 3, {0, 1, 1}},
      {3, 2, {0, 1}},
      {2, 4, {0, 0, 1, 1}},
      {4, 2, {0, 2}},
      {3, 5, {0, 1, 1, 2, 2}},
      {5, 3, {0, 1, 3}},
      {4, 4, {0, 1, 2, 3}},
  };
  for (const Case& k : cases) {
    Dib dib(k.sw, 1, 8, Table(16));
    for (int x = 0; x < k.sw; ++x) dib.Set(x, 0, uint32_t(x));
    Canvas c(8, 1, kBack);
    StretchDIBits(c.dc(), 0, 0, k.dw, 1, 0, 0, k.sw, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    for (int x = 0; x < k.dw; ++x)
      EXPECT_EQ(c.At(x, 0), TableColor(k.columns[size_t(x)])) << k.sw << "->" << k.dw << " at " << x;
    EXPECT_EQ(c.At(k.dw, 0), kBack);
  }
  // Rows step in memory order: for a bottom-up DIB, 2 -> 3 doubles the second row in
  // memory (the top row of the picture) and 3 -> 2 drops the top row.
  Dib two(1, 2, 8, Table(16));
  two.Set(0, 0, 5);  // top
  two.Set(0, 1, 6);  // bottom
  Canvas c(1, 3, kBack);
  StretchDIBits(c.dc(), 0, 0, 1, 3, 0, 0, 1, 2, two.Bits(), two.Info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(c.At(0, 0), TableColor(5));
  EXPECT_EQ(c.At(0, 1), TableColor(5));
  EXPECT_EQ(c.At(0, 2), TableColor(6));
  Dib three(1, 3, 8, Table(16));
  three.Set(0, 0, 1);
  three.Set(0, 1, 2);
  three.Set(0, 2, 3);
  Canvas d(1, 3, kBack);
  StretchDIBits(d.dc(), 0, 0, 1, 2, 0, 0, 1, 3, three.Bits(), three.Info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(d.At(0, 0), TableColor(2));
  EXPECT_EQ(d.At(0, 1), TableColor(3));
  EXPECT_EQ(d.At(0, 2), kBack);
}

TEST(GdiDib, NegativeSizesMirror) {
  const Picture p{8};
  Dib dib = p.Make(false);
  Canvas c(5, 3, kBack);
  // x = 4 and width -5 cover columns 0..4, mirrored.
  StretchDIBits(c.dc(), 4, 0, -5, 3, 0, 0, 5, 3, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(c.At(x, 0), p.Color(4 - x, 0)) << x;
  // Both signs negative cancel out.
  Canvas d(5, 3, kBack);
  StretchDIBits(d.dc(), 4, 2, -5, -3, 4, 2, -5, -3, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(d.At(0, 0), p.Color(0, 0));
  EXPECT_EQ(d.At(4, 2), p.Color(4, 2));
  // Upside down.
  Canvas e(5, 3, kBack);
  StretchDIBits(e.dc(), 0, 2, 5, -3, 0, 0, 5, 3, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(e.At(1, 0), p.Color(1, 2));
  EXPECT_EQ(e.At(1, 2), p.Color(1, 0));
}

TEST(GdiDib, ClippedToTheDCClip) {
  const Picture p{24};
  Dib dib = p.Make(false);
  Canvas c(8, 8, kBack);
  IntersectClipRect(c.dc(), 2, 1, 4, 8);
  StretchDIBits(c.dc(), 1, 0, 10, 6, 0, 0, 5, 3, dib.Bits(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
  // Doubled: destination column 2 shows source column 0 (first half of pixel 0 is at 1).
  EXPECT_EQ(c.At(2, 1), p.Color(0, 0));
  EXPECT_EQ(c.At(3, 2), p.Color(1, 1));
  EXPECT_EQ(c.Count(kBack), 64 - 2 * 5);
  EXPECT_EQ(c.At(1, 1), kBack);
}

TEST(GdiDib, PaletteIndicesGoThroughTheSelectedPalette) {
  struct {
    WORD version = 0x300;
    WORD count = 3;
    PALETTEENTRY e[3] = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
  } lp;
  HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
  ASSERT_NE(pal, nullptr);
  Dib dib(3, 1, 8, {}, {2, 0, 1});  // table entries are palette indices
  dib.Set(0, 0, 0);
  dib.Set(1, 0, 1);
  dib.Set(2, 0, 2);
  Canvas c(3, 1, kBack);
  HPALETTE old = SelectPalette(c.dc(), pal, FALSE);
  StretchDIBits(c.dc(), 0, 0, 3, 1, 0, 0, 3, 1, dib.Bits(), dib.Info(), DIB_PAL_COLORS, SRCCOPY);
  EXPECT_EQ(c.At(0, 0), RGB(70, 80, 90));
  EXPECT_EQ(c.At(1, 0), RGB(10, 20, 30));
  EXPECT_EQ(c.At(2, 0), RGB(40, 50, 60));
  SelectPalette(c.dc(), old, FALSE);
  DeleteObject(pal);
}

TEST(GdiDib, SetDIBitsToDeviceBands) {
  // A bottom-up 1 x 4 DIB of which only scan lines 1 and 2 are given.
  Dib full(1, 4, 8, Table(16));
  for (int y = 0; y < 4; ++y) full.Set(0, y, uint32_t(y + 1));  // top row index 1
  Canvas c(1, 4, kBack);
  // Scan line s (from the bottom) lives at memory row s.
  EXPECT_EQ(SetDIBitsToDevice(c.dc(), 0, 0, 1, 4, 0, 0, 1, 2, full.Row(1), full.Info(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(c.At(0, 0), kBack);
  EXPECT_EQ(c.At(0, 1), TableColor(2));  // scan line 2
  EXPECT_EQ(c.At(0, 2), TableColor(3));  // scan line 1
  EXPECT_EQ(c.At(0, 3), kBack);
  // YSrc counts from the bottom: the two lowest rows of a 1 x 2 area.
  Canvas d(1, 2, kBack);
  SetDIBitsToDevice(d.dc(), 0, 0, 1, 2, 0, 0, 0, 4, full.Bits(), full.Info(), DIB_RGB_COLORS);
  EXPECT_EQ(d.At(0, 0), TableColor(3));
  EXPECT_EQ(d.At(0, 1), TableColor(4));
}

TEST(GdiDib, RefusesWhatItCannotDraw) {
  Canvas c(4, 4, kBack);
  auto draw = [&](Dib& d) {
    return StretchDIBits(c.dc(), 0, 0, 4, 4, 0, 0, 2, 2, d.Bits(), d.Info(), DIB_RGB_COLORS, SRCCOPY);
  };
  Dib bad(2, 2, 8, Table(2));
  bad.Header()->biBitCount = 7;
  EXPECT_EQ(draw(bad), 0);
  Dib rle(2, 2, 8, Table(2));
  rle.Header()->biCompression = BI_RLE8;
  EXPECT_EQ(draw(rle), 0);
  Dib wide(2, 2, 8, Table(2));
  wide.Header()->biWidth = 1 << 30;
  EXPECT_EQ(draw(wide), 0);
  Dib flat(2, 2, 8, Table(2));
  flat.Header()->biHeight = 0;
  EXPECT_EQ(draw(flat), 0);
  Dib badSize(2, 2, 8, Table(2));
  badSize.Header()->biSize = 20;
  EXPECT_EQ(draw(badSize), 0);
  EXPECT_EQ(StretchDIBits(c.dc(), 0, 0, 4, 4, 0, 0, 2, 2, nullptr, bad.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(c.Count(kBack), 16);
}

TEST(GdiDib, GetDIBitsFromMonochromeAndColour) {
  // Monochrome bitmap to a 1-bit DIB: 0 is black, 1 white, rows bottom-up.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(10, 2, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, mono);
  PatBlt(dc, 0, 0, 10, 2, WHITENESS);
  SetPixel(dc, 0, 0, RGB(0, 0, 0));
  SetPixel(dc, 9, 1, RGB(0, 0, 0));
  SelectObject(dc, old);
  Dib out(10, 2, 1, {RGB(9, 9, 9), RGB(9, 9, 9)});
  EXPECT_EQ(GetDIBits(dc, mono, 0, 2, out.Bits(), out.Info(), DIB_RGB_COLORS), 2);
  const RGBQUAD* table = out.Info()->bmiColors;
  EXPECT_EQ(table[0].rgbRed | table[0].rgbGreen | table[0].rgbBlue, 0);
  EXPECT_EQ(table[1].rgbRed & table[1].rgbGreen & table[1].rgbBlue, 255);
  const uint8_t* bottom = out.Row(0);  // picture row 1
  const uint8_t* top = out.Row(1);     // picture row 0
  EXPECT_EQ(top[0], 0x7F);
  EXPECT_EQ(top[1], 0xC0);
  EXPECT_EQ(bottom[0], 0xFF);
  EXPECT_EQ(bottom[1], 0x80);
  EXPECT_EQ(bottom[2] | bottom[3], 0);  // padding stays zero

  // Colour to 24 bits keeps the colours; to 8 bits takes the nearest palette entry.
  Canvas c(2, 1);
  SetPixel(c.dc(), 0, 0, RGB(12, 34, 56));
  SetPixel(c.dc(), 1, 0, RGB(250, 0, 0));
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));  // keep the canvas bitmap in use
  HDC screenLike = CreateCompatibleDC(nullptr);
  Dib rgb(2, 1, 24);
  EXPECT_EQ(GetDIBits(screenLike, c.bitmap(), 0, 1, rgb.Bits(), rgb.Info(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(rgb.Row(0)[0], 56);
  EXPECT_EQ(rgb.Row(0)[1], 34);
  EXPECT_EQ(rgb.Row(0)[2], 12);
  std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + 256 * 4);
  auto* bi = reinterpret_cast<BITMAPINFO*>(header.data());
  bi->bmiHeader = *Dib(2, 1, 8).Header();
  uint8_t pixels[4] = {};
  EXPECT_EQ(GetDIBits(screenLike, c.bitmap(), 0, 1, pixels, bi, DIB_RGB_COLORS), 1);
  EXPECT_EQ(pixels[0], 0);   // nearest default colour: black
  EXPECT_EQ(pixels[1], 13);  // pure red is entry 13 of the default palette
  EXPECT_EQ(bi->bmiColors[13].rgbRed, 255);
  // Asking for the format only.
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  EXPECT_NE(GetDIBits(screenLike, mono, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS), 0);
  EXPECT_EQ(h.biWidth, 10);
  EXPECT_EQ(h.biBitCount, 1);
  DeleteDC(screenLike);
  DeleteObject(mono);
  DeleteDC(dc);
}

TEST(GdiDib, SetDIBitsAndCreateDIBitmap) {
  Dib dib(3, 1, 4, {RGB(0, 0, 0), RGB(255, 255, 255), RGB(200, 180, 190), RGB(60, 40, 50)});
  for (int x = 0; x < 3; ++x) dib.Set(x, 0, uint32_t(x + 1));
  HDC mem = CreateCompatibleDC(nullptr);
  // A memory DC still holding its monochrome bitmap makes monochrome bitmaps.
  HBITMAP mono = CreateDIBitmap(mem, dib.Header(), CBM_INIT, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
  BITMAP bm{};
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HGDIOBJ old = SelectObject(mem, mono);
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mem, 1, 0), RGB(255, 255, 255));  // light grey is nearer white
  EXPECT_EQ(GetPixel(mem, 2, 0), RGB(0, 0, 0));
  SelectObject(mem, old);
  DeleteObject(mono);

  platform::gdi::InitializeScreen(8, 8);
  HDC screen = platform::gdi::CreateScreenDC(nullptr, POINT{0, 0}, {RECT{0, 0, 8, 8}});
  HBITMAP colour = CreateDIBitmap(screen, dib.Header(), CBM_INIT, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
  GetObject(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  old = SelectObject(mem, colour);
  EXPECT_EQ(GetPixel(mem, 1, 0), RGB(200, 180, 190));
  EXPECT_EQ(SetDIBits(screen, colour, 0, 1, dib.Bits(), dib.Info(), DIB_RGB_COLORS), 1);
  SelectObject(mem, old);
  DeleteObject(colour);
  platform::gdi::DeleteScreenDC(screen);
  DeleteDC(mem);
}

}  // namespace
