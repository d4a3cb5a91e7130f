#include "editor/CardEdit.h"

#include "editor/CardEditWnd.h"

#include "card/BaseData.h"
#include "card/CardFormatError.h"
#include "card/EditorCommands.h"
#include "card/EditorControls.h"
#include "common/Dib.h"
#include "common/Registry.h"
#include "shell/PictureBox.h"
#include "shell/ProgressWnd.h"

#include <win16/dialogs.h>
#include <win16/menus.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kCardWidth = 640;
constexpr int kCardHeight = 480;
// The balloon area of the floating dialog, in pixels.
constexpr int kBalloonWidth = 228;
// The hint's rectangle in the dialog: (82, 6, 210, 118) of the balloon picture, which
// the rack placed at (5, 10).
constexpr RECT kHintRect = {87, 16, 215, 128};
// How long the full progress bar stays on screen.
constexpr DWORD kProgressHoldMs = 500;

// Positions of the editor's pop-ups on the rack's menu bar.
constexpr UINT kEditMenuPos = 1;
constexpr UINT kCardsMenuPos = 2;
constexpr UINT kControlMenuPos = 3;

}  // namespace

CCardEdit::CCardEdit() {
  wsprintf(m_szPreviewPath, "%c:\\tempprev.crd", char(GetTempDrive(0)));
  CreateImageRegistry();
}

CCardEdit::~CCardEdit() {
  m_pBackground.reset();
  if (m_hCardImage) {
    GlobalUnlock(m_hCardImage);
    GlobalFree(m_hCardImage);
    m_hCardImage = nullptr;
    m_pCardImage = nullptr;
  }
  if (m_pCurrent) m_pCurrent->EndEdit(END_EDIT_CLOSING);
  m_pCapture = nullptr;
  m_pCamera.reset();
  if (m_hwndDialog) DestroyWindow(m_hwndDialog);
  m_hwndDialog = nullptr;
  if (m_hwndCard) {
    DestroyWindow(m_hwndCard);  // runs the card window's teardown
    // When the rack itself is going, its WM_DESTROY deletes this editor and the card
    // window, already on its way out, gets its own WM_DESTROY only afterwards: tear it
    // down here and cut it loose from this editor before the editor is freed.
    if (IsWindow(m_hwndCard)) {
      TearDownCardWindow();
      SetWindowLong(m_hwndCard, 0, 0);
    }
  }
  m_hwndCard = nullptr;
  if (m_hwndBackdrop) DestroyWindow(m_hwndBackdrop);
  m_hwndBackdrop = nullptr;
  if (m_lpfnDialogProc) FreeProcInstance(m_lpfnDialogProc);
  m_lpfnDialogProc = nullptr;
  if (m_hFont) DeleteObject(m_hFont);
  m_hFont = nullptr;
  for (HMENU* phMenu : {&m_hEditEditMenu, &m_hEditCardsMenu, &m_hControlMenu}) {
    if (*phMenu) DestroyMenu(*phMenu);
    *phMenu = nullptr;
  }
  // A card window that never existed left its elements to delete here, before the
  // registry they share blocks through.
  DeleteElements();
  CloseCardFile();
  DestroyImageRegistry();
  OFSTRUCT of;
  OpenFile(m_szPreviewPath, &of, OF_DELETE);
}

HMENU CCardEdit::MenuBar() const { return m_hwndRack ? GetMenu(m_hwndRack) : nullptr; }

