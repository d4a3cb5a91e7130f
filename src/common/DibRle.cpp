// Run-length encoding and decoding of image blocks, and CDib::Compress.
#include "common/DibRle.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/Dib.h"
#include "common/DibLayout.h"

namespace dibrle {

namespace {

constexpr size_t kNoGroup = size_t(-1);
constexpr unsigned kMaxGroup = 254;  // longest literal group
constexpr unsigned kMaxRun = 256;    // a run reaching this writes (255, v)

// The encoder's output: pairs, runs, and the literal group being filled, which is
// opened with the bytes 0, 0 and gets its length byte counted up as bytes join it.
class RunWriter {
 public:
  explicit RunWriter(BYTE* out) : m_out(out) {}

  size_t Length() const { return m_pos; }

  void Pair(BYTE a, BYTE b) {
    m_out[m_pos++] = a;
    m_out[m_pos++] = b;
  }

  // A group of one or two bytes is cheaper, or no dearer, as runs.
  void CloseGroup() {
    if (m_group == kNoGroup) return;
    BYTE* g = m_out + m_group;
    const unsigned length = g[1];
    if (length == 1) {
      g[0] = 1;  // (0, 1, x) -> (1, x)
      g[1] = g[2];
      m_pos = m_group + 2;
    } else if (length == 2) {
      const BYTE x = g[2], y = g[3];
      if (x == y) {
        g[0] = 2;  // (0, 2, x, x) -> (2, x)
        g[1] = x;
        m_pos = m_group + 2;
      } else {
        g[0] = 1;  // (0, 2, x, y) -> (1, x) (1, y)
        g[1] = x;
        g[2] = 1;
        g[3] = y;
      }
    } else if (length & 1) {
      m_out[m_pos++] = 0;  // literal groups end on an even byte count
    }
    m_group = kNoGroup;
  }

  // The m bytes at p, which hold runs of one and two bytes only, each as EmitRun would
  // add them: into the open literal group while they fit, a pair never split between
  // two groups.
  void EmitLiterals(const BYTE* p, size_t m) {
    while (m > 0) {
      if (m_group == kNoGroup) {
        m_group = m_pos;
        Pair(0, 0);
      }
      const size_t avail = kMaxGroup - m_out[m_group + 1];
      size_t take = std::min(m, avail);
      // A pair that would straddle the group's end goes into the next group whole.
      if (take < m && take > 0 && p[take - 1] == p[take]) --take;
      std::memcpy(m_out + m_pos, p, take);
      m_pos += take;
      m_out[m_group + 1] = BYTE(m_out[m_group + 1] + take);
      p += take;
      m -= take;
      if (m > 0) CloseGroup();
    }
  }

  void EmitRun(unsigned r, BYTE v) {
    if (r >= 3) {
      CloseGroup();
      Pair(BYTE(r), v);
      return;
    }
    if (m_group != kNoGroup && m_out[m_group + 1] + r > kMaxGroup) CloseGroup();
    if (m_group == kNoGroup) {
      m_group = m_pos;
      Pair(0, 0);
    }
    m_out[m_group + 1] = BYTE(m_out[m_group + 1] + r);
    for (unsigned i = 0; i < r; ++i) m_out[m_pos++] = v;
  }

