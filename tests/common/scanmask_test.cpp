// Scan masks: 1-bit rows to runs and back, bounds, mask files.
#include <gtest/gtest.h>

#include <random>

#include "imaging_fixtures.h"
#include "platform/kernel/files.h"

namespace {

using imaging_test::Bytes;
using imaging_test::MakeDib;
using imaging_test::MakeMask;
using imaging_test::Rect;
using imaging_test::RunsOf;
using Runs = std::vector<CScanRun>;

// One 1-bit row and the runs expected from it. A run is {start, length} in pixels from the row's
// left edge, so "1001" gives {1, 2}.
struct RowCase {
  const char* bits;  // one row, leftmost pixel first; '0' opaque, '1' transparent
  Runs runs;
};
// googletest finds this by argument type and prints the bits when a case fails, in place of a dump
// of the struct's bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.bits; }

class BitRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(BitRowTest, OpaqueBitsBecomeRuns) {
  const std::string bits = GetParam().bits;
  auto dib = MakeDib(int(bits.size()), 1, 1, [&](int x, int) { return uint32_t(bits[x] == '1'); });
  ASSERT_TRUE(dib);
  CScanMask mask;
  ASSERT_TRUE(mask.FromMonochromeDib(dib.get()));
  EXPECT_EQ(mask.nSequences, 1);
  EXPECT_EQ(mask.rect, Rect(0, 0, int(bits.size()), 1));
  EXPECT_EQ(RunsOf(mask)[0], GetParam().runs);
  // Comparing two truth values checks both directions: a row without runs must have a null pRuns,
  // and a row with runs must not.
  EXPECT_EQ(mask.pScanSequences[0].pRuns == nullptr, GetParam().runs.empty());
}

// The widths put run ends on awkward places. "0000" must stop at pixel 4 although the stored row
// is padded further, the 17-pixel row has one run over pixels 7 to 15, and the 34-pixel row has
// its only run after the first 32 bits.
INSTANTIATE_TEST_SUITE_P(Rows, BitRowTest,
                         ::testing::Values(RowCase{"1001", {{1, 2}}}, RowCase{"1111", {}},
                                           RowCase{"0000", {{0, 4}}},
                                           RowCase{"000000001", {{0, 8}}},
                                           RowCase{"0101010101", {{0, 1}, {2, 1}, {4, 1}, {6, 1}, {8, 1}}},
                                           RowCase{"11111110000000001", {{7, 9}}},
                                           RowCase{"1111111111111111111111111111111100", {{32, 2}}}));

TEST(FromMonochromeDib, RefusesPicturesOfMoreThanOneBit) {
  for (int bits : {4, 8, 24}) {
    auto dib = MakeDib(8, 2, bits, [](int x, int) { return uint32_t(x & 1); });
    ASSERT_TRUE(dib);
    CScanMask mask;
    EXPECT_FALSE(mask.FromMonochromeDib(dib.get())) << bits;
    // A refusal must also leave the mask without rows, not half filled.
    EXPECT_EQ(mask.nSequences, 0);
  }
}

TEST(FromMonochromeDib, KeepsRowsOfMoreThan200Runs) {
  // Row 0 is opaque at every even x, which gives 1000 / 2 = 500 runs of one pixel, the last at 2 *
  // 499 = 998. Row 1 is all transparent, so nothing from the long row may carry over into it.
  auto dib = MakeDib(1000, 2, 1, [](int x, int y) { return uint32_t(y == 0 ? x & 1 : 1); });
  CScanMask mask;
  ASSERT_TRUE(mask.FromMonochromeDib(dib.get()));
  ASSERT_EQ(mask.pScanSequences[0].nRuns, 500);
  EXPECT_EQ(mask.pScanSequences[0].pRuns[499], (CScanRun{998, 1}));
  EXPECT_EQ(mask.pScanSequences[1].nRuns, 0);
}

struct ByteCase {
  const char* name;
  int width;
  Runs runs;
  Bytes row0;  // the mask row's bytes (the second row has no runs: all 0xFF)
};
void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.name; }

