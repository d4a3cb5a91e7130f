// The rack's arithmetic, apart from its window: the layout rectangles, the card grid,
// where a card stands and which card a point hits, the strip's bins and scrolling.
#pragma once

#include <win16/win16.h>

namespace racklayout {

constexpr int kTitleInset = 16;     // the title band stops this far from each side
constexpr int kTitleHeight = 32;
constexpr int kStripHeight = 140;   // the category strip at the bottom
constexpr int kButtonBand = 50;     // the band of buttons above it
constexpr int kCellWidth = 136;     // a card's cell: a 120 x 90 picture and its shadow
constexpr int kCellHeight = 106;
constexpr int kShadowDepth = 16;
constexpr int kPictureWidth = kCellWidth - kShadowDepth;    // 120
constexpr int kPictureHeight = kCellHeight - kShadowDepth;  // 90
constexpr int kSignCell = 100;      // one category on the strip
constexpr int kSignHeight = 37;     // the sign and its marquee; the bin stands below
constexpr int kMaxCategories = 50;
constexpr int kMaxCards = 100;

struct Layout {
  RECT rcTitle, rcCards, rcButtons, rcStrip;
  int xMiddle;  // the middle of the strip before it is narrowed: where the guide starts
};
// The areas of a client area W x H with nCategories signs on the strip; the strip is
// narrowed to the signs when they do not fill the width.
Layout LayoutFor(int cxClient, int cyClient, int nCategories);

struct Grid {
  int nColumns, nRows, nMarginX, nMarginY, nPerPage;
};
// The card grid of a card area. A card area too small for one cell still gets one
// column and one row (the cell is then cut off), so that paging always has a page.
Grid GridFor(const RECT& rcCards);
// The top-left corner of card nCard's cell (whatever page it is on).
POINT CellCorner(const Grid& grid, const RECT& rcCards, int nCard);
// The card under a point of the card area on page nPage of nCards cards; -1 for none.
// The whole cell, shadow included, belongs to its card; the margins left of and above
// the grid count as the first column and row (the divisions truncate toward zero).
int CardAt(const Grid& grid, const RECT& rcCards, int nPage, int nCards, POINT pt);

// The bin under category c of nSigns: 0 for the first, 4 for the last (when there are
// two or more), 1, 2, 3 in turn for the ones between.
int BinFor(int c, int nSigns);
// The strip's scroll after one press of the left or right arrow.
int ScrollLeft(int xScroll);
int ScrollRight(int xScroll, int nCategories, int stripRight);

}  // namespace racklayout