 private:
  BYTE* m_out;
  size_t m_pos = 0;
  size_t m_group = kNoGroup;  // where the open literal group starts
};

// The end of the run of v that starts at i: the first index from i on whose byte is
// not v, or n. Eight bytes are compared at a time.
size_t RunEnd(const BYTE* row, size_t i, size_t n, BYTE v) {
  const uint64_t pattern = 0x0101010101010101ull * v;
  while (i + 8 <= n) {
    uint64_t word;
    std::memcpy(&word, row + i, 8);
    const uint64_t diff = word ^ pattern;
    if (diff) return i + size_t(__builtin_ctzll(diff) >> 3);  // little-endian: first byte lowest
    i += 8;
  }
  while (i < n && row[i] == v) ++i;
  return i;
}

// The word-at-a-time scans find the first byte of a word in its lowest bits.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the scans read words little-endian");

// Bit 7 of each byte of the result is set where that byte of x is zero, exactly (no
// carry runs from one byte into the next).
inline uint64_t ZeroBytes(uint64_t x) {
  constexpr uint64_t k7F = 0x7F7F7F7F7F7F7F7Full;
  return ~(((x & k7F) + k7F) | x | k7F);
}

// The first index j from i on where three equal bytes start (j + 2 < n), or n when
// there is none. Eight places are looked at a time.
size_t NextTriple(const BYTE* row, size_t i, size_t n) {
  size_t j = i;
  while (j + 10 <= n) {
    uint64_t w0, w1, w2;
    std::memcpy(&w0, row + j, 8);
    std::memcpy(&w1, row + j + 1, 8);
    std::memcpy(&w2, row + j + 2, 8);
    const uint64_t found = ZeroBytes(w0 ^ w1) & ZeroBytes(w1 ^ w2);
    if (found) return j + size_t(__builtin_ctzll(found) >> 3);  // little-endian
    j += 8;
  }
  while (j + 2 < n && !(row[j] == row[j + 1] && row[j + 1] == row[j + 2])) ++j;
  return j + 2 < n ? j : n;
}

}  // namespace

size_t Encode(const BYTE* rows, size_t n, size_t srcStride, size_t height, BYTE* out) {
  RunWriter w(out);
  for (size_t y = 0; y < height; ++y) {
    const BYTE* row = rows + y * srcStride;
    size_t i = 0;
    while (i < n) {
      const BYTE v = row[i];
      if (!(i + 2 < n && row[i + 1] == v && row[i + 2] == v)) {
        // Up to the next run of three or more, only runs of one and two bytes.
        const size_t j = NextTriple(row, i + 1, n);
        w.EmitLiterals(row + i, j - i);
        i = j;
        continue;
      }
      const size_t end = RunEnd(row, i + 3, n, v);
      size_t r = end - i;
      // A run of 256 or more goes out as runs of 255 until less than 256 is left.
      while (r >= kMaxRun) {
        w.EmitRun(kMaxRun - 1, v);
        r -= kMaxRun - 1;
      }
      w.EmitRun(unsigned(r), v);
      i = end;
    }
    w.CloseGroup();
    w.Pair(0, 0);  // end of row
  }
  w.Pair(0, 1);  // end of picture
  return w.Length();
}

void Decode(const BYTE* in, size_t inLen, BYTE* pixels, size_t stride, size_t height) {
  size_t i = 0;
  size_t row = 0;
  size_t col = 0;
  while (row < height && i < inLen) {
    BYTE* dst = pixels + row * stride;
    const BYTE n = in[i++];
    if (n != 0) {
      if (i >= inLen) break;
      const BYTE v = in[i++];
      // A run past the row's end loses its excess rather than spill into other rows.
      const size_t put = std::min<size_t>(n, stride - col);
      std::memset(dst + col, v, put);
      col += put;
      continue;
    }
    if (i >= inLen) break;
    const BYTE e = in[i++];
    if (e == 0) {
      ++row;
      col = 0;
    } else if (e == 1) {
      break;
    } else if (e >= 3) {
      const size_t avail = inLen - i;
      const size_t take = std::min<size_t>(e, avail);
      const size_t put = std::min(take, stride - col);
      std::memcpy(dst + col, in + i, put);
      col += put;
      i += take + (e & 1);
    }
    // e == 2 (a delta) is not supported: only the escape byte itself is skipped.
  }
}

}  // namespace dibrle

std::unique_ptr<CDib> CDib::Compress() const {
  if (!pHeader || (pHeader->biBitCount != 8 && pHeader->biBitCount != 1)) return nullptr;
  const WORD bits = pHeader->biBitCount;
  const LONG width = pHeader->biWidth;
  const LONG height = pHeader->biHeight;
  if (width < 0 || height < 0) return nullptr;
  const size_t n = bits == 8 ? size_t(width) : (size_t(width) + 7) / 8;
  const size_t stride8 = size_t(diblayout::RowStride(width, 8));
  // The block's table holds biClrUsed entries; a count of 0 stands for the whole table.
  const DWORD capacity = diblayout::TableCapacity(bits);
  const DWORD known = std::min(pHeader->biClrUsed, capacity);
  const DWORD colors = known ? known : capacity;

  // Room for the encoded pixels: the customary estimate, or the true worst case when
  // that is more (runs of three between pairs of single bytes take 4/3 of the input).
  const size_t estimate = std::max<size_t>(8192, stride8 * size_t(height) * 12 / 10);
  const size_t room = std::max(estimate, dibrle::WorstCase(n, size_t(height)));
  const size_t tableRoom = 40 + 256 * 4;
  auto out = std::make_unique<CDib>();
  out->hDib = GlobalAlloc(GHND, DWORD(room + tableRoom + 2));
  if (!out->hDib) return nullptr;
  out->pHeader = static_cast<BITMAPINFOHEADER*>(GlobalLock(out->hDib));
  if (!out->pHeader) {
    GlobalFree(out->hDib);
    out->hDib = nullptr;
    return nullptr;
  }
  std::memcpy(out->pHeader, pHeader, sizeof(BITMAPINFOHEADER));
  out->pHeader->biSize = sizeof(BITMAPINFOHEADER);
  out->pHeader->biClrUsed = colors;
  BYTE* table = reinterpret_cast<BYTE*>(out->pHeader) + sizeof(BITMAPINFOHEADER);
  if (known && pColors) std::memcpy(table, pColors, 4 * size_t(known));
  out->pColors = reinterpret_cast<RGBQUAD*>(table);
  out->pBits = table + 4 * size_t(colors);
  out->pHeader->biCompression = bits == 1 ? 3 : BI_RLE8;
  out->rect = rect;
  const size_t length = dibrle::Encode(pBits, n, Stride(), size_t(height), out->pBits);
  out->pHeader->biSizeImage = DWORD(length);
  return out;
}
