// Reading and writing fixed-width numbers in a given byte order at any address. Card
// files and QuickTime data are big-endian; RIFF files and memory are little-endian.
#pragma once

#include <cstdint>

namespace endian {

// Built byte by byte, so p needs no alignment and the host's byte order does not matter: bytes 12
// 34 (hex) give 0x1234.
inline uint16_t ReadBE16(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return uint16_t((b[0] << 8) | b[1]);
}
inline uint32_t ReadBE32(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  // Each byte is widened before shifting; as a plain int, a top byte of 0x80 or more would shift
  // into the sign bit.
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}
// The first byte is the low one: bytes 12 34 (hex) give 0x3412.
inline uint16_t ReadLE16(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return uint16_t(b[0] | (b[1] << 8));
}
inline uint32_t ReadLE32(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
inline void WriteBE16(void* p, uint16_t v) {
  auto* b = static_cast<uint8_t*>(p);
  // The casts keep the low 8 bits of each shifted value.
  b[0] = uint8_t(v >> 8);
  b[1] = uint8_t(v);
}
inline void WriteBE32(void* p, uint32_t v) {
  auto* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v >> 24);
  b[1] = uint8_t(v >> 16);
  b[2] = uint8_t(v >> 8);
  b[3] = uint8_t(v);
}
inline void WriteLE16(void* p, uint16_t v) {
  auto* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
}
inline void WriteLE32(void* p, uint32_t v) {
  auto* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
  b[2] = uint8_t(v >> 16);
  b[3] = uint8_t(v >> 24);
}

// v is promoted to int, so the outer cast must drop the bits shifted above 16.
inline uint16_t Swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
inline uint32_t Swap32(uint32_t v) {
  // Only the middle bytes need masks; the outer shifts push out everything else. 0x11223344
  // becomes 0x44332211.
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

}  // namespace endian
