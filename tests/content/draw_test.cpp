// The drawing library: shapes cover the pixels they should, quantisation keeps palette
// colours, and the BMP and mask writers give files the program's readers read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/Dib.h"
#include "common/ScanMask.h"
#include "draw/Draw.h"
#include "draw/RackPalette.h"
#include "platform/kernel/dos_path.h"
#include "support/temp_files.h"

namespace {

// Checks the drawing library from the shape up: coverage sums against known areas, painting on
// opaque and transparent canvases, reduction to the rack palette, and the file writers. The file
// tests draw one sample sprite, quantise it, write it to a scratch folder and load it again
// through CDib and CScanMask, comparing pixel by pixel with the image in memory. The fixture owns
// that folder and gives each file both a host path for the writers and a DOS path for the readers.
struct CoverCase {
  const char* name;
  draw::Path shape;
  double area;       // expected covered area in pixels
  double tolerance;  // in pixels
};

TEST(DrawRasterize, CoveredAreaMatchesTheShape) {
  const double pi = 3.14159265358979;
  // The expected areas: two 10 by 10 squares overlapping by 5 by 10 give 200 - 50 = 150; the ring
  // is 100 - 36 = 64; the line is 30 by 4 plus two round ends of radius 2, together pi * 4; the
  // square from -5 to 5 keeps 5 by 5 inside the box. Curved shapes get a tolerance of 2 because
  // their edges are approximated.
  const CoverCase cases[] = {
      {"pixel-aligned rectangle", draw::Rect(2, 3, 5, 4), 20, 0.01},
      {"half-pixel rectangle", draw::Rect(2.5, 3.5, 5, 4), 20, 0.01},
      {"circle", draw::Circle(20, 20, 10), pi * 100, 2},
      {"two overlapping squares unite", draw::Rect(0, 0, 10, 10).Add(draw::Rect(5, 0, 10, 10)), 150, 0.01},
      {"ring with a hole", draw::Rect(0, 0, 10, 10).AddHole({{2, 2}, {8, 2}, {8, 8}, {2, 8}}), 64, 0.01},
      {"thick line", draw::Stroke({{5, 20}, {35, 20}}, 4), 30 * 4 + pi * 4, 2},
      {"clipped at the box", draw::Rect(-5, -5, 10, 10), 25, 0.01},
  };
  for (const CoverCase& c : cases) {
    const draw::Coverage cov = draw::Rasterize(c.shape, 40, 40);
    double sum = 0;
    for (float v : cov.a) sum += v;
    EXPECT_NEAR(sum, c.area, c.tolerance) << c.name;
  }
  // A pixel-aligned rectangle covers whole pixels inside and nothing outside.
  const draw::Coverage r = draw::Rasterize(draw::Rect(2, 3, 5, 4), 40, 40);
  // The rectangle covers columns 2 to 6 and rows 3 to 6; its far edges at x = 7 and y = 7 are
  // exclusive.
  EXPECT_FLOAT_EQ(r.At(2, 3), 1.f);
  EXPECT_FLOAT_EQ(r.At(6, 6), 1.f);
  EXPECT_FLOAT_EQ(r.At(7, 6), 0.f);
  EXPECT_FLOAT_EQ(r.At(1, 3), 0.f);
}

TEST(DrawCanvas, PaintsBlendAndGradientsRunBetweenTheirStops) {
  draw::Canvas c(10, 1, {0, 0, 0});
  c.Fill(draw::Rect(0, 0, 10, 1), draw::Paint::Linear({0, 0}, {255, 0, 0}, {10, 0}, {0, 0, 255}));
  EXPECT_GT(c.ColourAt(0, 0).r, 240);
  EXPECT_GT(c.ColourAt(9, 0).b, 240);
  // The centre of pixel 5 lies at 5.5 of 10, so red has fallen to 255 * 0.45, about 115.
  EXPECT_NEAR(c.ColourAt(5, 0).r, 115, 15);
  // Half opacity over black halves the colour.
  draw::Canvas h(2, 2, {0, 0, 0});
  h.Fill(draw::Rect(0, 0, 2, 2), draw::Rgb{200, 100, 50}, 0.5);
  EXPECT_EQ(h.ColourAt(1, 1), (draw::Rgb{100, 50, 25}));
  // On a transparent canvas the colour stays whole and only the coverage is partial.
  draw::Canvas t(2, 2);
  t.Fill(draw::Rect(0, 0, 2, 2), draw::Rgb{200, 100, 50}, 0.5);
  EXPECT_EQ(t.ColourAt(0, 0), (draw::Rgb{200, 100, 50}));
  EXPECT_NEAR(t.AlphaAt(0, 0), 0.5, 1e-6);
}

TEST(DrawQuantize, PaletteColoursKeepTheirIndexAndHalfCoverageIsOpaque) {
  const draw::Palette& pal = draw::RackPalette();
  draw::Canvas c(256, 2);
  // Row 0 paints each palette entry at full opacity. Row 1 uses 0.4 for columns 0 to 127 and 0.6
  // for the rest, so the two halves fall on either side of the opaque limit.
  for (int i = 0; i < 256; ++i) {
    c.Fill(draw::Rect(i, 0, 1, 1), pal[size_t(i)]);
    c.Fill(draw::Rect(i, 1, 1, 1), pal[size_t(i)], i < 128 ? 0.4 : 0.6);
  }
  const draw::IndexedImage img = draw::Quantize(c, pal, draw::Dither::None);
  for (int i = 0; i < 256; ++i) {
    // Compares the colours the indices lead to, so an entry whose colour occurs twice may come
    // back as its twin.
    EXPECT_EQ(pal[img.At(i, 0)], pal[size_t(i)]) << "entry " << i;
    EXPECT_TRUE(img.Opaque(i, 0));
    EXPECT_EQ(img.Opaque(i, 1), i >= 128) << "column " << i;
  }
}

TEST(DrawPalette, HasDistinctRampsAndTheDisplaysOwnColours) {
  const draw::Palette& pal = draw::RackPalette();
  EXPECT_EQ(pal[0], (draw::Rgb{0, 0, 0}));
  EXPECT_EQ(pal[255], (draw::Rgb{255, 255, 255}));
  EXPECT_EQ(pal[7], (draw::Rgb{192, 192, 192}));
  for (int r = 0; r < draw::kRampCount; ++r) {
    for (int l = 1; l < draw::kRampLength; ++l) {
      const draw::Rgb a = draw::RampColour(draw::Ramp(r), l - 1), b = draw::RampColour(draw::Ramp(r), l);
      // Brightness here is the plain sum of the channels. It must rise strictly, so no two levels
      // of a ramp can be the same colour.
      EXPECT_LT(a.r + a.g + a.b, b.r + b.g + b.b) << "ramp " << r << " level " << l;
    }
  }
}

class DrawFiles : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = testfiles::MakeTempDir("drawfiles"); }
  void TearDown() override { testfiles::RemoveTree(m_dir); }
  std::string Host(const char* name) const { return m_dir + "/" + name; }
  std::string Dos(const char* name) const {
    std::string dos;
    // A failed conversion marks the test as failed but still returns, since a fatal ASSERT cannot
    // be used in a function that returns a value.
    EXPECT_TRUE(platform::dos::HostToDos(Host(name), dos));
    return dos;
  }
  // A sprite with holes, odd width (row padding) and a run touching each edge.
  static draw::IndexedImage Sample(int w, int h) {
    draw::Canvas c(w, h);
    c.Fill(draw::Circle(w / 2.0, h / 2.0, h / 3.0), draw::RampColour(draw::Ramp::Red, 6));
    c.Fill(draw::Rect(0, 0, 3, h), draw::Grey(4));
    c.Fill(draw::Rect(w - 2, 2, 2, 3), draw::RampColour(draw::Ramp::Blue, 3));
    // Erasing comes last so that it cuts through what was painted. At 13 by 9 it leaves a ring
    // between radius 2 and 3; at 1 by 1 it takes the only pixel, which tests a wholly transparent
    // picture.
    c.Erase(draw::Circle(w / 2.0, h / 2.0, 2));
    return draw::Quantize(c, draw::RackPalette(), draw::Dither::Ordered);
  }
  std::string m_dir;
};

