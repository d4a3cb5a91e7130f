/*
 * Reads ranges from a file or memory buffer, checking them against the size first, and writes
 * large blocks in slices.
 */
#include "common/ByteSource.h"

#include <cstring>

namespace dibio {

namespace {
// _hread and _hwrite take a long count; big blocks go in slices that surely fit.
constexpr uint64_t kSlice = uint64_t(1) << 30;
}  // namespace

uint64_t FileSource::Size() {
  // Negative means not measured yet. The size is found by seeking to the end once, then cached, so
  // later growth of the file goes unnoticed.
  if (m_lSize < 0) {
    LONG here = _llseek(m_hFile, 0, 1);
    LONG end = _llseek(m_hFile, 0, 2);
    m_lSize = end < 0 ? 0 : end;
    if (here >= 0) _llseek(m_hFile, here, 0);
  }
  return uint64_t(m_lSize);
}

bool FileSource::ReadAt(uint64_t offset, void* dst, uint64_t n) {
  // Subtracting instead of adding offset and n keeps a huge n from wrapping around and passing the
  // check.
  if (offset > Size() || n > Size() - offset) return false;
  // _llseek takes a signed 32-bit offset, so larger ones are refused before the cast.
  if (offset > 0x7FFFFFFF || _llseek(m_hFile, LONG(offset), 0) != LONG(offset)) return false;
  auto* p = static_cast<BYTE*>(dst);
  while (n > 0) {
    uint64_t part = n < kSlice ? n : kSlice;
    long got = _hread(m_hFile, p, long(part));
    if (got != long(part)) return false;
    p += part;
    n -= part;
  }
  return true;
}

bool MemorySource::ReadAt(uint64_t offset, void* dst, uint64_t n) {
  if (offset > m_nSize || n > m_nSize - offset) return false;
  if (n) std::memcpy(dst, m_pData + offset, size_t(n));
  return true;
}

bool WriteAll(HFILE hFile, const void* src, uint64_t n) {
  const auto* p = static_cast<const BYTE*>(src);
  while (n > 0) {
    uint64_t part = n < kSlice ? n : kSlice;
    long put = _hwrite(hFile, p, long(part));
    if (put != long(part)) return false;
    p += part;
    n -= part;
  }
  return true;
}

}  // namespace dibio
