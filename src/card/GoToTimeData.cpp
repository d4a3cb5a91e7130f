/*
 * Loads one tick count and keeps it in milliseconds; a failed base load or conversion fails the
 * whole load.
 */
#include "card/GoToTimeData.h"

#include "card/AtomPayload.h"

CGoToTimeData::~CGoToTimeData() = default;

BOOL CGoToTimeData::Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) {
  if (!CBaseData::Load(pEditor, bSwap, pAtom)) return FALSE;
  CAtomPayload p(pAtom);
  if (!p.SwapLongs(8, 1)) return FALSE;  // target time (ticks)
  m_lTargetTime = p.Ms(8);
  return TRUE;
}
