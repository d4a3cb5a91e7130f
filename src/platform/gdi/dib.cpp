// The DIB calls: drawing DIBs on a DC, moving pixels between DIBs and bitmaps, and
// brushes made from packed DIBs.
#include "platform/gdi/dib.h"

#include <util/endian.h>
#include <win16/kernel.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/stretch.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

using namespace platform::gdi;

namespace {

// Only a memory DC can count as monochrome here, and only while its selected bitmap is found and
// has the mono flag; an unknown bitmap handle counts as colour.
bool TargetIsMono(const DeviceContext& dc) {
  if (!dc.memory) return false;
  const BitmapObject* b = FindBitmap(dc.state.bitmap);
  return b && b->mono;
}

// A DIB as a stretch source in the target's format.
StretchSource DibSource(const DibFormat& f, const uint8_t* bits, int firstRow, int rowCount,
                        std::array<uint32_t, 256>& lut, bool mono) {
  // Up to 8 bits every pixel comes out of the table, so reducing the table once is enough. Deeper
  // pixels bypass it and are reduced after decoding, under quantize below.
  if (mono) {
    for (uint32_t& c : lut) c = MonoOf(c);
  }
  StretchSource s;
  s.width = f.width;
  s.firstRow = firstRow;
  s.rowCount = rowCount;
  s.bottomUp = !f.topDown;
  const RowDecoder decode = DecoderFor(f.bitCount);
  const size_t stride = f.stride;
  const bool quantize = mono && f.bitCount > 8;
  // The lambda keeps raw pointers to the caller's table and bits, so both must outlive the
  // returned source. DrawDib holds them until StretchToTarget returns.
  const uint32_t* table = lut.data();
  s.decode = [=](int r, int x0, int n, uint32_t* out) {
    // The bits start at firstRow, not at row 0: with firstRow 90, row 92 lies two strides into the
    // buffer.
    decode(bits + size_t(r - firstRow) * stride, x0, n, table, out);
    if (quantize) {
      for (int i = 0; i < n; ++i) out[i] = MonoOf(out[i]);
    }
  };
  return s;
}

int DrawDib(DeviceContext& dc, int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc,
            int cxSrc, int cySrc, const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop,
            int firstRow, int rowCount) {
  DibFormat f;
  if (!bits || !ParseDibHeader(bmi, usage, f)) return 0;
  if (cxDest == 0 || cyDest == 0 || cxSrc == 0 || cySrc == 0) return 0;
  // Cuts the band to the rows the DIB has: height 100, firstRow 90 and rowCount 20 leave 10. A
  // start at or past the height leaves zero or less, which the next line turns away.
  rowCount = std::min(rowCount, f.height - firstRow);
  if (firstRow < 0 || rowCount <= 0) return 0;
  StretchGeometry g;
  const int dx = NormalizeSpan(xDest, cxDest, g.mirrorX);
  const int dy = NormalizeSpan(yDest, cyDest, g.mirrorY);
  g.srcX = NormalizeSpan(xSrc, cxSrc, g.mirrorX);
  g.srcRow = NormalizeSpan(ySrc, cySrc, g.mirrorY);
  g.srcW = cxSrc;
  g.srcH = cySrc;
  g.dest = LogicalRectToSurface(dc, dx, dy, dx + cxDest, dy + cyDest);
  std::array<uint32_t, 256> lut = DibColors(f, usage, dc.state.palette);
  const StretchSource src = DibSource(f, static_cast<const uint8_t*>(bits), firstRow, rowCount,
                                      lut, TargetIsMono(dc));
  const uint8_t code = RopCode(rop);
  // Declared outside the branch because the pattern may point into this storage until the drawing
  // call is done.
  std::vector<uint32_t> storage;
  std::optional<Pattern> pattern;
  if (RopUsesPattern(code)) {
    pattern = BrushPattern(dc, dc.state.brush, storage);
    if (!pattern) return rowCount;  // a null brush paints nothing
  }
  const uint32_t noPattern = 0;
  // A one-pixel zero pattern stands in when the raster operation does not use the brush, so
  // StretchToTarget gets a valid pointer either way.
  const Pattern zero{&noPattern, 1, 1, 0, 0};
  StretchToTarget(TargetOf(dc), g, src, code, pattern ? &*pattern : &zero);
  return rowCount;
}

// Nearest table index of target pixels, remembered per colour.
class IndexMatcher {
 public:
  // The table is held by reference and must outlive the matcher; in GetDIBits both are locals, the
  // table declared first.
  IndexMatcher(const std::vector<PALETTEENTRY>& table) : table_(table) {}
  // The nearest-colour search runs once per distinct colour, and later pixels of that colour are
  // answered from the map. The index fits a byte because OutputTable gives at most 256 entries.
  uint8_t Match(uint32_t rgb) {
    auto it = cache_.find(rgb);
    if (it != cache_.end()) return it->second;
    const uint8_t index = uint8_t(NearestIndex(table_, rgb));
    cache_.emplace(rgb, index);
    return index;
  }

