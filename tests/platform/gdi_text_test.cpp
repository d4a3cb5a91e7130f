/*
 * Checks text output by comparing pixels rather than stored images. A test usually draws through
 * the call under test on one canvas, builds the expected picture on a second with plain TextOut
 * calls at computed positions, and compares the two. Positions are derived from measured widths
 * and font metrics, so the tests do not depend on the exact glyph shapes. Others count coloured
 * pixels or look at the bounding box of the ink, and the last one follows text into a monochrome
 * bitmap and out again as DIB bits.
 */
#include "gdi_test_support.h"

#include <set>
#include <string>

using gditest::Canvas;

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);

// A white canvas drawing black text, transparent, in the System font or a given one.
class TextCanvas : public Canvas {
 public:
  // The metrics are read after the font is selected, so tm() describes the font that will be drawn
  // with. Without a font, the DC's own stays selected and old_ stays null.
  TextCanvas(int w, int h, HFONT font = nullptr) : Canvas(w, h, kPaper) {
    if (font) old_ = SelectObject(dc(), font);
    SetBkMode(dc(), TRANSPARENT);
    GetTextMetrics(dc(), &tm_);
  }
  ~TextCanvas() {
    if (old_) SelectObject(dc(), old_);
  }
  const TEXTMETRIC& tm() const { return tm_; }
  // GetTextExtent packs the width into the low word and the height into the high word.
  int Width(const std::string& s) { return LOWORD(GetTextExtent(dc(), s.c_str(), int(s.size()))); }
  void Out(int x, int y, const std::string& s) { TextOut(dc(), x, y, s.c_str(), int(s.size())); }
  // The rectangle is taken by value, so what DT_CALCRECT writes to it is lost here. Tests that
  // need the measured rectangle call DrawText directly.
  int Draw(const std::string& s, RECT r, UINT format) {
    return DrawText(dc(), s.c_str(), int(s.size()), &r, format);
  }
  // Compares pixel by pixel over this canvas's size and stops at the first difference. It records
  // a failure with the position itself, besides the one the caller's EXPECT_TRUE reports. If the
  // other canvas is smaller, At gives CLR_INVALID beyond its edge, which counts as a difference.
  bool SameAs(const Canvas& other) const {
    for (int y = 0; y < height(); ++y)
      for (int x = 0; x < width(); ++x)
        if (At(x, y) != other.At(x, y)) {
          ADD_FAILURE() << "first difference at " << x << "," << y;
          return false;
        }
    return true;
  }

 private:
  // The font to put back, or null if none was selected. It is separate from the private member of
  // the same name in Canvas, which holds the bitmap.
  HGDIOBJ old_ = nullptr;
  TEXTMETRIC tm_{};
};

TEST(GdiText, ReferencePointAndAlignment) {
  TextCanvas top(80, 40);
  top.Out(0, 0, "Hx");
  // Ink rarely starts exactly at the reference point, so the other cases are compared with this
  // box rather than with the raw coordinates.
  const RECT ink = top.InkBounds(kPaper);
  ASSERT_GT(ink.right, ink.left);
  const int w = top.Width("Hx");
  struct Case {
    UINT align;
    int x, y;
    int dx, dy;  // where the ink should move relative to the top-left case
  };
  // With a baseline reference at y = 30 the top of the cell lies at 30 minus the ascent, with a
  // bottom reference at 30 minus the full height. Centre and right alignment shift the start left
  // by half or all of the text width.
  const Case cases[] = {
      {TA_TOP | TA_LEFT, 5, 3, 5, 3},
      {TA_BASELINE | TA_LEFT, 5, 30, 5, 30 - top.tm().tmAscent},
      {TA_BOTTOM | TA_LEFT, 5, 30, 5, 30 - top.tm().tmHeight},
      {TA_TOP | TA_CENTER, 40, 0, 40 - w / 2, 0},
      {TA_TOP | TA_RIGHT, 70, 0, 70 - w, 0},
  };
  for (const Case& c : cases) {
    TextCanvas t(80, 40);
    SetTextAlign(t.dc(), c.align);
    t.Out(c.x, c.y, "Hx");
    const RECT got = t.InkBounds(kPaper);
    EXPECT_EQ(got.left, ink.left + c.dx) << c.align;
    EXPECT_EQ(got.top, ink.top + c.dy) << c.align;
    // An unchanged ink width shows that the text was moved without being cut at the canvas edge.
    EXPECT_EQ(got.right - got.left, ink.right - ink.left) << c.align;
  }
  // TA_UPDATECP draws at the current position and moves it on.
  TextCanvas cp(80, 40);
  SetTextAlign(cp.dc(), TA_UPDATECP);
  MoveTo(cp.dc(), 7, 2);
  // The 0, 0 passed here is ignored in favour of the current position (7, 2). Afterwards x has
  // advanced by the text extent, not by the width of the ink.
  cp.Out(0, 0, "Hx");
  EXPECT_EQ(cp.InkBounds(kPaper).left, ink.left + 7);
  EXPECT_EQ(LOWORD(GetCurrentPosition(cp.dc())), 7 + w);
}

