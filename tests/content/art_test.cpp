// The artwork of the built program folder, read through the program's own picture and
// mask readers: every picture the rack and the editor open exists, has the size and
// mask their drawing code relies on, and uses the rack palette.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Categories.h"
#include "common/Dib.h"
#include "common/ScanMask.h"
#include "draw/RackPalette.h"
#include "platform/kernel/dos_path.h"
#include "support/temp_files.h"

namespace {

namespace fs = std::filesystem;

fs::path ProgramDir() {
  const char* env = std::getenv("MIRABEL_PROGRAM_DIR");
  return env && *env ? fs::path(env) : fs::path(MIRABEL_PROGRAM_DIR);
}

std::string Dos(const fs::path& p) {
  std::string dos;
  EXPECT_TRUE(platform::dos::HostToDos(fs::absolute(p).string(), dos)) << p;
  return dos;
}

std::unique_ptr<CDib> LoadPicture(const fs::path& p) {
  auto dib = std::make_unique<CDib>();
  if (!dib->LoadBitmapFile(Dos(p).c_str())) return nullptr;
  return dib;
}

// How a picture must be sized: exactly, or at least / at most.
enum class Fit { Exact, AtLeast, AtMost };

struct PictureCase {
  std::string name;  // under ART\, without extension
  Fit fit;
  int width, height;
  bool masked;
};

std::string Numbered(const char* stem, int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%03d", stem, i);
  return buf;
}

std::vector<PictureCase> ArtCases() {
  std::vector<PictureCase> cases = {
      // Stretched into the card area: any size, but a real picture.
      {"splash", Fit::AtLeast, 320, 240, false},
      // Drawn at (5, 10) under the hint's rectangle (87, 16) - (215, 128), ending
      // before the dialog's buttons at 212.
      {"balloon", Fit::AtLeast, 200, 118, false},
      {"balloon", Fit::AtMost, 207, 128, false},
      // The shadow pieces are cut at (136, 16) and (16, 106), 16 pixels each way.
      {"greyshad", Fit::AtLeast, 152, 122, false},
      // The picture box centres a 150-pixel button under the picture.
      {"winabout", Fit::AtLeast, 150, 60, false},
      {"noeditbl", Fit::AtLeast, 150, 60, false},
      // Marquees frame the sign in the top 37 pixels of a 100-pixel cell.
      {"marquee1", Fit::AtMost, 100, 37, true},
      {"marquee2", Fit::AtMost, 100, 37, true},
      // Still, point and walk frames: drawn at (x, 20), repainted in a band 130 wide
      // from x while x moves 10 pixels a tick, so at most 120 wide and 120 high.
      {"still", Fit::AtMost, 120, 120, true},
      {"point", Fit::AtMost, 120, 120, true},
  };
  // Bins fill the cell below the sign: 100 wide from y 37 to the strip's bottom (140).
  for (int i = 0; i < 5; ++i) cases.push_back({Numbered("bin", i), Fit::Exact, 100, 103, false});
  for (const char* walk : {"left", "right"}) {
    for (int i = 0; i < 9; ++i) cases.push_back({Numbered(walk, i), Fit::AtMost, 120, 120, true});
  }
  // Idle frames: drawn at (x - 90, 0) and repainted in a band 300 wide.
  for (const char* idle : {"idlea", "idleb", "idlec"}) {
    for (int i = 0; i < 5; ++i) cases.push_back({Numbered(idle, i), Fit::AtMost, 300, 140, true});
  }
  return cases;
}

void ExpectRackPalette(const CDib& dib, const std::string& what) {
  ASSERT_EQ(dib.BitCount(), 8) << what;
  ASSERT_EQ(dib.pHeader->biClrUsed, 256u) << what;
  const draw::Palette& pal = draw::RackPalette();
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD q = dib.pColors[i];
    ASSERT_TRUE(q.rgbRed == pal[size_t(i)].r && q.rgbGreen == pal[size_t(i)].g && q.rgbBlue == pal[size_t(i)].b)
        << what << ": colour " << i;
  }
}

