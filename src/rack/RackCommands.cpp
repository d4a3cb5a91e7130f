// The rack at work: its window procedure, commands, the rules for selecting a category
// and a card, scrolling and paging, the timer tick, preview, and entering and leaving
// personalize mode.
#include "rack/CardSelectionWnd.h"

#include "common/Dib.h"
#include "editor/CardEdit.h"
#include "rack/RackDraw.h"
#include "rack/RackIds.h"
#include "shell/FileChooser.h"
#include "shell/PictureBox.h"

#include <win16/menus.h>

#include <algorithm>
#include <string>

namespace {

using namespace racklayout;

constexpr int kShadowTicks = 4;  // ticks between two changes of the selected card's shadow
constexpr int kPathSize = 256;
// Ends in a space because Preview appends the card's path straight after the switch.
constexpr char kPlayerCommand[] = "template /e ";

// InsertMenu with MF_POPUP expects the submenu's handle in its id parameter, hence the cast.
UINT MenuId(HMENU hmenu) { return UINT(reinterpret_cast<uintptr_t>(hmenu)); }

// Artwork that is null or has no header is skipped, so a category without shadow pictures simply
// shows none. The position is stored in the picture itself, so one picture serves every cell and
// must be placed again before each draw.
void DrawAt(HDC hdc, CDib* pDib, POINT pt) {
  if (!pDib || !pDib->pHeader) return;
  pDib->SetPosition(pt);
  pDib->Draw(hdc, GetCurrentPalette());
}

void ShowEveryChild(HWND hwnd, int nCmdShow) {
  for (HWND h = GetWindow(hwnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) ShowWindow(h, nCmdShow);
}

}  // namespace

// ---- Painting at once ----------------------------------------------------------------------

void CCardSelectionWnd::RepaintStrip(int xLeft, int cx, int cyFromTop) {
  // The height counts down from the strip's top edge. A band scrolled wholly out of the strip
  // leaves an empty intersection and returns before a DC is taken.
  RECT R{xLeft, m_rcStrip.top, xLeft + cx, m_rcStrip.top + cyFromTop};
  if (!IntersectRect(&R, &R, &m_rcStrip)) return;
  const HDC hdc = GetDC(m_hwnd);
  PaintRect(hdc, R);
  ReleaseDC(m_hwnd, hdc);
}

// Draws the two shadow pieces along the right and bottom edges of a card's thumbnail. Grey is the
// resting look and the category's own colour marks the selection, so passing FALSE also removes
// the mark. The guard keeps a negative category from indexing the shadow arrays.
void CCardSelectionWnd::DrawShadow(int nCard, BOOL bColour) {
  if (m_nCategory < 0 || nCard < 0) return;
  const Grid grid{m_nColumns, m_nRows, m_nMarginX, m_nMarginY, m_nPerPage};
  const POINT corner = CellCorner(grid, m_rcCards, nCard);
  CDib* pRight = bColour ? m_apShadowRight[m_nCategory] : m_pGreyRight;
  CDib* pBottom = bColour ? m_apShadowBottom[m_nCategory] : m_pGreyBottom;
  const HDC hdc = GetDC(m_hwnd);
  DrawAt(hdc, pRight, {corner.x + kPictureWidth, corner.y});
  DrawAt(hdc, pBottom, {corner.x, corner.y + kPictureHeight});
  ReleaseDC(m_hwnd, hdc);
}

// ---- Selection ------------------------------------------------------------------------------

void CCardSelectionWnd::SelectCategory(int n) {
  // Choosing the current category again does nothing, so its page and selected card stay as they
  // are.
  if (n < 0 || n >= m_nCategories || n == m_nCategory) return;
  const int nOld = m_nCategory;
  // Changed before the repaint below, which must paint the old sign as no longer selected.
  m_nCategory = n;
  // The old sign loses its marquee.
  if (nOld >= 0) RepaintStrip(kSignCell * nOld - m_xScroll, kSignCell, kSignHeight);

  // Sign positions count from the start of the strip, while the guide's position counts from the
  // window's edge; the two differ by m_xScroll.
  const int xCell = kSignCell * n;
  // A sign cut off on the left is scrolled until it touches the left edge. The guide moves by the
  // same distance to stay over the same spot of the strip, but is held inside the right edge.
  if (xCell < m_xScroll) {
    m_xTobbo += m_xScroll - xCell;
    m_xScroll = xCell;
    m_xTobbo = std::min(m_xTobbo, int(m_rcStrip.right) - kSignCell);
    InvalidateRect(m_hwnd, &m_rcStrip, FALSE);
  } else if (xCell - m_xScroll + kSignCell > m_rcStrip.right) {
    // Scrolls just far enough for the sign to end at the strip's right edge. If cells were 100
    // wide and the strip 640, sign 8 at scroll 0 would start at 800, giving a scroll of 800 - 640
    // + 100 = 260; a guide at 300 would move to 40.
    const int S = xCell - m_rcStrip.right + kSignCell;
    m_xTobbo = m_xTobbo + m_xScroll - S;
    m_xScroll = S;
    m_xTobbo = std::max(m_xTobbo, 0);
    InvalidateRect(m_hwnd, &m_rcStrip, FALSE);
  }
  // Must follow the scrolling above, since the walk is started from the corrected guide position
  // and the new scroll.
  StartWalk({m_xTobbo, m_xTobboTarget, m_nTobboFrame, m_nIdleTicks}, n, m_xScroll);
  RepaintStrip(m_xTobbo - tobbo::kIdleLeft, tobbo::kIdleBand, kStripHeight);

  ShowWindow(m_hwndMoreCards, CardCount(n) > m_nPerPage ? SW_SHOW : SW_HIDE);
  ShowWindow(m_hwndPreview, SW_SHOW);
  ShowWindow(m_hwndPersonalize, SW_SHOW);
  // A new category opens on its first page (selecting no card keeps the page in view).
  m_nPage = 0;
  // m_nCard may still hold the previous category's card here, so SelectCard can grey a shadow at
  // that old cell; the invalidation below repaints the whole card area anyway. In an empty
  // category this selects no card.
  SelectCard(0);
  InvalidateRect(m_hwnd, &m_rcCards, TRUE);
  InvalidateRect(m_hwnd, &m_rcTitle, TRUE);
}

// Any index outside the category becomes -1, meaning no card. The page follows from the index:
// with 12 cards to a page, card 30 lies on page 2, counted from 0.
void CCardSelectionWnd::SelectCard(int n) {
  if (n < 0 || n >= CardCount(m_nCategory)) n = -1;
  if (m_nCard >= 0) DrawShadow(m_nCard, FALSE);
  // No card selected keeps the page in view: a click beside the cards of a later page
  // deselects without going back to the first page.
  const int nPage = n >= 0 ? n / m_nPerPage : m_nPage;
  if (nPage != m_nPage) InvalidateRect(m_hwnd, &m_rcCards, TRUE);
  m_nPage = nPage;
  // The new card gets no coloured shadow here; Tick draws it when its countdown runs out.
  m_nCard = n;
  UpdateMenus();
}

// Preview and personalize follow m_nCard, both in the menu and on the buttons, while closing and
// saving stay grey because they need an open editor. Call it after each change of m_nCard that the
// user should see.
void CCardSelectionWnd::UpdateMenus() {
  if (!m_hMainMenu) return;
  const BOOL bCard = m_nCard >= 0;
  EnableMenuItem(m_hMainMenu, cmd::kOpenCard, MF_BYCOMMAND | MF_ENABLED);
  for (WORD w : {cmd::kClose, cmd::kSaveForWindows, cmd::kSaveForMac, cmd::kSaveAs})
    EnableMenuItem(m_hMainMenu, w, MF_BYCOMMAND | MF_GRAYED);
  for (WORD w : {cmd::kPreview, cmd::kPersonalize})
    EnableMenuItem(m_hMainMenu, w, MF_BYCOMMAND | (bCard ? MF_ENABLED : MF_GRAYED));
  EnableWindow(m_hwndPreview, bCard);
  EnableWindow(m_hwndPersonalize, bCard);
  DrawMenuBar(m_hwnd);
}

void CCardSelectionWnd::OnClick(POINT pt) {
  if (PtInRect(&m_rcStrip, pt)) {
    // Adding the scroll turns the window position into a strip position: with cells 100 wide and a
    // scroll of 250, a click at 120 gives 370 / 100 = sign 3. A click past the last sign is
    // dropped by the range check in SelectCategory.
    SelectCategory((pt.x + m_xScroll) / kSignCell);
  } else if (PtInRect(&m_rcCards, pt) && m_nCategory >= 0) {
    const Grid grid{m_nColumns, m_nRows, m_nMarginX, m_nMarginY, m_nPerPage};
    SelectCard(CardAt(grid, m_rcCards, m_nPage, CardCount(m_nCategory), pt));
  }
}

void CCardSelectionWnd::ScrollStrip(int S) {
  // The guide and its target are both window positions, so both shift against the scroll;
  // otherwise a walk under way would end at the wrong sign. Going from scroll 100 to 160 moves
  // both 60 to the left.
  const int delta = m_xScroll - S;
  m_xTobbo += delta;
  m_xTobboTarget += delta;
  m_xScroll = S;
  InvalidateRect(m_hwnd, &m_rcStrip, FALSE);
}

void CCardSelectionWnd::MoreCards() {
  if (m_nCategory < 0) return;
  ++m_nPage;
  // Wraps after the last page: 30 cards at 12 to a page fill pages 0 to 2, and page 3 would start
  // at 36, so the first page returns. An empty category stays on page 0.
  if (m_nPage * m_nPerPage >= CardCount(m_nCategory)) m_nPage = 0;
  InvalidateRect(m_hwnd, &m_rcCards, TRUE);
  // The buttons and menus keep their state; preview and personalize do nothing now.
  m_nCard = -1;
}

// ---- The timer -------------------------------------------------------------------------------

void CCardSelectionWnd::Tick() {
  // The marquee flips and the guide steps first; then everything the tick changed is
  // painted from that one state, so the sign never shows two marquee phases at once.
  const BOOL bMarquee = m_nCategory >= 0;
  if (bMarquee) m_bMarqueePhase = !m_bMarqueePhase;
  const GuideRepaint guide = StepGuide({m_xTobbo, m_xTobboTarget, m_nTobboFrame, m_nIdleTicks},
                                       m_nCategory != kNoCategoryYet, m_rcStrip.right);
  if (bMarquee) RepaintStrip(kSignCell * m_nCategory - m_xScroll, kSignCell, kSignHeight);
  if (guide.cx > 0) RepaintStrip(guide.xLeft, guide.cx, kStripHeight);

  if (m_nCard < 0) return;
  // The countdown is refilled with 4 after a flip and spent on four ticks, so the shadow changes
  // on every fifth tick.
  if (m_nShadowCountdown > 0) {
    --m_nShadowCountdown;
    return;
  }
  m_bShadowPhase = !m_bShadowPhase;
  DrawShadow(m_nCard, m_bShadowPhase);
  m_nShadowCountdown = kShadowTicks;
}

void CCardSelectionWnd::ToggleTobbo() {
  m_bTobboHidden = !m_bTobboHidden;
  RepaintStrip(m_xTobbo - tobbo::kIdleLeft, tobbo::kIdleBand, kStripHeight);
  // The item keeps its command id and only its text changes, so it can be found again at the next
  // toggle.
  ModifyMenu(GetMenu(m_hwnd), cmd::kToggleTobbo, MF_BYCOMMAND | MF_STRING, cmd::kToggleTobbo,
             m_bTobboHidden ? rack::kShowTobbo : rack::kHideTobbo);
}

// ---- Preview and personalize mode --------------------------------------------------------

void CCardSelectionWnd::Preview() {
  if (m_nCategory < 0 || m_nCard < 0) return;
  char szPath[kPathSize];
  GetCardPath(szPath, sizeof(szPath));
  // The player's result is not looked at: a player that cannot start shows nothing.
  WinExec((std::string(kPlayerCommand) + szPath).c_str(), SW_SHOW);
}

// Must not be called while an editor is open; OnCommand sees to that by sending commands to the
// editor first. On success m_pEditor stays set, which redirects commands and pauses the tick until
// LeavePersonalize.
void CCardSelectionWnd::EnterPersonalize(LPCSTR pszCardFile) {
  const std::string card = pszCardFile ? pszCardFile : "";
  // RemoveMenu detaches the popup without destroying it, so RestoreRack can insert the same handle
  // again.
  RemoveMenu(m_hMainMenu, 1, MF_BYPOSITION);
  m_bCardsInserted = FALSE;
  // Runs before the editor is created, so that only the rack's own controls are hidden.
  ShowEveryChild(m_hwnd, SW_HIDE);
  m_pEditor = new CCardEdit;
  if (m_pEditor->Create(m_hwnd, m_hInstance) && m_pEditor->Open(card.c_str(), m_pBalloon)) return;
  // The editor has told the user why; the rack comes back as it was.
  CCardEdit* pEditor = m_pEditor;
  // Cleared before the delete, so that messages arriving while the editor is torn down no longer
  // reach it through WindowProc.
  m_pEditor = nullptr;
  delete pEditor;
  RestoreRack();
}

// Only an answer of No to the question about unsaved changes keeps the editor open.
void CCardSelectionWnd::LeavePersonalize() {
  if (!m_pEditor) return;
  if (m_pEditor->m_bModified &&
      MessageBox(m_hwnd, rack::kLeaveText, rack::kLeaveCaption, MB_YESNO | MB_TASKMODAL) == IDNO)
    return;
  CCardEdit* pEditor = m_pEditor;
  m_pEditor = nullptr;
  delete pEditor;
  RestoreRack();
}

void CCardSelectionWnd::RestoreRack() {
  m_pEditor = nullptr;
  // The rack's palette is put back first, so that what is shown next is drawn with it.
  SetCurrentPalette(m_hPalette);
  RealizeCurrentPalette(m_hwnd);
  ShowEveryChild(m_hwnd, SW_SHOW);
  // The line above showed every child, so the button for more cards has to be hidden again when
  // one page holds them all.
  const BOOL bMore = m_nCategory >= 0 && CardCount(m_nCategory) > m_nPerPage;
  ShowWindow(m_hwndMoreCards, bMore ? SW_SHOW : SW_HIDE);
  InsertMenu(m_hMainMenu, 1, MF_BYPOSITION | MF_POPUP, MenuId(m_hCardsMenu), rack::kCardsPopup);
  m_bCardsInserted = TRUE;
  UpdateMenus();
}

// ---- Commands and messages --------------------------------------------------------------------

void CCardSelectionWnd::OnCommand(WORD wCommand, LPARAM lParam) {
  // While the editor is open it receives every command except the return to the rack. Return at
  // once afterwards, as m_pEditor may be gone.
  if (m_pEditor) {
    if (wCommand == cmd::kReturn) LeavePersonalize();
    else m_pEditor->OnCommand(wCommand, lParam);
    return;
  }
  const BOOL bCard = m_nCategory >= 0 && m_nCard >= 0;
  switch (wCommand) {
    case cmd::kExit:
      PostQuitMessage(0);
      break;
    case cmd::kOpenCard: {
      char szPath[kPathSize] = "";
      if (ChooseFileToOpen(szPath, sizeof(szPath), rack::kOpenFilter, 1, m_hwnd, m_hInstance,
                           OFN_FILEMUSTEXIST, 0) != -1)
        EnterPersonalize(szPath);
      break;
    }
    case cmd::kToggleTobbo:
      ToggleTobbo();
      break;
    case cmd::kAbout:
      ShowAboutBox(m_hwnd, m_hInstance);
      break;
    case cmd::kPrevious:
      // Before the first selection both previous and next open category 0. At either end the
      // clamped index equals the current one, which SelectCategory ignores.
      SelectCategory(m_nCategory < 0 ? 0 : std::max(m_nCategory - 1, 0));
      break;
    case cmd::kNext:
      SelectCategory(m_nCategory < 0 ? 0 : std::min(m_nCategory + 1, m_nCategories - 1));
      break;
    case rack::kCmdOpenStartCard:
      if (m_pszStartCard) EnterPersonalize(m_pszStartCard);
      break;
    case cmd::kPreview:
      Preview();
      break;
    case cmd::kPersonalize:
      if (bCard) {
        char szPath[kPathSize];
        GetCardPath(szPath, sizeof(szPath));
        EnterPersonalize(szPath);
      }
      break;
    case rack::kCmdScrollLeft:
      ScrollStrip(ScrollLeft(m_xScroll));
      break;
    case rack::kCmdScrollRight:
      ScrollStrip(ScrollRight(m_xScroll, m_nCategories, m_rcStrip.right));
      break;
    case rack::kCmdMoreCards:
      MoreCards();
      break;
    default:
      // Card menu ids are numbered in one run, with a fixed block per category. If a block held
      // 100 ids, base + 203 would mean category 2, card 3.
      if (wCommand >= rack::kCmdCardBase) {
        const int c = (wCommand - rack::kCmdCardBase) / rack::kCardsPerCategory;
        const int k = (wCommand - rack::kCmdCardBase) % rack::kCardsPerCategory;
        if (c < m_nCategories) {
          // The category must come first, because selecting a new one also selects its card 0.
          SelectCategory(c);
          SelectCard(k);
        }
      }
      break;
  }
}

LRESULT CCardSelectionWnd::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
      KillTimer(hwnd, rack::kTimerId);
      // The editor is deleted without RestoreRack, since the window it would restore is going
      // away.
      if (m_pEditor) {
        CCardEdit* pEditor = m_pEditor;
        m_pEditor = nullptr;
        delete pEditor;
      }
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      // Restored, the rack goes back to the place and size it had at start-up.
      if (wParam == SIZE_RESTORED && !IsRectEmpty(&m_rcWindow)) {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        // SetWindowPos can bring another WM_SIZE; this comparison ends the loop once the window is
        // in place.
        if (!EqualRect(&rc, &m_rcWindow))
          SetWindowPos(hwnd, nullptr, m_rcWindow.left, m_rcWindow.top, m_rcWindow.right - m_rcWindow.left,
                       m_rcWindow.bottom - m_rcWindow.top, SWP_NOZORDER);
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        RealizeCurrentPalette(hwnd);
        if (m_pEditor) m_pEditor->OnActivate();
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC hdc = BeginPaint(hwnd, &ps);
      PaintRect(hdc, ps.rcPaint);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), lParam);
      return 0;
    case WM_TIMER:
      // The timer keeps running in personalize mode, but the rack stands still.
      if (!m_pEditor) Tick();
      return 0;
    case WM_INITMENU:
      // Passed on so that the card window can prepare its menu items before the menu opens.
      if (m_pEditor && m_pEditor->m_hwndCard) SendMessage(m_pEditor->m_hwndCard, WM_INITMENU, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // The casts to short keep the sign: a position just left of the window arrives as 65535 and
      // must become -1.
      OnClick({short(LOWORD(lParam)), short(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONDBLCLK: {
      const POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
      // The first click's button-up has already selected the card under the pointer, so Preview
      // plays that one.
      if (PtInRect(&m_rcCards, pt)) Preview();
      return 0;
    }
    case WM_RBUTTONDBLCLK:
      // Going through WM_COMMAND applies the checks in OnCommand: nothing opens without a selected
      // card, and an open editor gets the command instead.
      PostMessage(hwnd, WM_COMMAND, cmd::kPersonalize, 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

LRESULT CALLBACK RackWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CCardSelectionWnd* pRack = GetRack();
  // Messages arrive while the window is still being created, before m_hwnd is set, so a rack
  // without a handle takes them too.
  if (pRack && (pRack->m_hwnd == hwnd || !pRack->m_hwnd)) return pRack->WindowProc(hwnd, msg, wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
