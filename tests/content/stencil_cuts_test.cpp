// Stencil gaps: every counter opened above and below through the ink, nothing else cut.
#include "fonts/StencilCuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using content::fonts::FntGlyph;

// Rows of '#' (ink) and '.' (background).
FntGlyph FromArt(const std::vector<std::string>& rows) {
  // The width comes from the first row alone, so `rows` must hold at least one row and all rows
  // must be equally long: the pixels go into one flat run with no row marks.
  FntGlyph g;
  g.width = int(rows[0].size());
  for (const std::string& r : rows)
    for (char c : r) g.pixels.push_back(c == '#');
  return g;
}

// Slices the flat pixel run every `width` pixels, so 42 pixels at width 7 give 6 rows. A width of
// 0 would keep the loop from advancing.
std::vector<std::string> ToArt(const FntGlyph& g) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < g.pixels.size(); i += size_t(g.width)) {
    std::string r;
    for (int x = 0; x < g.width; ++x) r += g.pixels[i + size_t(x)] ? '#' : '.';
    rows.push_back(r);
  }
  return rows;
}

// Each gap sits in the middle of its counter. The ring's counter spans columns 2 to 4, so a gap of
// one falls on column 3; a counter over columns 2 to 5 with a gap of two loses columns 3 and 4.
TEST(StencilCuts, CountersOpenAboveAndBelowOthersStayWhole) {
  struct Case {
    const char* what;
    int gap;
    std::vector<std::string> before, after;
  };
  const Case cases[] = {
      {"a ring gets a gap at the top and at the bottom", 1,
       {".......",
        ".#####.",
        ".#...#.",
        ".#...#.",
        ".#####.",
        "......."},
       {".......",
        ".##.##.",
        ".#...#.",
        ".#...#.",
        ".##.##.",
        "......."}},
      {"two counters, one above the other, share the middle cut; gap of two", 2,
       {"........",
        ".######.",
        ".#....#.",
        ".######.",
        ".#....#.",
        ".######.",
        "........"},
       {"........",
        ".##..##.",
        ".#....#.",
        ".##..##.",
        ".#....#.",
        ".##..##.",
        "........"}},
      {"no counter, no cut (an H)", 1,
       {".......",
        ".#...#.",
        ".#####.",
        ".#...#.",
        "......."},
       {".......",
        ".#...#.",
        ".#####.",
        ".#...#.",
        "......."}},
      {"a bowl open at the side is no counter (a C)", 1,
       {".......",
        ".#####.",
        ".#.....",
        ".#####.",
        "......."},
       {".......",
        ".#####.",
        ".#.....",
        ".#####.",
        "......."}},
      {"a thick bar is cut through to the background", 1,
       {".....",
        ".###.",
        ".###.",
        ".#.#.",
        ".###.",
        "....."},
       {".....",
        ".#.#.",
        ".#.#.",
        ".#.#.",
        ".#.#.",
        "....."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FntGlyph g = FromArt(c.before);
    // The glyph is changed in place. Its height goes in separately, as the number of art rows,
    // because FromArt sets only the width and the pixels.
    content::fonts::CutStencilGaps(g, int(c.before.size()), c.gap);
    EXPECT_EQ(ToArt(g), c.after);
  }
}

}  // namespace
