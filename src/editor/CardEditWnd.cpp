/*
 * Handles the messages of the floating dialog and the card window. The dialog keeps no state: it
 * posts its commands and keys to its owner, the rack. The card window finds its editor through
 * window long 0 and passes messages to it, except WM_CREATE and those that arrive while that long
 * is zero. Painting needs a current item, and teardown releases the card's elements, its file and
 * the inserted menus.
 */
#include "editor/CardEditWnd.h"

#include "card/BaseData.h"
#include "card/EditorCommands.h"
#include "common/Dib.h"
#include "editor/CardEdit.h"

#include <win16/menus.h>

namespace {

// Must match the number of pop-ups Open inserts, or teardown leaves one behind or removes one of
// the rack's own.
constexpr UINT kEditorMenus = 3;  // the pop-ups the editor put at position 1 of the bar

CCardEdit* EditorOf(HWND hwnd) {
  return reinterpret_cast<CCardEdit*>(GetWindowLong(hwnd, 0));
}

}  // namespace

BOOL CALLBACK FloatingDialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  const HWND hwndOwner = GetWindow(hDlg, GW_OWNER);
  switch (msg) {
    case WM_PAINT:
      // The balloon is drawn once the dialog has painted.
      PostMessage(hwndOwner, WM_COMMAND, CMD_DRAW_BALLOON, 0);
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_COMMAND:
      PostMessage(hwndOwner, msg, wParam, lParam);
      break;
    default:
      break;
  }
  return FALSE;
}

LRESULT CALLBACK CardEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    // The window starts with the default palette selected.
    const HDC hdc = GetDC(hwnd);
    SelectPalette(hdc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    ReleaseDC(hwnd, hdc);
    return 0;
  }
  CCardEdit* pEditor = EditorOf(hwnd);
  // Create stores the pointer only after CreateWindow returns, and the destructor may zero it
  // before a late WM_DESTROY, so both cases end here.
  if (!pEditor) return DefWindowProc(hwnd, msg, wParam, lParam);
  return pEditor->CardWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT CCardEdit::CardWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
      TearDownCardWindow();
      return 0;
    case WM_ACTIVATE:
      OnActivate();
      return 0;
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // every pixel comes from a composed picture
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam), lParam);
    case WM_INITMENU:
      if (m_pCurrent) m_pCurrent->OnInitMenu(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void CCardEdit::Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  // No item is current until Open reaches GoToItem, so the window stays black while the card
  // loads.
  if (!m_pCurrent) {
    FillRect(hdc, &ps.rcPaint, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  } else if (!IsRectEmpty(&ps.rcPaint)) {
    if (std::unique_ptr<CDib> pPicture = ComposeUpdate(ps.rcPaint)) pPicture->Draw(hdc, GetCurrentPalette());
  }
  EndPaint(hwnd, &ps);
}

void CCardEdit::TearDownCardWindow() {
  if (const HDC hdc = GetDC(m_hwndCard)) {
    SetSystemPaletteUse(hdc, SYSPAL_STATIC);
    ReleaseDC(m_hwndCard, hdc);
  }
  DeleteElements();
  CloseCardFile();
  // The flag is cleared below, so a second call cannot remove the rack's own menus.
  if (m_bMenusInserted && m_hwndRack) {
    const HMENU hBar = GetMenu(m_hwndRack);
    // Later menus move left after each removal, so position 1 is right all three times. RemoveMenu
    // only detaches the pop-ups; the destructor destroys them.
    for (UINT i = 0; i < kEditorMenus; ++i) RemoveMenu(hBar, 1, MF_BYPOSITION);
    DrawMenuBar(m_hwndRack);
    m_bMenusInserted = FALSE;
  }
}
