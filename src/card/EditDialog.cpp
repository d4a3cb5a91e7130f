/*
 * Reaches the editor's floating dialog and hint buffer through the editor pointer, each function
 * returning quietly when that pointer is null.
 */
#include "card/EditDialog.h"

#include "card/CardEditState.h"

#include <win16/dialogs.h>
#include <win16/resources.h>

void ShowEditButton(const CCardEditState* pEditor, int nId, BOOL bEnable) {
  if (!pEditor || !pEditor->m_hwndDialog) return;
  const HWND hwnd = GetDlgItem(pEditor->m_hwndDialog, nId);
  if (!hwnd) return;
  EnableWindow(hwnd, bEnable);
  ShowWindow(hwnd, SW_SHOW);
}

void SetDefaultEditButton(const CCardEditState* pEditor, int nId) {
  if (!pEditor || !pEditor->m_hwndDialog) return;
  SendMessage(pEditor->m_hwndDialog, DM_SETDEFID, WPARAM(nId), 0);
}

void LoadEditHint(CCardEditState* pEditor, UINT nId) {
  if (!pEditor) return;
  // Emptied first, so a string that fails to load leaves no earlier hint standing.
  pEditor->m_szHint[0] = '\0';
  LoadString(pEditor->m_hInstance, nId, pEditor->m_szHint, sizeof pEditor->m_szHint);
}