 private:
  const std::vector<PALETTEENTRY>& table_;
  std::unordered_map<uint32_t, uint8_t> cache_;
};

// Takes 0x00RRGGBB apart, red from bits 16 to 23: 0x800000 gives peRed 0x80 and zero for the other
// two.
PALETTEENTRY EntryOf(uint32_t rgb) {
  return PALETTEENTRY{BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb), 0};
}

// The table GetDIBits gives a DIB of this depth: black and white, the 16 VGA colours,
// or the DC's palette (the rest of the 256 black).
std::vector<PALETTEENTRY> OutputTable(int bitCount, const DeviceContext& dc) {
  // Stays empty at 16, 24 and 32 bits, which is why GetDIBits writes no colour table for those
  // depths.
  std::vector<PALETTEENTRY> t;
  if (bitCount == 1) {
    t = {EntryOf(0), EntryOf(kWhite)};
  } else if (bitCount == 4) {
    for (uint32_t c : VgaColors()) t.push_back(EntryOf(c));
  } else if (bitCount == 8) {
    t = PaletteEntries(dc.state.palette);
    // Pads a short palette with black and also cuts a longer one, so the 8-bit table has exactly
    // 256 entries.
    t.resize(256, PALETTEENTRY{0, 0, 0, 0});
    for (PALETTEENTRY& e : t) e.peFlags = 0;
  }
  return t;
}

// The row must be zeroed beforehand, since the 1-bit and 4-bit cases only OR bits in. The matcher
// is used at 8 bits and below and must not be null there.
void EncodeRow(int bitCount, const uint32_t* pixels, int n, uint8_t* row, IndexMatcher* matcher) {
  switch (bitCount) {
    case 1:
    case 4:
    case 8:
      for (int x = 0; x < n; ++x) {
        const uint8_t v = matcher->Match(pixels[x]);
        if (bitCount == 8) {
          row[x] = v;
        } else if (bitCount == 4) {
          // Even pixels take the high half of the byte: indices 0xA then 3 give 0xA3.
          row[x >> 1] |= uint8_t((x & 1) ? v : v << 4);
        } else if (v) {
          // The leftmost pixel is the top bit: x = 10 sets 0x20 in byte 1. Index 0 needs no write,
          // as the row starts out zero.
          row[x >> 3] |= uint8_t(0x80 >> (x & 7));
        }
      }
      break;
    case 16:
      for (int x = 0; x < n; ++x) {
        const uint32_t p = pixels[x];
        // Keeps the top five bits of each channel: 0xFF8040 becomes 31, 16 and 8, packed as 0x7E08
        // and stored as the bytes 08 7E.
        const uint16_t v = uint16_t((((p >> 19) & 0x1F) << 10) | (((p >> 11) & 0x1F) << 5) |
                                    ((p >> 3) & 0x1F));
        row[2 * x] = uint8_t(v);
        row[2 * x + 1] = uint8_t(v >> 8);
      }
      break;
    case 24:
    case 32: {
      const int step = bitCount / 8;
      for (int x = 0; x < n; ++x) {
        uint8_t* q = row + size_t(x) * step;
        q[0] = uint8_t(pixels[x]);        // blue
        q[1] = uint8_t(pixels[x] >> 8);   // green
        q[2] = uint8_t(pixels[x] >> 16);  // red
        if (step == 4) q[3] = 0;
      }
      break;
    }
  }
}

}  // namespace

