/*
 * Pure arithmetic on rectangles and indexes, with no stored state. LayoutFor cuts the client area
 * into bands, GridFor fits cells into the card band, and CellCorner and CardAt use that same grid
 * in opposite directions, so they must be given the same rectangle it was made from.
 */
#include "rack/RackLayout.h"

#include <algorithm>

namespace racklayout {

Layout LayoutFor(int W, int H, int nCategories) {
  Layout l;
  l.rcStrip = {0, H - kStripHeight, W, H};
  l.rcTitle = {kTitleInset, 0, W - kTitleInset, kTitleHeight};
  l.rcCards = {0, kTitleHeight, W, H - kStripHeight - kButtonBand};
  l.rcButtons = {0, H - kStripHeight - kButtonBand, W, H - kStripHeight};
  l.xMiddle = W / 2;
  l.rcStrip.right = std::min(W, kSignCell * nCategories);
  return l;
}

Grid GridFor(const RECT& rcCards) {
  const int cw = rcCards.right - rcCards.left;
  const int ch = rcCards.bottom - rcCards.top;
  Grid g;
  g.nColumns = std::max(1, (cw - kShadowDepth) / kCellWidth);
  g.nRows = std::max(1, (ch - kShadowDepth) / kCellHeight);
  // A 640 x 258 area gives 4 columns and 2 rows, with margins (640 - 544 + 16) / 2 = 56 and (258 -
  // 212 + 16) / 2 = 31. The space right of the grid is 40, one shadow depth less than on the left.
  g.nMarginX = (cw - kCellWidth * g.nColumns + kShadowDepth) / 2;
  g.nMarginY = (ch - kCellHeight * g.nRows + kShadowDepth) / 2;
  g.nPerPage = g.nColumns * g.nRows;
  return g;
}

POINT CellCorner(const Grid& g, const RECT& rcCards, int nCard) {
  const int column = nCard % g.nColumns;
  const int row = (nCard / g.nColumns) % g.nRows;
  return {rcCards.left + g.nMarginX + kCellWidth * column,
          rcCards.top + g.nMarginY + kCellHeight * row};
}

int CardAt(const Grid& g, const RECT& rcCards, int nPage, int nCards, POINT pt) {
  const int column = (pt.x - g.nMarginX - rcCards.left) / kCellWidth;
  const int row = (pt.y - g.nMarginY - rcCards.top) / kCellHeight;
  if (column < 0 || column >= g.nColumns || row < 0 || row >= g.nRows) return -1;
  const int card = nPage * g.nPerPage + column + row * g.nColumns;
  // The last page may be partly filled, so a valid cell can still have no card.
  return card < nCards ? card : -1;
}

int BinFor(int c, int nSigns) {
  // Tested before the last-sign case, so a single sign gets bin 0. Six signs get 0, 1, 2, 3, 1, 4.
  if (c == 0) return 0;
  if (c == nSigns - 1) return 4;
  return (c - 1) % 3 + 1;
}

int ScrollLeft(int xScroll) { return std::max(xScroll - kSignCell, 0); }

int ScrollRight(int xScroll, int nCategories, int stripRight) {
  // Never below 0: a strip that shows every sign does not scroll.
  return std::max(0, std::min(xScroll + kSignCell, kSignCell * nCategories - stripRight));
}

}  // namespace racklayout