class ToMonochromeTest : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ToMonochromeTest, ClearsExactlyTheRunsBits) {
  const ByteCase& c = GetParam();
  // The rect starts at (5, 5) to show that runs count from the rect's left edge: {3, 5} clears
  // bits 3 to 7 whatever the offset.
  auto mask = MakeMask(Rect(5, 5, 5 + c.width, 7), {c.runs, {}});
  auto dib = mask->ToMonochromeDib();
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->BitCount(), 1);
  EXPECT_EQ(dib->rect, mask->rect);
  // Opaque pixels are 0 bits, so they take the black entry and transparent ones the white.
  EXPECT_EQ(dib->pColors[0].rgbRed, 0);
  EXPECT_EQ(dib->pColors[1].rgbRed, 255);
  const DWORD stride = dib->Stride();
  // Only the listed bytes are compared; a row is padded to four bytes, so a 16-pixel case checks
  // two of them.
  EXPECT_EQ(Bytes(dib->Row(0), dib->Row(0) + c.row0.size()), c.row0);
  EXPECT_EQ(Bytes(dib->Row(1), dib->Row(1) + stride), Bytes(stride, 0xFF));
}

// The leftmost pixel is the highest bit. {6, 4} clears pixels 6 to 9: the first byte keeps its
// upper six bits (0xFC), the second loses its upper two (0x3F). In a 12-pixel row {10, 30} clears
// just pixels 10 and 11, giving 0xCF, and the padding stays 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Runs, ToMonochromeTest,
    ::testing::Values(ByteCase{"EndsOnByteBoundary", 16, {{3, 5}}, {0xE0, 0xFF}},
                      ByteCase{"WholeByte", 16, {{0, 8}}, {0x00, 0xFF}},
                      ByteCase{"CrossesABoundary", 16, {{6, 4}}, {0xFC, 0x3F}},
                      ByteCase{"InsideOneByte", 16, {{9, 3}}, {0xFF, 0x8F}},
                      ByteCase{"SpansSeveralBytes", 40, {{4, 30}}, {0xF0, 0x00, 0x00, 0x00, 0x3F}},
                      ByteCase{"FillsTheRowToItsEnd", 32, {{0, 32}}, {0x00, 0x00, 0x00, 0x00}},
                      ByteCase{"RunPastTheWidthIsCut", 12, {{10, 30}}, {0xFF, 0xCF, 0xFF, 0xFF}},
                      ByteCase{"TwoRuns", 16, {{0, 1}, {15, 1}}, {0x7F, 0xFE}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaskRoundTrip, MonochromeDibGivesBackTheSameRuns) {
  // The fixed seed gives the same rows on each run, so a failure can be repeated.
  std::mt19937 rng(77);
  for (int width : {1, 7, 8, 9, 31, 32, 33, 100}) {
    const int height = 1 + int(rng() % 6);
    std::vector<Runs> rows(height);
    for (auto& row : rows) {
      int x = int(rng() % 3);
      while (x < width) {
        int len = 1 + int(rng() % 9);
        // Cut at the edge, because a run past the width would come back shorter and fail the
        // comparison.
        if (x + len > width) len = width - x;
        row.push_back({WORD(x), WORD(len)});
        // The extra 1 keeps at least one transparent pixel between runs. Touching runs such as {0,
        // 2} and {2, 3} would come back as the single run {0, 5}.
        x += len + 1 + int(rng() % 4);
      }
    }
    auto mask = MakeMask(Rect(0, 0, width, height), rows);
    auto dib = mask->ToMonochromeDib();
    ASSERT_TRUE(dib);
    CScanMask back;
    ASSERT_TRUE(back.FromMonochromeDib(dib.get()));
    EXPECT_EQ(back.nSequences, height);
    EXPECT_EQ(RunsOf(back), rows) << "width " << width;
  }
}

struct BoundsCase {
  const char* name;
  RECT rect;
  std::vector<Runs> rows;
  RECT bounds;
};
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class BoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(BoundsTest, HoldsExactlyTheOpaquePixels) {
  auto mask = MakeMask(GetParam().rect, GetParam().rows);
  EXPECT_EQ(mask->GetBounds(), GetParam().bounds);
}

// Builds ten rows, empty except for those given by index. Index 0 is the bottom row, and an index
// must lie in 0 to 9.
std::vector<Runs> TenRows(std::initializer_list<std::pair<int, Runs>> set) {
  std::vector<Runs> rows(10);
  for (const auto& [i, runs] : set) rows[i] = runs;
  return rows;
}

// In MiddleRows the height is 10, so row 6 lies at y 9 - 6 = 3 and row 3 at y 6, giving top 3 and
// bottom 7; left is 4 and right 9 + 3 = 12. A mask with no opaque pixel gives (0, 0, 0, 1000)
// wherever its rect lies.
INSTANTIATE_TEST_SUITE_P(
    Masks, BoundsTest,
    ::testing::Values(
        BoundsCase{"BottomAndTopRows", Rect(100, 50, 120, 60), TenRows({{0, {{3, 4}}}, {9, {{2, 2}}}}),
                   Rect(102, 50, 107, 60)},
        BoundsCase{"BottomRowOnly", Rect(100, 50, 120, 60), TenRows({{0, {{3, 4}}}}), Rect(103, 59, 107, 60)},
        BoundsCase{"MiddleRows", Rect(0, 0, 20, 10), TenRows({{3, {{5, 1}, {9, 3}}}, {6, {{4, 2}}}}),
                   Rect(4, 3, 12, 7)},
        BoundsCase{"NoRuns", Rect(100, 50, 120, 60), TenRows({}), Rect(0, 0, 0, 1000)},
        BoundsCase{"NoRows", Rect(3, 4, 5, 6), {}, Rect(0, 0, 0, 1000)},
        BoundsCase{"WiderThan1000", Rect(0, 0, 2000, 1), {{{1500, 10}}}, Rect(1500, 0, 1510, 1)},
        BoundsCase{"TallerThan1000", Rect(0, 0, 10, 1200), std::vector<Runs>(1200, Runs{{1, 1}}),
                   Rect(1, 0, 2, 1200)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Mask files -------------------------------------------------------------------

Bytes MaskFile(WORD rows, RECT rc, const std::vector<Runs>& runs) {
  Bytes b = {'S', 'K', 'M', 'K'};
  // Writes the low 16 bits, low byte first: -3 becomes FD FF.
  auto put = [&](int v) {
    b.push_back(BYTE(v));
    b.push_back(BYTE(v >> 8));
  };
  // Taken from the argument, not from runs.size(), so a case can announce 60000 rows and supply
  // one.
  put(rows);
  put(rc.left);
  put(rc.top);
  put(rc.right);
  put(rc.bottom);
  for (const Runs& row : runs) {
    put(int(row.size()));
    for (const CScanRun& r : row) {
      put(r.nStart);
      put(r.nLength);
    }
  }
  return b;
}

TEST(MaskFile, SavesAndLoadsTheRowsAndRect) {
  imaging_test::ScratchDir dir;
  // The empty middle row must still be stored, as a run count of 0, or the rows after it would
  // shift.
  std::vector<Runs> rows = {{{0, 3}}, {}, {{2, 1}, {5, 70}}};
  auto mask = MakeMask(Rect(-3, 10, 80, 13), rows);
  ASSERT_TRUE(mask->SaveMaskFile(dir.Dos("GUIDE.MSK").c_str()));
  EXPECT_EQ(dir.Read("GUIDE.MSK"), MaskFile(3, Rect(-3, 10, 80, 13), rows));
  CScanMask loaded;
  loaded.LoadMaskFile(dir.Dos("GUIDE.MSK").c_str());
  EXPECT_EQ(loaded.rect, Rect(-3, 10, 80, 13));
  EXPECT_EQ(RunsOf(loaded), rows);
  EXPECT_FALSE(loaded.bIsCopy);
  EXPECT_EQ(loaded.lFromLoc, 0u);
}

// A save that cannot finish (the disk fills, the close fails) leaves the old mask file
// as it was, and no new file beside it.
TEST(ScanMaskFile, AFailedSaveKeepsTheOldFile) {
  imaging_test::ScratchDir dir;
  std::vector<Runs> rows(40, Runs{{0, 3}, {5, 2}});
  auto mask = MakeMask(Rect(0, 0, 10, 40), rows);
  const Bytes old = {'o', 'l', 'd'};
  for (platform::kernel::FileFault fault : {platform::kernel::FileFault{platform::kernel::FileFault::Write, 20},
                                            platform::kernel::FileFault{platform::kernel::FileFault::Close, 0}}) {
    // Written anew for each fault, so that both start from the same old file.
    dir.Write("GUIDE.MSK", old);
    platform::kernel::SetFileFault(fault);
    EXPECT_FALSE(mask->SaveMaskFile(dir.Dos("GUIDE.MSK").c_str()));
    platform::kernel::SetFileFault({});
    EXPECT_EQ(dir.Read("GUIDE.MSK"), old);
    // The directory listing would show a partly written file left beside the old one.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"GUIDE.MSK"});
  }
  // This path uses GUIDE.MSK, a plain file, as a directory, so the new file cannot be created.
  EXPECT_FALSE(mask->SaveMaskFile((dir.Dos("GUIDE.MSK") + "\\NOSUCH.MSK").c_str()));
}

struct BadMaskCase {
  const char* name;
  Bytes file;
};
void PrintTo(const BadMaskCase& c, std::ostream* os) { *os << c.name; }

class BadMaskFileTest : public ::testing::TestWithParam<BadMaskCase> {};

TEST_P(BadMaskFileTest, GivesAnEmptyMask) {
  CScanMask mask;
  // Set beforehand so that a load which gives up without resetting the rect is noticed.
  mask.rect = Rect(1, 2, 3, 4);
  mask.LoadMaskMemory(GetParam().file.data(), GetParam().file.size());
  EXPECT_EQ(mask.nSequences, 0);
  EXPECT_EQ(mask.pScanSequences, nullptr);
  EXPECT_EQ(mask.rect, Rect(0, 0, 0, 0));
}

// Cuts drop bytes off the end of its own copy; drop must not exceed the size, or the unsigned
// subtraction wraps.
Bytes Truncated(Bytes b, size_t drop) {
  b.resize(b.size() - drop);
  return b;
}

// Each file breaks one thing. RunCountBeyondTheFile announces two runs, but the last one's length
// is cut off; LastRowMissing loses the two-byte run count of its second row.
INSTANTIATE_TEST_SUITE_P(
    Files, BadMaskFileTest,
    ::testing::Values(
        BadMaskCase{"WrongMagic", [] {
                      Bytes b = MaskFile(1, Rect(0, 0, 4, 1), {{{0, 1}}});
                      b[0] = 'X';
                      return b;
                    }()},
        BadMaskCase{"Empty", {}},
        BadMaskCase{"HeaderOnlyHalf", {'S', 'K', 'M', 'K', 1}},
        BadMaskCase{"RowCountBeyondTheFile", MaskFile(60000, Rect(0, 0, 4, 1), {{}})},
        BadMaskCase{"RunCountBeyondTheFile", Truncated(MaskFile(1, Rect(0, 0, 4, 1), {{{0, 1}, {2, 1}}}), 2)},
        BadMaskCase{"LastRowMissing", Truncated(MaskFile(2, Rect(0, 0, 4, 2), {{}, {}}), 2)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaskFile, MissingFileGivesAnEmptyMask) {
  imaging_test::ScratchDir dir;
  CScanMask mask;
  mask.LoadMaskFile(dir.Dos("NONE.MSK").c_str());
  EXPECT_EQ(mask.nSequences, 0);
}

}  // namespace