int WINAPI StretchDIBits(HDC hdc, int XDest, int YDest, int cxDest, int cyDest, int XSrc,
                         int YSrc, int cxSrc, int cySrc, const void FAR* lpvBits,
                         BITMAPINFO FAR* lpbmi, UINT fuColorUse, DWORD fdwRop) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  DibFormat f;
  // Parsed here only to learn the height, so that all rows can be offered; DrawDib parses the
  // header again for its own use.
  if (!ParseDibHeader(lpbmi, fuColorUse, f)) return 0;
  // Success is reported as the source height asked for, without its sign, not as the number of
  // rows DrawDib worked with.
  return DrawDib(*dc, XDest, YDest, cxDest, cyDest, XSrc, YSrc, cxSrc, cySrc, lpvBits, lpbmi,
                 fuColorUse, fdwRop, 0, f.height) > 0
             ? std::abs(cySrc)
             : 0;
}

// The bits hold only the scan lines [uStartScan, uStartScan + cScanLines) of the DIB
// (counted in memory order, from the bottom for bottom-up DIBs); YSrc is counted the same
// way, so the source rectangle's lowest row is YSrc.
int WINAPI SetDIBitsToDevice(HDC hdc, int XDest, int YDest, int cx, int cy, int XSrc, int YSrc,
                             UINT uStartScan, UINT cScanLines, void FAR* lpvBits,
                             BITMAPINFO FAR* lpbmi, UINT fuColorUse) {
  DeviceContext* dc = FindDC(hdc);
  // Bounding the start line keeps its later conversion to int in range. Unlike StretchDIBits,
  // negative extents are refused, so this call does not mirror.
  if (!dc || cx <= 0 || cy <= 0 || uStartScan > UINT(kMaxBitmapSide)) return 0;
  // Limits the count before it becomes an int; DrawDib then cuts it to the rows that exist after
  // the start line.
  const int lines = int(std::min<UINT>(cScanLines, UINT(kMaxBitmapSide)));
  return DrawDib(*dc, XDest, YDest, cx, cy, XSrc, YSrc, cx, cy, lpvBits, lpbmi, fuColorUse,
                 SRCCOPY, int(uStartScan), lines);
}

