// StretchDib: nearest-neighbour scaling of 8-bit pictures with integer error terms.
#include <algorithm>
#include <cstring>

#include "common/Dib.h"

namespace {

// One row: a source pixel is repeated while the error term allows (enlarging), or
// source pixels are skipped (shrinking). Exactly dw pixels are written.
void StretchRow(const BYTE* s, int sw, BYTE* d, int dw) {
  int c = 0;
  if (sw <= dw) {
    int x = 0;
    for (int i = 0; i < sw; ++i) {
      const BYTE p = s[i];
      c += dw;
      d[x++] = p;
      c -= sw;
      while (c >= sw && x < dw) {
        d[x++] = p;
        c -= sw;
      }
    }
  } else {
    int i = 0;
    for (int x = 0; x < dw; ++x) {
      d[x] = s[i++];
      c += sw - dw;
      while (c >= dw) {
        ++i;
        c -= dw;
      }
    }
  }
}

}  // namespace

std::unique_ptr<CDib> StretchDib(const CDib* pSource, const RECT& rc) {
  if (!pSource || !pSource->pHeader || pSource->pHeader->biBitCount != 8) return nullptr;
  auto out = std::make_unique<CDib>();
  // The pixels keep the source's indices; the colour table stays zero.
  if (!out->Create(rc, pSource->pHeader->biBitCount, nullptr)) return nullptr;
  const int sw = pSource->pHeader->biWidth;
  const int sh = pSource->pHeader->biHeight;
  const int dw = out->pHeader->biWidth;
  const int dh = out->pHeader->biHeight;
  const DWORD dstride = out->Stride();
  const int mh = std::min(sh, dh);
  int e = 0;
  int sy = 0;
  int dy = 0;
  for (int k = 0; k < mh && sy < sh && dy < dh; ++k) {
    StretchRow(pSource->Row(sy), sw, out->Row(dy), dw);
    if (sh <= dh) {
      e += dh - sh;
      while (e >= sh) {
        // The row just written is doubled by copying it, not by scaling it again.
        if (dy + 1 < dh) std::memcpy(out->Row(dy + 1), out->Row(dy), dstride);
        ++dy;
        e -= sh;
      }
    } else {
      e += sh - dh;
      while (e >= dh) {
        ++sy;
        e -= dh;
      }
    }
    ++sy;
    ++dy;
  }
  return out;
}
