#include "card/ByteOrder.h"

#include "card/CardTypes.h"

#include <bit>
#include <cstring>
#include <utility>

// The in-place conversions below turn big-endian file order into memory order by
// swapping; that is only right on a little-endian host.
static_assert(std::endian::native == std::endian::little, "card byte order assumes a little-endian host");

namespace {

int16_t LoadShort(const BYTE* p) {
  int16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

WORD LoadWord(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

WORD SwapWord(WORD w) { return WORD((w >> 8) | (w << 8)); }

DWORD SwapLong(DWORD l) {
  return (l >> 24) | ((l >> 8) & 0x0000FF00u) | ((l << 8) & 0x00FF0000u) | (l << 24);
}

void SwapWords(void* p, UINT n) {
  BYTE* b = static_cast<BYTE*>(p);
  for (UINT i = 0; i < n; ++i, b += 2) std::swap(b[0], b[1]);
}

void SwapLongs(void* p, UINT n) {
  BYTE* b = static_cast<BYTE*>(p);
  for (UINT i = 0; i < n; ++i, b += 4) {
    std::swap(b[0], b[3]);
    std::swap(b[1], b[2]);
  }
}

void SwapCardHeader(void* p) {
  BYTE* b = static_cast<BYTE*>(p);
  SwapWords(b + CARDHDR_VERSION, 4);        // version, value 2, height, width
  SwapLongs(b + CARDHDR_INDEX_LENGTH, 1);   // index length
  SwapLongs(b + CARDHDR_BACKGROUND, 4);     // background size, offset; values 20, 24
}

void SwapAtomHeader(void* p) {
  BYTE* b = static_cast<BYTE*>(p);
  SwapLongs(b + ATOMHDR_START, 1);  // start time in ticks
  SwapWords(b + ATOMHDR_TYPE, 2);   // type, payload length
}

void SwapPlaybackRecord(void* p) {
  BYTE* b = static_cast<BYTE*>(p);
  SwapWords(b, 1);
  SwapLongs(b + 2, 1);
  SwapWords(b + 6, 1);
  SwapLongs(b + 8, 1);
}

RECT MacRectToRect(const void* p) {
  const BYTE* b = static_cast<const BYTE*>(p);
  RECT rc;
  rc.top = LoadShort(b);
  rc.left = LoadShort(b + 2);
  rc.bottom = LoadShort(b + 4);
  rc.right = LoadShort(b + 6);
  return rc;
}

POINT MacPointToPoint(const void* p) {
  const BYTE* b = static_cast<const BYTE*>(p);
  POINT pt;
  pt.y = LoadShort(b);
  pt.x = LoadShort(b + 2);
  return pt;
}

PALETTEENTRY MacColorToPaletteEntry(const void* p) {
  const BYTE* b = static_cast<const BYTE*>(p);
  PALETTEENTRY pe;
  pe.peRed = HIBYTE(LoadWord(b));
  pe.peGreen = HIBYTE(LoadWord(b + 2));
  pe.peBlue = HIBYTE(LoadWord(b + 4));
  pe.peFlags = PC_NOCOLLAPSE;
  return pe;
}
