/*
 * Builds a card file in memory and hands it back as bytes. Blocks and records are collected first,
 * and a block reference in a record is kept as a fixup, since the block's offset depends on how
 * long the records get. Index and Card then place the blocks behind the records and patch sizes
 * and offsets into a copy of the header and records. Errors don't interrupt a chain of calls: the
 * first is remembered, so check Ok before using the result.
 */
#include "cardbuild/CardWriter.h"

#include "common/Dib.h"
#include "common/ScanMask.h"

#include <util/endian.h>

#include <algorithm>

namespace cardbuild {

// The header gets its full size up front because PutBE16 overwrites bytes in place and never grows
// the vector.
CCardWriter::CCardWriter() : m_header(CARD_HEADER_SIZE, 0) {
  PutBE16(m_header, CARDHDR_VERSION, CARD_VERSION);
  PutBE16(m_header, CARDHDR_HEIGHT, 480);
  PutBE16(m_header, CARDHDR_WIDTH, 640);
}

// Later failures are often consequences of the first, so only the first message is kept.
void CCardWriter::Fail(const std::string& what) {
  if (m_error.empty()) m_error = what;
}

// Call this before HeaderBytes: a longer name set afterwards would overwrite bytes placed right
// behind the shorter one.
CCardWriter& CCardWriter::Name(std::string_view name) {
  if (name.size() > 255) Fail("a card name has at most 255 characters");
  const size_t n = std::min<size_t>(name.size(), 255);
  m_header[CARDHDR_NAME_LENGTH] = uint8_t(n);
  std::copy_n(name.begin(), n, m_header.begin() + CARDHDR_NAME);
  return *this;
}

CCardWriter& CCardWriter::Size(uint16_t height, uint16_t width) {
  PutBE16(m_header, CARDHDR_HEIGHT, height);
  PutBE16(m_header, CARDHDR_WIDTH, width);
  return *this;
}

CCardWriter& CCardWriter::Values(uint16_t value2, uint32_t value20, uint32_t value24) {
  PutBE16(m_header, CARDHDR_VALUE2, value2);
  PutBE32(m_header, CARDHDR_VALUE20, value20);
  PutBE32(m_header, CARDHDR_VALUE24, value24);
  return *this;
}

CCardWriter& CCardWriter::Background(const CardBlock& block) {
  m_background = block;
  return *this;
}

// If AddImage fails it returns an empty reference, so the header then stores size 0 and offset 0.
CCardWriter& CCardWriter::Thumbnail(const CDib& picture) { return Background(AddImage(picture)); }

CCardWriter& CCardWriter::HeaderBytes(size_t offset, const Bytes& bytes) {
  // The free area starts right after the current name: with a 5-character name the lowest offset
  // accepted is 29 + 5 = 34.
  if (offset < size_t(CARDHDR_NAME) + m_header[CARDHDR_NAME_LENGTH] ||
      offset + bytes.size() > CARD_HEADER_SIZE) {
    Fail("header bytes outside the rest of the header");
    return *this;
  }
  std::copy(bytes.begin(), bytes.end(), m_header.begin() + offset);
  return *this;
}

CCardWriter& CCardWriter::Version(uint8_t b0, uint8_t b1) {
  m_header[0] = b0;
  m_header[1] = b1;
  return *this;
}

// Changes only the number stored in the header; blocks are still placed by TrueIndexLength.
CCardWriter& CCardWriter::IndexLength(uint32_t length) {
  m_indexLength = length;
  return *this;
}

CardBlock CCardWriter::AddBlock(Block block) {
  m_blocks.push_back(std::move(block));
  // The id is the block's position in m_blocks, so blocks must not be removed or reordered once a
  // reference has been handed out.
  return CardBlock{int32_t(m_blocks.size() - 1), 0, 0};
}

CardBlock CCardWriter::AddBytes(const Bytes& bytes) { return AddBlock({bytes, nullptr}); }

CardBlock CCardWriter::AddText(std::string_view text) {
  return AddBlock({Bytes(text.begin(), text.end()), nullptr});
}

CardBlock CCardWriter::AddImage(const CDib& picture) {
  if (picture.BitCount() != 8 && picture.BitCount() != 1) {
    Fail("only 8-bit and 1-bit pictures go into a card");
    return {};
  }
  std::unique_ptr<CDib> encoded = picture.Compress();
  if (!encoded) {
    Fail("a picture could not be encoded");
    return {};
  }
  // The block is the encoded DIB's header (big-endian), colour table and pixel codes.
  const size_t size = sizeof(BITMAPINFOHEADER) + 4 * size_t(encoded->pHeader->biClrUsed) +
                      encoded->pHeader->biSizeImage;
  // The copied length relies on the encoder's own counts: 256 colours and 1000 bytes of codes give
  // 40 + 1024 + 1000 = 2064 bytes.
  const auto* p = reinterpret_cast<const uint8_t*>(encoded->pHeader);
  Bytes block(p, p + size);
  // Fields are read from the encoded DIB, not from the copy, so they stay in native order while
  // the copy's header is rewritten. The colour table and codes are bytes and need no swapping.
  const BITMAPINFOHEADER& h = *encoded->pHeader;
  endian::WriteBE32(&block[0], h.biSize);
  endian::WriteBE32(&block[4], DWORD(h.biWidth));
  endian::WriteBE32(&block[8], DWORD(h.biHeight));
  endian::WriteBE16(&block[12], h.biPlanes);
  endian::WriteBE16(&block[14], h.biBitCount);
  endian::WriteBE32(&block[16], h.biCompression);
  endian::WriteBE32(&block[20], h.biSizeImage);
  endian::WriteBE32(&block[24], DWORD(h.biXPelsPerMeter));
  endian::WriteBE32(&block[28], DWORD(h.biYPelsPerMeter));
  endian::WriteBE32(&block[32], h.biClrUsed);
  endian::WriteBE32(&block[36], h.biClrImportant);
  return AddBlock({std::move(block), nullptr});
}

CardBlock CCardWriter::AddMask(const CScanMask& mask) {
  std::unique_ptr<CDib> dib = mask.ToMonochromeDib();
  if (!dib) {
    Fail("a mask could not be drawn");
    return {};
  }
  return AddImage(*dib);
}

// The function runs again on each layout, so Index and Card agree only if it returns the same
// bytes for the same offset.
CardBlock CCardWriter::AddPlacedBlock(PlacedBlockFn make) { return AddBlock({{}, std::move(make)}); }

CCardWriter& CCardWriter::Record(int32_t startTicks, uint16_t type, const CPayloadWriter& payload,
                                 std::optional<std::string> label) {
  // A failed check does not stop the record from being appended; it only makes Ok return false.
  if (payload.Size() > 0xFFFF) Fail("a record payload has at most 65535 bytes");
  if (payload.Cut()) Fail("a prompt, name or font name has at most 255 characters");
  if (label && label->size() > 255) Fail("a record label has at most 255 characters");
  // Taken before Raw grows m_records, so it is this record's own start.
  const size_t at = m_records.size();
  Raw(RecordBytes(startTicks, type, payload.GetBytes(), std::move(label)));
  // Payload offsets become index offsets: a reference at payload offset 10 of the first record
  // lands at 1084 + 0 + 8 + 10 = 1102.
  for (const CPayloadWriter::Fixup& f : payload.GetFixups())
    m_fixups.push_back({CARD_HEADER_SIZE + at + ATOMHDR_SIZE + f.at, f.id});
  if (TrueIndexLength() > CARD_MAX_INDEX_LENGTH) Fail("the card index is longer than 65535 bytes");
  return *this;
}

// Plain bytes carry no fixups, so a block reference inside them must already hold its final size
// and offset.
CCardWriter& CCardWriter::Atom(int32_t startTicks, uint16_t type, const Bytes& payload,
                               std::optional<std::string> label) {
  CPayloadWriter w;
  w.Raw(payload);
  return Record(startTicks, type, w, std::move(label));
}

CCardWriter& CCardWriter::Raw(const Bytes& bytes) {
  m_records.insert(m_records.end(), bytes.begin(), bytes.end());
  return *this;
}

// Blocks lie back to back without padding: from dataStart 2000, blocks of 100 and 50 bytes get
// offsets 2000 and 2100.
CCardWriter::Placement CCardWriter::Place(uint32_t dataStart) const {
  Placement p;
  for (const Block& b : m_blocks) {
    const uint32_t offset = dataStart + uint32_t(p.data.size());
    const Bytes placed = b.place ? b.place(offset) : Bytes();
    const Bytes& bytes = b.place ? placed : b.bytes;
    p.offsets.push_back(offset);
    p.sizes.push_back(uint32_t(bytes.size()));
    p.data.insert(p.data.end(), bytes.begin(), bytes.end());
  }
  return p;
}

// Works on a copy, so the writer can be laid out repeatedly and extended in between.
Bytes CCardWriter::IndexWith(const Placement& p) const {
  Bytes index = m_header;
  index.insert(index.end(), m_records.begin(), m_records.end());
  PutBE32(index, CARDHDR_INDEX_LENGTH, m_indexLength ? *m_indexLength : uint32_t(TrueIndexLength()));
  auto store = [&](size_t at, const CardBlock& block) {
    // A fixed reference has a negative id and keeps its own size and offset; an id without a block
    // falls back the same way, which for a fixup means zeros.
    const bool placed = block.id >= 0 && size_t(block.id) < p.sizes.size();
    PutBE32(index, at, placed ? p.sizes[size_t(block.id)] : block.size);
    PutBE32(index, at + 4, placed ? p.offsets[size_t(block.id)] : block.offset);
  };
  store(CARDHDR_BACKGROUND, m_background);
  for (const Fixup& f : m_fixups) store(f.at, CardBlock{f.id, 0, 0});
  return index;
}

Bytes CCardWriter::Index(uint32_t start) const {
  return IndexWith(Place(start + uint32_t(TrueIndexLength())));
}

Bytes CCardWriter::Card(uint32_t start) const {
  // The blocks follow the index directly: no element reserves bytes after it.
  const Placement p = Place(start + uint32_t(TrueIndexLength()));
  // The same placement serves index and data, so the stored offsets match the bytes appended next.
  Bytes card = IndexWith(p);
  card.insert(card.end(), p.data.begin(), p.data.end());
  return card;
}

Bytes RecordBytes(int32_t startTicks, uint16_t type, const Bytes& payload,
                  std::optional<std::string> label) {
  Bytes r;
  AppendBE32(r, uint32_t(startTicks));    // 0 start time
  AppendBE16(r, type);                    // 4 type
  AppendBE16(r, uint16_t(payload.size()));  // 6 payload length
  r.insert(r.end(), payload.begin(), payload.end());
  if (label) {
    const size_t n = std::min<size_t>(label->size(), 255);
    r.push_back(uint8_t(n));  // 8 + L label length
    r.insert(r.end(), label->begin(), label->begin() + n);
    // Counted over the whole record: a 4-byte payload with an empty label makes 8 + 4 + 1 = 13
    // bytes and gets a pad, a 5-byte one makes 14 and gets none. Without a label no pad is
    // written.
    if (r.size() % 2) r.push_back(0);  // pad to an even step
  }
  return r;
}

Bytes Container(const Bytes& prefix, const Bytes& card, std::optional<uint32_t> trailer) {
  Bytes b = prefix;
  b.insert(b.end(), card.begin(), card.end());
  AppendBE32(b, trailer ? *trailer : uint32_t(prefix.size()));
  return b;
}

}  // namespace cardbuild
