/*
 * Supplies the default behaviour of a card element: start time and type from the record header,
 * the visibility test, the rectangle arithmetic and the answers for elements that cannot be
 * edited. A derived Load such as the go-to-time button's runs this Load first and then fills in
 * the rest. The getters only lend the picture and mask, which the element keeps.
 */
#include "card/BaseData.h"

#include "card/CardTypes.h"

#include <cstring>

CBaseData::~CBaseData() {
  m_pszPrompt.reset();
  m_pMask.reset();
  m_pImage.reset();
  // Elements that use this palette through m_pPaletteOwner must not draw with it after this point.
  if (m_hPalette) DeleteObject(m_hPalette);
  m_hPalette = nullptr;
  m_pszName.reset();
}

BOOL CBaseData::Load(CCardEditState*, BOOL, BYTE* pAtom) {
  LONG lTicks;
  std::memcpy(&lTicks, pAtom + ATOMHDR_START, 4);
  std::memcpy(&m_nType, pAtom + ATOMHDR_TYPE, 2);
  m_lStartTime = TicksToMs(lTicks);
  return TRUE;
}

BOOL CBaseData::WriteData(HFILE*) { return TRUE; }

CBaseData* CBaseData::GetDisplayElement() { return this; }

CDib* CBaseData::GetImage() { return m_pImage.get(); }

CScanMask* CBaseData::GetMask() { return m_pMask.get(); }

BOOL CBaseData::BeginEdit(WORD) {
  // Only editable elements are ever edited.
  FatalAssertion("0", ELEMENT_SOURCE_NAME, 63);
}

BOOL CBaseData::EndEdit(WORD) { FatalAssertion("0", ELEMENT_SOURCE_NAME, 69); }

void CBaseData::OnEditCommand(WORD) {}

void CBaseData::OnInitMenu(HMENU) {}

BOOL CBaseData::IsVisibleAt(LONG lTime) const {
  const DWORD t = DWORD(lTime);
  const DWORD start = DWORD(m_lStartTime);
  if (start > t) return FALSE;
  // A start of 1000 with a duration of 500 is visible from 1000 to 1499 ms.
  return m_lDuration == 0 || t < start + DWORD(m_lDuration);
}

void CBaseData::SetRectFromAtom(const CARDRECT& rc) {
  m_rect = {rc.left, rc.top, rc.right, rc.bottom};
  m_size = {rc.right - rc.left, rc.bottom - rc.top};
  m_ptOrigin = {rc.left, rc.top};
}

void CBaseData::RectFromSize() {
  // Needed again whenever m_size changes: origin (10, 20) and size 30 by 40 give (10, 20, 40, 60).
  m_rect = {m_ptOrigin.x, m_ptOrigin.y, m_ptOrigin.x + m_size.cx, m_ptOrigin.y + m_size.cy};
}

HPALETTE CBaseData::GetCardPalette() const {
  return m_pPaletteOwner ? m_pPaletteOwner->m_hPalette : nullptr;
}
