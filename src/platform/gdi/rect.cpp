// Rectangle arithmetic and MulDiv.
#include <win16/gdi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

void WINAPI SetRect(RECT FAR* lprc, int nLeft, int nTop, int nRight, int nBottom) {
  if (lprc) *lprc = RECT{nLeft, nTop, nRight, nBottom};
}

void WINAPI SetRectEmpty(RECT FAR* lprc) {
  if (lprc) *lprc = RECT{0, 0, 0, 0};
}

void WINAPI CopyRect(RECT FAR* lprcDst, const RECT FAR* lprcSrc) {
  if (lprcDst && lprcSrc) *lprcDst = *lprcSrc;
}

BOOL WINAPI IsRectEmpty(const RECT FAR* lprc) {
  // Null counts as empty, and so does a rectangle whose edges are reversed.
  return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL WINAPI EqualRect(const RECT FAR* a, const RECT FAR* b) {
  // Compares edges, not areas: two empty rectangles with different coordinates are unequal.
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}

BOOL WINAPI IntersectRect(RECT FAR* lprcDst, const RECT FAR* a, const RECT FAR* b) {
  if (!lprcDst || !a || !b) return FALSE;
  // Built in a local first, so lprcDst may be the same rectangle as a or b.
  const RECT r{std::max(a->left, b->left), std::max(a->top, b->top),
               std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
  // Rectangles that only touch, one ending at 10 and the other starting at 10, give zero width and
  // count as disjoint.
  if (IsRectEmpty(&r)) {
    SetRectEmpty(lprcDst);
    return FALSE;
  }
  *lprcDst = r;
  return TRUE;
}

BOOL WINAPI UnionRect(RECT FAR* lprcDst, const RECT FAR* a, const RECT FAR* b) {
  if (!lprcDst || !a || !b) return FALSE;
  // Empty inputs are sorted out before the minimum and maximum, or their stray coordinates would
  // stretch the union.
  const bool emptyA = IsRectEmpty(a);
  const bool emptyB = IsRectEmpty(b);
  if (emptyA && emptyB) {
    SetRectEmpty(lprcDst);
    return FALSE;
  }
  if (emptyA) {
    *lprcDst = *b;
  } else if (emptyB) {
    *lprcDst = *a;
  } else {
    *lprcDst = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                    std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

// The first rectangle shrinks only when the second one takes a whole side band of it,
// so that what is left is still one rectangle; otherwise it comes back unchanged.
BOOL WINAPI SubtractRect(RECT FAR* lprcDest, const RECT FAR* s1, const RECT FAR* s2) {
  if (!lprcDest || !s1 || !s2) return FALSE;
  if (IsRectEmpty(s1)) {
    SetRectEmpty(lprcDest);
    return FALSE;
  }
  RECT result = *s1;
  RECT cut;
  if (IntersectRect(&cut, s1, s2)) {
    // The second rectangle covers the first completely, so nothing remains.
    if (EqualRect(&cut, s1)) {
      SetRectEmpty(lprcDest);
      return FALSE;
    }
    // With s1 (0,0,10,10) and s2 (6,-5,20,20) the cut is (6,0,10,10): full height and flush right,
    // so result.right becomes 6. A cut through the middle matches neither side and changes
    // nothing.
    if (cut.top == result.top && cut.bottom == result.bottom) {
      if (cut.left == result.left) {
        result.left = cut.right;
      } else if (cut.right == result.right) {
        result.right = cut.left;
      }
    } else if (cut.left == result.left && cut.right == result.right) {
      if (cut.top == result.top) {
        result.top = cut.bottom;
      } else if (cut.bottom == result.bottom) {
        result.bottom = cut.top;
      }
    }
  }
  *lprcDest = result;
  return TRUE;
}

void WINAPI OffsetRect(RECT FAR* lprc, int x, int y) {
  if (!lprc) return;
  lprc->left += x;
  lprc->right += x;
  lprc->top += y;
  lprc->bottom += y;
}

void WINAPI InflateRect(RECT FAR* lprc, int xAmt, int yAmt) {
  if (!lprc) return;
  // Negative amounts shrink the rectangle, and large ones can reverse its edges, which IsRectEmpty
  // then reports as empty.
  lprc->left -= xAmt;
  lprc->right += xAmt;
  lprc->top -= yAmt;
  lprc->bottom += yAmt;
}

BOOL WINAPI PtInRect(const RECT FAR* lprc, POINT pt) {
  // The left and top edges are inside, the right and bottom edges outside.
  return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top &&
         pt.y < lprc->bottom;
}

// a * b / c rounded half away from zero, with a 64-bit product; -1 when c is 0 or the
// result does not fit.
int WINAPI MulDiv(int nMultiplicand, int nMultiplier, int nDivisor) {
  if (nDivisor == 0) return -1;
  const int64_t product = int64_t(nMultiplicand) * nMultiplier;
  const bool negative = (product < 0) != (nDivisor < 0);
  const uint64_t magnitude = uint64_t(product < 0 ? -product : product);
  // Widened before llabs, because the magnitude of the lowest int does not fit in an int.
  const uint64_t divisor = uint64_t(std::llabs(int64_t(nDivisor)));
  // Adding half the divisor to the magnitude rounds halves away from zero: 7 * 1 / 2 gives (7 + 1)
  // / 2 = 4, and -7 gives -4.
  const uint64_t q = (magnitude + divisor / 2) / divisor;
  // A negative result may be one larger in magnitude, since the int range reaches one further
  // below zero.
  if (q > uint64_t(INT32_MAX) + (negative ? 1 : 0)) return -1;
  return negative ? int(-int64_t(q)) : int(q);
}