TEST(GdiText, BackgroundModesAndColours) {
  Canvas c(40, 20, RGB(255, 0, 0));
  SetTextColor(c.dc(), RGB(0, 0, 255));
  SetBkColor(c.dc(), RGB(0, 255, 0));
  TextOut(c.dc(), 0, 0, "Hi", 2);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc(), &tm);
  const int w = LOWORD(GetTextExtent(c.dc(), "Hi", 2));
  const RECT cell{0, 0, w, tm.tmHeight};
  EXPECT_EQ(c.Count(RGB(255, 0, 0), cell), 0);  // the whole cell is painted
  EXPECT_GT(c.Count(RGB(0, 0, 255), cell), 0);
  // Counts over the whole canvas, so the sum matches only if nothing outside the cell was painted
  // and no blended colours appeared inside it.
  EXPECT_EQ(c.Count(RGB(0, 255, 0)) + c.Count(RGB(0, 0, 255)), w * tm.tmHeight);
  c.Fill(RGB(255, 0, 0));
  SetBkMode(c.dc(), TRANSPARENT);
  TextOut(c.dc(), 0, 0, "Hi", 2);
  EXPECT_EQ(c.Count(RGB(0, 255, 0)), 0);
  EXPECT_GT(c.Count(RGB(0, 0, 255)), 0);
  // ExtTextOut: an opaque rectangle, and text cut to it.
  c.Fill(RGB(255, 0, 0));
  RECT box{0, 0, 5, 20};
  ExtTextOut(c.dc(), 0, 0, ETO_OPAQUE | ETO_CLIPPED, &box, "Hi", 2, nullptr);
  // No red left inside the box proves the opaque fill; no blue to its right proves the clipping.
  EXPECT_EQ(c.Count(RGB(255, 0, 0), box), 0);
  EXPECT_EQ(c.Count(RGB(0, 0, 255), RECT{5, 0, 40, 20}), 0);
}

// Text is whole pixels of the text colour unless antialiasing is asked for.
TEST(GdiText, CrispUnlessAntialiased) {
  struct Case {
    const char* face;
    BYTE quality;
    bool onlyTwoColours;
  };
  const Case cases[] = {
      {"System", DEFAULT_QUALITY, true},
      {"MS Sans Serif", PROOF_QUALITY, true},
      {"Arial", DEFAULT_QUALITY, true},
      {"Arial", PROOF_QUALITY, true},
      {"Times New Roman", NONANTIALIASED_QUALITY, true},
      {"Arial", ANTIALIASED_QUALITY, false},
  };
  for (const Case& k : cases) {
    // A negative height asks for a character height of 24 rather than a cell height.
    HFONT f = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, k.quality, DEFAULT_PITCH, k.face);
    TextCanvas t(160, 40, f);
    SetTextColor(t.dc(), RGB(200, 0, 0));
    t.Out(2, 2, "Quality @8");
    std::set<COLORREF> colours;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 160; ++x) colours.insert(t.At(x, y));
    // Crisp text leaves exactly two colours, paper and ink. Antialiased edges add blends of the
    // two, so the set grows beyond that.
    EXPECT_EQ(colours.size() == 2, k.onlyTwoColours) << k.face << " " << int(k.quality);
    EXPECT_TRUE(colours.count(RGB(200, 0, 0))) << k.face;
    DeleteObject(f);
  }
}

