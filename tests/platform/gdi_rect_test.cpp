/*
 * Checks the rectangle helpers and MulDiv against fixed inputs and hand-computed results.
 * Rectangles are half-open throughout: the left and top edges belong to them, the right and bottom
 * edges do not. The table-driven tests print the inputs or a label on failure, while the intersect
 * and union test reuses one output variable, so each call there must overwrite what the call
 * before it left.
 */
#include <win16/gdi.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

struct SubtractCase {
  const char* what;
  RECT a;
  RECT b;
  BOOL result;
  RECT expected;
};

// The result can only be one rectangle, so b trims a only when what is left is itself a rectangle.
// The top band covers y up to 4 across the full width and leaves {0, 4, 10, 10}; the corner would
// leave an L, so a comes back whole.
TEST(GdiRect, SubtractRectShrinksOnlyToOneRectangle) {
  const SubtractCase cases[] = {
      {"top band", {0, 0, 10, 10}, {-1, -1, 11, 4}, TRUE, {0, 4, 10, 10}},
      {"bottom band", {0, 0, 10, 10}, {0, 6, 10, 12}, TRUE, {0, 0, 10, 6}},
      {"left band", {0, 0, 10, 10}, {-5, 0, 3, 10}, TRUE, {3, 0, 10, 10}},
      {"right band", {0, 0, 10, 10}, {7, -2, 20, 20}, TRUE, {0, 0, 7, 10}},
      {"hole in the middle", {0, 0, 10, 10}, {3, 3, 6, 6}, TRUE, {0, 0, 10, 10}},
      {"corner", {0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {0, 0, 10, 10}},
      {"band across the middle", {0, 0, 10, 10}, {0, 4, 10, 6}, TRUE, {0, 0, 10, 10}},
      {"no overlap", {0, 0, 10, 10}, {20, 20, 30, 30}, TRUE, {0, 0, 10, 10}},
      {"all of it", {0, 0, 10, 10}, {-1, -1, 11, 11}, FALSE, {0, 0, 0, 0}},
      {"empty first", {5, 5, 5, 10}, {0, 0, 1, 1}, FALSE, {0, 0, 0, 0}},
  };
  for (const SubtractCase& c : cases) {
    // The 99s make a call that fails to write its output visible, also in the FALSE rows, which
    // expect zeros.
    RECT out{99, 99, 99, 99};
    EXPECT_EQ(SubtractRect(&out, &c.a, &c.b), c.result) << c.what;
    EXPECT_TRUE(EqualRect(&out, &c.expected)) << c.what << ": " << out.left << "," << out.top
                                              << "," << out.right << "," << out.bottom;
  }
}

TEST(GdiRect, IntersectAndUnion) {
  RECT a{0, 0, 10, 10};
  RECT b{5, -5, 20, 5};
  RECT out;
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  RECT want{5, 0, 10, 5};
  EXPECT_TRUE(EqualRect(&out, &want));
  RECT touching{10, 0, 20, 10};  // shares only the right edge, which is outside a
  EXPECT_FALSE(IntersectRect(&out, &a, &touching));
  EXPECT_TRUE(IsRectEmpty(&out));
  // Stricter than IsRectEmpty, which would also accept {5, 5, 5, 9}: the OR is zero only if all
  // four fields are.
  EXPECT_EQ(out.left | out.top | out.right | out.bottom, 0);

  EXPECT_TRUE(UnionRect(&out, &a, &b));
  want = RECT{0, -5, 20, 10};
  EXPECT_TRUE(EqualRect(&out, &want));
  RECT empty{50, 50, 50, 60};
  EXPECT_TRUE(UnionRect(&out, &empty, &a));  // an empty rectangle adds nothing
  EXPECT_TRUE(EqualRect(&out, &a));
  EXPECT_FALSE(UnionRect(&out, &empty, &empty));

  EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
  EXPECT_TRUE(PtInRect(&a, POINT{9, 9}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
  EXPECT_FALSE(PtInRect(&a, POINT{5, 10}));
  InflateRect(&a, 2, -1);
  want = RECT{-2, 1, 12, 9};
  EXPECT_TRUE(EqualRect(&a, &want));
  // Works on the rectangle already inflated to {-2, 1, 12, 9}, so the order of the two calls
  // matters.
  OffsetRect(&a, 2, -1);
  want = RECT{0, 0, 14, 8};
  EXPECT_TRUE(EqualRect(&a, &want));
}

// 10 * 3 / 4 is 7.5 and gives 8, its negative gives -8. The product of 100000 and 100000 does not
// fit in 32 bits though the quotient does, so it needs a wider intermediate. A zero divisor and a
// quotient beyond int both give -1.
TEST(GdiRect, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  };
  const Case cases[] = {
      {10, 3, 4, 8},    {-10, 3, 4, -8},  {10, -3, 4, -8},  {-10, -3, -4, -8},
      {1, 1, 3, 0},     {2, 1, 3, 1},     {3, 1, 2, 2},     {-3, 1, 2, -2},
      {5, 1, 0, -1},    {INT_MAX, 2, 1, -1},                 {100000, 100000, 100000, 100000},
      {640, 480, 480, 640}, {INT_MIN, 1, 1, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
  }
}

}  // namespace
