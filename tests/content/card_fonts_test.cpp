// The card fonts of the built program folder, as the program gets them: each file is
// added to the platform's font table and a font made by face name and character
// height must come out of it and draw.
#include "platform/gdi_test_support.h"

#include "platform/backend/png_writer.h"
#include "platform/platform_internal.h"
#include "support/temp_files.h"

#include <win16/gdi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using gditest::Canvas;

struct CardFont {
  const char* file;
  const char* face;
  int height;  // character height in pixels
};

// The font table the program installs from fonts\.
const CardFont kCardFonts[] = {
    {"REJ__18C.FON", "Regular Joe", 18},
    {"REJ__24C.FON", "Regular Joe", 24},
    {"GNB__12C.FON", "GillSans", 12},
    {"TAST_18C.FON", "AG Book Stencil", 18},
    {"TAST_24C.FON", "AG Book Stencil", 24},
    {"HCM__14C.FON", "Christiana Medium", 14},
    {"HCM__18C.FON", "Christiana Medium", 18},
    {"CP33C18C.FON", "Copperplate33bc", 18},
    {"DC___18C.FON", "Dom Casual", 18},
    {"DC___24C.FON", "Dom Casual", 24},
    {"DCB__18C.FON", "B Dom Casual Bold", 18},
    {"DCB__24C.FON", "B Dom Casual Bold", 24},
    {"GDRG_14C.FON", "AGaramond Regular", 14},
    {"GDRG_18C.FON", "AGaramond Regular", 18},
    {"GDSB_18C.FON", "AGaramond Semibold", 18},
    {"GDSB_24C.FON", "AGaramond Semibold", 24},
    {"TGBC_18C.FON", "TradeGothic BoldCondTwenty", 18},
    {"UZBS_18C.FON", "Mercurius MT BoldScript", 18},
};

HFONT CardTextFont(int height, const char* face) {
  // As the text element makes it: character height, raster precision, proof quality.
  return CreateFont(-height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_RASTER_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// The program folder on drive P:, a scratch C: for the rest.
class CardFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("MIRABEL_PROGRAM_DIR");
    programDir_ = dir ? dir : MIRABEL_PROGRAM_DIR;
    scratch_ = testfiles::MakeTempDir();
    platform::Options o;
    o.drives = {{'C', scratch_, false}, {'P', programDir_, false}};
    o.profilePath = scratch_ + "/win.ini";
    std::string error;
    ASSERT_TRUE(platform::InitializeKernel(o, error)) << error;
  }
  void TearDown() override {
    platform::ShutdownKernel();
    testfiles::RemoveTree(scratch_);
  }
  static std::string DosPath(const CardFont& f) { return std::string("P:\\fonts\\") + f.file; }

  std::string programDir_;
  std::string scratch_;
};

TEST_F(CardFonts, EveryFileGivesItsFaceAtItsHeightAndDraws) {
  for (const CardFont& f : kCardFonts) {
    SCOPED_TRACE(f.file);
    ASSERT_EQ(AddFontResource(DosPath(f).c_str()), 1) << "not a font file with one face";
    HFONT font = CardTextFont(f.height, f.face);
    Canvas c(400, 60, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(c.dc(), font);
    char face[LF_FACESIZE] = {};
    GetTextFace(c.dc(), sizeof face, face);
    EXPECT_STREQ(face, f.face);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, f.height);
    EXPECT_GE(tm.tmInternalLeading, 0);
    EXPECT_LE(tm.tmHeight, 2 * f.height) << "a cell far taller than its characters";
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);

    // Text draws black ink inside the cell, with capitals reaching well up and
    // descenders below the baseline.
    SetTextColor(c.dc(), RGB(0, 0, 0));
    SetBkMode(c.dc(), TRANSPARENT);
    TextOut(c.dc(), 10, 10, "Hxg,", 4);
    const RECT ink = c.InkBounds(RGB(255, 255, 255));
    EXPECT_GT(c.Count(RGB(0, 0, 0)), f.height) << "hardly any ink";
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + tm.tmHeight);
    EXPECT_LE(ink.top, 10 + tm.tmAscent - f.height / 2) << "capitals too low";
    EXPECT_GT(ink.bottom, 10 + tm.tmAscent) << "no descender";
    DWORD extent = GetTextExtent(c.dc(), "Hxg,", 4);
    EXPECT_GE(LOWORD(extent), ink.right - 10);
    SelectObject(c.dc(), old);
    DeleteObject(font);
    EXPECT_TRUE(RemoveFontResource(DosPath(f).c_str()));
  }
}

