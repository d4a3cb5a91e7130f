/*
 * Checks device context state through the public GDI calls: the values of stock objects, the rules
 * for selecting and deleting objects, save and restore, device capabilities, clipping and the
 * mapping of coordinates. Drawing tests paint through a DC and then count or read pixels, from a
 * Canvas bitmap or straight from the screen's pixel buffer, so a clip or origin is judged by what
 * it lets through. The screen is shared state, so the tests that depend on its size or contents
 * call InitializeScreen first. Objects put into a DC are swapped out again before they are
 * deleted, because deletion is refused while they are selected.
 */
#include "gdi_test_support.h"

using gditest::Canvas;
using platform::gdi::CreateScreenDC;
using platform::gdi::DeleteScreenDC;
using platform::gdi::InitializeScreen;
using platform::gdi::Screen;

namespace {

COLORREF BrushColor(int stock) {
  LOGBRUSH lb{};
  EXPECT_EQ(GetObject(GetStockObject(stock), sizeof lb, &lb), int(sizeof lb));
  return lb.lbColor;
}

TEST(GdiStock, ObjectsHaveTheirValues) {
  EXPECT_EQ(BrushColor(WHITE_BRUSH), RGB(255, 255, 255));
  EXPECT_EQ(BrushColor(LTGRAY_BRUSH), RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(BrushColor(GRAY_BRUSH), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(BrushColor(DKGRAY_BRUSH), RGB(0x40, 0x40, 0x40));
  EXPECT_EQ(BrushColor(BLACK_BRUSH), RGB(0, 0, 0));
  LOGBRUSH lb{};
  GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, UINT(BS_NULL));
  LOGPEN lp{};
  GetObject(GetStockObject(WHITE_PEN), sizeof lp, &lp);
  EXPECT_EQ(lp.lopnColor, RGB(255, 255, 255));
  GetObject(GetStockObject(NULL_PEN), sizeof lp, &lp);
  EXPECT_EQ(lp.lopnStyle, UINT(PS_NULL));
  // The stock numbering has a gap at 9, between NULL_PEN (8) and OEM_FIXED_FONT (10), and 99 lies
  // past its end; both must give null rather than a neighbouring object.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(99), nullptr);

  PALETTEENTRY e[20];
  HPALETTE pal = reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  // For a palette GetObject yields just the number of entries, as a WORD. It is asserted, not
  // merely expected, because the colour checks below read the array up to e[19].
  WORD count = 0;
  GetObject(pal, sizeof count, &count);
  ASSERT_EQ(count, 20);
  ASSERT_EQ(GetPaletteEntries(pal, 0, 20, e), 20u);
  EXPECT_EQ(RGB(e[7].peRed, e[7].peGreen, e[7].peBlue), RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(RGB(e[8].peRed, e[8].peGreen, e[8].peBlue), RGB(0xC0, 0xDC, 0xC0));
  EXPECT_EQ(RGB(e[9].peRed, e[9].peGreen, e[9].peBlue), RGB(0xA6, 0xCA, 0xF0));
  EXPECT_EQ(RGB(e[19].peRed, e[19].peGreen, e[19].peBlue), RGB(255, 255, 255));

  // Deleting a stock object does nothing to it.
  DeleteObject(GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(BrushColor(BLACK_BRUSH), RGB(0, 0, 0));
}

TEST(GdiDC, MemoryDCStartsWithAOnePixelMonochromeBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP mine = CreateBitmap(8, 8, 1, 32, nullptr);
  // SelectObject hands back what it displaces, which is how the test gets hold of the bitmap a new
  // memory DC starts with.
  HGDIOBJ old = SelectObject(dc, mine);
  ASSERT_NE(old, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObject(old, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  GetObject(mine, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // 8 pixels of 32 bits are 256 bits, so a row takes 32 bytes.
  EXPECT_EQ(bm.bmWidthBytes, 32);

  // One DC at a time holds a bitmap, and a held bitmap cannot be deleted.
  HDC other = CreateCompatibleDC(dc);
  EXPECT_EQ(SelectObject(other, mine), nullptr);
  EXPECT_FALSE(DeleteObject(mine));
  EXPECT_EQ(SelectObject(dc, old), reinterpret_cast<HGDIOBJ>(mine));
  // Putting the old bitmap back into dc has released mine, so other can take it now. The value
  // returned equals old although dc holds that one too: both DCs share one default bitmap, which
  // is exempt from the one-DC rule.
  EXPECT_EQ(SelectObject(other, mine), old);
  SelectObject(other, old);
  EXPECT_TRUE(DeleteObject(mine));
  EXPECT_FALSE(DeleteObject(mine));  // gone
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiDC, SelectedObjectsSurviveDeleteObject) {
  Canvas c(4, 4);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(c.dc(), red);
  EXPECT_FALSE(DeleteObject(red));
  EXPECT_EQ(SelectObject(c.dc(), old), reinterpret_cast<HGDIOBJ>(red));
  EXPECT_TRUE(DeleteObject(red));
  // The handle is stale after the deletion, so selecting it fails and leaves the DC's brush alone.
  EXPECT_EQ(SelectObject(c.dc(), reinterpret_cast<HGDIOBJ>(red)), nullptr);
}

TEST(GdiDC, SaveAndRestore) {
  Canvas c(4, 4);
  HDC dc = c.dc();
  SetTextColor(dc, RGB(1, 2, 3));
  const int first = SaveDC(dc);
  EXPECT_EQ(first, 1);
  SetTextColor(dc, RGB(4, 5, 6));
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(7, 8, 9));
  // A negative level counts back from the newest save: -1 pops level 2 and leaves level 1 for the
  // absolute restore below.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(4, 5, 6));
  EXPECT_TRUE(RestoreDC(dc, first));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  // SelectObject returns the brush that was current, which must be the one displaced before the
  // second save; this shows that restoring brings back selected objects as well as colours and
  // modes.
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush);
  EXPECT_FALSE(RestoreDC(dc, 1));  // nothing saved any more
  EXPECT_FALSE(RestoreDC(dc, 0));
  // The bitmap stays selected across a restore.
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
}

TEST(GdiDC, DeviceCapsOfTheTrueColourScreen) {
  InitializeScreen(1024, 768);
  Canvas c(2, 2);
  // The capabilities describe the screen, not the 2 x 2 bitmap selected in the DC.
  EXPECT_EQ(GetDeviceCaps(c.dc(), HORZRES), 1024);
  EXPECT_EQ(GetDeviceCaps(c.dc(), VERTRES), 768);
  EXPECT_EQ(GetDeviceCaps(c.dc(), BITSPIXEL) * GetDeviceCaps(c.dc(), PLANES), 32);
  EXPECT_EQ(GetDeviceCaps(c.dc(), RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_NE(GetDeviceCaps(c.dc(), RASTERCAPS) & RC_STRETCHDIB, 0);
  EXPECT_EQ(GetDeviceCaps(c.dc(), LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(c.dc(), LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 0);
}

TEST(GdiClip, IntersectExcludeAndSelectClipRgn) {
  Canvas c(20, 20, RGB(0, 0, 0));
  HDC dc = c.dc();
  const RECT all{0, 0, 20, 20};
  HBRUSH white = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  const COLORREF W = RGB(255, 255, 255);

  EXPECT_EQ(IntersectClipRect(dc, 2, 3, 8, 9), SIMPLEREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  const RECT want{2, 3, 8, 9};
  EXPECT_TRUE(EqualRect(&box, &want));
  FillRect(dc, &all, white);
  // Right and bottom edges are exclusive: x runs 2 to 7 and y 3 to 8, so (7, 8) is the last pixel
  // painted and (8, 8) stays black.
  EXPECT_EQ(c.Count(W), 6 * 6);
  EXPECT_EQ(c.At(2, 3), W);
  EXPECT_EQ(c.At(7, 8), W);
  EXPECT_EQ(c.At(8, 8), RGB(0, 0, 0));

  // Excluding a hole from the clip makes it complex.
  c.Fill(RGB(0, 0, 0));
  EXPECT_EQ(ExcludeClipRect(dc, 4, 5, 6, 7), COMPLEXREGION);
  FillRect(dc, &all, white);
  EXPECT_EQ(c.Count(W), 36 - 4);
  EXPECT_EQ(c.At(4, 5), RGB(0, 0, 0));

  // The window origin moves the clip rectangles given afterwards.
  SelectClipRgn(dc, nullptr);
  c.Fill(RGB(0, 0, 0));
  SetWindowOrg(dc, 10, 10);
  IntersectClipRect(dc, 10, 10, 12, 12);  // device (0,0)-(2,2)
  // The clip was converted to device coordinates when it was set, so resetting the origin does not
  // move it, and the fill reaches just its 2 x 2 pixels.
  SetWindowOrg(dc, 0, 0);
  FillRect(dc, &all, white);
  EXPECT_EQ(c.Count(W), 4);
  EXPECT_EQ(c.At(1, 1), W);

  HRGN r = CreateRectRgn(15, 15, 30, 30);
  EXPECT_EQ(SelectClipRgn(dc, r), SIMPLEREGION);
  DeleteObject(r);  // the DC keeps its own copy
  c.Fill(RGB(0, 0, 0));
  FillRect(dc, &all, white);
  // The region runs to 30 but the bitmap ends at 20, which leaves 5 x 5 pixels.
  EXPECT_EQ(c.Count(W), 25);
  EXPECT_TRUE(PtVisible(dc, 19, 19));
  EXPECT_FALSE(PtVisible(dc, 14, 19));
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_TRUE(EqualRect(&box, &all));
}

TEST(GdiClip, ScreenDCDrawsOnlyInItsVisibleArea) {
  InitializeScreen(64, 48);
  // A window at (10, 5) of which two pieces show.
  HDC dc = CreateScreenDC(nullptr, POINT{10, 5}, {RECT{10, 5, 20, 15}, RECT{30, 5, 34, 9}});
  // Larger than the screen on every side, so that the visible area alone limits what gets painted.
  const RECT all{-100, -100, 100, 100};
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &all, b);
  const auto& s = Screen();
  int painted = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) painted += s.pixels[y * s.stride + x] == 0x0000FF;
  // The pieces are 10 x 10 and 4 x 4 pixels.
  EXPECT_EQ(painted, 100 + 16);
  // Screen pixels are stored as 0xRRGGBB, the reverse byte order of a COLORREF.
  EXPECT_EQ(s.pixels[5 * s.stride + 10], 0x0000FFu);
  EXPECT_EQ(s.pixels[5 * s.stride + 9], 0u);
  // Client coordinates start at the origin.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 12, 0), CLR_INVALID);  // screen (22, 5) is hidden
  // Client (20, 3) plus the origin (10, 5) is screen (30, 8), the last row of the second piece.
  SetPixel(dc, 20, 3, RGB(255, 0, 0));
  EXPECT_EQ(s.pixels[8 * s.stride + 30], 0xFF0000u);
  // IntersectClipRect narrows the visible area further.
  IntersectClipRect(dc, 0, 0, 2, 2);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  const RECT want{0, 0, 2, 2};
  EXPECT_TRUE(EqualRect(&box, &want));
  // Moving the DC keeps the program's clip, in client coordinates.
  platform::gdi::SetScreenDCArea(dc, POINT{0, 0}, {RECT{0, 0, 64, 48}});
  HBRUSH g = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc, &all, g);
  EXPECT_EQ(s.pixels[1 * s.stride + 1], 0x00FF00u);
  // The kept clip covers client 0 to 1 on both axes, now at the screen's corner, so (2, 2) is just
  // outside it.
  EXPECT_EQ(s.pixels[2 * s.stride + 2], 0u);
  EXPECT_EQ(platform::gdi::WindowOfDC(dc), nullptr);
  DeleteScreenDC(dc);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  DeleteObject(b);
  DeleteObject(g);
}

TEST(GdiDC, ViewportAndWindowOrigins) {
  Canvas c(10, 10, RGB(0, 0, 0));
  SetViewportOrg(c.dc(), 3, 0);
  SetWindowOrg(c.dc(), 1, -2);
  // Device = logical - window origin + viewport origin: x is 1 - 1 + 3 = 3 and y is 0 + 2 + 0 = 2.
  SetPixel(c.dc(), 1, 0, RGB(255, 255, 255));  // device (3, 2)
  EXPECT_EQ(GetPixel(c.dc(), 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(c.At(3, 2), RGB(255, 255, 255));
  EXPECT_EQ(c.Count(RGB(255, 255, 255)), 1);
  SetViewportOrg(c.dc(), 0, 0);
  SetWindowOrg(c.dc(), 0, 0);
  EXPECT_EQ(GetPixel(c.dc(), 3, 2), RGB(255, 255, 255));
  POINT p{5, 5};
  SetWindowOrg(c.dc(), 2, 2);
  LPtoDP(c.dc(), &p, 1);
  // With the viewport origin at 0, 5 - 2 = 3, and DPtoLP adds the 2 back.
  EXPECT_EQ(p.x, 3);
  DPtoLP(c.dc(), &p, 1);
  EXPECT_EQ(p.x, 5);
}

}  // namespace
