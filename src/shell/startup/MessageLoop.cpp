#include "shell/startup/MessageLoop.h"

#include "editor/CardEdit.h"
#include "rack/CardSelectionWnd.h"

#include <win16/dialogs.h>
#include <win16/menus.h>

BOOL PreTranslateMainMessage(CCardSelectionWnd* pRack, HACCEL hAccel, MSG* pMsg) {
  const CCardEdit* pEditor = pRack->GetCardEditor();
  const HWND hwndDialog = pEditor ? pEditor->m_hwndDialog : nullptr;
  if (hwndDialog && IsDialogMessage(hwndDialog, pMsg)) return TRUE;
  // Always for the rack window, also while the editor is open: the rack hands the
  // editor its commands.
  return TranslateAccelerator(pRack->m_hwnd, hAccel, pMsg) ? TRUE : FALSE;
}

void RunMessageLoop(CCardSelectionWnd* pRack, HACCEL hAccel) {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (PreTranslateMainMessage(pRack, hAccel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}
