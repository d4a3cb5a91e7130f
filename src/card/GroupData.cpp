#include "card/GroupData.h"

#include "card/AtomPayload.h"

CGroupData::~CGroupData() = default;

BOOL CGroupData::Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) {
  m_pNextGroup = nullptr;
  m_pPrevGroup = nullptr;
  if (!CBaseData::Load(pEditor, bSwap, pAtom)) return FALSE;
  CAtomPayload p(pAtom);
  if (!p.SwapWords(8, 3)) return FALSE;
  m_wValue1 = p.Word(8);
  m_wValue2 = p.Word(10);
  m_wValue3 = p.Word(12);
  UINT nNext = 0;
  // A name running past the record leaves the group without a name (never linked).
  p.String(14, &m_pszName, &nNext);
  return TRUE;
}
