// CScrollingPictureData (type 5): a picture that moves through an area.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"

#include <memory>


//   8  flags       10  card rectangle (the area)     18  duration (ticks)
//  22  card point (the scroll)                       26  scroll time (ticks)
//  30  picture block                                 38  mask block
class CScrollingPictureData : public CBaseData {
 public:
  ~CScrollingPictureData() override;
  // Fails without a picture.
  BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) override;
  BOOL WriteData(HFILE* phFile) override;

  POINT m_ptScroll = {0, 0};
  RECT m_rcPicture = {0, 0, 0, 0};  // the picture's size at m_ptOrigin
  LONG m_lScrollTime = 0;           // ms
};