void ExpectFit(const CDib& dib, Fit fit, int w, int h, const std::string& what) {
  switch (fit) {
    case Fit::Exact:
      EXPECT_EQ(dib.Width(), w) << what;
      EXPECT_EQ(dib.Height(), h) << what;
      break;
    case Fit::AtLeast:
      EXPECT_GE(dib.Width(), w) << what;
      EXPECT_GE(dib.Height(), h) << what;
      break;
    case Fit::AtMost:
      EXPECT_LE(dib.Width(), w) << what;
      EXPECT_LE(dib.Height(), h) << what;
      EXPECT_GT(dib.Width(), 0) << what;
      break;
  }
}

// The lowest opaque row of a mask, counted from the top of its picture; -1 when empty.
int LowestOpaqueRow(const CScanMask& m) {
  for (WORD row = 0; row < m.nSequences; ++row) {
    if (m.pScanSequences[row].nRuns) return (m.rect.bottom - m.rect.top) - 1 - row;
  }
  return -1;
}

TEST(ArtFolder, EveryPictureHasItsSizeMaskAndTheRackPalette) {
  const fs::path art = ProgramDir() / "ART";
  // The rack takes its palette from the splash picture's colour table.
  for (const PictureCase& c : ArtCases()) {
    const std::unique_ptr<CDib> dib = LoadPicture(art / (c.name + ".bmp"));
    ASSERT_TRUE(dib) << c.name << ".bmp is missing or unreadable";
    ExpectRackPalette(*dib, c.name);
    ExpectFit(*dib, c.fit, c.width, c.height, c.name);
    const fs::path msk = art / (c.name + ".msk");
    if (!c.masked) continue;
    CScanMask mask;
    mask.LoadMaskFile(Dos(msk).c_str());
    ASSERT_EQ(mask.nSequences, dib->Height()) << c.name << ".msk: one row per picture row";
    EXPECT_EQ(mask.rect.right - mask.rect.left, dib->Width()) << c.name;
    EXPECT_EQ(mask.rect.bottom - mask.rect.top, dib->Height()) << c.name;
    size_t opaque = 0;
    for (WORD row = 0; row < mask.nSequences; ++row) {
      const CScanSequence& s = mask.pScanSequences[row];
      for (WORD r = 0; r < s.nRuns; ++r) {
        EXPECT_LE(s.pRuns[r].nStart + s.pRuns[r].nLength, dib->Width()) << c.name << " row " << row;
        opaque += s.pRuns[r].nLength;
      }
    }
    EXPECT_GT(opaque, 200u) << c.name << ": the mask shows almost nothing";
    EXPECT_LT(opaque, size_t(dib->Width() * dib->Height())) << c.name << ": the mask hides nothing";
  }
}

TEST(ArtFolder, TheGuideStandsOnOneLineAndNoTwoFramesOfASequenceAreAlike) {
  const fs::path art = ProgramDir() / "ART";
  struct Sequence {
    const char* stem;
    int frames;
    int floor;  // where his soles are in the frame: 20 above the strip's bottom for
                // frames drawn at y 20, the strip's bottom for those drawn at y 0
  };
  const Sequence sequences[] = {{"left", 9, 120}, {"right", 9, 120}, {"idlea", 5, 140}, {"idleb", 5, 140}, {"idlec", 5, 140}};
  auto readMask = [&](const std::string& name) {
    auto m = std::make_unique<CScanMask>();
    m->LoadMaskFile(Dos(art / (name + ".msk")).c_str());
    return m;
  };
  const int stillFeet = LowestOpaqueRow(*readMask("still"));
  EXPECT_GE(stillFeet, 120 - 10);
  for (const Sequence& s : sequences) {
    std::vector<std::string> pixels;
    for (int i = 0; i < s.frames; ++i) {
      const std::string name = Numbered(s.stem, i);
      const int feet = LowestOpaqueRow(*readMask(name));
      // Frames drawn at y 20 end where the still frame ends; idle frames 20 lower.
      EXPECT_NEAR(feet + 120 - s.floor, stillFeet, 6) << name;
      const std::unique_ptr<CDib> dib = LoadPicture(art / (name + ".bmp"));
      ASSERT_TRUE(dib) << name;
      pixels.emplace_back(reinterpret_cast<const char*>(dib->pBits), dib->PixelBytes());
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
      for (size_t j = i + 1; j < pixels.size(); ++j) EXPECT_NE(pixels[i], pixels[j]) << s.stem << " " << i << " and " << j;
    }
  }
}

