/*
 * Parses DIB headers into a DibFormat and decodes rows of each supported depth into 0x00RRGGBB
 * pixels. A caller first runs ParseDibHeader, then builds a lookup table with DibColors and
 * fetches a row decoder with DecoderFor. Depths up to 8 bits go through the lookup table, while
 * deeper ones carry their colour and ignore it. The format only points into the caller's header
 * memory, which must stay valid until the table has been read.
 */
#include "platform/gdi/dib.h"

#include "platform/gdi/objects.h"
#include "platform/gdi/palette.h"

#include <util/endian.h>

#include <bit>
#include <cstring>

namespace platform::gdi {

namespace {

// DIB headers and 16-bit pixels are little-endian at any alignment.
uint16_t Word(const uint8_t* p) { return endian::ReadLE16(p); }
uint32_t Dword(const uint8_t* p) { return endian::ReadLE32(p); }

// The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 shifted right by 5.
void Decode1(const uint8_t* row, int x0, int n, const uint32_t* lut, uint32_t* out) {
  for (int i = 0; i < n; ++i) {
    const int x = x0 + i;
    out[i] = lut[(row[x >> 3] >> (7 - (x & 7))) & 1];
  }
}

void Decode4(const uint8_t* row, int x0, int n, const uint32_t* lut, uint32_t* out) {
  for (int i = 0; i < n; ++i) {
    const int x = x0 + i;
    const uint8_t b = row[x >> 1];
    out[i] = lut[(x & 1) ? (b & 0x0F) : (b >> 4)];
  }
}

// The hot path of drawing card pictures: eight indices read at once, and no aliasing
// between table and output, so nothing is reloaded while the row is written.
void Decode8(const uint8_t* row, int x0, int n, const uint32_t* lutIn, uint32_t* outIn) {
  const uint8_t* __restrict p = row + x0;
  const uint32_t* __restrict lut = lutIn;
  uint32_t* __restrict out = outIn;
  int i = 0;
  // The first pixel is the low byte only on little-endian machines; others do the whole row in the
  // loop below. That loop also takes the last n % 8 pixels. memcpy allows a start at any
  // alignment.
  for (; std::endian::native == std::endian::little && i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    out[i] = lut[v & 0xFF];
    out[i + 1] = lut[(v >> 8) & 0xFF];
    out[i + 2] = lut[(v >> 16) & 0xFF];
    out[i + 3] = lut[(v >> 24) & 0xFF];
    out[i + 4] = lut[(v >> 32) & 0xFF];
    out[i + 5] = lut[(v >> 40) & 0xFF];
    out[i + 6] = lut[(v >> 48) & 0xFF];
    out[i + 7] = lut[v >> 56];
  }
  for (; i < n; ++i) out[i] = lut[p[i]];
}

// 16 bits: 5 bits each of red, green and blue; each widened to 8 bits.
void Decode16(const uint8_t* row, int x0, int n, const uint32_t*, uint32_t* out) {
  for (int i = 0; i < n; ++i) {
    const uint16_t v = Word(row + size_t(x0 + i) * 2);
    const uint32_t r = (v >> 10) & 0x1F;
    const uint32_t g = (v >> 5) & 0x1F;
    const uint32_t b = v & 0x1F;
    // Repeating the top bits at the bottom makes the range reach both ends: 31 becomes 255, 16
    // becomes 132 and 0 stays 0.
    out[i] = (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
  }
}

void Decode24(const uint8_t* row, int x0, int n, const uint32_t*, uint32_t* out) {
  const uint8_t* p = row + size_t(x0) * 3;
  for (int i = 0; i < n; ++i, p += 3) out[i] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// Bytes are blue, green, red and a fourth that is ignored.
void Decode32(const uint8_t* row, int x0, int n, const uint32_t*, uint32_t* out) {
  const uint8_t* p = row + size_t(x0) * 4;
  for (int i = 0; i < n; ++i, p += 4) out[i] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

struct DecoderEntry {
  int bitCount;
  RowDecoder decode;
};
// Also defines which depths are accepted, since ParseDibHeader refuses any depth without an entry
// here.
constexpr DecoderEntry kDecoders[] = {
    {1, Decode1}, {4, Decode4}, {8, Decode8}, {16, Decode16}, {24, Decode24}, {32, Decode32},
};

const std::array<uint32_t, 16> kVga = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

}  // namespace

RowDecoder DecoderFor(int bitCount) {
  for (const DecoderEntry& d : kDecoders) {
    if (d.bitCount == bitCount) return d.decode;
  }
  return nullptr;
}

const std::array<uint32_t, 16>& VgaColors() { return kVga; }

// Use f only after a true result, as a failed parse may already have changed topDown.
bool ParseDibHeader(const void* header, UINT usage, DibFormat& f) {
  if (!header || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return false;
  const auto* p = static_cast<const uint8_t*>(header);
  const uint32_t size = Dword(p);
  // 64 bits wide, so that negating the lowest 32-bit height cannot overflow.
  int64_t width = 0;
  int64_t height = 0;
  int bitCount = 0;
  uint32_t used = 0;
  int entry = 4;
  if (size == sizeof(BITMAPCOREHEADER)) {
    width = Word(p + 4);   // bcWidth
    height = Word(p + 6);  // bcHeight: always bottom-up
    bitCount = Word(p + 10);
    // Core headers have three-byte table entries and no used count, so their table is full size.
    entry = 3;
  } else if (size >= sizeof(BITMAPINFOHEADER) && size <= 1024) {
    width = int32_t(Dword(p + 4));    // biWidth
    height = int32_t(Dword(p + 8));   // biHeight: negative for top-down rows
    bitCount = Word(p + 14);          // biBitCount
    const uint32_t compression = Dword(p + 16);
    used = Dword(p + 32);             // biClrUsed
    if (compression != BI_RGB) return false;
  } else {
    return false;
  }
  f.topDown = height < 0;
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) {
    return false;
  }
  if (!DecoderFor(bitCount)) return false;
  f.width = int(width);
  f.height = int(height);
  f.bitCount = bitCount;
  f.stride = (size_t(width) * bitCount + 31) / 32 * 4;
  if (bitCount <= 8) {
    const uint32_t full = 1u << bitCount;
    // Zero means a full table, and larger counts are cut to it: at 4 bits, both 0 and 20 give 16.
    f.colorCount = int(used == 0 || used > full ? full : used);
  } else {
    f.colorCount = 0;  // pixels carry their colours
  }
  f.entrySize = usage == DIB_PAL_COLORS ? 2 : entry;
  f.colorTable = p + size;
  // An 8-bit DIB with a 40-byte header and a full table has its pixels at 40 + 1024 = 1064, or at
  // 552 with palette indices.
  f.headerBytes = size + size_t(f.colorCount) * f.entrySize;
  if (bitCount > 8 && used <= 256) {
    f.headerBytes += size_t(used) * 4;  // a table for palette devices may follow
  }
  return true;
}

// Above 8 bits colorCount is 0, so the whole result is black and goes unused by the decoders.
std::array<uint32_t, 256> DibColors(const DibFormat& f, UINT usage, HPALETTE hpal) {
  std::array<uint32_t, 256> lut{};
  const std::vector<PALETTEENTRY>& pal = PaletteEntries(hpal);
  for (int i = 0; i < f.colorCount && i < 256; ++i) {
    const uint8_t* e = f.colorTable + size_t(i) * f.entrySize;
    if (usage == DIB_PAL_COLORS) {
      const uint16_t index = Word(e);
      // An index past the end of the palette gives black instead of reading outside it.
      lut[size_t(i)] = index < pal.size() ? RgbOfEntry(pal[index]) : 0;
    } else {
      lut[size_t(i)] = (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];  // B, G, R
    }
  }
  return lut;
}

}  // namespace platform::gdi
