// CAnimationData (type 6): frames moving along a path; every frame with an area mask is one edit item.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"

#include <memory>


//   8  flags       10  card rectangle       18  duration (ticks)      22  N frames
//  24  N frame records of 28 bytes: display time (ticks), picture block, shape mask
//      block, area mask block
//  24 + 28N       M path records
//  26 + 28N       M path records of 8 bytes (ticks, move as a card point), then one
//                 more 8-byte record carried along
//  34 + 28N + 8M  prompt, pad, name
struct CAnimationFrame {
  std::unique_ptr<CDib> pImage;
  std::unique_ptr<CScanMask> pMask;      // the frame's shape
  std::unique_ptr<CScanMask> pAreaMask;  // the part the user may replace, or null
  LONG lDuration = 0;                    // ms
};

class CAnimationData : public CBaseData {
 public:
  ~CAnimationData() override;
  BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) override;
  BOOL WriteData(HFILE* phFile) override;
  // Item n edits the n-th frame with an area mask, placed at the first path position
  // that keeps the area inside the card.
  BOOL BeginEdit(WORD nItem) override;
  BOOL EndEdit(WORD nReason) override;

  // The path position table from converted path records (M records at pPath, 8
  // bytes each), in steps of 100 ms from ptOrigin.
  static BOOL BuildPathTable(const BYTE* pPath, WORD nRecords, POINT ptOrigin,
                             std::unique_ptr<POINT[]>* ppPoints, WORD* pnPoints);

  WORD m_nCurrentFrame = 0;
  std::unique_ptr<CAnimationFrame[]> m_pFrames;
  WORD m_nFrames = 0;
  WORD m_nPathPoints = 0;
  std::unique_ptr<POINT[]> m_pPathPoints;  // card positions of the top-left corner
};
