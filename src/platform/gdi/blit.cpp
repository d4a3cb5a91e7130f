// Bitmaps and the block transfers between DCs: PatBlt, BitBlt, StretchBlt.
#include "platform/gdi/dc.h"
#include "platform/gdi/stretch.h"

#include <algorithm>
#include <cstring>

using namespace platform::gdi;

namespace {

bool IsMono(const Target& t) { return t.mono; }

// How a source DC's pixels become destination pixels: monochrome sources draw 0 in the
// destination's text colour and 1 in its background colour; colour sources on a
// monochrome destination give white where they equal the source's background colour
// and black elsewhere.
struct Conversion {
  // Copy stands when both sides are monochrome or both are colour; Transfer picks one of the other
  // two when just one side is monochrome.
  enum { Copy, MonoToColor, ColorToMono } kind = Copy;
  uint32_t fg = 0;
  uint32_t bg = 0;
  uint32_t key = 0;

  // Converts n pixels one by one. A monochrome source pixel counts as 1 when it is non-zero, and
  // the colour key must match exactly, with no nearest-colour step. The memcpy means in and out
  // must not overlap.
  void Apply(const uint32_t* in, int n, uint32_t* out) const {
    switch (kind) {
      case Copy:
        std::memcpy(out, in, size_t(n) * 4);
        break;
      case MonoToColor:
        for (int i = 0; i < n; ++i) out[i] = in[i] ? bg : fg;
        break;
      case ColorToMono:
        for (int i = 0; i < n; ++i) out[i] = in[i] == key ? kWhite : 0;
        break;
    }
  }
};

// Shared body of BitBlt and StretchBlt. It resolves the brush, maps both rectangles to surface
// coordinates, chooses the pixel conversion and hands the stretch code a callback that supplies
// converted source rows.
BOOL Transfer(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
              int ySrc, int wSrc, int hSrc, DWORD rop) {
  DeviceContext* dst = FindDC(hdcDest);
  if (!dst) return FALSE;
  const uint8_t code = RopCode(rop);
  std::vector<uint32_t> storage;
  std::optional<Pattern> pattern;
  const uint32_t black = 0;
  // A one-pixel black tile for codes that ignore the pattern, so the raster code still gets a
  // valid pointer.
  const Pattern none{&black, 1, 1, 0, 0};
  if (RopUsesPattern(code)) {
    pattern = BrushPattern(*dst, dst->state.brush, storage);
    if (!pattern) return TRUE;  // a null brush paints nothing
  }
  const Pattern* pat = pattern ? &*pattern : &none;
  const Target target = TargetOf(*dst);

  StretchGeometry g;
  const int dx = NormalizeSpan(xDest, wDest, g.mirrorX);
  const int dy = NormalizeSpan(yDest, hDest, g.mirrorY);
  g.dest = LogicalRectToSurface(*dst, dx, dy, dx + wDest, dy + hDest);
  // Codes without a source finish here, before hdcSrc is looked up, so PATCOPY works with a null
  // source DC.
  if (!RopUsesSource(code)) {
    PatRect(target, g.dest, code, pat);
    return TRUE;
  }
  DeviceContext* src = FindDC(hdcSrc);
  if (!src || wSrc == 0 || hSrc == 0) return FALSE;
  const Target source = TargetOf(*src);
  // Source and destination spans go through the same mirror flags, one for each axis.
  const int sx = NormalizeSpan(xSrc, wSrc, g.mirrorX);
  const int sy = NormalizeSpan(ySrc, hSrc, g.mirrorY);
  // The source corner uses the source DC's own origins. Mapping one corner is enough, because the
  // mapping only shifts and leaves sizes unchanged.
  const POINT s0 = LogicalToSurface(*src, sx, sy);
  g.srcX = s0.x;
  g.srcRow = s0.y;
  g.srcW = wSrc;
  g.srcH = hSrc;

  Conversion conv;
  if (IsMono(source) && !IsMono(target)) {
    conv.kind = Conversion::MonoToColor;
    // Text and background colours come from the destination DC here, while the key colour below
    // comes from the source DC.
    conv.fg = PixelOf(*dst, dst->state.textColor);
    conv.bg = PixelOf(*dst, dst->state.bkColor);
  } else if (!IsMono(source) && IsMono(target)) {
    conv.kind = Conversion::ColorToMono;
    conv.key = RgbOf(*src, src->state.bkColor);
  }

  // A copy within one surface reads from a snapshot of the source rectangle, so the
  // rows it overwrites do not feed later ones.
  const Surface& ss = source.surface;
  std::vector<uint32_t> snapshot;
  // The part of the source rectangle that lies on its surface. With srcX -5, srcW 20 and a surface
  // 100 wide, it runs from 0 to 15. When nothing is left, the call succeeds and the destination
  // stays as it was.
  RECT box{std::max(g.srcX, 0), std::max(g.srcRow, 0), std::min(g.srcX + g.srcW, ss.width),
           std::min(g.srcRow + g.srcH, ss.height)};
  if (box.right <= box.left || box.bottom <= box.top) return TRUE;
  // Equal pixel pointers mean the same surface, even if the two rectangles do not touch. Two
  // screen DCs count too, since they share one buffer.
  const bool overlap = ss.pixels == target.surface.pixels;
  if (overlap) {
    const int w = box.right - box.left;
    // The snapshot is packed to the box's width, so its row step differs from the surface's.
    snapshot.resize(size_t(w) * (box.bottom - box.top));
    for (int y = box.top; y < box.bottom; ++y) {
      std::memcpy(snapshot.data() + size_t(y - box.top) * w, RowOf(ss, y) + box.left, size_t(w) * 4);
    }
  }
  // Only source pixels inside the surface are read (the stretch code skips the
  // destination pixels of the others).
  StretchSource s;
  s.width = ss.width;
  s.firstRow = box.top;
  s.rowCount = box.bottom - box.top;
  s.bottomUp = false;
  const int snapWidth = box.right - box.left;
  // Rows and columns arrive in surface coordinates, so the snapshot needs the box's corner
  // subtracted. With the box at (10, 5) and 20 wide, row 7 and column 12 give index 2 * 20 + 2 =
  // 42. The locals are captured by reference, so the callback is valid only until Transfer
  // returns.
  s.decode = [&](int r, int x0, int n, uint32_t* out) {
    const uint32_t* in = overlap ? snapshot.data() + size_t(r - box.top) * snapWidth + (x0 - box.left)
                                 : RowOf(ss, r) + x0;
    conv.Apply(in, n, out);
  };
  StretchToTarget(target, g, s, code, pat);
  return TRUE;
}

}  // namespace

