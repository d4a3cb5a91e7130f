// CCardWriter: makes new card files in memory. A card is its 1084-byte header (version,
// size, name, the thumbnail's block reference), the atom records back to back, and the
// data blocks after them; block references in the records are absolute offsets, so the
// blocks are placed, and every reference to them filled in, only when the card is laid
// out (Card, Index).
//
//   CCardWriter w;
//   w.Name("Happy Birthday");
//   w.Thumbnail(thumb);                    // a 120 x 90 8-bit picture
//   CardBlock pic = w.AddImage(scene);     // RLE8 image block
//   PictureAtom p;  p.picture = pic;  ...  // fields of the payload
//   w.Add(0, p);                           // a record starting at tick 0
//   w.Add(0, EndOfCardAtom{});
//   Bytes file = w.Card();                 // a plain card file
//
// Records can also be given as payloads laid out by hand (Record, Atom) or raw bytes (Raw), and the header
// can be given values no reader accepts, for cards that test the readers.
#pragma once

#include "cardbuild/AtomPayloads.h"
#include "cardbuild/PayloadWriter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CDib;
class CScanMask;

namespace cardbuild {

class CCardWriter {
 public:
  // A block whose bytes depend on where it lands: a QuickTime movie stored in a card
  // refers to its own data by absolute file offsets. Given the block's offset, it
  // returns the block's bytes.
  using PlacedBlockFn = std::function<Bytes(uint32_t offset)>;

  // Version 1, 640 x 480, no name, no thumbnail, the rest of the header zero.
  CCardWriter();

  // ---- The header ----
  CCardWriter& Name(std::string_view name);  // at most 255 characters
  CCardWriter& Size(uint16_t height, uint16_t width);
  // The three values readers keep without interpreting them (offsets 2, 20, 24).
  CCardWriter& Values(uint16_t value2, uint32_t value20, uint32_t value24);
  // The background image the rack shows as the card's thumbnail.
  CCardWriter& Background(const CardBlock& block);
  CCardWriter& Thumbnail(const CDib& picture);
  // Bytes of the uninterpreted rest of the header, from offset 29 + name length on.
  CCardWriter& HeaderBytes(size_t offset, const Bytes& bytes);
  // For cards that test readers: other first two bytes, another stated index length.
  CCardWriter& Version(uint8_t b0, uint8_t b1);
  CCardWriter& IndexLength(uint32_t length);

  // ---- Data blocks, placed after the index in the order they were added ----
  CardBlock AddBytes(const Bytes& bytes);       // plain byte block (sound bytes)
  CardBlock AddText(std::string_view text);     // the characters, no terminator
  CardBlock AddImage(const CDib& picture);      // 8- or 1-bit picture, run-length encoded
  CardBlock AddMask(const CScanMask& mask);     // 1-bit block, opaque = 0
  CardBlock AddPlacedBlock(PlacedBlockFn make);

  // ---- Records, in card order ----
  template <class A>
  CCardWriter& Add(int32_t startTicks, const A& atom, std::optional<std::string> label = "") {
    CPayloadWriter w;
    WritePayload(w, atom);
    return Record(startTicks, A::kType, w, std::move(label));
  }
  // A record of any type with the payload given, its block references included (Atom:
  // plain bytes). A label of nullopt writes no label byte at all, as the last record
  // of an index may end right after its payload.
  CCardWriter& Record(int32_t startTicks, uint16_t type, const CPayloadWriter& payload,
                      std::optional<std::string> label = "");
  CCardWriter& Atom(int32_t startTicks, uint16_t type, const Bytes& payload,
                    std::optional<std::string> label = "");
  // Any bytes appended to the records.
  CCardWriter& Raw(const Bytes& bytes);

  // ---- Laying the card out ----
  // Header plus records so far.
  size_t TrueIndexLength() const { return 1084 + m_records.size(); }
  // The index with every block reference filled in; start is the card's offset in the
  // file that holds it (the prefix of a runnable card), which every block offset
  // includes.
  Bytes Index(uint32_t start = 0) const;
  // The card: index, then the data blocks.
  Bytes Card(uint32_t start = 0) const;

  // False once something could not be written as asked (a picture of another depth,
  // a name or index too long); Error says what.
  bool Ok() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }

 private:
  struct Block {
    Bytes bytes;          // the block, unless it is placed
    PlacedBlockFn place;  // made once its offset is known
  };
  struct Fixup {
    size_t at;   // offset of a reference's size field in the index
    int32_t id;  // the block it names
  };
  struct Placement {
    std::vector<uint32_t> offsets, sizes;
    Bytes data;
  };
  CardBlock AddBlock(Block block);
  Placement Place(uint32_t dataStart) const;
  Bytes IndexWith(const Placement& p) const;
  void Fail(const std::string& what);

  Bytes m_header;
  Bytes m_records;
  std::vector<Fixup> m_fixups;
  std::vector<Block> m_blocks;
  CardBlock m_background;
  std::optional<uint32_t> m_indexLength;
  std::string m_error;
};

// One record as bytes, for records laid out by hand: start time, type, payload
// length, payload, then (unless label is nullopt) the label and a pad byte to an even
// length.
Bytes RecordBytes(int32_t startTicks, uint16_t type, const Bytes& payload,
                  std::optional<std::string> label = std::string());

// A runnable card or Macintosh data file: the prefix, the card (laid out with the
// prefix's length as its start) and the trailer holding the prefix's length, or the
// trailer value given.
Bytes Container(const Bytes& prefix, const Bytes& card, std::optional<uint32_t> trailer = std::nullopt);

}  // namespace cardbuild
