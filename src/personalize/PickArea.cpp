/*
 * Lets the user place a rectangle of fixed size over a picture in a modal dialog, and hands back
 * its corner in the picture as displayed, with the scale choice. One state record on the caller's
 * stack links the parts: the dialog stores its address at creation, and the picture control looks
 * it up through its parent. The dialog side works out display size and scroll ranges, while the
 * control side paints, scrolls and drags. The dialog template must be registered under its name
 * before the dialog is run.
 */
#include "personalize/PickArea.h"

#include "common/Dib.h"
#include "shell/WindowProcs.h"

#include <win16/controls.h>
#include <win16/dialogs.h>
#include <win16/gdi.h>
#include <win16/resources.h>
#include <win16/user.h>

#include <algorithm>

namespace {

// Posted to the dialog: set the radio buttons and the scroll bars after the scale flag.
constexpr UINT WM_PICKAREA_INIT = WM_USER + 1;

// What one open dialog knows; it lives on PickArea's stack for as long as the dialog.
struct PickAreaState {
  const CDib* pPicture = nullptr;
  int aw = 0, ah = 0;      // the area
  int hs = 0, vs = 0;      // scroll position
  int rx = 0, ry = 0;      // the selection's top-left corner, control coordinates
  int dw = 0, dh = 0;      // the picture as displayed
  int hMax = 0, vMax = 0;  // scroll maxima
  BOOL bScaled = FALSE;
  BOOL bDragging = FALSE;
};

// Null until WM_INITDIALOG has stored the pointer, so callers check the result first.
PickAreaState* StateOfDialog(HWND hDlg) {
  return reinterpret_cast<PickAreaState*>(GetWindowLong(hDlg, DWL_USER));
}
PickAreaState* StateOfControl(HWND hwnd) { return StateOfDialog(GetParent(hwnd)); }

// One bar: the range 0 .. max shown when there is something to scroll, else hidden.
int SetUpBar(HWND hwnd, int nBar, int nDisplay, int nClient, int* pnPos) {
  // Zero or negative when the picture fits; callers treat only a positive value as a range. The
  // position is clamped as well, because a change of scale can leave it beyond the new maximum.
  const int nMax = nDisplay - nClient;
  if (nMax > 0) {
    SetScrollRange(hwnd, nBar, 0, nMax, FALSE);
    ShowScrollBar(hwnd, nBar, TRUE);
  } else {
    ShowScrollBar(hwnd, nBar, FALSE);
  }
  *pnPos = std::clamp(*pnPos, 0, std::max(nMax, 0));
  return nMax;
}

void Initialise(HWND hDlg, PickAreaState& s) {
  CheckRadioButton(hDlg, IDC_PICKAREA_ACTUAL, IDC_PICKAREA_FIT,
                   s.bScaled ? IDC_PICKAREA_FIT : IDC_PICKAREA_ACTUAL);
  const LONG w = s.pPicture->Width(), h = s.pPicture->Height();
  if (!s.bScaled) {
    s.dw = int(w);
    s.dh = int(h);
  } else {
    // Scaling keeps the proportions and makes the picture cover the whole area. For an area of 100
    // x 100, a 400 x 200 picture becomes 200 x 100. A 200 x 400 one would be only 50 wide, so the
    // width is set to 100 and the height becomes 200.
    s.dh = s.ah;
    s.dw = int(int32_t(w) * s.ah / int32_t(h));
    if (s.dw < s.aw) {
      s.dw = s.aw;
      s.dh = int(int32_t(h) * s.aw / int32_t(w));
    }
  }
  const HWND hwnd = GetDlgItem(hDlg, IDC_PICKAREA_PICTURE);
  RECT rc;
  GetClientRect(hwnd, &rc);
  s.hMax = SetUpBar(hwnd, SB_HORZ, s.dw, rc.right, &s.hs);
  // Measured again because showing or hiding the horizontal bar changes the client height.
  GetClientRect(hwnd, &rc);
  s.vMax = SetUpBar(hwnd, SB_VERT, s.dh, rc.bottom, &s.vs);
  if (s.hMax > 0) SetScrollPos(hwnd, SB_HORZ, s.hs, TRUE);
  if (s.vMax > 0) SetScrollPos(hwnd, SB_VERT, s.vs, TRUE);
}

void Paint(HWND hwnd, PickAreaState& s) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  const CDib* p = s.pPicture;
  const LONG w = p->Width(), h = p->Height();
  auto* pInfo = reinterpret_cast<BITMAPINFO*>(p->pHeader);
  if (s.bScaled) {
    StretchDIBits(hdc, -s.hs, -s.vs, s.dw, s.dh, 0, 0, int(w), int(h), p->pBits, pInfo,
                  DIB_RGB_COLORS, SRCCOPY);
  } else {
    StretchDIBits(hdc, -s.hs, -s.vs, int(w), int(h), 0, 0, int(w), int(h), p->pBits, pInfo,
                  DIB_RGB_COLORS, SRCCOPY);
  }
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int saved = SaveDC(hdc);
  // The outline is clipped to the visible picture. Scrolling and dragging repaint without erasing,
  // so a line drawn beside a small picture would stay there after the rectangle moved.
  IntersectClipRect(hdc, 0, 0, std::min(s.dw, int(rc.right)), std::min(s.dh, int(rc.bottom)));
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  // A hollow brush leaves the picture visible inside the outline.
  SelectObject(hdc, GetStockObject(HOLLOW_BRUSH));
  Rectangle(hdc, s.rx, s.ry, s.rx + s.aw, s.ry + s.ah);
  RestoreDC(hdc, saved);
  EndPaint(hwnd, &ps);
}