// A negative size is a rectangle given from its other corner.
BOOL WINAPI PatBlt(HDC hdc, int nXLeft, int nYLeft, int nWidth, int nHeight, DWORD fdwRop) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  const uint8_t code = RopCode(fdwRop);
  // There is no source DC to read from, so a code that needs one is refused.
  if (RopUsesSource(code)) return FALSE;
  std::vector<uint32_t> storage;
  std::optional<Pattern> pattern;
  const uint32_t black = 0;
  const Pattern none{&black, 1, 1, 0, 0};
  if (RopUsesPattern(code)) {
    pattern = BrushPattern(*dc, dc->state.brush, storage);
    if (!pattern) return TRUE;  // a null brush paints nothing
  }
  // The corners may come in reverse order; the mapping sorts them. A left of 50 with a width of
  // -10 covers 40 to 50.
  const RECT r = LogicalRectToSurface(*dc, nXLeft, nYLeft, nXLeft + nWidth, nYLeft + nHeight);
  PatRect(TargetOf(*dc), r, code, pattern ? &*pattern : &none);
  return TRUE;
}

BOOL WINAPI BitBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc,
                   int nXSrc, int nYSrc, DWORD dwRop) {
  return Transfer(hdcDest, nXDest, nYDest, nWidth, nHeight, hdcSrc, nXSrc, nYSrc, nWidth, nHeight,
                  dwRop);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int nXOriginDest, int nYOriginDest, int nWidthDest,
                       int nHeightDest, HDC hdcSrc, int nXOriginSrc, int nYOriginSrc,
                       int nWidthSrc, int nHeightSrc, DWORD dwRop) {
  return Transfer(hdcDest, nXOriginDest, nYOriginDest, nWidthDest, nHeightDest, hdcSrc,
                  nXOriginSrc, nYOriginSrc, nWidthSrc, nHeightSrc, dwRop);
}