TEST(GdiText, DrawTextLinesAndAlignment) {
  // Used only for measuring, so one pixel is enough.
  TextCanvas probe(1, 1);
  const int h = probe.tm().tmHeight;
  const int wLine = probe.Width("aaa bbb");
  const int wWord = probe.Width("ccc");
  // Guards the test itself: if all three words fitted into the box, nothing would wrap and the
  // checks below would mean nothing.
  ASSERT_GT(probe.Width("aaa bbb ccc"), wLine + 2);

  // Word wrap: "ccc" does not fit after "aaa bbb".
  const RECT box{0, 0, wLine + 2, 4 * h};
  TextCanvas wrapped(wLine + 10, 4 * h);
  EXPECT_EQ(wrapped.Draw("aaa bbb ccc", box, DT_WORDBREAK), 2 * h);
  TextCanvas expected(wLine + 10, 4 * h);
  expected.Out(0, 0, "aaa bbb");
  expected.Out(0, h, "ccc");
  EXPECT_TRUE(wrapped.SameAs(expected));

  // Centred and right-aligned lines.
  struct Case {
    UINT format;
    int x;
  };
  const int W = wLine + 2;
  // The x here belongs to the second line, "ccc". The first line has its own width and so its own
  // start, worked out below.
  const Case aligned[] = {{DT_WORDBREAK | DT_CENTER, (W - wWord) / 2}, {DT_WORDBREAK | DT_RIGHT, W - wWord}};
  for (const Case& c : aligned) {
    TextCanvas t(W + 10, 4 * h);
    t.Draw("aaa bbb ccc", box, c.format);
    TextCanvas e(W + 10, 4 * h);
    const UINT horizontal = c.format & (DT_CENTER | DT_RIGHT);
    e.Out(horizontal == DT_CENTER ? (W - wLine) / 2 : W - wLine, 0, "aaa bbb");
    e.Out(c.x, h, "ccc");
    EXPECT_TRUE(t.SameAs(e)) << c.format;
  }

  // Spaces at a break are dropped, a word wider than the box keeps a line of its own.
  TextCanvas sp(W + 40, 6 * h);
  // The box is one pixel wider than "aaa", so each word gets its own line. The spaces at the break
  // must not indent "bbb", which the comparison with plain output at x = 0 shows.
  EXPECT_EQ(sp.Draw("aaa     bbb ccc", RECT{0, 0, probe.Width("aaa") + 1, 6 * h}, DT_WORDBREAK), 3 * h);
  TextCanvas spe(W + 40, 6 * h);
  spe.Out(0, 0, "aaa");
  spe.Out(0, h, "bbb");
  spe.Out(0, 2 * h, "ccc");
  EXPECT_TRUE(sp.SameAs(spe));
  TextCanvas longWord(200, 6 * h);
  EXPECT_EQ(longWord.Draw("a unbreakableword b", RECT{0, 0, 20, 6 * h}, DT_WORDBREAK | DT_NOCLIP), 3 * h);

  // Line breaks: CR LF, LF and CR; none on a single line.
  EXPECT_EQ(probe.Draw("ab\r\ncd\nef\rgh", RECT{0, 0, 100, 100}, DT_CALCRECT), 4 * h);
  RECT single{0, 0, 0, 0};
  DrawText(probe.dc(), "ab\r\ncd", -1, &single, DT_CALCRECT | DT_SINGLELINE);
  // On a single line the CR and LF take no width, so the result is as wide as "abcd".
  EXPECT_EQ(single.right, probe.Width("abcd"));
  EXPECT_EQ(single.bottom, h);
  EXPECT_EQ(probe.Draw("", RECT{0, 0, 10, 10}, 0), 0);
}

TEST(GdiText, DrawTextCalcRectAndVerticalPlacement) {
  TextCanvas t(200, 100);
  const int h = t.tm().tmHeight;
  // Starts with no size at (10,5). Measuring keeps the left and top and sets only the right and
  // bottom from the text.
  RECT r{10, 5, 10, 5};
  EXPECT_EQ(DrawText(t.dc(), "Mirabel", -1, &r, DT_CALCRECT | DT_SINGLELINE), h);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 10 + t.Width("Mirabel"));
  EXPECT_EQ(r.bottom, 5 + h);
  EXPECT_EQ(t.Count(kInk), 0);  // measuring draws nothing
  // Wrapped: as wide as the widest line, as high as all lines.
  const int wide = t.Width("aaa bbb");
  RECT w{0, 0, wide + 3, 0};
  EXPECT_EQ(DrawText(t.dc(), "aaa bbb ccc", -1, &w, DT_CALCRECT | DT_WORDBREAK), 2 * h);
  // The box was three pixels wider; measuring shrinks it to the widest line.
  EXPECT_EQ(w.right, wide);
  EXPECT_EQ(w.bottom, 2 * h);

  struct Case {
    UINT format;
    int y;
  };
  const Case cases[] = {{DT_SINGLELINE | DT_VCENTER, (60 - h) / 2}, {DT_SINGLELINE | DT_BOTTOM, 60 - h}};
  for (const Case& c : cases) {
    TextCanvas a(100, 60);
    // With vertical placement the return value is the distance from the top of the rectangle to
    // the bottom of the text, not just the line height.
    EXPECT_EQ(a.Draw("Mirabel", RECT{0, 0, 100, 60}, c.format), c.y + h);
    TextCanvas e(100, 60);
    e.Out(0, c.y, "Mirabel");
    EXPECT_TRUE(a.SameAs(e)) << c.format;
  }
  // Without DT_NOCLIP the rectangle cuts the text.
  TextCanvas clip(100, 30);
  clip.Draw("Mirabel", RECT{0, 0, 10, 30}, DT_SINGLELINE);
  EXPECT_EQ(clip.Count(kInk, RECT{10, 0, 100, 30}), 0);
  EXPECT_GT(clip.Count(kInk), 0);
  TextCanvas noclip(100, 30);
  noclip.Draw("Mirabel", RECT{0, 0, 10, 30}, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(noclip.Count(kInk, RECT{10, 0, 100, 30}), 0);
}