void Scroll(HWND hwnd, PickAreaState& s, int nBar, WPARAM code, int nThumb) {
  int& pos = nBar == SB_HORZ ? s.hs : s.vs;
  const int nMax = nBar == SB_HORZ ? s.hMax : s.vMax;
  switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= 10; break;
    // May overshoot for a moment: with a maximum of 50, a page down from 45 gives 55, which the
    // bar turns into 50.
    case SB_PAGEDOWN: pos += 10; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = nThumb; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = nMax; break;
    default: return;
  }
  // The bar keeps the position inside its range; it is read back from there.
  SetScrollPos(hwnd, nBar, pos, TRUE);
  pos = GetScrollPos(hwnd, nBar);
  InvalidateRect(hwnd, nullptr, FALSE);
}

BOOL CALLBACK PickAreaDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLong(hDlg, DWL_USER, lParam);
      Initialise(hDlg, *reinterpret_cast<PickAreaState*>(lParam));
      return TRUE;
    case WM_PICKAREA_INIT:
      if (PickAreaState* s = StateOfDialog(hDlg)) Initialise(hDlg, *s);
      return TRUE;
    case WM_COMMAND: {
      PickAreaState* s = StateOfDialog(hDlg);
      switch (LOWORD(wParam)) {
        case IDOK:
          EndDialog(hDlg, TRUE);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, FALSE);
          return TRUE;
        case IDC_PICKAREA_ACTUAL:
        case IDC_PICKAREA_FIT: {
          const BOOL bScaled = LOWORD(wParam) == IDC_PICKAREA_FIT;
          // A click on the button already chosen changes nothing and causes no repaint.
          if (s && bScaled != s->bScaled) {
            s->bScaled = bScaled;
            // WM_PAINT is delivered only after posted messages, so the new display size is in
            // place before the control repaints. The erase below clears what a larger picture
            // leaves behind.
            PostMessage(hDlg, WM_PICKAREA_INIT, 0, 0);
            InvalidateRect(GetDlgItem(hDlg, IDC_PICKAREA_PICTURE), nullptr, TRUE);
          }
          return TRUE;
        }
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

resources::Dialog SelectAreaDialog() {
  resources::Dialog d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  d.cx = 299;
  d.cy = 249;
  d.caption = "Pick Area";
  d.fontSize = 8;
  d.fontFace = "MS Sans Serif";
  d.items = {
      resources::DefPushButton("OK", IDOK, 114, 223, 50, 14, WS_TABSTOP),
      resources::PushButton("Cancel", IDCANCEL, 174, 223, 50, 14, WS_TABSTOP),
      resources::Control("", IDC_PICKAREA_PICTURE, "PICKAREA", WS_BORDER | WS_HSCROLL | WS_VSCROLL,
                         8, 18, 284, 194),
      resources::LText("Click on the area you want to select, and press OK", -1, 10, 4, 272, 8),
      resources::AutoRadioButton("Actual Size", IDC_PICKAREA_ACTUAL, 11, 218, 60, 12, WS_TABSTOP),
      resources::AutoRadioButton("Scale to Fit", IDC_PICKAREA_FIT, 11, 231, 60, 12, WS_TABSTOP),
  };
  return d;
}

}  // namespace

LRESULT CALLBACK PickAreaWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  PickAreaState* s = StateOfControl(hwnd);
  // A dialog creates its controls before it gets WM_INITDIALOG, so the first messages here find no
  // state and take the default handling.
  if (!s || !s->pPicture) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_HSCROLL:
      Scroll(hwnd, *s, SB_HORZ, wParam, int(LOWORD(lParam)));
      return 0;
    case WM_VSCROLL:
      Scroll(hwnd, *s, SB_VERT, wParam, int(LOWORD(lParam)));
      return 0;
    case WM_LBUTTONDOWN:
      s->bDragging = TRUE;
      // Capture keeps the moves and the button release coming to this control when the mouse
      // leaves it.
      SetCapture(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      if (s->bDragging) {
        // The position is signed: a captured mouse may leave the control.
        s->rx = int(short(LOWORD(lParam)));
        s->ry = int(short(HIWORD(lParam)));
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->bDragging) {
        s->bDragging = FALSE;
        ReleaseCapture();
      }
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// The outputs add the scroll position to the control position: a corner at 30 with the bar at 50
// gives 80. When scaled, these are pixels of the scaled picture.
BOOL PickArea(HWND hwndOwner, HINSTANCE hInstance, const CDib* pPicture, int nAreaWidth,
              int nAreaHeight, int* pnX, int* pnY, BOOL* pbScaled) {
  // Initialise divides by the width and height, so neither may be zero.
  if (!pPicture || !pPicture->pHeader || pPicture->Width() <= 0 || pPicture->Height() <= 0)
    return FALSE;
  PickAreaState s;
  s.pPicture = pPicture;
  s.aw = nAreaWidth;
  s.ah = nAreaHeight;
  const int nResult = DialogBoxParam(hInstance, "SELECT_AREA", hwndOwner, PickAreaDlgProc,
                                     reinterpret_cast<LPARAM>(&s));
  // Cancel gives FALSE and a dialog that could not be created gives -1; both leave the outputs
  // untouched.
  if (nResult != TRUE) return FALSE;
  *pnX = s.rx + s.hs;
  *pnY = s.ry + s.vs;
  *pbScaled = s.bScaled;
  return TRUE;
}

void RegisterPickAreaResources() { resources::RegisterDialog("SELECT_AREA", SelectAreaDialog()); }
