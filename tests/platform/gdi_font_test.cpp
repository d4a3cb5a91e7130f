/*
 * Checks which real font a logical font request ends up as, and how that font measures text.
 * Requests go through one helper that builds the font handle and another that selects it into a
 * throwaway canvas and reads back face name and metrics, since a handle alone reveals neither. The
 * matching cases run from a table, while weight and extents are compared on a single canvas. The
 * resource test starts a kernel with drives mapped to host font directories, because font files
 * are named by drive paths, and its add and remove calls depend on their order.
 */
#include "gdi_test_support.h"
#include "kernel_test_support.h"

#include <string>

using gditest::Canvas;

namespace {

// The caller owns the returned handle. A negative height asks for a character height, a positive
// one for a cell height that includes the internal leading.
HFONT Font(int height, const char* face, int weight = FW_NORMAL, BYTE quality = DEFAULT_QUALITY,
           BYTE italic = FALSE) {
  return CreateFont(height, 0, 0, 0, weight, italic, FALSE, FALSE, ANSI_CHARSET, OUT_RASTER_PRECIS,
                    CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH | FF_DONTCARE, face);
}

struct Realized {
  std::string face;
  TEXTMETRIC tm{};
};

// Face and metrics belong to whatever font the DC holds, so the font is selected just long enough
// to be read. The old font goes back before returning, which leaves the caller free to delete the
// handle; this function does not delete it.
Realized Inspect(HFONT font) {
  Canvas c(1, 1);
  HGDIOBJ old = SelectObject(c.dc(), font);
  Realized r;
  char name[LF_FACESIZE] = {};
  GetTextFace(c.dc(), sizeof name, name);
  r.face = name;
  EXPECT_TRUE(GetTextMetrics(c.dc(), &r.tm));
  SelectObject(c.dc(), old);
  return r;
}

TEST(GdiFont, SystemFontIsTheBoldVgaFont) {
  const Realized r = Inspect(reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  EXPECT_EQ(r.face, "System");
  EXPECT_EQ(r.tm.tmHeight, 16);
  EXPECT_EQ(r.tm.tmAscent, 13);
  EXPECT_EQ(r.tm.tmInternalLeading, 3);
  EXPECT_EQ(r.tm.tmWeight, FW_BOLD);
  // The low bit is TMPF_FIXED_PITCH, which despite its name is set for variable pitch and clear
  // for fixed pitch.
  EXPECT_EQ(r.tm.tmPitchAndFamily & 1, 1);  // variable pitch
  // A fresh DC draws with it.
  Canvas c(1, 1);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc(), &tm);
  EXPECT_EQ(tm.tmHeight, 16);
  const Realized var = Inspect(reinterpret_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)));
  EXPECT_EQ(var.face, "MS Sans Serif");
  EXPECT_EQ(var.tm.tmHeight, 13);
}

TEST(GdiFont, MatchingByFaceAndHeight) {
  struct Case {
    int height;
    const char* face;
    const char* expectedFace;
    int cellHeight;  // 0: not checked
    int charHeight;  // 0: not checked
  };
  // MS Sans Serif comes in cells of 13, 16 and 20 pixels (characters of 11, 13, 16).
  const Case cases[] = {
      {-11, "MS Sans Serif", "MS Sans Serif", 13, 11},
      {-12, "MS Sans Serif", "MS Sans Serif", 13, 11},  // nearest not larger
      {-13, "ms sans serif", "MS Sans Serif", 16, 13},  // names match in any case
      {16, "MS Sans Serif", "MS Sans Serif", 16, 13},   // positive: cell height
      {19, "MS Sans Serif", "MS Sans Serif", 16, 13},
      {8, "MS Sans Serif", "MS Sans Serif", 13, 11},    // all larger: the smallest
      {-11, "Helv", "MS Sans Serif", 13, 11},
      {32, "System", "System", 32, 26},                 // twice the 16-pixel System font
      {-20, "Arial", "Arial", 0, 20},
      {20, "Arial", "Arial", 20, 0},
      {-16, "Times New Roman", "Times New Roman", 0, 16},
      {-13, "Courier New", "Courier New", 0, 13},
      {-20, "No Such Face", "Arial", 0, 20},
      {-20, "", "Arial", 0, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.face << " " << c.height);
    HFONT f = Font(c.height, c.face);
    const Realized r = Inspect(f);
    EXPECT_EQ(r.face, c.expectedFace);
    if (c.cellHeight) {
      EXPECT_EQ(r.tm.tmHeight, c.cellHeight);
    }
    if (c.charHeight) {
      // Character height is the cell without its internal leading: the 16-pixel System font with
      // leading 3 gives 13, and doubled to 32 with leading 6 it gives 26.
      EXPECT_EQ(r.tm.tmHeight - r.tm.tmInternalLeading, c.charHeight);
    }
    EXPECT_EQ(r.tm.tmAscent + r.tm.tmDescent, r.tm.tmHeight);
    DeleteObject(f);
  }
  const Realized mono = Inspect(Font(-13, "Courier New"));
  EXPECT_EQ(mono.tm.tmPitchAndFamily & 1, 0);  // fixed pitch
  EXPECT_EQ(mono.tm.tmAveCharWidth, mono.tm.tmMaxCharWidth);
}