BOOL CCardEdit::Create(HWND hwndRack, HINSTANCE hInstance) {
  m_hInstance = hInstance;
  m_hwndRack = hwndRack;
  RECT rc;
  GetClientRect(hwndRack, &rc);
  const int w = rc.right - rc.left;
  const int h = rc.bottom - rc.top;
  m_hwndBackdrop = CreateWindow("BlankWindowClass", "",
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MAXIMIZE,
                                0, 0, w, h, hwndRack, nullptr, hInstance, nullptr);
  // Centred; a client area lower than the card puts the card's bottom on its bottom.
  const int x = (w - kCardWidth) / 2;
  int y = (h - kCardHeight) / 2;
  if (y < 0) y = h - kCardHeight;
  m_hwndCard = CreateWindow("CardEditClass", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                            x, y, kCardWidth, kCardHeight, m_hwndBackdrop, nullptr, hInstance, nullptr);
  if (!m_hwndCard) return FALSE;
  SetWindowLong(m_hwndCard, 0, reinterpret_cast<LONG_PTR>(this));
  m_hFont = CreateFont(20, 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_RASTER_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Regular Joe");
  return TRUE;
}

BOOL CCardEdit::Open(LPCSTR pszCardPath, const CDib* pBalloon) {
  const HCURSOR hOldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  m_pBalloon = pBalloon;
  lstrcpyn(m_szCardPath, pszCardPath, sizeof m_szCardPath);
  CreateCamera();

  m_hEditEditMenu = LoadMenu(m_hInstance, "EDIT_EDIT_MENU");
  m_hEditCardsMenu = LoadMenu(m_hInstance, "EDIT_CARDS_MENU");
  m_hControlMenu = LoadMenu(m_hInstance, "CONTROL_MENU");
  if (const HMENU hBar = MenuBar()) {
    InsertMenu(hBar, kEditMenuPos, MF_BYPOSITION | MF_POPUP, UINT(reinterpret_cast<uintptr_t>(m_hEditEditMenu)), "&Edit");
    InsertMenu(hBar, kCardsMenuPos, MF_BYPOSITION | MF_POPUP, UINT(reinterpret_cast<uintptr_t>(m_hEditCardsMenu)), "&Cards");
    InsertMenu(hBar, kControlMenuPos, MF_BYPOSITION | MF_POPUP, UINT(reinterpret_cast<uintptr_t>(m_hControlMenu)), "C&ontrol");
    m_bMenusInserted = TRUE;
    const UINT camera = m_pCapture ? MF_ENABLED : MF_GRAYED;
    for (UINT id : {CMD_VIDEO_FORMAT, CMD_VIDEO_SOURCE, CMD_SOUND_SETTINGS})
      EnableMenuItem(hBar, id, MF_BYCOMMAND | camera);
    ModifyMenu(hBar, CMD_TOBBO, MF_BYCOMMAND | MF_STRING, CMD_TOBBO, "Hide &Tobbo");
  }

  const BOOL bLoaded = LoadCard(0);
  PostDeferredCommands();
  if (!bLoaded) {
    SetCursor(hOldCursor);
    return FALSE;
  }

  // One item per editable element but the end of card, before "&Return to Mirabel".
  WORD n = 0;
  for (CBaseData* p = m_pFirstEditable; p; p = p->m_pNextEditable, ++n) {
    if (p->m_nType == ATOM_END_OF_CARD) continue;
    InsertMenu(m_hEditCardsMenu, CMD_RETURN, MF_BYCOMMAND | MF_STRING, CMD_GOTO_ELEMENT + n,
               p->m_pszName ? p->m_pszName.get() : "");
  }
  InsertMenu(m_hEditCardsMenu, CMD_RETURN, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);

  // (Procedure instances are the procedures themselves on this platform.)
  m_lpfnDialogProc = FloatingDialogProc;
  m_hwndDialog = CreateDialog(m_hInstance, "FLOATING_DIALOG", m_hwndRack, m_lpfnDialogProc);
  if (m_hwndDialog) {
    RECT rcRack, rcDialog;
    GetWindowRect(m_hwndRack, &rcRack);
    GetWindowRect(m_hwndDialog, &rcDialog);
    const int cx = rcDialog.right - rcDialog.left;
    const int cy = rcDialog.bottom - rcDialog.top;
    // A maximized rack's frame lies off the screen, so its width alone would push the
    // dialog's right and bottom edges off it too: the dialog is kept on the screen.
    const int x = std::min<int>((rcRack.right - rcRack.left) - cx - 1, GetSystemMetrics(SM_CXSCREEN) - cx);
    const int y = std::min<int>((rcRack.bottom - rcRack.top) - cy - 1, GetSystemMetrics(SM_CYSCREEN) - cy);
    SetWindowPos(m_hwndDialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(m_hwndDialog, SW_SHOW);
  }

  m_bModified = 0;
  GoToItem(m_pFirstEditable, 0);
  SetCursor(hOldCursor);
  return m_pFirst != nullptr;
}

void CCardEdit::EnableCommand(UINT nCommand, BOOL bEnable) {
  if (const HMENU hBar = MenuBar())
    EnableMenuItem(hBar, nCommand, MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED));
}

void CCardEdit::GoToItem(CBaseData* pElement, WORD nItem) {
  if (!pElement) return;
  if (m_pCurrent) m_pCurrent->EndEdit(END_EDIT_MOVING);
  if (m_hwndDialog) {
    for (HWND hChild = GetWindow(m_hwndDialog, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT))
      ShowWindow(hChild, SW_HIDE);
  }
  m_pCurrent = pElement;
  m_nCurrentItem = nItem;

  const BOOL bPrevious = pElement->m_pPrevEditable != nullptr || nItem != 0;
  const BOOL bNext = pElement->m_pNextEditable != nullptr;
  if (m_hwndDialog) {
    EnableWindow(GetDlgItem(m_hwndDialog, IDC_PREVIOUS_ITEM), bPrevious);
    EnableWindow(GetDlgItem(m_hwndDialog, IDC_NEXT_ITEM), bNext);
  }
  EnableCommand(CMD_PREVIOUS_ITEM, bPrevious);
  EnableCommand(CMD_NEXT_ITEM, bNext);
  for (UINT id : {CMD_OPEN_CARD, CMD_CLOSE, CMD_PERSONALIZE}) EnableCommand(id, FALSE);
  for (UINT id : {IDC_SAVE_WIN, IDC_SAVE_MAC, CMD_SAVE_AS}) EnableCommand(id, TRUE);

  const WORD nType = pElement->m_nType;
  if (const HMENU hBar = MenuBar())
    EnableMenuItem(hBar, kEditMenuPos, MF_BYPOSITION | (nType == ATOM_TEXT ? MF_ENABLED : MF_GRAYED));
  EnableCommand(CMD_PLAY, nType == ATOM_MOVIE);
  EnableCommand(CMD_CHANGE, nType != ATOM_TEXT);
  EnableCommand(CMD_CHOOSE, nType != ATOM_TEXT);

  if (m_hwndDialog) {
    ShowWindow(GetDlgItem(m_hwndDialog, IDC_RETURN), SW_SHOW);
    if (nType != ATOM_END_OF_CARD) {
      ShowWindow(GetDlgItem(m_hwndDialog, IDC_PREVIOUS_ITEM), SW_SHOW);
      ShowWindow(GetDlgItem(m_hwndDialog, IDC_NEXT_ITEM), SW_SHOW);
      // The end of card makes its own Previous Item the default; every other item has
      // Next Item again.
      SendMessage(m_hwndDialog, DM_SETDEFID, IDC_NEXT_ITEM, 0);
    }
  }

  if (const HPALETTE hPalette = ItemPalette(pElement)) {
    SetCurrentPalette(hPalette);
    if (m_pCapture) m_pCapture->PastePalette(hPalette);
  }
  pElement->BeginEdit(nItem);

  if (m_hwndRack) {
    DrawMenuBar(m_hwndRack);
    RealizeCurrentPalette(m_hwndRack);
  }
  if (m_hwndDialog) RealizeCurrentPalette(m_hwndDialog);
  if (m_hwndCard) InvalidateRect(m_hwndCard, nullptr, FALSE);
  if (m_hwndDialog) InvalidateRect(m_hwndDialog, nullptr, FALSE);
}

void CCardEdit::NextItem() {
  CBaseData* pNext = nullptr;
  WORD nNext = 0;
  if (CCardEditState::NextItem(m_pCurrent, m_nCurrentItem, &pNext, &nNext)) GoToItem(pNext, nNext);
}

void CCardEdit::PreviousItem() {
  CBaseData* pPrev = nullptr;
  WORD nPrev = 0;
  if (CCardEditState::PreviousItem(m_pCurrent, m_nCurrentItem, &pPrev, &nPrev)) GoToItem(pPrev, nPrev);
}

void CCardEdit::ShowControls(BOOL bShow) {
  if (m_hwndDialog) ShowWindow(m_hwndDialog, bShow ? SW_SHOW : SW_HIDE);
  if (const HMENU hBar = MenuBar()) {
    if (bShow)
      ModifyMenu(hBar, CMD_SHOW_CONTROLS, MF_BYCOMMAND | MF_STRING, CMD_HIDE_CONTROLS, "&Hide Controls");
    else
      ModifyMenu(hBar, CMD_HIDE_CONTROLS, MF_BYCOMMAND | MF_STRING, CMD_SHOW_CONTROLS, "&Show Controls");
  }
}

void CCardEdit::SetTobboHidden(BOOL bHide) {
  if (m_hwndDialog) {
    const int d = bHide ? -kBalloonWidth : kBalloonWidth;
    RECT rcDialog;
    GetWindowRect(m_hwndDialog, &rcDialog);
    SetWindowPos(m_hwndDialog, nullptr, 0, 0, rcDialog.right - rcDialog.left + d,
                 rcDialog.bottom - rcDialog.top, SWP_NOMOVE | SWP_NOZORDER);
    // Every button keeps its size and its height in the dialog and moves by d.
    for (HWND hChild = GetWindow(m_hwndDialog, GW_CHILD); hChild; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
      RECT rc;
      GetWindowRect(hChild, &rc);
      POINT pt = {rc.left, rc.top};
      ScreenToClient(m_hwndDialog, &pt);
      SetWindowPos(hChild, nullptr, pt.x + d, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    InvalidateRect(m_hwndDialog, nullptr, TRUE);
  }
  m_bTobboHidden = bHide ? 1 : 0;
  if (const HMENU hBar = MenuBar())
    ModifyMenu(hBar, CMD_TOBBO, MF_BYCOMMAND | MF_STRING, CMD_TOBBO, bHide ? "Show &Tobbo" : "Hide &Tobbo");
}

void CCardEdit::DrawBalloon() {
  if (!m_pCurrent || m_bTobboHidden || !m_hwndDialog) return;
  RealizeCurrentPalette(m_hwndDialog);
  const HDC hdc = GetDC(m_hwndDialog);
  if (!hdc) return;
  if (m_pBalloon) m_pBalloon->Draw(hdc, GetCurrentPalette());
  const HGDIOBJ hOldFont = m_hFont ? SelectObject(hdc, m_hFont) : nullptr;
  const int nOldMode = SetBkMode(hdc, TRANSPARENT);
  RECT rc = kHintRect;
  DrawText(hdc, m_pCurrent->m_pszPrompt ? m_pCurrent->m_pszPrompt.get() : m_szHint, -1, &rc,
           DT_WORDBREAK | DT_CENTER);
  if (hOldFont) SelectObject(hdc, hOldFont);
  SetBkMode(hdc, nOldMode);
  ReleaseDC(m_hwndDialog, hdc);
}

void CCardEdit::OnActivate() {
  if (!m_hwndCard) return;
  RealizeCurrentPalette(m_hwndCard);
  // The keys go to the card window when nothing of the rack holds the focus (it stays
  // with an edit control on the card), so that the rack's accelerators see them.
  const HWND hFocus = GetFocus();
  if (!hFocus || (hFocus != m_hwndRack && !IsChild(m_hwndRack, hFocus))) SetFocus(m_hwndCard);
}

WORD CCardEdit::OnCommand(WORD nCommand, LPARAM lParam) {
  WORD nResult = 0;
  if (OnCameraOrMovieCommand(nCommand, lParam, &nResult)) return nResult;
  // Commands on the current item do nothing while the card is still loading.
  const WORD nType = m_pCurrent ? m_pCurrent->m_nType : WORD(0xFFFF);
  const bool bPicture = nType == ATOM_PICTURE || nType == ATOM_ANIMATION;
  switch (nCommand) {
    case CMD_EXIT:
      PostQuitMessage(0);
      break;
    case CMD_TOBBO:
      SetTobboHidden(!m_bTobboHidden);
      break;
    case CMD_ABOUT:
      ShowAboutBox(m_hwndCard, m_hInstance);
      break;
    case CMD_CLEAR:
    case CMD_SELECT_ALL:
    case CMD_PASTE:
    case CMD_COPY:
    case CMD_CUT:
    case CMD_UNDO:
      if (m_pCurrent) m_pCurrent->OnEditCommand(nCommand);
      break;
    case CMD_PREVIOUS_ITEM:
    case IDC_PREVIOUS_ITEM:
    case IDC_END_PREVIOUS:
      PreviousItem();
      break;
    case CMD_NEXT_ITEM:
    case IDC_NEXT_ITEM:
      NextItem();
      break;
    case CMD_CHANGE:
      if (bPicture) m_pCurrent->OnCommand(IDC_CHANGE);
      break;
    case CMD_CHOOSE:
      if (bPicture) m_pCurrent->OnCommand(IDC_CHOOSE);
      break;
    case CMD_HIDE_CONTROLS:
      ShowControls(FALSE);
      break;
    case CMD_SHOW_CONTROLS:
      ShowControls(TRUE);
      break;
    case CMD_DRAW_BALLOON:
      DrawBalloon();
      break;
    case IDC_RETURN:
      if (m_hwndRack) PostMessage(m_hwndRack, WM_COMMAND, CMD_RETURN, 0);
      break;
    case IDC_CHANGE:
    case IDC_TAKE:
    case IDC_CHOOSE:
      if (bPicture) m_pCurrent->OnCommand(nCommand);
      break;
    case CMD_SAVE_AS:
    case IDC_SAVE_MAC:
    case IDC_SAVE_WIN:
      SaveCard(nCommand);
      break;
    case IDC_PREVIEW:
    case CMD_PREVIEW:
      PreviewCard();
      break;
    // The movie commands (205 to 208, 212, 141) and the camera's (310 to 312, 783,
    // 785) come with the code that does them.
    default:
      if (nCommand >= CMD_GOTO_ELEMENT && m_pCurrent) {
        WORD n = WORD(nCommand - CMD_GOTO_ELEMENT);
        CBaseData* p = m_pFirstEditable;
        while (p && n > 0) {
          p = p->m_pNextEditable;
          --n;
        }
        if (p) GoToItem(p, 0);
      }
      break;
  }
  return 0;
}

// ---- Loading on screen ---------------------------------------------------------------

void CCardEdit::OnLoadBegin(LPCSTR pszText, LONG lTotal) {
  m_loadingText = pszText;
  if (!m_hwndCard) return;
  m_pProgress = std::make_unique<CProgressWnd>(m_loadingText.c_str());
  if (!m_pProgress->Create(m_hInstance, m_hwndCard, lTotal)) m_pProgress.reset();
}

void CCardEdit::OnLoadProgress(LONG lPosition) {
  if (m_pProgress) m_pProgress->SetPosition(lPosition);
}

void CCardEdit::OnLoadEnd() {
  if (m_pProgress) {
    // The full bar stays on screen a moment, without looking at messages.
    const DWORD lStart = GetTickCount();
    while (GetTickCount() - lStart < kProgressHoldMs) {
    }
    if (m_pProgress->m_hwnd) DestroyWindow(m_pProgress->m_hwnd);
    m_pProgress.reset();
  }
  if (m_hwndCard) {
    InvalidateRect(m_hwndCard, nullptr, FALSE);
    UpdateWindow(m_hwndCard);
  }
}

void CCardEdit::DispatchWaitingMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Quitting waits for the main loop.
      PostQuitMessage(int(msg.wParam));
      break;
    }
    // A command to the rack could leave personalize mode and delete this editor in the
    // middle of loading: commands wait until the card is loaded.
    if (msg.message == WM_COMMAND && msg.hwnd == m_hwndRack) {
      m_deferredCommands.push_back(msg);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void CCardEdit::PostDeferredCommands() {
  for (const MSG& msg : m_deferredCommands) PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  m_deferredCommands.clear();
}

void CCardEdit::ReportLoadFailure(CardLoadResult nResult) {
  switch (nResult) {
    case CARD_LOAD_FORMAT_ERROR:
      ReportCardFormatError(m_hwndCard);
      break;
    case CARD_LOAD_NOT_EDITABLE:
      ShowPictureBox(m_hwndCard, m_hInstance, kNotEditableTitle, kNotEditablePicture);
      break;
    case CARD_LOAD_ELEMENT_FAILED:
      MessageBox(m_hwndCard, kLoadFailureText, kLoadFailureCaption, MB_OK);
      break;
    default:
      break;
  }
}