int WINAPI GetDIBits(HDC hdc, HBITMAP hbmp, UINT uStartScan, UINT cScanLines, void FAR* lpvBits,
                     BITMAPINFO FAR* lpbi, UINT uUsage) {
  // Answers in three ways: null bits with a zero depth fill in the header alone, null bits with a
  // depth add the colour table, and non-null bits also get the rows.
  DeviceContext* dc = FindDC(hdc);
  BitmapObject* b = FindBitmap(hbmp);
  if (!dc || !b || !lpbi || lpbi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) ||
      (uUsage != DIB_RGB_COLORS && uUsage != DIB_PAL_COLORS)) {
    return 0;
  }
  BITMAPINFOHEADER& h = lpbi->bmiHeader;
  if (!lpvBits && h.biBitCount == 0) {
    // Only the format is asked for.
    h.biWidth = b->width;
    h.biHeight = b->height;
    h.biPlanes = 1;
    h.biBitCount = WORD(b->mono ? 1 : 32);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD((size_t(b->width) * h.biBitCount + 31) / 32 * 4 * b->height);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return b->height;
  }
  const int bitCount = h.biBitCount;
  // DecoderFor doubles as the list of supported depths. The height is bounded on both sides before
  // std::abs is applied to it.
  if (!DecoderFor(bitCount) || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biWidth > kMaxBitmapSide || h.biHeight > kMaxBitmapSide || h.biHeight < -kMaxBitmapSide) {
    return 0;
  }
  const int width = h.biWidth;
  const int height = std::abs(h.biHeight);
  const bool topDown = h.biHeight < 0;
  // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, rounded up to 16
  // bytes.
  const size_t stride = (size_t(width) * bitCount + 31) / 32 * 4;
  h.biPlanes = 1;
  h.biSizeImage = DWORD(stride * height);
  h.biClrUsed = 0;

  const std::vector<PALETTEENTRY> table = OutputTable(bitCount, *dc);
  // The table starts after biSize bytes, not after a fixed header size. The caller needs room for
  // it: 256 entries take 1024 bytes as colours or 512 as palette indices.
  auto* colors = reinterpret_cast<uint8_t*>(lpbi) + h.biSize;
  for (size_t i = 0; i < table.size(); ++i) {
    if (uUsage == DIB_PAL_COLORS) {
      colors[2 * i] = uint8_t(i);
      colors[2 * i + 1] = uint8_t(i >> 8);
    } else {
      colors[4 * i] = table[i].peBlue;
      colors[4 * i + 1] = table[i].peGreen;
      colors[4 * i + 2] = table[i].peRed;
      colors[4 * i + 3] = 0;
    }
  }
  if (!lpvBits) return height;

  IndexMatcher matcher(table);
  std::vector<uint32_t> pixels(static_cast<size_t>(width));
  int copied = 0;
  for (UINT s = uStartScan; s < uStartScan + cScanLines && s < UINT(height); ++s) {
    const int y = topDown ? int(s) : height - 1 - int(s);
    // The requested size may exceed the bitmap; whatever lies outside it is encoded from black.
    std::fill(pixels.begin(), pixels.end(), 0u);
    if (y < b->height) {
      const int n = std::min(width, b->width);
      std::copy_n(b->pixels.begin() + ptrdiff_t(size_t(y) * b->width), n, pixels.begin());
    }
    // The first requested line goes to the start of the caller's buffer, whatever its number.
    uint8_t* row = static_cast<uint8_t*>(lpvBits) + size_t(s - uStartScan) * stride;
    // EncodeRow relies on cleared bytes, and this also zeroes the padding at the end of the row.
    std::memset(row, 0, stride);
    EncodeRow(bitCount, pixels.data(), width, row, &matcher);
    ++copied;
  }
  return copied;
}

int WINAPI SetDIBits(HDC hdc, HBITMAP hbmp, UINT uStartScan, UINT cScanLines,
                     const void FAR* lpvBits, BITMAPINFO FAR* lpbmi, UINT fuColorUse) {
  DeviceContext* dc = FindDC(hdc);
  BitmapObject* b = FindBitmap(hbmp);
  DibFormat f;
  if (!b || !lpvBits || !ParseDibHeader(lpbmi, fuColorUse, f)) return 0;
  // The DC matters only for its palette, so an unknown or null one is accepted and DibColors gets
  // a null palette.
  std::array<uint32_t, 256> lut =
      DibColors(f, fuColorUse, dc ? dc->state.palette : nullptr);
  const RowDecoder decode = DecoderFor(f.bitCount);
  // A wider DIB is cut at the bitmap's right edge; a narrower one leaves the pixels beyond it as
  // they were.
  const int n = std::min(f.width, b->width);
  int copied = 0;
  for (UINT s = uStartScan; s < uStartScan + cScanLines && s < UINT(f.height); ++s) {
    const int y = f.topDown ? int(s) : f.height - 1 - int(s);
    // Counted before the height test, so lines that fall below the bitmap's last row are still
    // reported as copied.
    ++copied;
    if (y >= b->height) continue;
    const auto* row = static_cast<const uint8_t*>(lpvBits) + size_t(s - uStartScan) * f.stride;
    uint32_t* out = b->pixels.data() + size_t(y) * b->width;
    decode(row, 0, n, lut.data(), out);
    if (b->mono) {
      for (int x = 0; x < n; ++x) out[x] = MonoOf(out[x]);
    }
  }
  return copied;
}

