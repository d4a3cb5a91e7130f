/*
 * Names the atom types and converts stored times and block references.
 */
#include "card/CardTypes.h"

#include <util/endian.h>

#include <cstring>

namespace {

// Indexed by atom type number, so the rows must keep the order of those numbers.
const AtomTypeInfo kAtomTypes[ATOM_TYPE_COUNT] = {
    {"end of card", "CEndOfCardData"},
    {"picture sequence", "CPictureSequenceData"},
    {"button", "CButtonGoToTimeData"},
    {"go to time", "CGoToTimeData"},
    {"sound", "CPlaySoundData"},
    {"scrolling picture", "CScrollingPictureData"},
    {"animation", "CAnimationData"},
    {"picture", "CPictureData"},
    {"fade", "CFadeData"},
    {"text", "CTextData"},
    {"movie", "CMovieData"},
    {"group", "CGroupData"},
};

}  // namespace

const AtomTypeInfo* GetAtomTypeInfo(WORD type) {
  return type < ATOM_TYPE_COUNT ? &kAtomTypes[type] : nullptr;
}

// Multiplying before dividing keeps the part-seconds: 90 ticks give 1500 ms, 1 tick gives 16.
LONG TicksToMs(TICKTIME ticks) {
  // Unsigned multiplication keeps the wrap-around defined.
  return LONG(DWORD(ticks) * 1000u) / 60;
}

// Copies the bytes in their stored order; p needs no alignment.
BLOCKREF GetBlockRef(const void* p) {
  BLOCKREF ref;
  std::memcpy(&ref, p, sizeof ref);
  return ref;
}

void StoreBlockRef(void* p, DWORD size, DWORD offset) {
  BYTE* b = static_cast<BYTE*>(p);
  endian::WriteBE32(b, size);
  endian::WriteBE32(b + 4, offset);
}
