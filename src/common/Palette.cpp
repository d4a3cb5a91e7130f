// The current palette of the whole program, and palettes to and from DIB colour tables.
#include <win16/user.h>

#include <algorithm>
#include <cstring>

#include "common/Dib.h"
#include "common/DibLayout.h"

namespace {
// Set by the rack and by the card editor; belongs to whoever created it.
HPALETTE g_hCurrentPalette = nullptr;
constexpr int kLogPaletteEntries = 256;
}  // namespace

void SetCurrentPalette(HPALETTE hPalette) { g_hCurrentPalette = hPalette; }

HPALETTE GetCurrentPalette() { return g_hCurrentPalette; }

void RealizeCurrentPalette(HWND hwnd) {
  if (!g_hCurrentPalette) return;
  UnrealizeObject(reinterpret_cast<HGDIOBJ>(g_hCurrentPalette));
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  // The context keeps the palette: it is not selected back.
  SelectPalette(hdc, g_hCurrentPalette, FALSE);
  RealizePalette(hdc);
  ReleaseDC(hwnd, hdc);
}

void CDib::SetColorsFromPalette(HPALETTE hPalette) {
  if (!pHeader || !pColors) return;
  if (pHeader->biClrUsed == 2) {
    pColors[0] = {0, 0, 0, 0};
    pColors[1] = {255, 255, 255, 0};
  } else if (pHeader->biClrUsed == 256 && hPalette) {
    PALETTEENTRY entries[256] = {};
    GetPaletteEntries(hPalette, 0, 256, entries);
    for (int i = 0; i < 256; ++i) {
      pColors[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    }
  }
}

BOOL CDib::CreateLogPalette(LOGPALETTE** ppLogPalette) const {
  if (!pHeader || !pColors || !ppLogPalette) return FALSE;
  // 1032 bytes: the record with its one declared entry, and room for 256 more.
  const size_t size = sizeof(LOGPALETTE) + kLogPaletteEntries * sizeof(PALETTEENTRY);
  auto* pal = static_cast<LOGPALETTE*>(GlobalAllocPtr(GHND, DWORD(size)));
  if (!pal) return FALSE;
  pal->palVersion = 0x300;
  pal->palNumEntries = kLogPaletteEntries;
  // Always 256 entries, whatever biClrUsed says; entries past the end of a smaller
  // table (1- and 4-bit DIBs) are black instead of bytes read beyond it.
  const int capacity = int(diblayout::TableCapacity(pHeader->biBitCount));
  for (int i = 0; i < kLogPaletteEntries; ++i) {
    PALETTEENTRY& e = pal->palPalEntry[i];
    if (i < capacity) {
      e.peRed = pColors[i].rgbRed;
      e.peGreen = pColors[i].rgbGreen;
      e.peBlue = pColors[i].rgbBlue;
    }
    e.peFlags = PC_NOCOLLAPSE;
  }
  *ppLogPalette = pal;
  return TRUE;
}
