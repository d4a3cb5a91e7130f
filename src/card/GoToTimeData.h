// CGoToTimeData (type 3): the card jumps to a time.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"

#include <memory>


//   8  target time (ticks)
class CGoToTimeData : public CBaseData {
 public:
  ~CGoToTimeData() override;
  BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) override;

  LONG m_lTargetTime = 0;  // ms
};
