/*
 * Looks up an element's type in a table of record offsets and reads each size and offset pair from
 * its raw big-endian record. Types with frames give a start, a count position and a frame size
 * instead, and their pairs are read once per frame. A type without a row gives an empty list.
 */
#include "card/ElementBlocks.h"

#include "card/CardTypes.h"

#include <util/endian.h>

namespace {

struct BlockAt {
  const char* role;
  UINT offset;  // record offset of the reference
};
struct TypeBlocks {
  WORD type;
  std::vector<BlockAt> fixed;
  UINT framesAt = 0;       // per-frame references from here (0: none)
  UINT frameCountAt = 0;   // the 16-bit frame count
  UINT frameSize = 0;
  std::vector<BlockAt> perFrame;  // offsets within a frame record
};

const std::vector<TypeBlocks>& Table() {
  static const std::vector<TypeBlocks> table = {
      {ATOM_PICTURE_SEQUENCE, {}, 24, 22, 20, {{"image", 4}, {"mask", 12}}},
      {ATOM_BUTTON_GOTO_TIME, {{"image", 24}, {"mask", 32}, {"image2", 40}, {"mask2", 48}}},
      {ATOM_PLAY_SOUND, {{"sound", 10}}},
      {ATOM_SCROLLING_PICTURE, {{"image", 30}, {"mask", 38}}},
      {ATOM_ANIMATION, {}, 24, 22, 28, {{"image", 4}, {"mask", 12}, {"area_mask", 20}}},
      {ATOM_PICTURE, {{"image", 34}, {"mask", 42}}},
      {ATOM_TEXT, {{"text", 18}, {"image", 42}, {"mask", 50}}},
      {ATOM_MOVIE,
       {{"movie", 22}, {"mask", 30}, {"first_frame", 42}, {"first_mask", 50},
        {"last_frame", 62}, {"last_mask", 70}}},
  };
  return table;
}

}  // namespace

std::vector<ElementBlock> ListElementBlocks(const CBaseData* pElement) {
  std::vector<ElementBlock> blocks;
  const BYTE* rec = pElement->m_pAtom;
  if (!rec) return blocks;
  // The payload's end, before the label. With L = 50 it is 58, which just holds a text's mask
  // reference at 50; with L = 49 that reference is left out.
  const UINT end = ATOMHDR_SIZE + endian::ReadBE16(rec + ATOMHDR_LENGTH);
  auto add = [&](const std::string& role, UINT at) {
    if (at + 8 > end) return;
    blocks.push_back({role, endian::ReadBE32(rec + at), endian::ReadBE32(rec + at + 4)});
  };
  for (const TypeBlocks& t : Table()) {
    if (t.type != pElement->m_nType) continue;
    for (const BlockAt& b : t.fixed) add(b.role, b.offset);
    if (t.framesAt && t.frameCountAt + 2 <= end) {
      const UINT n = endian::ReadBE16(rec + t.frameCountAt);
      // Frames reaching past the record's end are dropped whatever the count says: two sequence
      // frames need an end of at least 24 + 20 x 2 = 64.
      for (UINT k = 0; k < n && t.framesAt + t.frameSize * (k + 1) <= end; ++k) {
        for (const BlockAt& b : t.perFrame)
          add("frame" + std::to_string(k) + "." + b.role, t.framesAt + t.frameSize * k + b.offset);
      }
    }
  }
  return blocks;
}
