/*
 * Implements logical palettes and the colour lookups that depend on them, and emulates a 256-entry
 * system palette for programs that query one. Logical palettes live in the handle table and a DC
 * refers to one by handle; ResolveRgb reads its entries to turn a COLORREF into a pixel value.
 * RealizePalette copies a screen DC's palette into the single shared system palette, where the
 * next realization or change of use replaces it.
 */
#include "platform/gdi/palette.h"

#include "platform/gdi/dc.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::gdi {

namespace {

constexpr UINT kMaxPaletteEntries = 1024;
constexpr UINT kSystemPaletteSize = 256;

// The hardware palette a palette device would have. The screen is true colour, so
// nothing drawn depends on it; it is kept for the calls that report it.
struct SystemPalette {
  std::array<PALETTEENTRY, kSystemPaletteSize> entries{};
  // Needs its value before the constructor body runs, because Reset reads it.
  UINT use = SYSPAL_STATIC;

  SystemPalette() { Reset(); }
  void Reset() {
    entries.fill(PALETTEENTRY{0, 0, 0, 0});
    const auto& statics = StaticColors();
    // The first ten statics go to 0..9 and the last ten to 246..255.
    for (size_t i = 0; i < 10; ++i) {
      entries[i] = statics[i];
      entries[kSystemPaletteSize - 10 + i] = statics[10 + i];
    }
    // Without statics just the two ends survive: black at 0 and white at 255.
    if (use == SYSPAL_NOSTATIC) {
      for (size_t i = 1; i < kSystemPaletteSize - 1; ++i) entries[i] = PALETTEENTRY{0, 0, 0, 0};
    }
  }
  // The logical palette takes the free slots in order (the statics stay put).
  void Realize(const std::vector<PALETTEENTRY>& logical) {
    Reset();
    // Leaves 236 free slots (10..245) with the statics, or 254 (1..254) without them. Logical
    // entries beyond that are dropped.
    const size_t first = use == SYSPAL_NOSTATIC ? 1 : 10;
    const size_t last = use == SYSPAL_NOSTATIC ? kSystemPaletteSize - 1 : kSystemPaletteSize - 10;
    for (size_t i = 0; i < logical.size() && first + i < last; ++i) {
      entries[first + i] = logical[i];
      entries[first + i].peFlags = 0;
    }
  }
};

SystemPalette& System() {
  static SystemPalette palette;
  return palette;
}

}  // namespace

// The reference points into the palette object itself, so it must not be kept past the palette's
// deletion. A handle that is no palette falls back to the static colours.
const std::vector<PALETTEENTRY>& PaletteEntries(HPALETTE hpal) {
  if (PaletteObject* p = FindPalette(hpal)) return p->entries;
  return StaticColors();
}

// Picks the smallest sum of squared channel differences. For 0x7F0000 against the static colours,
// black scores 127 * 127 = 16129 and dark red at index 1 scores 1, so 1 wins. The strict
// comparison keeps the lowest index on a tie, and an empty list gives 0, which callers must not
// use as an index unchecked.
UINT NearestIndex(const std::vector<PALETTEENTRY>& entries, uint32_t rgb) {
  const int r = int((rgb >> 16) & 0xFF);
  const int g = int((rgb >> 8) & 0xFF);
  const int b = int(rgb & 0xFF);
  UINT best = 0;
  int bestDistance = 0x7FFFFFFF;
  for (size_t i = 0; i < entries.size(); ++i) {
    const int dr = r - entries[i].peRed;
    const int dg = g - entries[i].peGreen;
    const int db = b - entries[i].peBlue;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = UINT(i);
      if (d == 0) break;
    }
  }
  return best;
}

// The top byte of a COLORREF selects its meaning: 0x01000005 is entry 5 of the palette, 0x02 asks
// for the palette colour nearest to the low three bytes, and other values are taken as plain RGB.
// An index past the end uses entry 0.
uint32_t ResolveRgb(COLORREF color, HPALETTE hpal) {
  const uint32_t rgb = ColorRefToRgb(color & 0x00FFFFFF);
  switch (color >> 24) {
    case 0x01: {  // PALETTEINDEX
      const auto& entries = PaletteEntries(hpal);
      const UINT i = color & 0xFFFF;
      return entries.empty() ? 0 : RgbOfEntry(entries[i < entries.size() ? i : 0]);
    }
    case 0x02: {  // PALETTERGB
      const auto& entries = PaletteEntries(hpal);
      return entries.empty() ? rgb : RgbOfEntry(entries[NearestIndex(entries, rgb)]);
    }
    default:
      return rgb;
  }
}

}  // namespace platform::gdi

using namespace platform::gdi;

HPALETTE WINAPI CreatePalette(const LOGPALETTE FAR* lplgpl) {
  if (!lplgpl || lplgpl->palNumEntries == 0 || lplgpl->palNumEntries > kMaxPaletteEntries) {
    return nullptr;
  }
  auto p = std::make_unique<PaletteObject>();
  // The entries are copied, so the caller may free its LOGPALETTE afterwards.
  p->entries.assign(lplgpl->palPalEntry, lplgpl->palPalEntry + lplgpl->palNumEntries);
  return reinterpret_cast<HPALETTE>(AddObject(std::move(p)));
}

