// CopyDibMasked: overlap, clipping, masks, the row shift of taller masks and the span
// copy rules between depths.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging_fixtures.h"

namespace {

using imaging_test::MakeDib;
using imaging_test::MakeMask;
using imaging_test::PixelAt;
using imaging_test::Rect;
using Runs = std::vector<CScanRun>;

constexpr uint32_t kOld = 0xEE;

// Source pixel value of column x, memory row y: distinct everywhere.
uint32_t SourceValue(int x, int y) { return uint32_t(1 + x + 16 * y); }

// Screen row of memory row y of a picture standing at rc.
int ScreenRow(const RECT& rc, int y) { return rc.bottom - 1 - y; }

TEST(CopyDibMasked, SameSizeMaskCopiesExactlyTheOpaquePixels) {
  auto src = MakeDib(8, 3, 8, SourceValue, 10, 20);
  auto dst = MakeDib(8, 3, 8, [](int, int) { return kOld; }, 10, 20);
  const std::vector<Runs> rows = {{{0, 2}, {5, 1}}, {}, {{1, 7}}};
  auto mask = MakeMask(src->rect, rows);
  ASSERT_TRUE(CopyDibMasked(dst.get(), src->rect, src.get(), mask.get()));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 8; ++x) {
      bool opaque = false;
      for (const CScanRun& r : rows[y]) opaque |= x >= r.nStart && x < r.nStart + r.nLength;
      EXPECT_EQ(PixelAt(*dst, x, y), opaque ? SourceValue(x, y) : kOld) << x << "," << y;
    }
  }
}

TEST(CopyDibMasked, RunsAreCutAtTheClipRectanglesEdges) {
  auto src = MakeDib(10, 1, 8, SourceValue);
  auto dst = MakeDib(10, 1, 8, [](int, int) { return kOld; });
  // Runs over columns 0-3 and 6-8; the clip keeps columns 3 to 7.
  auto mask = MakeMask(src->rect, {{{0, 4}, {6, 3}}});
  ASSERT_TRUE(CopyDibMasked(dst.get(), Rect(3, 0, 8, 1), src.get(), mask.get()));
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(PixelAt(*dst, x, 0), (x == 3 || x == 6 || x == 7) ? SourceValue(x, 0) : kOld) << x;
  }
}

TEST(CopyDibMasked, MaskTwoRowsTallerLinesUpWithTheTopRow) {
  auto src = MakeDib(4, 3, 8, SourceValue);
  auto dst = MakeDib(4, 3, 8, [](int, int) { return kOld; });
  // Mask rows 0 and 1 lie below the picture: if they were used, whole rows would copy.
  auto mask = MakeMask(Rect(0, 0, 4, 5), {{{0, 4}}, {{0, 4}}, {{0, 1}}, {{1, 1}}, {{3, 1}}});
  ASSERT_TRUE(CopyDibMasked(dst.get(), src->rect, src.get(), mask.get()));
  const int opaqueColumn[3] = {0, 1, 3};  // of memory rows 0, 1, 2 (the top row)
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(PixelAt(*dst, x, y), x == opaqueColumn[y] ? SourceValue(x, y) : kOld) << x << "," << y;
    }
  }
}

TEST(CopyDibMasked, PlacesTheSourceByItsRectInTheDestination) {
  // Source 3x2 at (2, 1) inside a 6x5 destination at (0, 0), clipped by the
  // destination's right edge when moved to (4, 1).
  for (int left : {2, 4}) {
    auto src = MakeDib(3, 2, 8, SourceValue, left, 1);
    auto dst = MakeDib(6, 5, 8, [](int, int) { return kOld; });
    ASSERT_TRUE(CopyDibMasked(dst.get(), dst->rect, src.get(), nullptr));
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) {
        const int screenY = ScreenRow(dst->rect, y);
        const int sx = x - left, sy = src->rect.bottom - 1 - screenY;
        const bool inside = sx >= 0 && sx < 3 && screenY >= 1 && screenY < 3;
        EXPECT_EQ(PixelAt(*dst, x, y), inside ? SourceValue(sx, sy) : kOld) << left << ":" << x << "," << y;
      }
    }
  }
}

TEST(CopyDibMasked, MaskRunsAreInSourceColumns) {
  // The source stands at x = 5 in the destination; its run (1, 2) lands at 6 and 7.
  auto src = MakeDib(4, 1, 8, SourceValue, 5, 0);
  auto dst = MakeDib(10, 1, 8, [](int, int) { return kOld; });
  auto mask = MakeMask(src->rect, {{{1, 2}}});
  ASSERT_TRUE(CopyDibMasked(dst.get(), dst->rect, src.get(), mask.get()));
  for (int x = 0; x < 10; ++x) EXPECT_EQ(PixelAt(*dst, x, 0), (x == 6 || x == 7) ? SourceValue(x - 5, 0) : kOld);
}

