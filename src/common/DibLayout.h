// Sizes and limits of DIB blocks, shared by the DIB, mask and block code.
#pragma once

#include <util/endian.h>
#include <win16/gdi.h>

#include <cstdint>

namespace diblayout {

// Widths and heights are 16-bit quantities in this program (RECT fields on cards).
constexpr LONG kMaxDimension = 32767;
// The largest pixel area CDib::Create makes (a 24-bit 12000 x 12000 photograph fits).
constexpr uint64_t kMaxPixelBytes = uint64_t(512) << 20;
// The largest picture a run-length block may decode to: its size is not bounded by
// the block's own length, so a tiny block must not ask for an absurd allocation.
constexpr uint64_t kMaxDecodedPixelBytes = uint64_t(64) << 20;

inline uint64_t RowStride(int64_t width, unsigned bitCount) {
  return uint64_t((width * int64_t(bitCount) + 31) / 32) * 4;
}

// Size of the colour table CDib::Create makes: 2^bits, none above 8 bits.
inline DWORD TableCapacity(unsigned bitCount) {
  return bitCount <= 8 ? (DWORD(1) << bitCount) : 0;
}

inline bool IsSupportedBitCount(unsigned bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24;
}

// Header fields of a card-file image block, each in the card's byte order.
inline void SwapHeader(BITMAPINFOHEADER* h) {
  using endian::Swap16;
  using endian::Swap32;
  h->biSize = Swap32(h->biSize);
  h->biWidth = LONG(Swap32(DWORD(h->biWidth)));
  h->biHeight = LONG(Swap32(DWORD(h->biHeight)));
  h->biPlanes = Swap16(h->biPlanes);
  h->biBitCount = Swap16(h->biBitCount);
  h->biCompression = Swap32(h->biCompression);
  h->biSizeImage = Swap32(h->biSizeImage);
  h->biXPelsPerMeter = LONG(Swap32(DWORD(h->biXPelsPerMeter)));
  h->biYPelsPerMeter = LONG(Swap32(DWORD(h->biYPelsPerMeter)));
  h->biClrUsed = Swap32(h->biClrUsed);
  h->biClrImportant = Swap32(h->biClrImportant);
}

}  // namespace diblayout
