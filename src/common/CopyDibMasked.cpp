// CopyDibMasked: copying pixels between DIBs, clipped, optionally through a scan mask.
// Every row of the overlap, or every run of a mask row, is one span copy; no pixel is
// tested.
#include <algorithm>
#include <cstring>

#include "common/Dib.h"
#include "common/ScanMask.h"

namespace {

// Copies n pixels from source column sx of one row to destination column dx of another.
using SpanFn = void (*)(BYTE* dRow, int dx, const BYTE* sRow, int sx, int n, const RGBQUAD* colors);

void CopyBytes8(BYTE* dRow, int dx, const BYTE* sRow, int sx, int n, const RGBQUAD*) {
  std::memmove(dRow + dx, sRow + sx, size_t(n));
}

void CopyBytes24(BYTE* dRow, int dx, const BYTE* sRow, int sx, int n, const RGBQUAD*) {
  std::memmove(dRow + 3 * size_t(dx), sRow + 3 * size_t(sx), 3 * size_t(n));
}

void ExpandIndexTo24(BYTE* dRow, int dx, const BYTE* sRow, int sx, int n, const RGBQUAD* colors) {
  BYTE* d = dRow + 3 * size_t(dx);
  const BYTE* s = sRow + sx;
  for (int i = 0; i < n; ++i, d += 3) {
    const RGBQUAD& c = colors[s[i]];
    d[0] = c.rgbBlue;
    d[1] = c.rgbGreen;
    d[2] = c.rgbRed;
  }
}

// The pairings that copy anything (CopyDibSpan's rules): equal whole-byte depths
// as they are, 8-bit into 24-bit through the colour table. 1- and 4-bit DIBs copy
// nothing.
struct SpanRule {
  WORD sourceBits;
  WORD destBits;
  SpanFn copy;
};
constexpr SpanRule kSpanRules[] = {
    {8, 8, CopyBytes8},
    {24, 24, CopyBytes24},
    {8, 24, ExpandIndexTo24},
};

SpanFn CopyDibSpan(const CDib& dest, const CDib& source) {
  for (const SpanRule& rule : kSpanRules) {
    if (rule.sourceBits == source.pHeader->biBitCount && rule.destBits == dest.pHeader->biBitCount) {
      if (rule.copy == ExpandIndexTo24 && !source.pColors) return nullptr;
      return rule.copy;
    }
  }
  return nullptr;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT Intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

}  // namespace

BOOL CopyDibMasked(CDib* pDest, const RECT& clipRect, const CDib* pSource, const CScanMask* pMask) {
  if (!pDest || !pSource || !pDest->pHeader || !pSource->pHeader) return FALSE;
  const BITMAPINFOHEADER& sh = *pSource->pHeader;
  const BITMAPINFOHEADER& dh = *pDest->pHeader;
  const RECT& S = pSource->rect;
  const RECT& D = pDest->rect;

  // Same place, same size, same depth, nothing masked: one move of the whole area.
  if (!pMask && SameRect(S, D) && SameRect(clipRect, S) && sh.biBitCount == dh.biBitCount &&
      sh.biWidth == dh.biWidth && sh.biHeight == dh.biHeight) {
    std::memmove(pDest->pBits, pSource->pBits, std::min(pSource->PixelBytes(), pDest->PixelBytes()));
    return TRUE;
  }

  const RECT R = Intersect(Intersect(D, S), clipRect);
  if (R.left >= R.right || R.top >= R.bottom) return FALSE;
  const int sx = std::max(0, R.left - S.left);
  const int dx = R.left - D.left;
  // Spans stay inside both pictures even where a rect disagrees with its header.
  const int lim = std::min({(R.right - R.left) + sx, int(sh.biWidth), sx + int(dh.biWidth) - dx});
  const int sourceRow0 = S.bottom - R.bottom;
  const int destRow0 = D.bottom - R.bottom;
  const SpanFn span = CopyDibSpan(*pDest, *pSource);
  if (!span) return TRUE;

  // A mask taller than its picture lines up with the picture's top row.
  int shift = 0;
  if (pMask) {
    const int mw = pMask->rect.right - pMask->rect.left;
    const int mh = pMask->rect.bottom - pMask->rect.top;
    if (mw != 0 && mh != 0) shift = mh - (S.bottom - S.top);
  }

  // The rows' strides once: every row is a fixed step from the bottom one.
  const size_t sStride = pSource->Stride();
  const size_t dStride = pDest->Stride();
  // Two pictures never share their pixels: 8-bit spans are plain copies, made here
  // without a call through the span table (the card editor composes every paint so).
  const bool bytes8 = span == CopyBytes8 && pSource->pBits != pDest->pBits;
  for (int k = 0; k < R.bottom - R.top; ++k) {
    const int sy = sourceRow0 + k;
    const int dy = destRow0 + k;
    if (sy < 0 || sy >= sh.biHeight || dy < 0 || dy >= dh.biHeight) continue;
    const BYTE* sRow = pSource->pBits + size_t(sy) * sStride;
    BYTE* dRow = pDest->pBits + size_t(dy) * dStride;
    if (!pMask) {
      if (lim > sx) span(dRow, dx, sRow, sx, lim - sx, pSource->pColors);
      continue;
    }
    const int my = sy + shift;
    if (my < 0 || my >= pMask->nSequences) continue;
    const CScanSequence& seq = pMask->pScanSequences[my];
    for (WORD r = 0; r < seq.nRuns; ++r) {
      int start = seq.pRuns[r].nStart;
      int length = seq.pRuns[r].nLength;
      if (start < sx) {
        length -= sx - start;
        start = sx;
      }
      if (start + length > lim) length = lim - start;
      if (start >= lim || length <= 0) continue;
      if (bytes8)
        std::memcpy(dRow + (start - sx + dx), sRow + start, size_t(length));
      else
        span(dRow, start - sx + dx, sRow, start, length, pSource->pColors);
    }
  }
  return TRUE;
}
