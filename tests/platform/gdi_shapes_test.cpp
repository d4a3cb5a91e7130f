/*
 * Draws lines, outlines, filled shapes and brush rectangles into small in-memory canvases, then
 * reads single pixels and counts colours to pin down which pixels each call touches. The
 * background, pen and fill colours are all different, so a pixel shows what painted it. Tests that
 * draw several shapes refill the canvas in between, which resets the pixels but leaves the DC's
 * selected objects, modes and current position as they were.
 */
#include "gdi_test_support.h"

using gditest::Canvas;

namespace {

constexpr COLORREF kBack = RGB(10, 10, 10);
constexpr COLORREF kPen = RGB(255, 0, 0);
constexpr COLORREF kFill = RGB(0, 0, 255);

// A canvas with a red pen and a blue brush selected.
class ShapeCanvas : public Canvas {
 public:
  // The base constructor has already made the DC, so objects can be selected into it here. The
  // previous ones are kept for the destructor.
  ShapeCanvas(int w, int h) : Canvas(w, h, kBack) {
    pen_ = CreatePen(PS_SOLID, 1, kPen);
    brush_ = CreateSolidBrush(kFill);
    oldPen_ = SelectObject(dc(), pen_);
    oldBrush_ = SelectObject(dc(), brush_);
  }
  // Puts the old objects back before deleting the pen and brush, since an object should not be
  // deleted while a DC has it selected. The base destructor deletes the DC only afterwards.
  ~ShapeCanvas() {
    SelectObject(dc(), oldPen_);
    SelectObject(dc(), oldBrush_);
    DeleteObject(pen_);
    DeleteObject(brush_);
  }

 private:
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_;
  HGDIOBJ oldBrush_;
};

TEST(GdiShapes, RectangleOutlineFillAndNullObjects) {
  ShapeCanvas c(12, 12);
  Rectangle(c.dc(), 2, 3, 8, 9);
  EXPECT_EQ(c.At(2, 3), kPen);
  EXPECT_EQ(c.At(7, 8), kPen);
  EXPECT_EQ(c.At(7, 3), kPen);
  EXPECT_EQ(c.At(3, 4), kFill);
  EXPECT_EQ(c.At(6, 7), kFill);
  EXPECT_EQ(c.At(8, 8), kBack);  // right and bottom edges are outside
  EXPECT_EQ(c.At(7, 9), kBack);
  // The shape covers 6 by 6 pixels: two full rows of 6 and two columns of the remaining 4 make 20
  // outline pixels, around a 4 by 4 inside.
  EXPECT_EQ(c.Count(kPen), 6 * 2 + 4 * 2);
  EXPECT_EQ(c.Count(kFill), 4 * 4);

  // A null pen leaves the fill one pixel short on the right and at the bottom.
  c.Fill(kBack);
  SelectObject(c.dc(), GetStockObject(NULL_PEN));
  Rectangle(c.dc(), 2, 3, 8, 9);
  EXPECT_EQ(c.Count(kFill), 5 * 5);
  EXPECT_EQ(c.At(2, 3), kFill);
  EXPECT_EQ(c.At(7, 3), kBack);
  // A hollow brush leaves the inside alone.
  c.Fill(kBack);
  HPEN pen = CreatePen(PS_SOLID, 1, kPen);
  // Keeps the null pen so that it can be selected again before the new pen is deleted.
  HGDIOBJ nullPen = SelectObject(c.dc(), pen);
  SelectObject(c.dc(), GetStockObject(HOLLOW_BRUSH));
  Rectangle(c.dc(), 2, 3, 8, 9);
  EXPECT_EQ(c.Count(kFill), 0);
  EXPECT_EQ(c.At(4, 5), kBack);
  EXPECT_EQ(c.Count(kPen), 20);
  SelectObject(c.dc(), nullPen);
  DeleteObject(pen);
}

TEST(GdiShapes, LinesLeaveOutTheirLastPixel) {
  ShapeCanvas c(10, 10);
  MoveTo(c.dc(), 1, 1);
  LineTo(c.dc(), 5, 1);
  EXPECT_EQ(c.Count(kPen), 4);
  EXPECT_EQ(c.At(4, 1), kPen);
  EXPECT_EQ(c.At(5, 1), kBack);
  // The low word is x. The position moves to the end point even though that pixel is not drawn.
  EXPECT_EQ(LOWORD(GetCurrentPosition(c.dc())), 5);
  c.Fill(kBack);
  MoveTo(c.dc(), 0, 0);
  LineTo(c.dc(), 3, 3);
  EXPECT_EQ(c.Count(kPen), 3);
  EXPECT_EQ(c.At(2, 2), kPen);
  EXPECT_EQ(c.At(3, 3), kBack);
  // A shallow line steps once in y.
  c.Fill(kBack);
  MoveTo(c.dc(), 0, 5);
  LineTo(c.dc(), 8, 6);
  // x is the longer direction, so there is one pixel for each x from 0 to 7, whatever y does.
  EXPECT_EQ(c.Count(kPen), 8);
  EXPECT_EQ(c.At(0, 5), kPen);
  EXPECT_EQ(c.At(7, 6), kPen);
  // Polyline joins its segments; each segment leaves its end to the next one.
  c.Fill(kBack);
  const POINT pts[] = {{1, 1}, {4, 1}, {4, 4}};
  Polyline(c.dc(), pts, 3);
  // Three pixels from (1,1) to (3,1) and three from (4,1) to (4,3); the corner belongs to the
  // second segment and is drawn once.
  EXPECT_EQ(c.Count(kPen), 6);
  EXPECT_EQ(c.At(4, 1), kPen);
  EXPECT_EQ(c.At(4, 4), kBack);
}

TEST(GdiShapes, DrawingModes) {
  ShapeCanvas c(6, 1);
  SetROP2(c.dc(), R2_XORPEN);
  MoveTo(c.dc(), 0, 0);
  LineTo(c.dc(), 3, 0);
  // The pen is pure red, so XOR changes the red channel from 10 to 245 and leaves the others at
  // 10.
  EXPECT_EQ(c.At(0, 0), RGB(10 ^ 255, 10, 10));
  MoveTo(c.dc(), 0, 0);
  LineTo(c.dc(), 3, 0);
  EXPECT_EQ(c.Count(kBack), 6);  // twice is nothing
  SetROP2(c.dc(), R2_NOT);
  MoveTo(c.dc(), 0, 0);
  LineTo(c.dc(), 1, 0);
  // R2_NOT inverts what is there and ignores the pen: 255 - 10 = 245 in each channel.
  EXPECT_EQ(c.At(0, 0), RGB(245, 245, 245));
  EXPECT_EQ(GetROP2(c.dc()), R2_NOT);
  EXPECT_EQ(SetROP2(c.dc(), 0), 0);  // not a mode
}

TEST(GdiShapes, EllipseAndPolygon) {
  // An odd size gives the ellipse a middle pixel at 10, so each of its four extreme points falls
  // on a definite pixel.
  ShapeCanvas c(21, 21);
  Ellipse(c.dc(), 0, 0, 21, 21);
  EXPECT_EQ(c.At(10, 10), kFill);
  EXPECT_EQ(c.At(10, 0), kPen);
  EXPECT_EQ(c.At(0, 10), kPen);
  EXPECT_EQ(c.At(20, 10), kPen);
  EXPECT_EQ(c.At(10, 20), kPen);
  EXPECT_EQ(c.At(1, 1), kBack);
  EXPECT_EQ(c.At(19, 19), kBack);
  // The ellipse is symmetric.
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) ASSERT_EQ(c.At(x, y), c.At(20 - x, y)) << x << "," << y;

