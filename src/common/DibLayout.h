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
  auto s32 = endian::Swap32;
  auto s16 = Swap16;
  h->biSize = s32(h->biSize);
  h->biWidth = LONG(s32(DWORD(h->biWidth)));
  h->biHeight = LONG(s32(DWORD(h->biHeight)));
  h->biPlanes = s16(h->biPlanes);
  h->biBitCount = s16(h->biBitCount);
  h->biCompression = s32(h->biCompression);
  h->biSizeImage = s32(h->biSizeImage);
  h->biXPelsPerMeter = LONG(s32(DWORD(h->biXPelsPerMeter)));
  h->biYPelsPerMeter = LONG(s32(DWORD(h->biYPelsPerMeter)));
  h->biClrUsed = s32(h->biClrUsed);
  h->biClrImportant = s32(h->biClrImportant);
}

}  // namespace diblayout
