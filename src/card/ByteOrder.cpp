#include "card/ByteOrder.h"

#include "card/CardTypes.h"

#include <util/endian.h>

#include <bit>

// The in-place conversions below turn big-endian file order into memory order by
// swapping; that is only right on a little-endian host.
static_assert(std::endian::native == std::endian::little, "card byte order assumes a little-endian host");

namespace {

// Converted values are in memory order, which is little-endian (see above).
int16_t LoadShort(const BYTE* p) { return int16_t(endian::ReadLE16(p)); }
WORD LoadWord(const BYTE* p) { return endian::ReadLE16(p); }

}  // namespace

WORD SwapWord(WORD w) { return endian::Swap16(w); }

DWORD SwapLong(DWORD l) { return endian::Swap32(l); }

void SwapWords(void* p, UINT n) {
  BYTE* b = static_cast<BYTE*>(p);
  for (UINT i = 0; i < n; ++i, b += 2) endian::WriteLE16(b, endian::ReadBE16(b));
}

void SwapLongs(void* p, UINT n) {
  BYTE* b = static_cast<BYTE*>(p);
  for (UINT i = 0; i < n; ++i, b += 4) endian::WriteLE32(b, endian::ReadBE32(b));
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
