// Building header records for the movie writers: fields appended in file order in the
// byte order of the format, container sizes patched when the container is done.
#pragma once

#include <util/endian.h>
#include <win16/types.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace movie_writer {

class TByteBuilder {
 public:
  void BE16(DWORD v) { endian::WriteBE16(Grow(2), uint16_t(v)); }
  void BE32(DWORD v) { endian::WriteBE32(Grow(4), v); }
  void LE16(DWORD v) { endian::WriteLE16(Grow(2), uint16_t(v)); }
  void LE32(DWORD v) { endian::WriteLE32(Grow(4), v); }
  // Four characters as they stand (a type or identifier in file order).
  void Code(const char* fourcc) { std::memcpy(Grow(4), fourcc, 4); }
  void Bytes(const void* p, size_t n) {
    if (n) std::memcpy(Grow(n), p, n);
  }
  void Fill(BYTE b, size_t n) {
    if (n) std::memset(Grow(n), b, n);
  }
  void Zeros(size_t n) { Fill(0, n); }

  // QuickTime atom: big-endian size (patched by EndAtom) and type.
  size_t BeginAtom(const char* type) {
    size_t at = m_bytes.size();
    BE32(0);
    Code(type);
    return at;
  }
  void EndAtom(size_t at) { endian::WriteBE32(&m_bytes[at], DWORD(m_bytes.size() - at)); }

  // RIFF chunk: identifier and little-endian size of the data (patched by EndChunk),
  // with the list type for "RIFF" and "LIST".
  size_t BeginChunk(const char* id, const char* listType = nullptr) {
    size_t at = m_bytes.size();
    Code(id);
    LE32(0);
    if (listType) Code(listType);
    return at;
  }
  void EndChunk(size_t at) { endian::WriteLE32(&m_bytes[at + 4], DWORD(m_bytes.size() - at - 8)); }

  // Rewrites a 32-bit field already appended at offset at.
  void PatchBE32(size_t at, DWORD v) { endian::WriteBE32(&m_bytes[at], v); }
  void PatchLE32(size_t at, DWORD v) { endian::WriteLE32(&m_bytes[at], v); }

  size_t size() const { return m_bytes.size(); }
  const BYTE* data() const { return m_bytes.data(); }

 private:
  BYTE* Grow(size_t n) {
    size_t at = m_bytes.size();
    m_bytes.resize(at + n);
    return &m_bytes[at];
  }

  std::vector<BYTE> m_bytes;
};

// A code of up to four characters from a string, padded with spaces.
inline void CodeFromString(const char* s, char out[4]) {
  size_t i = 0;
  for (; i < 4 && s && s[i]; i++) out[i] = s[i];
  for (; i < 4; i++) out[i] = ' ';
}

// The 32-bit value of a four-character code as RIFF stores it (little-endian).
inline DWORD CodeValue(const char code[4]) { return endian::ReadLE32(code); }

}  // namespace movie_writer
