// Little-endian records of the Windows font and executable formats, appended field by
// field in file order; offsets known only later are patched in place.
#pragma once

#include <util/endian.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace content::fonts {

class LeBytes {
 public:
  void U8(unsigned v) { Grow(1)[0] = uint8_t(v); }
  void U16(unsigned v) { endian::WriteLE16(Grow(2), uint16_t(v)); }
  void U32(uint32_t v) { endian::WriteLE32(Grow(4), v); }
  void Bytes(const void* p, size_t n) {
    if (n) std::memcpy(Grow(n), p, n);
  }
  void Zeros(size_t n) {
    if (n) std::memset(Grow(n), 0, n);
  }
  // Characters and a terminating zero.
  void CString(std::string_view s) {
    Bytes(s.data(), s.size());
    U8(0);
  }
  // A length byte, then the characters (at most 255 of them).
  void CountedString(std::string_view s) {
    const size_t n = s.size() < 255 ? s.size() : 255;
    U8(unsigned(n));
    Bytes(s.data(), n);
  }
  // Zeros up to the next multiple of `alignment` (a power of two).
  void AlignTo(size_t alignment) { Zeros((alignment - bytes_.size() % alignment) % alignment); }

  void PatchU16(size_t at, unsigned v) { endian::WriteLE16(&bytes_[at], uint16_t(v)); }
  void PatchU32(size_t at, uint32_t v) { endian::WriteLE32(&bytes_[at], v); }

  size_t size() const { return bytes_.size(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  uint8_t* Grow(size_t n) {
    const size_t at = bytes_.size();
    bytes_.resize(at + n);
    return &bytes_[at];
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace content::fonts