// The new bitmap has the format of the DC's device: a memory DC holding a monochrome
// bitmap makes monochrome bitmaps, every other DC colour ones.
HBITMAP WINAPI CreateDIBitmap(HDC hdc, BITMAPINFOHEADER FAR* lpbmih, DWORD dwInit,
                              const void FAR* lpvBits, BITMAPINFO FAR* lpbmi, UINT fnColorUse) {
  DibFormat f;
  // This header supplies only the size; the pixels are described by lpbmi, which SetDIBits parses
  // separately.
  if (!ParseDibHeader(lpbmih, DIB_RGB_COLORS, f)) return nullptr;
  DeviceContext* dc = FindDC(hdc);
  // A null DC is allowed and yields a colour bitmap, but a handle that is not null and not found
  // fails.
  if (hdc && !dc) return nullptr;
  const bool mono = dc && TargetIsMono(*dc);
  HBITMAP hbmp = NewBitmap(f.width, f.height, mono);
  if (hbmp && (dwInit & CBM_INIT) && lpvBits && lpbmi) {
    SetDIBits(hdc, hbmp, 0, UINT(f.height), lpvBits, lpbmi, fnColorUse);
  }
  return hbmp;
}

// The whole DIB is the tile (the brush keeps its own copy); with DIB_PAL_COLORS it keeps
// the indices and takes their colours from the palette of the DC it paints in.
HBRUSH WINAPI CreateDIBPatternBrush(HGLOBAL hglbDIBPacked, UINT fnColorSpec) {
  const void* p = GlobalLock(hglbDIBPacked);
  if (!p) return nullptr;
  const size_t size = GlobalSize(hglbDIBPacked);
  HBRUSH result = nullptr;
  DibFormat f;
  // Header, table and pixels together must fit in the memory block, and the tile may have at most
  // 1048576 pixels, such as 1024 by 1024.
  if (size >= sizeof(DWORD) && ParseDibHeader(p, fnColorSpec, f) &&
      f.headerBytes + f.ImageBytes() <= size && int64_t(f.width) * f.height <= (1 << 20)) {
    const auto* bits = static_cast<const uint8_t*>(p) + f.headerBytes;
    const bool indices = fnColorSpec == DIB_PAL_COLORS && f.bitCount <= 8;
    std::array<uint32_t, 256> lut{};
    if (indices) {
      for (int i = 0; i < f.colorCount; ++i) {
        const uint8_t* e = f.colorTable + size_t(i) * 2;
        // The decoder copies table values straight through, so a table of palette indices makes it
        // write indices into the tile instead of colours.
        lut[size_t(i)] = endian::ReadLE16(e);  // a palette index per entry
      }
    } else {
      lut = DibColors(f, fnColorSpec, nullptr);
    }
    std::vector<uint32_t> tile(size_t(f.width) * f.height);
    const RowDecoder decode = DecoderFor(f.bitCount);
    for (int y = 0; y < f.height; ++y) {
      // The tile is stored top-down, so bottom-up DIBs are read from their last memory row first.
      const int r = f.topDown ? y : f.height - 1 - y;
      decode(bits + size_t(r) * f.stride, 0, f.width, lut.data(), tile.data() + size_t(y) * f.width);
    }
    result = NewPatternBrush(f.width, f.height, false, indices, std::move(tile), BS_DIBPATTERN);
    // For a DIB pattern brush, lbColor carries the colour usage rather than a colour.
    if (BrushObject* b = FindBrush(result)) b->brush.lbColor = fnColorSpec;
  }
  // Reached after a rejected DIB as well, so each successful lock is matched by one unlock.
  GlobalUnlock(hglbDIBPacked);
  return result;
}
