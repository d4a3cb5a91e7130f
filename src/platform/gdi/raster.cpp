/*
 * Applies raster operations to rows of 32-bit pixels. PatSpan and PatRect cut the requested area
 * down to the target's clip and pass each remaining piece to RopRow without a source. RopRow runs
 * a short loop for the common codes and sends the rest through Rop3 pixel by pixel. PatternCursor
 * supplies the brush pixels, starting from surface coordinates, so separately drawn pieces of one
 * shape show one continuous tile.
 */
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {

uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  // The sum of the minterms whose bit is set in the code.
  uint32_t r = 0;
  // Code 0x88 has bits 3 and 7 set: (~P & S & D) | (P & S & D), which is S & D.
  for (int i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  // The complements also set the top byte; the mask restores the 0x00RRGGBB form.
  return r & kWhite;
}

namespace {

// Walks a pattern along one row.
class PatternCursor {
 public:
  PatternCursor(const Pattern* p, int x0, int y) : p_(p) {
    if (!p_) return;
    int ty = (y - p_->originY) % p_->height;
    // The remainder takes the sign of the dividend: -3 % 8 is -3, which becomes tile row 5.
    if (ty < 0) ty += p_->height;
    row_ = p_->pixels + size_t(ty) * p_->width;
    tx_ = (x0 - p_->originX) % p_->width;
    if (tx_ < 0) tx_ += p_->width;
  }
  uint32_t Next() {
    if (!p_) return 0;
    const uint32_t v = row_[tx_];
    if (++tx_ == p_->width) tx_ = 0;
    return v;
  }
  bool Solid() const { return !p_ || (p_->width == 1 && p_->height == 1); }

 private:
  const Pattern* p_;
  const uint32_t* row_ = nullptr;
  int tx_ = 0;
};

}  // namespace

void RopRow(uint8_t code, uint32_t* dst, const uint32_t* src, const Pattern* pattern, int x0,
            int y, int n) {
  if (n <= 0) return;
  PatternCursor pc(pattern, x0, y);
  switch (code) {
    case 0xAA:  // D
      return;
    case 0xCC:  // SRCCOPY
      std::memcpy(dst, src, size_t(n) * 4);
      return;
    case 0x00:  // BLACKNESS
      std::fill(dst, dst + n, 0u);
      return;
    case 0xFF:  // WHITENESS
      std::fill(dst, dst + n, kWhite);
      return;
    case 0x55:  // DSTINVERT
      for (int i = 0; i < n; ++i) dst[i] = ~dst[i] & kWhite;
      return;
    case 0x33:  // NOTSRCCOPY
      for (int i = 0; i < n; ++i) dst[i] = ~src[i] & kWhite;
      return;
    case 0x88:  // SRCAND
      for (int i = 0; i < n; ++i) dst[i] &= src[i];
      return;
    case 0xEE:  // SRCPAINT
      for (int i = 0; i < n; ++i) dst[i] |= src[i];
      return;
    case 0x66:  // SRCINVERT
      for (int i = 0; i < n; ++i) dst[i] ^= src[i];
      return;
    case 0xF0:  // PATCOPY
      if (pc.Solid()) {
        // One call to Next is enough, since a 1x1 tile or a null pattern gives the same value for
        // the whole run.
        std::fill(dst, dst + n, pc.Next());
      } else {
        for (int i = 0; i < n; ++i) dst[i] = pc.Next();
      }
      return;
    case 0x5A:  // PATINVERT
      for (int i = 0; i < n; ++i) dst[i] ^= pc.Next();
      return;
    default:
      for (int i = 0; i < n; ++i) {
        const uint32_t p = pc.Next();
        dst[i] = Rop3(code, p, src ? src[i] : 0, dst[i]);
      }
      return;
  }
}

void PatSpan(const Target& t, int y, int x0, int x1, uint8_t code, const Pattern* pattern) {
  if (!t.clip || x1 <= x0) return;
  for (const RECT& c : t.clip->Rects()) {
    // Clip rectangles are sorted by top, so none after this one can reach the row.
    if (c.top > y) break;
    if (y >= c.bottom) continue;
    const int a = std::max(x0, c.left);
    const int b = std::min(x1, c.right);
    // The clipped start a is passed as x0 too, which keeps the tile in phase when the clip cuts
    // off the left end.
    if (a < b) RopRow(code, RowOf(t.surface, y) + a, nullptr, pattern, a, y, b - a);
  }
}

void PatRect(const Target& t, const RECT& r, uint8_t code, const Pattern* pattern) {
  if (!t.clip) return;
  for (const RECT& c : t.clip->Clip(r)) {
    for (int y = c.top; y < c.bottom; ++y) {
      RopRow(code, RowOf(t.surface, y) + c.left, nullptr, pattern, c.left, y, c.right - c.left);
    }
  }
}

}  // namespace platform::gdi
