// CDib: making, freeing, placing, duplicating, drawing and filling DIBs.
#include "common/Dib.h"

#include <algorithm>
#include <cstring>

#include "common/DibLayout.h"
#include "common/Registry.h"
#include "common/ScanMask.h"

using diblayout::RowStride;
using diblayout::TableCapacity;

CDib::~CDib() { Free(); }

// Only an owner releases the memory and leaves the registry; a copy (bIsCopy) just drops its
// pointers, since the block belongs to another.
void CDib::Free() {
  if (!bIsCopy && lFromLoc != 0) {
    if (CRegistry* registry = GetImageRegistry()) registry->Forget(this);
  }
  if (pHeader && !bIsCopy) {
    GlobalUnlock(hDib);
    GlobalFree(hDib);
  }
  hDib = nullptr;
  pHeader = nullptr;
  pBits = nullptr;
  pColors = nullptr;
}

DWORD CDib::Stride() const {
  return pHeader ? DWORD(RowStride(pHeader->biWidth, pHeader->biBitCount)) : 0;
}

// A zero or negative height counts as no pixels, which keeps the cast to unsigned from producing a
// huge size.
DWORD CDib::PixelBytes() const {
  if (!pHeader || pHeader->biHeight <= 0) return 0;
  return DWORD(RowStride(pHeader->biWidth, pHeader->biBitCount) * uint64_t(pHeader->biHeight));
}

// The old picture is freed first, so after a failure the DIB is empty, though rect already holds
// the new place.
BOOL CDib::Create(const RECT& rc, WORD bitCount, HPALETTE hPalette) {
  Free();
  bIsCopy = FALSE;
  rect = rc;
  const LONG width = rc.right - rc.left;
  const LONG height = rc.bottom - rc.top;
  if (width < 0 || height < 0 || width > diblayout::kMaxDimension ||
      height > diblayout::kMaxDimension || bitCount == 0 || bitCount > 32) {
    return FALSE;
  }
  // Computed in 64 bits so that the limit check sees the true size before it is narrowed to a
  // DWORD.
  const uint64_t stride = RowStride(width, bitCount);
  const uint64_t pixelBytes = stride * uint64_t(height);
  if (pixelBytes > diblayout::kMaxPixelBytes) return FALSE;
  const DWORD colors = TableCapacity(bitCount);
  const uint64_t blockSize = sizeof(BITMAPINFOHEADER) + 4ull * colors + pixelBytes + 2;

  // GHND zeroes the block, so pixels and colour table start out as 0.
  hDib = GlobalAlloc(GHND, DWORD(blockSize));
  if (!hDib) return FALSE;
  pHeader = static_cast<BITMAPINFOHEADER*>(GlobalLock(hDib));
  if (!pHeader) {
    GlobalFree(hDib);
    hDib = nullptr;
    return FALSE;
  }
  pHeader->biSize = sizeof(BITMAPINFOHEADER);
  pHeader->biWidth = width;
  pHeader->biHeight = height;
  pHeader->biPlanes = 1;
  pHeader->biBitCount = bitCount;
  pHeader->biCompression = BI_RGB;
  pHeader->biSizeImage = DWORD(pixelBytes);
  pHeader->biXPelsPerMeter = 0;
  pHeader->biYPelsPerMeter = 0;
  pHeader->biClrUsed = colors;
  pHeader->biClrImportant = 0;
  BYTE* table = reinterpret_cast<BYTE*>(pHeader) + pHeader->biSize;
  pColors = colors ? reinterpret_cast<RGBQUAD*>(table) : nullptr;
  pBits = table + 4 * colors;
  // An 8-bit DIB made without a palette keeps its zeroed table, and the caller has to fill it, as
  // Duplicate does.
  if (bitCount == 1 || (bitCount == 8 && hPalette)) SetColorsFromPalette(hPalette);
  return TRUE;
}

// Width and height come from the header when there is one, so moving also brings rect back in line
// with the real picture size.
void CDib::SetPosition(POINT pt) {
  LONG w = pHeader ? pHeader->biWidth : rect.right - rect.left;
  LONG h = pHeader ? pHeader->biHeight : rect.bottom - rect.top;
  rect = {pt.x, pt.y, int(pt.x + w), int(pt.y + h)};
}

void CDib::GetSize(SIZE* pSize) const {
  if (!pHeader || !pSize) return;
  pSize->cx = pHeader->biWidth;
  pSize->cy = pHeader->biHeight;
}

