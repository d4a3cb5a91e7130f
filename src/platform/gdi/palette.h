// Logical palettes on a true-colour screen: colour resolution for palette-relative
// COLORREFs and DIB_PAL_COLORS, and the emulated system palette.
#pragma once

#include <win16/gdi.h>

#include <cstdint>
#include <vector>

namespace platform::gdi {

// The entries of a palette; the default palette's for anything that is not one.
const std::vector<PALETTEENTRY>& PaletteEntries(HPALETTE hpal);

// 0x00RRGGBB of a COLORREF: RGB as it is, PALETTEINDEX(i) the palette's entry i
// (entry 0 when i is out of range), PALETTERGB the nearest palette entry.
uint32_t ResolveRgb(COLORREF color, HPALETTE hpal);

// Index of the entry nearest rgb (0x00RRGGBB) by squared distance; the first on ties.
UINT NearestIndex(const std::vector<PALETTEENTRY>& entries, uint32_t rgb);

inline uint32_t RgbOfEntry(const PALETTEENTRY& e) {
  return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
}

}  // namespace platform::gdi
