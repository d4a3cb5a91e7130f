// CGroupData (type 11): a named group; the loader chains groups of equal names.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"

#include <memory>


//   8, 10, 12  three 16-bit values
//  14          the name (length-prefixed)
class CGroupData : public CBaseData {
 public:
  ~CGroupData() override;
  BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) override;

  CGroupData* m_pNextGroup = nullptr;  // the later group of the same name
  CGroupData* m_pPrevGroup = nullptr;  // the earlier one
  WORD m_wValue1 = 0;
  WORD m_wValue2 = 0;
  WORD m_wValue3 = 0;
  WORD m_wUnused = 0;                  // set to zero, never used
  CBaseData* m_pUnused1 = nullptr;
  CBaseData* m_pUnused2 = nullptr;
};