// The expected picture is made by hand: "File" without the ampersand, plus a bar one pixel high,
// one row below the ascent and as wide as the "F". A doubled ampersand draws one and underlines
// nothing, and DT_NOPREFIX draws the character as it stands.
TEST(GdiText, PrefixCharacters) {
  TextCanvas probe(1, 1);
  const TEXTMETRIC tm = probe.tm();
  TextCanvas a(100, 30);
  a.Draw("&File", RECT{0, 0, 100, 30}, DT_SINGLELINE);
  TextCanvas e(100, 30);
  e.Out(0, 0, "File");
  // A stock object, so it is not deleted at the end.
  HBRUSH black = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  int widths[1];
  GetCharWidth(probe.dc(), 'F', 'F', widths);
  RECT bar{0, tm.tmAscent + 1, widths[0], tm.tmAscent + 2};
  FillRect(e.dc(), &bar, black);
  EXPECT_TRUE(a.SameAs(e));
  RECT calc{0, 0, 0, 0};
  DrawText(probe.dc(), "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.right, probe.Width("File"));

  TextCanvas amp(100, 30);
  amp.Draw("A&&B", RECT{0, 0, 100, 30}, DT_SINGLELINE);
  TextCanvas ampe(100, 30);
  ampe.Out(0, 0, "A&B");
  EXPECT_TRUE(amp.SameAs(ampe));
  TextCanvas raw(100, 30);
  raw.Draw("&File", RECT{0, 0, 100, 30}, DT_SINGLELINE | DT_NOPREFIX);
  TextCanvas rawe(100, 30);
  rawe.Out(0, 0, "&File");
  EXPECT_TRUE(raw.SameAs(rawe));
}

TEST(GdiText, UnderlinedFont) {
  HFONT f = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, TRUE, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  TextCanvas t(120, 40, f);
  // The row search below makes sense only if the selected font really is underlined.
  ASSERT_TRUE(t.tm().tmUnderlined);
  t.Out(0, 0, "ii ii");
  const int w = t.Width("ii ii");
  // Some row below the baseline is ink all along the text.
  bool solidRow = false;
  // A row counts only if all w pixels are ink, including the space between the words, which no
  // letter could fill. The search ends at the first such row.
  for (int y = t.tm().tmAscent; y < t.tm().tmHeight && !solidRow; ++y)
    solidRow = t.Count(kInk, RECT{0, y, w, y + 1}) == w;
  EXPECT_TRUE(solidRow);
  DeleteObject(f);
}

// As the text element renders its message: black text on a white monochrome bitmap,
// read back as a 1-bit DIB.
TEST(GdiText, TextIntoAMonochromeBitmap) {
  HDC mem = CreateCompatibleDC(nullptr);
  HFONT f = CreateFont(-16, 0, 0, 0, 0, 0, 0, 0, ANSI_CHARSET, OUT_RASTER_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "Arial");
  HGDIOBJ oldFont = SelectObject(mem, f);
  HBITMAP bmp = CreateBitmap(64, 40, 1, 1, nullptr);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  // A bitmap created without initial bits has undefined contents, so it is whitened before
  // anything is drawn or counted.
  PatBlt(mem, 0, 0, 64, 40, WHITENESS);
  SetBkMode(mem, TRANSPARENT);
  RECT r{0, 0, 64, 40};
  DrawText(mem, "Happy Birthday", -1, &r, DT_WORDBREAK | DT_CENTER);
  int black = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) black += GetPixel(mem, x, y) == kInk;
  EXPECT_GT(black, 20);
  // GetDIBits requires that the bitmap is not selected into a DC, so it is taken out first.
  SelectObject(mem, oldBmp);
  // The header is followed by room for two colour table entries of four bytes each, which
  // GetDIBits fills in for a 1-bit DIB.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 8);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 64, 40, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
  // A row of 64 pixels takes 8 bytes, already a multiple of four. There are no padding bits that
  // the count of zeros below could mistake for black pixels.
  std::vector<uint8_t> bits(8 * 40);
  EXPECT_EQ(GetDIBits(mem, bmp, 0, 40, bits.data(), bi, DIB_RGB_COLORS), 40);
  int zeros = 0;
  for (uint8_t b : bits)
    for (int i = 0; i < 8; ++i) zeros += !((b >> i) & 1);
  // Black is expected as bit 0. Only totals are compared, so the bottom-up order of the rows does
  // not matter.
  EXPECT_EQ(zeros, black);
  SelectObject(mem, oldFont);
  DeleteObject(bmp);
  DeleteObject(f);
  DeleteDC(mem);
}

}  // namespace