  c.Fill(kBack);
  // The slanted side runs along x + y = 20, so (5,5) lies inside and (15,15) beyond it.
  const POINT tri[] = {{2, 2}, {18, 2}, {2, 18}};
  Polygon(c.dc(), tri, 3);
  EXPECT_EQ(c.At(2, 2), kPen);
  EXPECT_EQ(c.At(5, 5), kFill);
  EXPECT_EQ(c.At(15, 15), kBack);
  EXPECT_EQ(c.At(10, 2), kPen);
}

TEST(GdiShapes, BrushRectangles) {
  Canvas c(8, 8, kBack);
  HBRUSH b = CreateSolidBrush(kFill);
  RECT r{1, 2, 5, 6};
  FillRect(c.dc(), &r, b);
  EXPECT_EQ(c.Count(kFill), 16);
  EXPECT_EQ(c.At(4, 5), kFill);
  EXPECT_EQ(c.At(5, 5), kBack);
  c.Fill(kBack);
  FrameRect(c.dc(), &r, b);
  // The frame is one pixel wide and lies inside the rectangle: 16 pixels less the 2 by 2 middle.
  EXPECT_EQ(c.Count(kFill), 12);
  EXPECT_EQ(c.At(2, 3), kBack);
  EXPECT_EQ(c.At(4, 5), kFill);
  c.Fill(kBack);
  InvertRect(c.dc(), &r);
  EXPECT_EQ(c.At(1, 2), RGB(245, 245, 245));
  EXPECT_EQ(c.At(0, 0), kBack);
  // Covers rows 0 and 1 only, clear of the rectangle inverted above, which starts at row 2.
  // Filling gives (0, 0, 255), and inverting that gives (255, 255, 0).
  HRGN rgn = CreateRectRgn(0, 0, 2, 2);
  EXPECT_TRUE(FillRgn(c.dc(), rgn, b));
  EXPECT_EQ(c.At(1, 1), kFill);
  EXPECT_TRUE(InvertRgn(c.dc(), rgn));
  EXPECT_EQ(c.At(1, 1), RGB(255, 255, 0));
  DeleteObject(rgn);
  DeleteObject(b);
  EXPECT_FALSE(FillRect(c.dc(), &r, b));  // deleted brush
}

TEST(GdiShapes, StyledPens) {
  Canvas c(12, 2, kBack);
  HPEN dot = CreatePen(PS_DOT, 1, kPen);
  HGDIOBJ old = SelectObject(c.dc(), dot);
  SetBkMode(c.dc(), TRANSPARENT);
  MoveTo(c.dc(), 0, 0);
  LineTo(c.dc(), 12, 0);
  // The dot pattern is three pixels on and three off, so it repeats every six. In transparent mode
  // the gaps keep the canvas colour.
  const COLORREF dotted[] = {kPen, kPen, kPen, kBack, kBack, kBack};
  for (int x = 0; x < 12; ++x) EXPECT_EQ(c.At(x, 0), dotted[x % 6]) << x;
  SetBkMode(c.dc(), OPAQUE);
  SetBkColor(c.dc(), kFill);
  MoveTo(c.dc(), 0, 1);
  LineTo(c.dc(), 6, 1);
  EXPECT_EQ(c.At(4, 1), kFill);  // the gaps take the background colour
  SelectObject(c.dc(), old);
  DeleteObject(dot);
}

}  // namespace