std::unique_ptr<CDib> CDib::Duplicate() const {
  if (!pHeader) return nullptr;
  auto copy = std::make_unique<CDib>();
  // Sized by the header rather than by rect, so the copy has room for all pixels even where the
  // two disagree.
  const RECT rc = {rect.left, rect.top, int(rect.left + pHeader->biWidth),
                   int(rect.top + pHeader->biHeight)};
  if (!copy->Create(rc, pHeader->biBitCount, nullptr)) return nullptr;
  if (pColors && copy->pColors) {
    // A file may name fewer colours than the table holds; the count travels along.
    DWORD n = std::min<DWORD>(pHeader->biClrUsed, TableCapacity(pHeader->biBitCount));
    // The copy's pixels still lie behind a table of full capacity, so reach them through pBits,
    // not by counting biClrUsed entries.
    copy->pHeader->biClrUsed = n;
    std::memcpy(copy->pColors, pColors, 4 * size_t(n));
  }
  std::memcpy(copy->pBits, pBits, std::min(PixelBytes(), copy->PixelBytes()));
  return copy;
}

void CDib::Draw(HDC hdc, HPALETTE hPalette) const {
  if (!pHeader) return;
  HPALETTE hOld = nullptr;
  if (hPalette) hOld = SelectPalette(hdc, hPalette, FALSE);
  const int w = pHeader->biWidth;
  const int h = pHeader->biHeight;
  StretchDIBits(hdc, rect.left, rect.top, w, h, 0, 0, w, h, pBits,
                reinterpret_cast<BITMAPINFO*>(pHeader), DIB_RGB_COLORS, SRCCOPY);
  // Puts the former palette back, as a palette still selected into a device context must not be
  // deleted.
  if (hPalette) SelectPalette(hdc, hOld, FALSE);
}

namespace {

// The index refers to hPalette, not to the DIB's own table, so the colour comes out right only if
// the two match. Without a palette the index is 0.
BYTE FillIndex(const BYTE* rgb, HPALETTE hPalette) {
  return hPalette ? BYTE(GetNearestPaletteIndex(hPalette, RGB(rgb[0], rgb[1], rgb[2]))) : 0;
}

}  // namespace

void CDib::FillRect(const BYTE* rgb, const RECT& rc, HPALETTE hPalette) {
  if (!pHeader || pHeader->biBitCount != 8) return;
  // The area, clipped to the picture (its rows may not reach past the header's size).
  const int left = std::max(rc.left, rect.left);
  const int right = std::min({rc.right, rect.right, int(rect.left + pHeader->biWidth)});
  // Rows are stored upward from rect.bottom, so the header's height limits how far up the area may
  // reach.
  const int top = std::max({rc.top, rect.top, int(rect.bottom - pHeader->biHeight)});
  const int bottom = std::min(rc.bottom, rect.bottom);
  if (left >= right || top >= bottom) return;
  const BYTE index = FillIndex(rgb, hPalette);
  const DWORD stride = Stride();
  // With rect.bottom at 110 and the area's bottom at 60, the fill starts in memory row 50.
  const size_t x0 = size_t(left - rect.left);
  const size_t width = size_t(right - left);
  // Rows in memory count from the bottom: the area's bottom row comes first.
  BYTE* first = pBits + size_t(rect.bottom - bottom) * stride + x0;
  // One row is set and then copied upward; clipping has already made sure it is not empty.
  std::memset(first, index, width);
  for (int y = 1; y < bottom - top; ++y) std::memcpy(first + size_t(y) * stride, first, width);
}

// The mask's own rect is not consulted: sequence i goes to row i and runs count from the picture's
// left edge. The result is TRUE even when no run touched a pixel.
BOOL CDib::FillMaskArea(const CScanMask* pMask, const BYTE* rgb, HPALETTE hPalette) {
  if (!hDib || !pHeader || !pMask) return FALSE;
  if (pHeader->biBitCount != 8) return FALSE;
  const BYTE index = FillIndex(rgb, hPalette);
  const LONG width = pHeader->biWidth;
  const LONG rows = std::min<LONG>(pMask->nSequences, pHeader->biHeight);
  for (LONG i = 0; i < rows; ++i) {
    const CScanSequence& seq = pMask->pScanSequences[i];
    BYTE* row = Row(i);
    for (WORD r = 0; r < seq.nRuns; ++r) {
      LONG start = seq.pRuns[r].nStart;
      // Cuts a run at the right edge: start 98 and length 10 in a picture 100 wide fill columns 98
      // and 99. A run starting beyond the edge ends before it starts and is skipped.
      LONG end = std::min<LONG>(start + seq.pRuns[r].nLength, width);
      if (start < end) std::memset(row + start, index, size_t(end - start));
    }
  }
  return TRUE;
}
