// CFadeData (type 8): a rectangle of one colour over the card.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"

#include <memory>


//   8  flags     10  card rectangle (the area)     18  duration (ticks)
//  22  playback record (kept)                      34  card colour
class CFadeData : public CBaseData {
 public:
  // Gives back the stock palette before the base would delete it.
  ~CFadeData() override;
  BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) override;

  PALETTEENTRY m_peColor = {0, 0, 0, 0};
};
