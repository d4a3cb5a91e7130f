// CPictureData (type 7): a still picture whose whole area the user may replace.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"

#include <memory>


//   8  flags: bit 0 personalizable, bit 15 the element carries the card palette
//  10  playback record          22  card rectangle       30  duration (ticks; 0 = to the end)
//  34  picture block            42  shape mask block     50  two 32-bit values (kept)
//  58  8 bytes, not converted   66  prompt, pad, name
class CPictureData : public CBaseData {
 public:
  ~CPictureData() override;
  BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) override;
  BOOL WriteData(HFILE* phFile) override;
  // The Change and Choose buttons and hint 400.
  BOOL BeginEdit(WORD nItem) override;
  BOOL EndEdit(WORD nReason) override;
};

// Bit 15 of a picture's or animation's flags: the element brings its own palette.
#define PICTURE_FLAG_PALETTE 0x8000
// Bit 0: the element can be personalized.
#define PICTURE_FLAG_EDITABLE 0x0001

// Makes pElement its own palette owner with a palette from its picture's colours.
void TakePaletteFromPicture(CBaseData* pElement);
// Shows the picture item's buttons and hint (pictures and animations alike).
void BeginPictureItem(CBaseData* pElement);
