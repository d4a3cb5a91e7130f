/*
 * Stands for the item after the card's last element: Load adds no payload reading and makes it
 * count as one item to edit. BeginEdit shows the buttons and hint for that stop, while the picture
 * on display is borrowed from the previous editable element.
 */
#include "card/EndOfCardData.h"

#include "card/CardEditState.h"
#include "card/EditDialog.h"
#include "card/EditorControls.h"
#include "card/EditorStrings.h"

CEndOfCardData::~CEndOfCardData() = default;

BOOL CEndOfCardData::Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) {
  m_pEditor = pEditor;
  if (!CBaseData::Load(pEditor, bSwap, pAtom)) return FALSE;
  m_nEditItems = 1;
  return TRUE;
}

CBaseData* CEndOfCardData::GetDisplayElement() { return m_pPrevEditable ? m_pPrevEditable : this; }

BOOL CEndOfCardData::BeginEdit(WORD) {
  ShowEditButton(m_pEditor, IDC_PREVIEW);
  ShowEditButton(m_pEditor, IDC_SAVE_WIN);
  ShowEditButton(m_pEditor, IDC_END_PREVIOUS);
  SetDefaultEditButton(m_pEditor, IDC_END_PREVIOUS);
  ShowEditButton(m_pEditor, IDC_SAVE_MAC);
  ShowEditButton(m_pEditor, IDC_RETURN);
  LoadEditHint(m_pEditor, IDS_HINT_END);
  return TRUE;
}

BOOL CEndOfCardData::EndEdit(WORD) { return TRUE; }
