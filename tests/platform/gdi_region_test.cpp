/*
 * Checks region algebra at two levels: the handle-based API (CombineRgn, OffsetRgn, EqualRgn) and
 * the Region class. Results are judged by area, bounding box, sample points and complexity, so
 * most checks do not depend on how a region is cut into rectangles. The canonical form is tested
 * separately, because equality relies on equal areas ending up as the same rectangles. Each handle
 * made here is also deleted here.
 */
#include <win16/gdi.h>

#include "platform/gdi/region.h"

#include <gtest/gtest.h>

using platform::gdi::Region;

namespace {

// Adds up the rectangles one by one, so a pixel covered by two of them would count twice. The sum
// is the true area only while NoOverlaps holds.
long Area(const Region& r) {
  long a = 0;
  for (const RECT& q : r.Rects()) a += long(q.right - q.left) * (q.bottom - q.top);
  return a;
}

// Tests each pair once. Rectangles that merely share an edge pass, because IntersectRect finds
// their common part empty.
bool NoOverlaps(const Region& r) {
  const auto& v = r.Rects();
  for (size_t i = 0; i < v.size(); ++i)
    for (size_t j = i + 1; j < v.size(); ++j) {
      RECT c;
      if (IntersectRect(&c, &v[i], &v[j])) return false;
    }
  return true;
}

// One mode with its expected outcome. The complexity is expected twice, from CombineRgn itself and
// later from GetRgnBox on the result.
struct CombineCase {
  int mode;
  int complexity;
  RECT box;
  long area;
  std::vector<POINT> inside;
  std::vector<POINT> outside;
};

// A = (0,0)-(10,10), B = (5,5)-(15,15).
TEST(GdiRegion, CombineModes) {
  // A and B hold 100 pixels each and share 25, so OR has 100 + 100 - 25 = 175, DIFF 75 and XOR 175
  // - 25 = 150. Only AND and COPY leave a single rectangle.
  const CombineCase cases[] = {
      {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, 25, {{5, 5}, {9, 9}}, {{4, 4}, {10, 10}}},
      {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, 175, {{0, 0}, {14, 14}, {9, 12}}, {{12, 2}, {2, 12}}},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, 75, {{2, 7}, {7, 2}}, {{7, 7}, {12, 12}}},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, 150, {{2, 2}, {12, 12}, {9, 4}}, {{7, 7}, {12, 2}}},
      {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, 100, {{7, 7}}, {{12, 12}}},
  };
  for (const CombineCase& c : cases) {
    SCOPED_TRACE(c.mode);
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into an existing region, so the destination is created empty first.
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.complexity);
    RECT box;
    EXPECT_EQ(GetRgnBox(d, &box), c.complexity);
    EXPECT_TRUE(EqualRect(&box, &c.box));
    for (POINT p : c.inside) EXPECT_TRUE(PtInRegion(d, p.x, p.y)) << p.x << "," << p.y;
    for (POINT p : c.outside) EXPECT_FALSE(PtInRegion(d, p.x, p.y)) << p.x << "," << p.y;
    for (HRGN h : {a, b, d}) DeleteObject(h);
  }
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  // The first call fails for its unknown mode, the second because AND needs two sources.
  EXPECT_EQ(CombineRgn(a, a, a, 99), ERROR);
  EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_AND), ERROR);
  DeleteObject(a);
}

TEST(GdiRegion, AreasAndCanonicalForm) {
  const Region a(RECT{0, 0, 10, 10});
  const Region b(RECT{5, 5, 15, 15});
  EXPECT_EQ(Area(a.Union(b)), 175);
  EXPECT_EQ(Area(a.Subtract(b)), 75);
  EXPECT_EQ(Area(a.Xor(b)), 150);
  EXPECT_TRUE(NoOverlaps(a.Union(b)));
  EXPECT_TRUE(NoOverlaps(a.Xor(b)));

  // Pieces that make a rectangle become that one rectangle, whatever the order.
  const RECT halves[] = {{0, 5, 10, 10}, {0, 0, 10, 5}};
  EXPECT_EQ(Region::FromRects(halves), Region(RECT{0, 0, 10, 10}));
  // The first two overlap for x from 4 to 6 and the third lies inside the first, yet together they
  // cover exactly the square.
  const RECT overlapping[] = {{0, 0, 6, 10}, {4, 0, 10, 10}, {2, 2, 3, 3}};
  EXPECT_EQ(Region::FromRects(overlapping), Region(RECT{0, 0, 10, 10}));
  EXPECT_EQ(Region::FromRects(overlapping).Complexity(), SIMPLEREGION);

  // A hole leaves four bands' worth of rectangles around it.
  const Region ring = Region(RECT{0, 0, 10, 10}).Subtract(Region(RECT{3, 3, 6, 6}));
  EXPECT_EQ(Area(ring), 91);
  // One full-width piece above the hole, one on each side of it and one below: 30 + 9 + 12 + 40 =
  // 91 pixels.
  EXPECT_EQ(ring.Rects().size(), 4u);
  EXPECT_FALSE(ring.Contains(4, 4));
  EXPECT_TRUE(ring.Contains(6, 4));
  EXPECT_TRUE(ring.Union(Region(RECT{3, 3, 6, 6})) == Region(RECT{0, 0, 10, 10}));

  // Empty inputs.
  EXPECT_TRUE(Region(RECT{5, 5, 5, 9}).IsEmpty());
  EXPECT_TRUE(Region(RECT{5, 5, 2, 9}).IsEmpty());
  EXPECT_EQ(Region().Complexity(), NULLREGION);
  RECT zero = Region().Bounds();
  EXPECT_TRUE(IsRectEmpty(&zero));
}

TEST(GdiRegion, QueriesAndOffset) {
  Region r = Region(RECT{0, 0, 10, 10}).Union(Region(RECT{20, 0, 30, 10}));
  EXPECT_TRUE(r.Intersects(RECT{9, 9, 21, 10}));
  // This rectangle fills exactly the gap between the two pieces, so it lies within the bounds of
  // the region but shares no pixel with it.
  EXPECT_FALSE(r.Intersects(RECT{10, 0, 20, 10}));
  EXPECT_TRUE(r.ContainsRect(RECT{1, 1, 9, 9}));
  EXPECT_FALSE(r.ContainsRect(RECT{5, 1, 25, 9}));
  const auto pieces = r.Clip(RECT{5, 2, 25, 4});
  // The size must be asserted, since the lines below index both pieces; they are expected from
  // left to right.
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].left, 5);
  EXPECT_EQ(pieces[0].right, 10);
  EXPECT_EQ(pieces[1].left, 20);
  EXPECT_EQ(pieces[1].right, 25);
  r.Offset(-5, 3);
  EXPECT_TRUE(r.Contains(-5, 3));
  EXPECT_FALSE(r.Contains(-5, 2));

  HRGN h = CreateRectRgn(10, 10, 0, 0);  // corners given the wrong way round
  RECT box;
  // The swapped corners are put in order as (0,0)-(10,10), which the offset moves to
  // (1,2)-(11,12).
  EXPECT_EQ(OffsetRgn(h, 1, 2), SIMPLEREGION);
  GetRgnBox(h, &box);
  const RECT want{1, 2, 11, 12};
  EXPECT_TRUE(EqualRect(&box, &want));
  HRGN same = CreateRectRgnIndirect(&want);
  EXPECT_TRUE(EqualRgn(h, same));
  SetRectRgn(same, 0, 0, 1, 1);
  EXPECT_FALSE(EqualRgn(h, same));
  DeleteObject(h);
  DeleteObject(same);
}

}  // namespace