TEST(CopyDibMasked, NoOverlapChangesNothing) {
  auto src = MakeDib(4, 4, 8, SourceValue, 10, 10);
  auto dst = MakeDib(4, 4, 8, [](int, int) { return kOld; });
  EXPECT_FALSE(CopyDibMasked(dst.get(), Rect(0, 0, 100, 100), src.get(), nullptr));
  auto other = MakeDib(4, 4, 8, SourceValue);
  EXPECT_FALSE(CopyDibMasked(dst.get(), Rect(4, 0, 8, 4), other.get(), nullptr));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(*dst, x, y), kOld);
}

TEST(CopyDibMasked, FastPathCopiesTheWholePixelArea) {
  auto src = MakeDib(5, 3, 8, SourceValue, 7, 7);
  auto dst = MakeDib(5, 3, 8, [](int, int) { return kOld; }, 7, 7);
  src->Row(1)[6] = 0x42;  // a pad byte goes along in the one move
  ASSERT_TRUE(CopyDibMasked(dst.get(), src->rect, src.get(), nullptr));
  EXPECT_EQ(0, std::memcmp(dst->pBits, src->pBits, src->PixelBytes()));
}

TEST(CopyDibMasked, EightBitIntoTwentyFourBitWritesTableColours) {
  auto src = MakeDib(3, 2, 8, [](int x, int y) { return uint32_t(x + 3 * y); });
  for (int i = 0; i < 6; ++i) src->pColors[i] = {BYTE(10 + i), BYTE(20 + i), BYTE(30 + i), 0};
  auto dst = MakeDib(3, 2, 24, [](int, int) { return 0x010203u; });
  auto mask = MakeMask(src->rect, {{{0, 3}}, {{1, 2}}});
  ASSERT_TRUE(CopyDibMasked(dst.get(), dst->rect, src.get(), mask.get()));
  EXPECT_EQ(PixelAt(*dst, 2, 0), 12u | (22u << 8) | (32u << 16));  // blue, green, red
  const BYTE* p = dst->Row(1);
  EXPECT_EQ((std::vector<BYTE>(p, p + 9)), (std::vector<BYTE>{3, 2, 1, 14, 24, 34, 15, 25, 35}));
}

TEST(CopyDibMasked, EqualWholeByteDepthsCopyAsTheyAre) {
  auto src = MakeDib(3, 1, 24, [](int x, int) { return 0x112233u * uint32_t(x + 1); });
  auto dst = MakeDib(3, 1, 24, [](int, int) { return 0u; });
  ASSERT_TRUE(CopyDibMasked(dst.get(), Rect(1, 0, 3, 1), src.get(), nullptr));
  EXPECT_EQ(PixelAt(*dst, 0, 0), 0u);
  EXPECT_EQ(PixelAt(*dst, 1, 0), 0x224466u);
  EXPECT_EQ(PixelAt(*dst, 2, 0), 0x336699u);
}

TEST(CopyDibMasked, OtherDepthPairsCopyNothing) {
  struct Pair {
    WORD src, dst;
  };
  for (Pair p : {Pair{1, 8}, Pair{4, 8}, Pair{8, 1}, Pair{24, 8}, Pair{8, 4}}) {
    auto src = MakeDib(4, 2, p.src, [](int, int) { return 1u; });
    auto dst = MakeDib(4, 2, p.dst, [](int, int) { return 0u; });
    ASSERT_TRUE(CopyDibMasked(dst.get(), Rect(1, 0, 4, 2), src.get(), nullptr));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(*dst, x, y), 0u) << p.src << "->" << p.dst;
  }
}

TEST(CopyDibMasked, MaskRowsBeyondTheMaskCopyNothing) {
  // A mask of one row only covers the bottom row; a run past the picture is cut.
  auto src = MakeDib(4, 3, 8, SourceValue);
  auto dst = MakeDib(4, 3, 8, [](int, int) { return kOld; });
  auto mask = MakeMask(Rect(0, 0, 0, 0), {{{2, 500}}});
  ASSERT_TRUE(CopyDibMasked(dst.get(), dst->rect, src.get(), mask.get()));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(PixelAt(*dst, x, y), (y == 0 && x >= 2) ? SourceValue(x, y) : kOld) << x << "," << y;
}

}  // namespace
