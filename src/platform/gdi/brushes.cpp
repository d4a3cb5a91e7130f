// Pens and brushes.
#include "platform/gdi/objects.h"

using namespace platform::gdi;

HPEN WINAPI CreatePen(int fnPenStyle, int nWidth, COLORREF clrref) {
  if (fnPenStyle < PS_SOLID || fnPenStyle > PS_INSIDEFRAME || nWidth < 0 || nWidth > 1024) {
    return nullptr;
  }
  auto p = std::make_unique<PenObject>();
  p->pen = LOGPEN{UINT(fnPenStyle), POINT{nWidth, 0}, clrref};
  return reinterpret_cast<HPEN>(AddObject(std::move(p)));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN FAR* lplgpn) {
  if (!lplgpn) return nullptr;
  return CreatePen(int(lplgpn->lopnStyle), lplgpn->lopnWidth.x, lplgpn->lopnColor);
}

HBRUSH WINAPI CreateSolidBrush(COLORREF clrref) {
  auto b = std::make_unique<BrushObject>();
  b->brush = LOGBRUSH{BS_SOLID, clrref, 0};
  return reinterpret_cast<HBRUSH>(AddObject(std::move(b)));
}

// The whole bitmap is the tile (drivers of the time used only its top-left 8 x 8, which
// is the same for the 8 x 8 bitmaps programs gave them). A monochrome bitmap draws in
// the text and background colours of the DC it paints in.
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbmp) {
  BitmapObject* b = FindBitmap(hbmp);
  if (!b || int64_t(b->width) * b->height > (1 << 20)) return nullptr;
  HBRUSH h = NewPatternBrush(b->width, b->height, b->mono, false, b->pixels, BS_PATTERN);
  return h;
}

// Hatched brushes are drawn solid in their colour.
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH FAR* lplb) {
  if (!lplb) return nullptr;
  switch (lplb->lbStyle) {
    case BS_SOLID:
    case BS_HATCHED:
      return CreateSolidBrush(lplb->lbColor);
    case BS_NULL: {
      auto b = std::make_unique<BrushObject>();
      b->brush = LOGBRUSH{BS_NULL, 0, 0};
      return reinterpret_cast<HBRUSH>(AddObject(std::move(b)));
    }
    case BS_PATTERN:
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(uintptr_t(UINT(lplb->lbHatch))));
    case BS_DIBPATTERN:
      return CreateDIBPatternBrush(reinterpret_cast<HGLOBAL>(uintptr_t(UINT(lplb->lbHatch))),
                                   UINT(lplb->lbColor));
    default:
      return nullptr;
  }
}
