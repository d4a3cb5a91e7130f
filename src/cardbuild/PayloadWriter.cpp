/*
 * Turns numbers, rectangles, strings and block references into big-endian payload bytes, and notes
 * where each numbered block reference sits so the card writer can patch it later.
 */
#include "cardbuild/PayloadWriter.h"

#include <util/endian.h>

#include <algorithm>

namespace cardbuild {

// The vector must already reach past the number's last byte; nothing is grown or checked here.
void PutBE16(Bytes& b, size_t at, uint16_t v) { endian::WriteBE16(b.data() + at, v); }
void PutBE32(Bytes& b, size_t at, uint32_t v) { endian::WriteBE32(b.data() + at, v); }
void AppendBE16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
void AppendBE32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (24 - 8 * i)));
}

CARDRECT CardRectAt(int16_t x, int16_t y, int16_t width, int16_t height) {
  return {y, x, int16_t(y + height), int16_t(x + width)};
}

// Multiplying by 0x101 repeats the byte: 0x80 becomes 0x8080 and 255 becomes 65535, full
// intensity.
CARDCOLOR CardColor(uint8_t red, uint8_t green, uint8_t blue) {
  return {WORD(red * 0x101), WORD(green * 0x101), WORD(blue * 0x101)};
}

void CPayloadWriter::Rect(const CARDRECT& r) {
  U16(uint16_t(r.top));
  U16(uint16_t(r.left));
  U16(uint16_t(r.bottom));
  U16(uint16_t(r.right));
}

void CPayloadWriter::Point(const CARDPOINT& p) {
  U16(uint16_t(p.v));
  U16(uint16_t(p.h));
}

void CPayloadWriter::Color(const CARDCOLOR& c) {
  U16(c.red);
  U16(c.green);
  U16(c.blue);
}

void CPayloadWriter::Playback(const PLAYBACKRECORD& p) {
  U16(p.w0);
  U32(p.l2);
  U16(p.w6);
  U32(p.l8);
}

void CPayloadWriter::Block(const CardBlock& block) {
  // Noted before the eight bytes are appended, so the position is that of the size field.
  if (block.id >= 0) m_fixups.push_back({m_bytes.size(), block.id});
  U32(block.size);
  U32(block.offset);
}

void CPayloadWriter::Raw(std::span<const uint8_t> bytes) {
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void CPayloadWriter::String(std::string_view s) {
  if (s.size() > 255) m_bCut = true;
  const size_t n = std::min<size_t>(s.size(), 255);
  U8(uint8_t(n));
  m_bytes.insert(m_bytes.end(), s.begin(), s.begin() + n);
}

void CPayloadWriter::EvenString(std::string_view s) {
  String(s);
  // The length byte counts too: 4 characters take 5 bytes and get a pad, 3 take 4 and get none.
  if (std::min<size_t>(s.size(), 255) % 2 == 0) U8(0);
}

}  // namespace cardbuild