// With every file installed, a height picks the file of that size, and a height between
// two sizes the smaller one.
TEST_F(CardFonts, SizesOfOneFaceAreToldApartByHeight) {
  for (const CardFont& f : kCardFonts) ASSERT_EQ(AddFontResource(DosPath(f).c_str()), 1) << f.file;
  const struct {
    const char* face;
    int asked;
    int got;
  } cases[] = {
      {"Regular Joe", 18, 18}, {"Regular Joe", 24, 24}, {"Regular Joe", 20, 18},
      {"AG Book Stencil", 24, 24}, {"Christiana Medium", 14, 14}, {"Christiana Medium", 18, 18},
      {"Dom Casual", 24, 24}, {"B Dom Casual Bold", 18, 18}, {"AGaramond Regular", 14, 14},
      {"AGaramond Semibold", 24, 24}, {"agaramond semibold", 18, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.face << " " << c.asked);
    HFONT font = CardTextFont(c.asked, c.face);
    Canvas canvas(1, 1);
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    TEXTMETRIC tm{};
    GetTextMetrics(canvas.dc(), &tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.got);
    SelectObject(canvas.dc(), old);
    DeleteObject(font);
  }
  for (const CardFont& f : kCardFonts) RemoveFontResource(DosPath(f).c_str());
}

// Sheets of every face as the platform draws it, for a person to look at: a sample
// line per file in build/content/card_fonts.png, and every character of the code page
// (boxes mark characters no font had) in build/content/card_fonts_charset.png.
TEST_F(CardFonts, SampleSheets) {
  struct Sheet {
    const char* file;
    int width, rowHeight, lines;
  };
  const Sheet sheets[] = {{"card_fonts.png", 900, 40, 1}, {"card_fonts_charset.png", 1000, 34, 4}};
  for (const Sheet& s : sheets) {
    SCOPED_TRACE(s.file);
    const int rows = int(std::size(kCardFonts)) * s.lines;
    Canvas sheet(s.width, 12 + s.rowHeight * rows, RGB(255, 255, 255));
    SetBkMode(sheet.dc(), TRANSPARENT);
    HFONT label = CreateFont(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    int y = 8;
    for (const CardFont& f : kCardFonts) {
      ASSERT_EQ(AddFontResource(DosPath(f).c_str()), 1) << f.file;
      HGDIOBJ old = SelectObject(sheet.dc(), label);
      SetTextColor(sheet.dc(), RGB(120, 120, 120));
      const std::string caption = std::string(f.file) + "  " + f.face;
      TextOut(sheet.dc(), 6, y + 2, caption.c_str(), int(caption.size()));
      HFONT font = CardTextFont(f.height, f.face);
      SelectObject(sheet.dc(), font);
      SetTextColor(sheet.dc(), RGB(0, 0, 0));
      if (s.lines == 1) {
        const char kSample[] = "Happy Birthday, Zo\xEB! Gift & Wishes 1994 \xC9t\xE9 {Quick jumps} \x80";
        TextOut(sheet.dc(), 260, y, kSample, int(sizeof kSample - 1));
        y += s.rowHeight;
      } else {
        for (int line = 0; line < s.lines; ++line) {
          std::string codes;
          for (int c = 0x20 + line * 56; c < 0x20 + (line + 1) * 56; ++c) codes += char(c);
          TextOut(sheet.dc(), 200, y, codes.c_str(), int(codes.size()));
          y += s.rowHeight;
        }
      }
      SelectObject(sheet.dc(), old);
      DeleteObject(font);
      RemoveFontResource(DosPath(f).c_str());
    }
    DeleteObject(label);
    const std::filesystem::path out = std::filesystem::path(MIRABEL_BINARY_DIR) / "content" / s.file;
    std::filesystem::create_directories(out.parent_path());
    std::string error;
    platform::gdi::BitmapObject* bitmap = platform::gdi::FindBitmap(sheet.bitmap());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(platform::backend::WritePng(bitmap->View(), out.string(), error)) << error;
  }
}

}  // namespace