TEST(ArtFolder, EveryCategoryHasItsNameSignPatternAndShadow) {
  const fs::path cats = ProgramDir() / "CATEGORY";
  for (const content::Category& cat : content::kCategories) {
    const fs::path dir = cats / cat.folder;
    std::ifstream name(dir / "catname.txt");
    std::string line;
    std::getline(name, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_EQ(line, cat.title) << cat.folder;
    struct Expect {
      const char* file;
      Fit fit;
      int width, height;
    };
    // The sign covers the top of its strip cell, which the drawer renders as an
    // opaque rectangle; the shadow is cut like greyshad.bmp.
    const Expect pictures[] = {{"sign.bmp", Fit::Exact, 100, 37}, {"shadow.bmp", Fit::AtLeast, 152, 122}, {"pattern.bmp", Fit::AtLeast, 8, 8}};
    for (const Expect& e : pictures) {
      const std::unique_ptr<CDib> dib = LoadPicture(dir / e.file);
      ASSERT_TRUE(dib) << cat.folder << "\\" << e.file;
      ExpectRackPalette(*dib, std::string(cat.folder) + "\\" + e.file);
      ExpectFit(*dib, e.fit, e.width, e.height, std::string(cat.folder) + "\\" + e.file);
    }
  }
}

TEST(ArtFolder, ShadowPiecesShowAShadowBesideABareCell) {
  // The right piece starts level with the card's top, the bottom piece level with its
  // left edge: their first rows and columns are the rack's white, their far ends shadow.
  const fs::path shadows[] = {ProgramDir() / "ART" / "greyshad.bmp",
                              ProgramDir() / "CATEGORY" / content::kCategories[0].folder / "shadow.bmp"};
  for (const fs::path& p : shadows) {
    const std::unique_ptr<CDib> dib = LoadPicture(p);
    ASSERT_TRUE(dib) << p;
    auto at = [&](int x, int y) {
      const RGBQUAD q = dib->pColors[dib->Row(dib->Height() - 1 - y)[x]];
      return int(q.rgbRed) + q.rgbGreen + q.rgbBlue;
    };
    EXPECT_EQ(at(137, 17), 3 * 255) << p << ": corner of the right piece";
    EXPECT_EQ(at(17, 107), 3 * 255) << p << ": corner of the bottom piece";
    EXPECT_LT(at(139, 60), 3 * 230) << p << ": inside the right piece";
    EXPECT_LT(at(70, 109), 3 * 230) << p << ": inside the bottom piece";
    EXPECT_EQ(at(70, 60), 3 * 255) << p << ": the cell under the card is white";
  }
}

TEST(ArtFolder, TheGeneratorWritesTheSameBytesEveryTime) {
  const std::string tool = std::string(MIRABEL_BINARY_DIR) + "/content/mirabel_content";
  const std::string a = testfiles::MakeTempDir("arta"), b = testfiles::MakeTempDir("artb");
  ASSERT_EQ(std::system((tool + " " + a + " >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((tool + " " + b + " >/dev/null").c_str()), 0);
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(a)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), a);
    EXPECT_EQ(testfiles::ReadFile(e.path().string()), testfiles::ReadFile((fs::path(b) / rel).string())) << rel;
    ++files;
  }
  EXPECT_GT(files, 70u);
  testfiles::RemoveTree(a);
  testfiles::RemoveTree(b);
}

}  // namespace
