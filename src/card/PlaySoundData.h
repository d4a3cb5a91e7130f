// CPlaySoundData (type 4): a sound the card plays. Two sound elements of one block share its bytes.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"

#include <memory>


//   8  16-bit value (kept)
//  10  sound data block (plain bytes)
//  18  32-bit value (kept)
class CPlaySoundData : public CBaseData {
 public:
  ~CPlaySoundData() override;
  BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) override;
  BOOL WriteData(HFILE* phFile) override;

  BYTE* m_pSound = nullptr;    // the sound bytes
  DWORD m_lSoundFrom = 0;      // the block's offset in the card file (the registry key)
  DWORD m_lSoundSize = 0;
  WORD m_bIsCopy = 0;          // the bytes belong to an earlier sound element
  HGLOBAL m_hSound = nullptr;  // their block, when this element owns them
};
