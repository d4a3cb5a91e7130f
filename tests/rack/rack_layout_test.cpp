// The rack's arithmetic: layout rectangles, the card grid, cells and hits, bins and
// scrolling; the guide's frame table and its counters.
#include "rack/RackDraw.h"
#include "rack/RackLayout.h"
#include "rack/RackResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace racklayout;

std::string Str(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST(RackLayout, AreasFollowTheClientArea) {
  struct Case {
    int w, h, categories;
    const char *title, *cards, *buttons, *strip;
    int middle;
  } cases[] = {
      {1024, 729, 12, "16,0,1008,32", "0,32,1024,539", "0,539,1024,589", "0,589,1024,729", 512},
      // Three categories on a 640-pixel screen: the strip is their 300 pixels.
      {640, 441, 3, "16,0,624,32", "0,32,640,251", "0,251,640,301", "0,301,300,441", 320},
  };
  for (const Case& c : cases) {
    const Layout l = LayoutFor(c.w, c.h, c.categories);
    EXPECT_EQ(Str(l.rcTitle), c.title) << c.w;
    EXPECT_EQ(Str(l.rcCards), c.cards) << c.w;
    EXPECT_EQ(Str(l.rcButtons), c.buttons) << c.w;
    EXPECT_EQ(Str(l.rcStrip), c.strip) << c.w;
    EXPECT_EQ(l.xMiddle, c.middle) << c.w;
  }
}

TEST(RackLayout, GridFillsTheCardAreaWithWholeCells) {
  struct Case {
    RECT cards;
    int columns, rows, marginX, marginY;
  } cases[] = {
      {{0, 32, 1024, 539}, 7, 4, 44, 49},   // (1024-16)/136, (507-16)/106; (1024-952+16)/2
      {{0, 32, 640, 251}, 4, 1, 56, 64},
      {{0, 32, 152, 154}, 1, 1, 16, 16},    // exactly one cell and its shadow depth
      {{0, 32, 100, 80}, 1, 1, -10, -21},   // too small: one cut-off cell all the same
  };
  for (const Case& c : cases) {
    const Grid g = GridFor(c.cards);
    EXPECT_EQ(g.nColumns, c.columns) << Str(c.cards);
    EXPECT_EQ(g.nRows, c.rows) << Str(c.cards);
    EXPECT_EQ(g.nMarginX, c.marginX) << Str(c.cards);
    EXPECT_EQ(g.nMarginY, c.marginY) << Str(c.cards);
    EXPECT_EQ(g.nPerPage, c.columns * c.rows) << Str(c.cards);
  }
}

TEST(RackLayout, CardsStandInCellsAndClicksFindThem) {
  const RECT cards{0, 32, 640, 383};  // 4 columns, 3 rows: 12 a page
  const Grid g = GridFor(cards);
  ASSERT_EQ(g.nPerPage, 12);
  const POINT c13 = CellCorner(g, cards, 13);  // page 1, column 1, row 0
  EXPECT_EQ(c13.x, g.nMarginX + 136);
  EXPECT_EQ(c13.y, 32 + g.nMarginY);
  struct Hit {
    const char* what;
    int x, y, page, count, card;
  } hits[] = {
      {"the first cell's corner", g.nMarginX, 32 + g.nMarginY, 0, 20, 0},
      {"the right shadow stripe belongs to its card", g.nMarginX + 135, 32 + g.nMarginY + 50, 0, 20, 0},
      {"the left margin counts as column 0", 2, 32 + g.nMarginY + 110, 0, 20, 4},
      {"the top margin counts as row 0", g.nMarginX + 140, 33, 0, 20, 1},
      {"right of the last column", g.nMarginX + 4 * 136 + 1, 40 + g.nMarginY, 0, 20, -1},
      {"below the last row", g.nMarginX + 1, 32 + g.nMarginY + 3 * 106 + 1, 0, 20, -1},
      {"on the second page", g.nMarginX + 1, 32 + g.nMarginY + 1, 1, 20, 12},
      {"the last card", g.nMarginX + 3 * 136 + 1, 32 + g.nMarginY + 106 + 1, 1, 20, 19},
      {"past the last card", g.nMarginX + 1, 32 + g.nMarginY + 2 * 106 + 1, 1, 20, -1},
  };
  for (const Hit& h : hits)
    EXPECT_EQ(CardAt(g, cards, h.page, h.count, {h.x, h.y}), h.card) << h.what;
}

TEST(RackLayout, BinsAndScrolling) {
  auto bins = [](int n) {
    std::vector<int> v;
    for (int c = 0; c < n; ++c) v.push_back(BinFor(c, n));
    return v;
  };
  EXPECT_EQ(bins(1), (std::vector<int>{0}));
  EXPECT_EQ(bins(2), (std::vector<int>{0, 4}));
  EXPECT_EQ(bins(6), (std::vector<int>{0, 1, 2, 3, 1, 4}));
  // Three categories on a 640 screen: both arrows leave the scroll at 0.
  EXPECT_EQ(ScrollRight(0, 3, 300), 0);
  EXPECT_EQ(ScrollLeft(0), 0);
  // Twelve on 640: right stops where the last sign meets the edge.
  EXPECT_EQ(ScrollRight(0, 12, 640), 100);
  EXPECT_EQ(ScrollRight(500, 12, 640), 560);
  EXPECT_EQ(ScrollRight(560, 12, 640), 560);
  EXPECT_EQ(ScrollLeft(50), 0);
  EXPECT_EQ(ScrollLeft(560), 460);
}

TEST(RackGuide, FrameTableGivesPictureAndCorner) {
  struct Case {
    int frame, first, dx, y;
  } cases[] = {{0, 0, 0, 20},   {1, 1, 0, 20},     {10, 10, 0, 20},   {18, 10, 0, 20},
               {20, 20, 0, 20}, {28, 20, 0, 20},   {30, 30, -90, 0},  {34, 30, -90, 0},
               {42, 40, -90, 0}, {54, 50, -90, 0}};
  for (const Case& c : cases) {
    const FrameEntry& e = FrameFor(c.frame);
    EXPECT_EQ(e.nFirst, c.first) << c.frame;
    EXPECT_EQ(e.dx, c.dx) << c.frame;
    EXPECT_EQ(e.y, c.y) << c.frame;
  }
}

TEST(RackGuideDeathTest, AnUnknownFrameCodeStopsTheProgram) {
  for (int frame : {2, 19, 29, 35, 45, 55, -2}) EXPECT_EXIT(FrameFor(frame), ::testing::ExitedWithCode(3), "") << frame;
}

struct Guide {
  int x, target, frame, idle;
  GuideRepaint Step(BOOL selected = TRUE, int stripRight = 1000) {
    return StepGuide({x, target, frame, idle}, selected, stripRight);
  }
};

TEST(RackGuide, WalkingMovesTenPixelsATickAndStands) {
  Guide g{500, 500, 0, 0};
  StartWalk({g.x, g.target, g.frame, g.idle}, 2, 0);  // to x 200, on the left
  EXPECT_EQ(g.target, 200);
  EXPECT_EQ(g.frame, 10);
  const GuideRepaint first = g.Step();
  EXPECT_EQ(g.x, 490);
  EXPECT_EQ(g.frame, 11);
  EXPECT_EQ(first.xLeft, 490);  // to the left: from the new position
  EXPECT_EQ(first.cx, 130);
  for (int i = 0; i < 8; ++i) g.Step();
  EXPECT_EQ(g.frame, 10);  // 18 is followed by 10
  while (g.x != g.target) g.Step();
  EXPECT_EQ(g.frame, 0);
  // To the right the repaint starts at the old place; a remainder below 10 snaps.
  Guide r{100, 125, 20, 7};
  EXPECT_EQ(r.Step().xLeft, 100);
  EXPECT_EQ(r.x, 110);
  EXPECT_EQ(r.idle, 0);
  r.Step();
  EXPECT_EQ(r.x, 125);  // 120 is less than 10 away
  EXPECT_EQ(r.frame, 0);
}

TEST(RackGuide, IdleActsComeAfterTheCountedTicksAndHoldTheirFrames) {
  // The counter starts at 70: the first act comes on the 31st standing tick.
  Guide g{300, 300, 0, tobbo::kIdleTicksStart};
  int ticks = 0;
  GuideRepaint r;
  do {
    r = g.Step(FALSE);
    ++ticks;
  } while (g.frame == 0);
  EXPECT_EQ(ticks, 31);
  EXPECT_EQ(g.frame, 30);  // A before any category was selected
  EXPECT_EQ(r.xLeft, 210);
  EXPECT_EQ(r.cx, 300);
  // A shows 30, then holds 31 for 20 ticks, 32, 33, holds 34 for 20, then stands.
  std::vector<int> frames;
  for (int i = 0; i < 44; ++i) {
    g.Step(FALSE);
    frames.push_back(g.frame);
  }
  std::vector<int> expected;
  expected.insert(expected.end(), 20, 31);
  expected.push_back(32);
  expected.push_back(33);
  expected.insert(expected.end(), 20, 34);
  expected.push_back(0);
  expected.push_back(0);
  EXPECT_EQ(frames, expected);
  // Later acts wait 101 ticks; B, or C near the strip's right end.
  Guide b{300, 300, 0, 0};
  for (int i = 0; i < 100; ++i) b.Step();
  EXPECT_EQ(b.frame, 0);
  b.Step();
  EXPECT_EQ(b.frame, 40);
  Guide c{300, 300, 0, 100};
  c.Step(TRUE, 480);  // 300 + 180 is not beyond 480
  EXPECT_EQ(c.frame, 40);
  Guide d{301, 301, 0, 100};
  d.Step(TRUE, 480);
  EXPECT_EQ(d.frame, 50);
  // A held frame that has not changed asks for no repaint.
  Guide held{300, 300, 42, 0};
  EXPECT_EQ(held.Step().cx, 0);
}

TEST(RackArrows, PicturesAreTheArrowsDrawnByRows) {
  const std::vector<std::string> left = LeftArrowRows();
  ASSERT_EQ(left.size(), 16u);
  EXPECT_EQ(left[7][0], '#');   // the tip
  EXPECT_EQ(left[6][0], '.');
  EXPECT_EQ(left[0][15], '#');  // the base spans rows 0 to 14
  EXPECT_EQ(left[14][15], '#');
  EXPECT_EQ(left[0][16], '.');  // the shaft: rows 4 to 10 to the right edge
  EXPECT_EQ(left[4][31], '#');
  EXPECT_EQ(left[10][31], '#');
  EXPECT_EQ(left[3][31], '.');
  EXPECT_EQ(left[11][20], '.');
  EXPECT_EQ(left[15], std::string(32, '.'));
  const std::vector<std::string> right = RightArrowRows();
  for (size_t y = 0; y < 16; ++y) EXPECT_EQ(std::string(right[y].rbegin(), right[y].rend()), left[y]);
}

}  // namespace
