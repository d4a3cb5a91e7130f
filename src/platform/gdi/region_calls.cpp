// The HRGN calls and region painting.
#include "platform/gdi/dc.h"

#include <algorithm>

using namespace platform::gdi;

namespace {

// Puts the corners in order, so (10,10,0,0) becomes (0,0,10,10) instead of an empty region.
RECT Normalized(int l, int t, int r, int b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Paints every rectangle of a logical-unit region with a brush and an operation.
BOOL PaintRegion(HDC hdc, HRGN hrgn, HBRUSH hbr, bool useRop2, uint8_t fixedCode) {
  DeviceContext* dc = FindDC(hdc);
  Region* r = RegionOf(hrgn);
  if (!dc || !r) return FALSE;
  std::vector<uint32_t> storage;
  std::optional<Pattern> pattern;
  if (hbr) {
    // Pattern holds only a raw pixel pointer, so storage has to stay in scope until the last
    // PatRect below.
    pattern = BrushPattern(*dc, hbr, storage);
    if (!pattern) return TRUE;  // a null brush paints nothing
  }
  // fixedCode counts only when useRop2 is false; otherwise the DC's drawing mode decides.
  const uint8_t code = useRop2 ? RopOfRop2(dc->state.rop2) : fixedCode;
  const POINT shift = LogicalToSurface(*dc, 0, 0);
  const Target t = TargetOf(*dc);
  // Works on copies, so the shift to surface coordinates leaves the region object in logical
  // units.
  for (RECT rc : r->Rects()) {
    OffsetRect(&rc, shift.x, shift.y);
    PatRect(t, rc, code, pattern ? &*pattern : nullptr);
  }
  return TRUE;
}

}  // namespace

HRGN WINAPI CreateRectRgn(int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
  return NewRegion(Region(Normalized(nLeftRect, nTopRect, nRightRect, nBottomRect)));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT FAR* lprc) {
  if (!lprc) return nullptr;
  return CreateRectRgn(lprc->left, lprc->top, lprc->right, lprc->bottom);
}

int WINAPI CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int fnCombineMode) {
  Region* dest = RegionOf(hrgnDest);
  Region* a = RegionOf(hrgnSrc1);
  Region* b = RegionOf(hrgnSrc2);
  // RGN_COPY reads only the first source, so a missing second one is accepted for that mode.
  if (!dest || !a || (fnCombineMode != RGN_COPY && !b)) return ERROR;
  bool ok = false;
  // Combined into a local first: the destination may also be a source, and an unknown mode leaves
  // it unchanged.
  Region result = Region::Combine(*a, b ? *b : Region(), fnCombineMode, &ok);
  if (!ok) return ERROR;
  *dest = std::move(result);
  return dest->Complexity();
}

void WINAPI SetRectRgn(HRGN hrgn, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
  if (Region* r = RegionOf(hrgn)) {
    r->SetRect(Normalized(nLeftRect, nTopRect, nRightRect, nBottomRect));
  }
}

BOOL WINAPI PtInRegion(HRGN hrgn, int nXPos, int nYPos) {
  Region* r = RegionOf(hrgn);
  return r && r->Contains(nXPos, nYPos);
}

int WINAPI GetRgnBox(HRGN hrgn, RECT FAR* lprc) {
  Region* r = RegionOf(hrgn);
  if (!r || !lprc) return ERROR;
  *lprc = r->Bounds();
  return r->Complexity();
}

int WINAPI OffsetRgn(HRGN hrgn, int nXOffset, int nYOffset) {
  Region* r = RegionOf(hrgn);
  if (!r) return ERROR;
  r->Offset(nXOffset, nYOffset);
  return r->Complexity();
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  Region* a = RegionOf(hrgn1);
  Region* b = RegionOf(hrgn2);
  // Canonical lists make this a comparison of pixel sets, however each region was built.
  return a && b && *a == *b;
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  if (!FindBrush(hbr)) return FALSE;
  // 0xF0 is PATCOPY, so the brush replaces the pixels whatever drawing mode the DC has.
  return PaintRegion(hdc, hrgn, hbr, false, 0xF0);
}

BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  return PaintRegion(hdc, hrgn, dc->state.brush, true, 0);
}

// The null brush skips the pattern lookup, and 0x55 inverts the destination alone, so a second
// call restores the pixels.
BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn) { return PaintRegion(hdc, hrgn, nullptr, false, 0x55); }