TEST(GdiFont, WeightAndExtents) {
  Canvas c(1, 1);
  HFONT normal = Font(-20, "Arial");
  HFONT bold = Font(-20, "Arial", FW_BOLD);
  HGDIOBJ old = SelectObject(c.dc(), normal);
  SIZE a{};
  ASSERT_TRUE(GetTextExtentPoint(c.dc(), "Mirabel", 7, &a));
  SelectObject(c.dc(), bold);
  SIZE b{};
  GetTextExtentPoint(c.dc(), "Mirabel", 7, &b);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc(), &tm);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  // Same face and height, so only the weight can make the string wider.
  EXPECT_GT(b.cx, a.cx);
  EXPECT_EQ(b.cy, tm.tmHeight);
  // Extents add up character widths.
  int widths[2];
  // The range includes both ends, so 'M' to 'N' fills two widths.
  ASSERT_TRUE(GetCharWidth(c.dc(), 'M', 'N', widths));
  // The result packs the width in the low word and the height in the high word.
  const DWORD ext = GetTextExtent(c.dc(), "MN", 2);
  EXPECT_EQ(LOWORD(ext), widths[0] + widths[1]);
  EXPECT_EQ(HIWORD(ext), tm.tmHeight);
  EXPECT_EQ(LOWORD(GetTextExtent(c.dc(), "", 0)), 0);
  // A font must be out of the DC before it is deleted, so the original one is selected back first.
  SelectObject(c.dc(), old);
  DeleteObject(normal);
  DeleteObject(bold);
}

// Fonts added by the program answer before the stand-ins, and go away when removed.
class GdiFontResource : public kerneltest::KernelTest {};

TEST_F(GdiFontResource, AddAndRemoveFontFiles) {
  platform::Options o = BaseOptions();
  o.drives.push_back({'F', "/usr/share/fonts/truetype", false});
  o.drives.push_back({'W', "/usr/share/wine/fonts", false});
  Start(o);
  HFONT before = Font(-14, "DejaVu Sans");
  // The face is not known yet, so the request falls back to Arial, as any unknown name does in the
  // matching table.
  EXPECT_EQ(Inspect(before).face, "Arial");
  EXPECT_EQ(AddFontResource("F:\\DEJAVU\\DEJAVUSANS.TTF"), 1);
  // A new handle is made after each change to the font list, so the test makes no claim about
  // handles realized earlier.
  HFONT after = Font(-14, "DejaVu Sans");
  const Realized r = Inspect(after);
  EXPECT_EQ(r.face, "DejaVu Sans");
  EXPECT_EQ(r.tm.tmHeight - r.tm.tmInternalLeading, 14);
  // The same file under another spelling is the same resource.
  EXPECT_EQ(AddFontResource("f:\\dejavu\\..\\dejavu\\DejaVuSans.ttf"), 1);
  EXPECT_TRUE(RemoveFontResource("F:\\DEJAVU\\DEJAVUSANS.TTF"));
  EXPECT_EQ(Inspect(Font(-14, "DejaVu Sans")).face, "DejaVu Sans");  // one reference left
  EXPECT_TRUE(RemoveFontResource("F:\\DEJAVU\\DEJAVUSANS.TTF"));
  // Two adds allow two removes; the third finds nothing to release and fails.
  EXPECT_FALSE(RemoveFontResource("F:\\DEJAVU\\DEJAVUSANS.TTF"));
  HFONT gone = Font(-14, "DejaVu Sans");
  EXPECT_EQ(Inspect(gone).face, "Arial");
  // A raster font file has one face per size.
  EXPECT_EQ(AddFontResource("W:\\SSERIFE.FON"), 3);
  // One remove undoes one add, even though that add reported three faces.
  EXPECT_TRUE(RemoveFontResource("W:\\SSERIFE.FON"));
  EXPECT_EQ(AddFontResource("W:\\NOSUCH.FON"), 0);
  EXPECT_EQ(AddFontResource("C:\\"), 0);
  // The file starts with the MZ signature of an executable but holds nothing after it that could
  // be parsed as a font, so the signature alone must not be enough.
  kerneltest::WriteFile(root_ + "/c/junk.fon", "MZ not really a font");
  EXPECT_EQ(AddFontResource("C:\\JUNK.FON"), 0);
  for (HFONT f : {before, after, gone}) DeleteObject(f);
}

}  // namespace
