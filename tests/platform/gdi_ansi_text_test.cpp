#include "gdi_test_support.h"

#include "platform/kernel/ansi_charset.h"

#include <string>
#include <vector>

using gditest::Canvas;
namespace gdi = platform::gdi;
namespace ansi = platform::ansi;

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255);

// The pixels of one character drawn black on white at the origin, and its width as
// GetTextExtent gives it.
struct Drawn {
  std::vector<COLORREF> pixels;
  int extent = 0;
  RECT ink{};
};

Drawn DrawChar(const char* face, BYTE precision, BYTE ch) {
  HFONT f = CreateFont(-32, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, precision,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, face);
  Drawn d;
  {
    Canvas c(64, 48, kPaper);
    HGDIOBJ old = SelectObject(c.dc(), f);
    SetBkMode(c.dc(), TRANSPARENT);
    const char s[1] = {char(ch)};
    TextOut(c.dc(), 8, 4, s, 1);
    d.extent = LOWORD(GetTextExtent(c.dc(), s, 1));
    for (int y = 0; y < c.height(); ++y)
      for (int x = 0; x < c.width(); ++x) d.pixels.push_back(c.At(x, y));
    d.ink = c.InkBounds(kPaper);
    SelectObject(c.dc(), old);
  }
  DeleteObject(f);
  return d;
}

TEST(AnsiCharset, BytesAndCodePoints) {
  struct Case {
    BYTE byte;
    char32_t cp;
  };
  const Case cases[] = {{'A', U'A'},      {0x80, 0x20AC}, {0x82, 0x201A}, {0x8A, 0x0160},
                        {0x8C, 0x0152},   {0x8E, 0x017D}, {0x91, 0x2018}, {0x96, 0x2013},
                        {0x99, 0x2122},   {0x9F, 0x0178}, {0xA0, 0xA0},   {0xE9, 0xE9},
                        {0xFF, 0xFF}};
  for (const Case& c : cases) {
    EXPECT_EQ(ansi::UnicodeOfAnsi(c.byte), c.cp) << int(c.byte);
    EXPECT_EQ(ansi::AnsiOfUnicode(c.cp), std::optional<BYTE>(c.byte)) << int(c.byte);
  }
  // Every byte comes back from its code point.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(ansi::AnsiOfUnicode(ansi::UnicodeOfAnsi(BYTE(b))), BYTE(b));
  // Characters the code page lacks, and the C1 controls whose bytes carry others.
  for (char32_t cp : {char32_t(0x100), char32_t(0x263A), char32_t(0x1F600), char32_t(0x80),
                      char32_t(0x99)})
    EXPECT_FALSE(ansi::AnsiOfUnicode(cp)) << unsigned(cp);
  EXPECT_EQ(ansi::AnsiToUtf8("No\xEBl \x80 \x93x\x94"),
            "No\xC3\xABl \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");
}

TEST(AnsiCharset, Utf8Decoding) {
  struct Case {
    std::string text;
    std::vector<char32_t> chars;  // decoded before the first bad sequence
    bool whole;                   // all of it decodes
  };
  const Case cases[] = {
      {"Gr\xC3\xBC\xC3\x9F" "e", {U'G', U'r', 0xFC, 0xDF, U'e'}, true},
      {"\xE2\x82\xAC" "5", {0x20AC, U'5'}, true},
      {"\xF0\x9F\x98\x80", {0x1F600}, true},
      {"a\x80", {U'a'}, false},              // stray continuation byte
      {"a\xC3", {U'a'}, false},              // cut short at the end
      {"\xC3(", {}, false},                  // lead without continuation
      {"\xC0\xAF", {}, false},               // overlong '/'
      {"\xED\xA0\x80", {}, false},           // surrogate
      {"\xF4\x90\x80\x80", {}, false},       // beyond U+10FFFF
      {"\xFF", {}, false},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    size_t pos = 0;
    while (auto cp = ansi::NextUtf8(c.text, pos)) got.push_back(*cp);
    EXPECT_EQ(got, c.chars) << c.text;
    EXPECT_EQ(pos == c.text.size(), c.whole) << c.text;
  }
  std::string out;
  for (char32_t cp : {char32_t(U'x'), char32_t(0xE9), char32_t(0x20AC), char32_t(0x1F600)})
    ansi::AppendUtf8(out, cp);
  EXPECT_EQ(out, "x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

// TrueType glyphs come by the code point of the byte: accented letters and the euro
// sign are their own glyphs, none of them the box of a missing one (0x81 has none).
TEST(GdiAnsiText, TrueTypeDrawsTheCodePagesCharacters) {
  const Drawn e = DrawChar("Arial", OUT_DEFAULT_PRECIS, 'e');
  const Drawn eAcute = DrawChar("Arial", OUT_DEFAULT_PRECIS, 0xE9);
  const Drawn euro = DrawChar("Arial", OUT_DEFAULT_PRECIS, 0x80);
  const Drawn missing = DrawChar("Arial", OUT_DEFAULT_PRECIS, 0x81);
  const Drawn uUmlaut = DrawChar("Arial", OUT_DEFAULT_PRECIS, 0xFC);
  const Drawn quote = DrawChar("Arial", OUT_DEFAULT_PRECIS, 0x93);
  const std::vector<const Drawn*> shown = {&e, &eAcute, &euro, &uUmlaut, &quote};
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_GT(shown[i]->ink.right, shown[i]->ink.left) << i;
    EXPECT_NE(shown[i]->pixels, missing.pixels) << i;
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_NE(shown[i]->pixels, shown[j]->pixels) << i << " " << j;
  }
  // The accent sits above the letter's own height; the letter's width is the same.
  EXPECT_LT(eAcute.ink.top, e.ink.top);
  EXPECT_EQ(eAcute.extent, e.extent);
  // Extents agree with the drawing: the ink lies within the advance from the pen.
  for (const Drawn* d : shown) {
    EXPECT_GT(d->extent, 0);
    EXPECT_GE(d->ink.left, 8 - 1);
    EXPECT_LE(d->ink.right, 8 + d->extent + 1);
  }
  // The euro sign is no narrow quote mark.
  EXPECT_GT(euro.extent, quote.extent);
}

// Raster fonts hold the code page's characters by the byte itself.
TEST(GdiAnsiText, RasterFontsIndexByTheByte) {
  const Drawn e = DrawChar("MS Sans Serif", OUT_RASTER_PRECIS, 'e');
  const Drawn eAcute = DrawChar("MS Sans Serif", OUT_RASTER_PRECIS, 0xE9);
  ASSERT_GT(eAcute.ink.right, eAcute.ink.left);
  EXPECT_NE(e.pixels, eAcute.pixels);
  EXPECT_LT(eAcute.ink.top, e.ink.top);
  EXPECT_EQ(eAcute.ink.bottom, e.ink.bottom);
}

}  // namespace
