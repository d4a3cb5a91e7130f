// Device-independent bitmaps: reading their headers and colour tables, and turning
// their rows into target pixels and back.
#pragma once

#include <win16/gdi.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::gdi {

struct DibFormat {
  int width = 0;
  int height = 0;  // rows, positive
  bool topDown = false;
  int bitCount = 0;
  size_t stride = 0;  // bytes per row, padded to 4
  int colorCount = 0;  // colour-table entries
  const uint8_t* colorTable = nullptr;
  int entrySize = 4;  // RGBQUAD 4, RGBTRIPLE 3 (core headers), palette index 2
  size_t headerBytes = 0;  // header and colour table: where a packed DIB's pixels start
  size_t ImageBytes() const { return stride * size_t(height); }
};

// Reads a BITMAPINFOHEADER or BITMAPCOREHEADER and its colour table. False for
// anything this platform does not draw: sizes outside the bitmap limits, bit counts
// other than 1, 4, 8, 16, 24 and 32, compressed pixels.
bool ParseDibHeader(const void* header, UINT usage, DibFormat& f);

// The colour table as 0x00RRGGBB; DIB_PAL_COLORS entries are indices into hpal.
// Entries past the table are black.
std::array<uint32_t, 256> DibColors(const DibFormat& f, UINT usage, HPALETTE hpal);

// Writes pixels [x0, x0 + n) of a DIB row as 0x00RRGGBB; lut holds the colour table of
// the depths that have one.
using RowDecoder = void (*)(const uint8_t* row, int x0, int n, const uint32_t* lut,
                            uint32_t* out);
RowDecoder DecoderFor(int bitCount);

// The 16 colours of a 4-bit table in their usual order.
const std::array<uint32_t, 16>& VgaColors();

}  // namespace platform::gdi
