// CButtonGoToTimeData (type 2): a button that makes the card jump to a time.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"

#include <memory>


//   8  target time (ticks)
//  12  card rectangle (its top-left places the button; the size is the picture's)
//  20  duration (ticks)
//  24  picture block            32  mask block
//  40  second picture block     48  second mask block
//  56  flags (bit 12 cleared in memory without a second picture)
//  58  playback record (kept)
class CButtonGoToTimeData : public CBaseData {
 public:
  ~CButtonGoToTimeData() override;
  BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) override;
  BOOL WriteData(HFILE* phFile) override;

  LONG m_lTargetTime = 0;  // ms
  std::unique_ptr<CDib> m_pImage2;
  std::unique_ptr<CScanMask> m_pMask2;
  WORD m_bNoImage = 0;  // neither picture
};
