// CEndOfCardData (type 0): the end of the card, the last editable item with the save buttons. No payload of its own.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"

#include <memory>


class CEndOfCardData : public CBaseData {
 public:
  ~CEndOfCardData() override;
  BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) override;
  // The previous editable element, or this one: the end of card shows the card as
  // the last item left it.
  CBaseData* GetDisplayElement() override;
  // The five buttons (Previous Item the default) and hint 402.
  BOOL BeginEdit(WORD nItem) override;
  BOOL EndEdit(WORD nReason) override;
};
