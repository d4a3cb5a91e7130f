// Reading BMP files into a CDib.
//
// Bitmap files come from the user and from common tools, so the reader follows the
// file header's pixel offset and the info header's own size (V4 and V5 headers put
// the colour table 108 or 124 bytes after the info header's start) and turns top-down
// files (negative height) into the bottom-up rows every DIB here has. Files that are
// compressed, of another depth, truncated or otherwise not plain BMPs are refused.
#include <util/endian.h>

#include <algorithm>
#include <cstring>

#include "common/ByteSource.h"
#include "common/Dib.h"
#include "common/DibLayout.h"

namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint64_t kInfoHeaderSize = 40;

// The fields this reader uses, from the file header and the first 40 bytes of the
// info header, all little-endian.
struct BmpHeaders {
  WORD bfType;          // "BM"
  DWORD bfOffBits;      // pixels' offset from the start of the file; 0: after the table
  DWORD biSize;         // info header size: 40, 108 (V4), 124 (V5)
  LONG biWidth;
  LONG biHeight;        // negative: rows stored top-down
  WORD biBitCount;
  DWORD biCompression;  // must be BI_RGB
  DWORD biClrUsed;      // colours in the table; 0: 2^bits
};

bool ReadHeaders(dibio::ByteSource& src, BmpHeaders* h) {
  BYTE b[kFileHeaderSize + kInfoHeaderSize];
  if (!src.ReadAt(0, b, sizeof b)) return false;
  const BYTE* bi = b + kFileHeaderSize;
  h->bfType = endian::ReadLE16(b + 0);
  h->bfOffBits = endian::ReadLE32(b + 10);
  h->biSize = endian::ReadLE32(bi + 0);
  h->biWidth = LONG(endian::ReadLE32(bi + 4));
  h->biHeight = LONG(endian::ReadLE32(bi + 8));
  h->biBitCount = endian::ReadLE16(bi + 14);
  h->biCompression = endian::ReadLE32(bi + 16);
  h->biClrUsed = endian::ReadLE32(bi + 32);
  return true;
}

}  // namespace

BOOL CDib::LoadBitmapFile(LPCSTR path) {
  HFILE hFile = _lopen(path, READ);
  if (hFile == HFILE_ERROR) return FALSE;
  dibio::FileSource source(hFile);
  BOOL ok = LoadBitmap(source);
  _lclose(hFile);
  return ok;
}

BOOL CDib::LoadBitmapMemory(const BYTE* data, size_t size) {
  dibio::MemorySource source(data, size);
  return LoadBitmap(source);
}

BOOL CDib::LoadBitmap(dibio::ByteSource& src) {
  Free();
  BmpHeaders h;
  if (!ReadHeaders(src, &h)) return FALSE;
  if (h.bfType != 0x4D42) return FALSE;  // "BM"
  if (h.biSize < kInfoHeaderSize || h.biCompression != BI_RGB) return FALSE;
  if (!diblayout::IsSupportedBitCount(h.biBitCount)) return FALSE;
  const bool topDown = h.biHeight < 0;
  const int64_t height = topDown ? -int64_t(h.biHeight) : int64_t(h.biHeight);
  if (h.biWidth <= 0 || h.biWidth > diblayout::kMaxDimension || height == 0 ||
      height > diblayout::kMaxDimension) {
    return FALSE;
  }

  // Colour table: at most as many entries as the depth can index (never above 256).
  const DWORD capacity = diblayout::TableCapacity(h.biBitCount);
  if (capacity && h.biClrUsed > capacity) return FALSE;
  const DWORD colors = capacity ? (h.biClrUsed ? h.biClrUsed : capacity) : 0;
  const uint64_t tableOffset = kFileHeaderSize + uint64_t(h.biSize);
  // A 24-bit file may carry a table of hints; the pixels follow it.
  const uint64_t tableBytes = 4 * uint64_t(capacity ? colors : h.biClrUsed);
  const uint64_t bitsOffset = h.bfOffBits ? h.bfOffBits : tableOffset + tableBytes;
  const uint64_t pixelBytes = diblayout::RowStride(h.biWidth, h.biBitCount) * uint64_t(height);
  if (bitsOffset + pixelBytes > src.Size()) return FALSE;

  const RECT rc = {0, 0, int(h.biWidth), int(height)};
  if (!Create(rc, h.biBitCount, nullptr)) return FALSE;
  if (capacity && h.biClrUsed) pHeader->biClrUsed = h.biClrUsed;
  if (pColors && !src.ReadAt(tableOffset, pColors, 4 * uint64_t(colors))) {
    Free();
    return FALSE;
  }
  if (!src.ReadAt(bitsOffset, pBits, pixelBytes)) {
    Free();
    return FALSE;
  }
  if (topDown) {
    const DWORD stride = Stride();
    for (int64_t lo = 0, hi = height - 1; lo < hi; ++lo, --hi) {
      std::swap_ranges(Row(LONG(lo)), Row(LONG(lo)) + stride, Row(LONG(hi)));
    }
  }
  return TRUE;
}