TEST_F(DrawFiles, BmpAndMaskReadBackThroughTheProgramsReaders) {
  // DIB rows are padded to a multiple of four bytes: 13 pixels take 16 bytes, 40 need no padding
  // and 1 takes 4.
  for (const auto& [w, h] : {std::pair{13, 9}, std::pair{40, 21}, std::pair{1, 1}}) {
    const draw::IndexedImage img = Sample(w, h);
    std::string error;
    // The writer gets the name without an extension and makes both pic.bmp and pic.msk from it.
    // The next check is that no pic.bmp.new stays behind.
    ASSERT_TRUE(draw::WriteMaskedBmp(Host("pic"), img, draw::RackPalette(), error)) << error;
    EXPECT_FALSE(testfiles::Exists(Host("pic.bmp.new")));

    CDib dib;
    ASSERT_TRUE(dib.LoadBitmapFile(Dos("pic.bmp").c_str()));
    ASSERT_EQ(dib.Width(), w);
    ASSERT_EQ(dib.Height(), h);
    ASSERT_EQ(dib.BitCount(), 8);
    ASSERT_EQ(dib.pHeader->biClrUsed, 256u);
    for (int i = 0; i < 256; ++i) {
      const draw::Rgb p = draw::RackPalette()[size_t(i)];
      ASSERT_EQ((draw::Rgb{dib.pColors[i].rgbRed, dib.pColors[i].rgbGreen, dib.pColors[i].rgbBlue}), p);
    }
    CScanMask mask;
    mask.LoadMaskFile(Dos("pic.msk").c_str());
    // Fatal on a mismatch, because the row loop below indexes the sequences up to h - 1.
    ASSERT_EQ(mask.nSequences, h);
    EXPECT_EQ(mask.rect.right, w);
    EXPECT_EQ(mask.rect.bottom, h);
    // DIB row 0 and mask row 0 are the picture's bottom row.
    for (int y = 0; y < h; ++y) {
      const BYTE* row = dib.Row(h - 1 - y);
      const CScanSequence& seq = mask.pScanSequences[h - 1 - y];
      // Expands the row's runs into one flag per pixel, so that gaps are checked as well as runs.
      // A run ends just before nStart + nLength.
      std::vector<bool> opaque(size_t(w), false);
      for (WORD r = 0; r < seq.nRuns; ++r) {
        for (int x = seq.pRuns[r].nStart; x < seq.pRuns[r].nStart + seq.pRuns[r].nLength; ++x) opaque[size_t(x)] = true;
      }
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(row[x], img.At(x, y)) << w << "x" << h << " at " << x << "," << y;
        ASSERT_EQ(opaque[size_t(x)], img.Opaque(x, y)) << w << "x" << h << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(DrawFiles, PngAndTextFilesAreWrittenWhole) {
  std::string error;
  ASSERT_TRUE(draw::WritePng(Host("look.png"), Sample(20, 10), draw::RackPalette(), error)) << error;
  // The first byte of a PNG signature is not text; the three letters follow it.
  EXPECT_EQ(testfiles::ReadFile(Host("look.png")).substr(1, 3), "PNG");
  ASSERT_TRUE(draw::WriteText(Host("name.txt"), "Birthday", error)) << error;
  EXPECT_EQ(testfiles::ReadFile(Host("name.txt")), "Birthday");
  // A folder that does not exist is an error, not a crash.
  EXPECT_FALSE(draw::WriteText(Host("none/name.txt"), "x", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
