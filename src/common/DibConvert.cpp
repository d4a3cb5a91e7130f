// Bit-depth conversions and palette mapping. Each makes a new DIB at the source's rect
// and walks the rows and pixels in memory order.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/Dib.h"
#include "common/DibAssert.h"
#include "common/DibLayout.h"

namespace {

// The source's size at its own position (the header, not the rect, sizes the pixels).
RECT SizedRect(const CDib& dib) {
  return {dib.rect.left, dib.rect.top, int(dib.rect.left + dib.pHeader->biWidth),
          int(dib.rect.top + dib.pHeader->biHeight)};
}

std::unique_ptr<CDib> MakeLike(const CDib& source, WORD bitCount, HPALETTE hPalette) {
  auto dib = std::make_unique<CDib>();
  if (!dib->Create(SizedRect(source), bitCount, hPalette)) return nullptr;
  return dib;
}

BYTE NearestIndex(HPALETTE hPalette, BYTE r, BYTE g, BYTE b) {
  return BYTE(GetNearestPaletteIndex(hPalette, RGB(r, g, b)));
}

}  // namespace

std::unique_ptr<CDib> CDib::Expand4To8() const {
  DIB_ASSERT(pHeader->biBitCount == 4);
  auto out = MakeLike(*this, 8, nullptr);
  if (!out) return nullptr;
  const DWORD colors = std::min<DWORD>(pHeader->biClrUsed, 16);
  std::memcpy(out->pColors, pColors, 4 * size_t(colors));
  const LONG width = pHeader->biWidth;
  const size_t pairs = (size_t(width) + 1) / 2;
  for (LONG y = 0; y < pHeader->biHeight; ++y) {
    const BYTE* s = Row(y);
    BYTE* d = out->Row(y);
    // An odd width puts the last nibble's pixel into the row's pad bytes.
    for (size_t i = 0; i < pairs; ++i) {
      d[2 * i] = BYTE(s[i] >> 4);
      d[2 * i + 1] = BYTE(s[i] & 0x0F);
    }
  }
  return out;
}

std::unique_ptr<CDib> CDib::Expand8To24() const {
  DIB_ASSERT(pHeader->biBitCount == 8);
  auto out = MakeLike(*this, 24, nullptr);
  if (!out) return nullptr;
  const LONG width = pHeader->biWidth;
  for (LONG y = 0; y < pHeader->biHeight; ++y) {
    const BYTE* s = Row(y);
    BYTE* d = out->Row(y);
    for (LONG x = 0; x < width; ++x, d += 3) {
      const RGBQUAD& c = pColors[s[x]];
      d[0] = c.rgbBlue;
      d[1] = c.rgbGreen;
      d[2] = c.rgbRed;
    }
  }
  return out;
}

std::unique_ptr<CDib> CDib::Reduce24To8(HPALETTE hPalette) const {
  DIB_ASSERT(pHeader->biBitCount == 24);
  auto out = MakeLike(*this, 8, hPalette);
  if (!out) return nullptr;
  const LONG width = pHeader->biWidth;
  // Photographs repeat colours often: each colour is looked up once and remembered in
  // a table of recent colours (key: the colour plus one, 0 = empty slot).
  constexpr size_t kSlots = size_t(1) << 16;
  std::unique_ptr<uint32_t[]> keys(new uint32_t[kSlots]());
  std::unique_ptr<BYTE[]> values(new BYTE[kSlots]);
  for (LONG y = 0; y < pHeader->biHeight; ++y) {
    const BYTE* s = Row(y);
    BYTE* d = out->Row(y);
    for (LONG x = 0; x < width; ++x, s += 3) {
      const uint32_t rgb = uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0];
      const size_t slot = ((rgb * 2654435761u) >> 16) & (kSlots - 1);
      if (keys[slot] != rgb + 1) {
        keys[slot] = rgb + 1;
        values[slot] = NearestIndex(hPalette, s[2], s[1], s[0]);
      }
      d[x] = values[slot];
    }
  }
  return out;
}

std::unique_ptr<CDib> CDib::RemapToPalette(HPALETTE hPalette) const {
  if (!pHeader || pHeader->biBitCount != 8 || !pColors) return nullptr;
  // Each colour of the source is matched once; pixels go through the table.
  BYTE translate[256] = {};
  const DWORD colors = std::min<DWORD>(pHeader->biClrUsed, 256);
  for (DWORD i = 0; i < colors; ++i) {
    translate[i] = NearestIndex(hPalette, pColors[i].rgbRed, pColors[i].rgbGreen, pColors[i].rgbBlue);
  }
  auto out = MakeLike(*this, pHeader->biBitCount, hPalette);
  if (!out) return nullptr;
  const LONG width = pHeader->biWidth;
  for (LONG y = 0; y < pHeader->biHeight; ++y) {
    const BYTE* s = Row(y);
    BYTE* d = out->Row(y);
    for (LONG x = 0; x < width; ++x) d[x] = translate[s[x]];
  }
  return out;
}