// Just swaps the handle in the DC's state; fPalBack has no effect and the system palette changes
// only on RealizePalette. From here on DeleteObject refuses to delete the new palette while it
// stays selected.
HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hpal, BOOL fPalBack) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !FindPalette(hpal)) return nullptr;
  const HPALETTE old = dc->state.palette;
  dc->state.palette = hpal;
  return old;
}

// The screen has no hardware palette, so nothing is mapped and 0 entries changed; the
// logical palette still goes into the emulated system palette, and DIB_PAL_COLORS and
// palette-relative colours resolve through the DC's palette whether realized or not.
UINT WINAPI RealizePalette(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return UINT(GDI_ERROR);
  if (!dc->memory) {
    PaletteObject* p = FindPalette(dc->state.palette);
    // The default palette is skipped, so realizing it leaves earlier realized colours in place.
    if (p && !p->stock) System().Realize(p->entries);
  }
  return 0;
}

// There is no realized mapping to reset, so this only reports whether the handle is a palette or a
// brush.
BOOL WINAPI UnrealizeObject(HGDIOBJ hgdiobj) {
  GdiObject* o = FindObject(hgdiobj);
  return o && (o->kind == ObjectKind::Palette || o->kind == ObjectKind::Brush);
}

UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY FAR* lppe) {
  PaletteObject* p = FindPalette(hpal);
  if (!p) return 0;
  const UINT size = UINT(p->entries.size());
  if (!lppe) return size;
  // Checked before the subtraction, which is unsigned and would wrap. With 20 entries, a start of
  // 18 and a count of 5 gives 2.
  if (iStart >= size) return 0;
  const UINT n = std::min(cEntries, size - iStart);
  std::memcpy(lppe, p->entries.data() + iStart, n * sizeof(PALETTEENTRY));
  return n;
}

UINT WINAPI SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries,
                              const PALETTEENTRY FAR* lppe) {
  PaletteObject* p = FindPalette(hpal);
  if (!p || p->stock || !lppe) return 0;
  const UINT size = UINT(p->entries.size());
  if (iStart >= size) return 0;
  const UINT n = std::min(cEntries, size - iStart);
  // Flags are copied too, so this can mark entries PC_RESERVED for AnimatePalette. The system
  // palette keeps the old colours until the next RealizePalette.
  std::memcpy(p->entries.data() + iStart, lppe, n * sizeof(PALETTEENTRY));
  return n;
}

// Only entries the program marked PC_RESERVED are animated. Pixels already on the
// true-colour screen keep their colours; what is drawn afterwards uses the new ones.
void WINAPI AnimatePalette(HPALETTE hpal, UINT iStart, UINT cEntries, const PALETTEENTRY FAR* lppe) {
  PaletteObject* p = FindPalette(hpal);
  if (!p || p->stock || !lppe) return;
  const UINT size = UINT(p->entries.size());
  for (UINT i = 0; i < cEntries && iStart + i < size; ++i) {
    PALETTEENTRY& e = p->entries[iStart + i];
    // A skipped entry still uses up its place in lppe, so the two arrays stay in step. The flags
    // are left alone, which keeps the entry open to further animation.
    if (e.peFlags & PC_RESERVED) {
      e.peRed = lppe[i].peRed;
      e.peGreen = lppe[i].peGreen;
      e.peBlue = lppe[i].peBlue;
    }
  }
}

UINT WINAPI GetNearestPaletteIndex(HPALETTE hpal, COLORREF clrref) {
  PaletteObject* p = FindPalette(hpal);
  if (!p) return CLR_INVALID;
  // The mask drops the type byte, so a palette-relative COLORREF is matched by its low three bytes
  // alone.
  return NearestIndex(p->entries, ColorRefToRgb(clrref & 0x00FFFFFF));
}

UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT cEntries, PALETTEENTRY FAR* lppe) {
  if (!FindDC(hdc)) return 0;
  if (!lppe) return kSystemPaletteSize;
  if (iStart >= kSystemPaletteSize) return 0;
  const UINT n = std::min(cEntries, kSystemPaletteSize - iStart);
  std::memcpy(lppe, System().entries.data() + iStart, n * sizeof(PALETTEENTRY));
  return n;
}

UINT WINAPI SetSystemPaletteUse(HDC hdc, UINT fuStatic) {
  if (!FindDC(hdc) || (fuStatic != SYSPAL_STATIC && fuStatic != SYSPAL_NOSTATIC)) {
    return 0;  // SYSPAL_ERROR
  }
  const UINT old = System().use;
  // The new use must be stored before Reset, which reads it to decide on the statics. Reset also
  // discards the colours realized so far, so a program has to realize its palette again.
  System().use = fuStatic;
  System().Reset();
  return old;
}

UINT WINAPI GetSystemPaletteUse(HDC hdc) { return FindDC(hdc) ? System().use : 0; }