// ---- Bitmaps ------------------------------------------------------------------------------
namespace {

// Bytes in one row as GetBitmapBits and SetBitmapBits exchange it. Monochrome rows are padded to
// 16 bits, so a width of 17 takes 4 bytes; colour rows use 4 bytes a pixel, even for a bitmap
// created from 24-bit data.
size_t DeviceStride(const BitmapObject& b) {
  return b.mono ? size_t(b.width + 15) / 16 * 2 : size_t(b.width) * 4;
}

// Decodes one row into the bitmap's 32-bit pixels. The caller must supply a full row of input.
void ReadDeviceRow(BitmapObject& b, int y, const uint8_t* in, int bitsPerPixel) {
  uint32_t* out = b.pixels.data() + size_t(y) * b.width;
  for (int x = 0; x < b.width; ++x) {
    if (b.mono) {
      // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
      out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1 ? kWhite : 0;
    } else {
      // The step is 3 or 4 bytes; in the 32-bit form the fourth byte is ignored and the stored top
      // byte is 0.
      const uint8_t* p = in + size_t(x) * (bitsPerPixel / 8);
      out[x] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
  }
}

}  // namespace

// Monochrome (1 plane of 1 bit) and colour bitmaps of 24 or 32 bits; the initial bits are
// rows top-down padded to 16 bits, 1 = white for monochrome, blue-green-red otherwise.
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT cbPlanes, UINT cbBits,
                            const void FAR* lpvBits) {
  const UINT bits = cbPlanes * cbBits;
  if (bits != 1 && bits != 24 && bits != 32) return nullptr;
  // A zero side gives a 1 x 1 monochrome bitmap, and the initial bits are not read.
  if (nWidth == 0 || nHeight == 0) return NewBitmap(1, 1, true);
  HBITMAP h = NewBitmap(nWidth, nHeight, bits == 1);
  BitmapObject* b = FindBitmap(h);
  if (b && lpvBits) {
    // Row size rounded up to 16 bits: 3 pixels of 24 bits are 72 bits, which take 10 bytes.
    const size_t stride = (size_t(nWidth) * bits + 15) / 16 * 2;
    for (int y = 0; y < nHeight; ++y) {
      ReadDeviceRow(*b, y, static_cast<const uint8_t*>(lpvBits) + size_t(y) * stride, int(bits));
    }
  }
  return h;
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return nullptr;
  if (nWidth == 0 || nHeight == 0) return NewBitmap(1, 1, true);
  // A screen DC gives a colour bitmap; a memory DC gives the kind of the bitmap now selected into
  // it.
  bool mono = false;
  if (dc->memory) {
    const BitmapObject* b = FindBitmap(dc->state.bitmap);
    mono = b && b->mono;
  }
  return NewBitmap(nWidth, nHeight, mono);
}

LONG WINAPI GetBitmapBits(HBITMAP hbmp, LONG cbBuffer, void FAR* lpvBits) {
  BitmapObject* b = FindBitmap(hbmp);
  if (!b || !lpvBits || cbBuffer <= 0) return 0;
  const size_t stride = DeviceStride(*b);
  std::vector<uint8_t> row(stride);
  LONG written = 0;
  auto* out = static_cast<uint8_t*>(lpvBits);
  for (int y = 0; y < b->height && written < cbBuffer; ++y) {
    // Monochrome pixels are ORed in, so bits of the previous row must be cleared first. This also
    // leaves the padding and the fourth colour byte at 0.
    std::fill(row.begin(), row.end(), uint8_t(0));
    const uint32_t* in = b->pixels.data() + size_t(y) * b->width;
    for (int x = 0; x < b->width; ++x) {
      if (b->mono) {
        if (in[x]) row[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
      } else {
        row[size_t(x) * 4] = uint8_t(in[x]);
        row[size_t(x) * 4 + 1] = uint8_t(in[x] >> 8);
        row[size_t(x) * 4 + 2] = uint8_t(in[x] >> 16);
      }
    }
    // The last row may be cut short: with 4-byte rows and a 10-byte buffer the copies are 4, 4 and
    // 2 bytes.
    const LONG n = LONG(std::min<size_t>(stride, size_t(cbBuffer - written)));
    std::memcpy(out + written, row.data(), size_t(n));
    written += n;
  }
  return written;
}

LONG WINAPI SetBitmapBits(HBITMAP hbmp, DWORD cBits, const void FAR* lpBits) {
  BitmapObject* b = FindBitmap(hbmp);
  if (!b || !lpBits) return 0;
  const size_t stride = DeviceStride(*b);
  // Unlike GetBitmapBits, this takes whole rows only. With 8-byte rows, 20 bytes set two rows and
  // the result is 16; the rows below keep their pixels.
  const int rows = int(std::min<size_t>(size_t(b->height), cBits / stride));
  for (int y = 0; y < rows; ++y) {
    ReadDeviceRow(*b, y, static_cast<const uint8_t*>(lpBits) + size_t(y) * stride, b->mono ? 1 : 32);
  }
  return LONG(size_t(rows) * stride);
}
