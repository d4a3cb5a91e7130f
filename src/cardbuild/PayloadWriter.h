// Writing the bytes of new card records: big-endian fields appended one after the
// other, and references to data blocks whose place in the file is settled only when
// the whole card is laid out.
#pragma once

#include "card/CardTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace cardbuild {

using Bytes = std::vector<uint8_t>;

// Stores or appends a big-endian number.
void PutBE16(Bytes& b, size_t at, uint16_t v);
void PutBE32(Bytes& b, size_t at, uint32_t v);
void AppendBE16(Bytes& b, uint16_t v);
void AppendBE32(Bytes& b, uint32_t v);

// A data block of a card being built, or no block at all. A block added to a
// CCardWriter is known by its number there; the writer stores its size and absolute
// offset into every reference to it when it lays the card out, so that one block can
// be referred to by any number of records (a shared picture). A fixed reference holds
// a size and offset as they are to be stored, for cards that point wherever a test
// wants them to.
struct CardBlock {
  int32_t id = -1;       // the block's number in its writer; -1 for a fixed reference
  uint32_t size = 0;     // fixed reference: the size stored
  uint32_t offset = 0;   // fixed reference: the absolute offset stored

  static CardBlock Fixed(uint32_t size, uint32_t offset) { return {-1, size, offset}; }
  bool IsNone() const { return id < 0 && size == 0 && offset == 0; }
};

// A card rectangle from a place and a size.
CARDRECT CardRectAt(int16_t x, int16_t y, int16_t width, int16_t height);
// A card colour from 8-bit channels (each repeated in both bytes of its 16 bits).
CARDCOLOR CardColor(uint8_t red, uint8_t green, uint8_t blue);

// Appends the fields of one record payload in file order.
class CPayloadWriter {
 public:
  // Where a block reference was written: the record patches size and offset there.
  struct Fixup {
    size_t at;   // offset of the reference's size field in Bytes()
    int32_t id;  // the block
  };

  void U8(uint8_t v) { m_bytes.push_back(v); }
  void U16(uint16_t v) { AppendBE16(m_bytes, v); }
  void U32(uint32_t v) { AppendBE32(m_bytes, v); }
  void Ticks(int32_t ticks) { U32(uint32_t(ticks)); }
  void Rect(const CARDRECT& r);            // top, left, bottom, right
  void Point(const CARDPOINT& p);          // vertical, horizontal
  void Color(const CARDCOLOR& c);          // red, green, blue
  void Playback(const PLAYBACKRECORD& p);  // 16, 32, 16, 32 bits
  void Block(const CardBlock& block);      // size, then offset
  void Raw(std::span<const uint8_t> bytes);
  // A length byte and the characters. A longer string than 255 characters is cut
  // there and the payload marked as cut (Cut()).
  void String(std::string_view s);
  // The same, with one pad byte after it when the length is even, so that the field
  // has an even length: the prompts, names and font names of the element payloads.
  void EvenString(std::string_view s);

  const Bytes& GetBytes() const { return m_bytes; }
  const std::vector<Fixup>& GetFixups() const { return m_fixups; }
  size_t Size() const { return m_bytes.size(); }
  bool Cut() const { return m_bCut; }

 private:
  Bytes m_bytes;
  std::vector<Fixup> m_fixups;
  bool m_bCut = false;
};

}  // namespace cardbuild
