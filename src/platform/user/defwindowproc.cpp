// DefWindowProc: what a window does with the messages its procedure passes on.
#include "platform/user/control_hooks.h"
#include "platform/user/input.h"
#include "platform/user/menu_hooks.h"
#include "platform/user/nonclient.h"
#include "platform/user/painting.h"
#include "platform/user/session_state.h"
#include "platform/user/window_manager.h"

#include <win16/controls.h>
#include <win16/gdi.h>

#include <algorithm>
#include <cstring>

namespace platform::user {
namespace {

// Alt pressed and released with no other key between opens the menu bar: the window
// that got the Alt press while no other key followed.
struct AltAlone {
  // Null while no such press is pending. OnKey alone sets and clears it.
  HWND hwnd = nullptr;
};

HWND& AltAloneWindow() { return SessionState<AltAlone>::Get().hwnd; }

LRESULT OnSetCursor(Window* w, WPARAM wParam, LPARAM lParam) {
  // The hit code is signed: HTERROR is -2 but arrives as 65534, and only the cast to short makes
  // the comparisons below work.
  const int hit = short(LOWORD(lParam));
  const UINT mouseMsg = HIWORD(lParam);
  // A parent may decide for its children.
  if (w->IsChild() && w->parent && w->parent != Desktop()) {
    // The parent's procedure may destroy this window, so the pointer is fetched again through the
    // guard before it is used.
    const WindowGuard alive(w);
    if (SendMessage(w->parent->handle, WM_SETCURSOR, wParam, lParam)) return TRUE;
    if (!(w = alive.Get())) return FALSE;
  }
  if (hit == HTERROR) {
    // Only a button press beeps; plain movement over such a window stays silent.
    if (mouseMsg == WM_LBUTTONDOWN || mouseMsg == WM_RBUTTONDOWN || mouseMsg == WM_MBUTTONDOWN)
      MessageBeep(0);
    return FALSE;
  }
  const char* shape = IDC_ARROW;
  switch (hit) {
    case HTCLIENT:
      if (w->cls && w->cls->cursor) {
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      return FALSE;  // a class without a cursor leaves the shape alone
    case HTLEFT:
    case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
    default: break;
  }
  SetCursor(LoadCursor(nullptr, shape));
  return TRUE;
}

void OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The low four bits may carry a hit code and are masked off: SC_MOUSEMENU with HTSYSMENU is
  // 0xF093, which gives 0xF090 here.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE:
      if (Window* w = FromHandle(hwnd); w && w->cls && (w->cls->style & CS_NOCLOSE)) return;
      // Sent rather than destroying the window at once, so the window's procedure can ask the user
      // or refuse.
      SendMessage(hwnd, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_HSCROLL:
    case SC_VSCROLL:
      // The point is in screen coordinates, and the short casts keep negative ones negative, as
      // for a window partly off the left edge.
      TrackWindowScrollBar(hwnd, (wParam & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ,
                           POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
      break;
    case SC_KEYMENU:
      // Without a menu tracker a typed letter beeps, but Alt alone, which comes with lParam 0,
      // does nothing.
      if (Menus().trackKey) Menus().trackKey(hwnd, UINT(lParam));
      else if (lParam) MessageBeep(0);
      break;
    case SC_MOUSEMENU:
      if (Menus().trackMouse)
        Menus().trackMouse(hwnd, int(wParam & 0x000F) == HTSYSMENU ? HTSYSMENU : HTMENU,
                           POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
      break;
    default: break;
  }
}

// Presses on the frame become WM_SYSCOMMAND messages instead of acting directly, so a program can
// catch or change the command in its own procedure.
void OnNcLButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
  Window* w = FromHandle(hwnd);
  if (!w) return;
  switch (int(hit)) {
    case HTSYSMENU:
    case HTMENU:
      SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | WPARAM(hit), lParam);
      break;
    case HTMINBUTTON:
      SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
      break;
    case HTMAXBUTTON:
      SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      break;
    case HTHSCROLL:
    case HTVSCROLL:
      // The hit code goes into the low bits: SC_VSCROLL 0xF070 with HTVSCROLL 7 makes 0xF077, and
      // OnSysCommand masks the 7 off again.
      SendMessage(hwnd, WM_SYSCOMMAND, (hit == HTVSCROLL ? SC_VSCROLL : SC_HSCROLL) | hit, lParam);
      break;
    default: break;
  }
}

void OnNcLButtonDblClk(HWND hwnd, WPARAM hit, LPARAM lParam) {
  Window* w = FromHandle(hwnd);
  if (!w) return;
  if (int(hit) == HTHSCROLL || int(hit) == HTVSCROLL) {
    OnNcLButtonDown(hwnd, hit, lParam);  // a fast second press scrolls again
  } else if (int(hit) == HTSYSMENU) {
    SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
  } else if (int(hit) == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
    SendMessage(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lParam);
  } else if (int(hit) == HTCAPTION && (w->style & WS_MINIMIZE)) {
    SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
  }
}

// Follows Alt from press to release. Alt down stores the window; if F comes next the store is
// cleared, so releasing Alt opens nothing and F's WM_SYSCHAR picks the menu instead. With no key
// between, the release sends SC_KEYMENU with 0.
LRESULT OnKey(HWND hwnd, UINT msg, WPARAM vk, LPARAM lParam) {
  // Bit 29 says Alt was held. It is tested because system key messages also come without Alt, as
  // F10 does.
  const bool alt = (lParam & (1L << 29)) != 0;
  switch (msg) {
    case WM_SYSKEYDOWN:
      if (vk == VK_MENU) {
        // Bit 30 is set when the key was already down. Without the test, auto-repeat would mark
        // the window again after another key had cancelled it.
        if (!(lParam & (1L << 30))) AltAloneWindow() = hwnd;  // not a repeat
        return 0;
      }
      AltAloneWindow() = nullptr;
      if (vk == VK_F4 && alt) {
        Window* w = FromHandle(hwnd);
        HWND top = w ? TopLevelOf(w)->handle : hwnd;
        // Posted, so the close runs after this key message has returned and not inside it. The
        // top-level window is meant even when a child has the focus.
        PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (vk == VK_F10) {
        // Comes after the clearing above, so F10 marks the window and its release opens the menu.
        AltAloneWindow() = hwnd;  // F10 works as Alt does
      }
      return 0;
    case WM_SYSKEYUP:
      // The release must reach the window that got the press; if the focus moved between them,
      // nothing opens.
      if ((vk == VK_MENU || vk == VK_F10) && AltAloneWindow() == hwnd) {
        AltAloneWindow() = nullptr;
        Window* w = FromHandle(hwnd);
        HWND top = w ? TopLevelOf(w)->handle : hwnd;
        SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_KEYDOWN:
      AltAloneWindow() = nullptr;
      return 0;
    case WM_SYSCHAR: {
      Window* w = FromHandle(hwnd);
      if (!w) return 0;
      HWND top = TopLevelOf(w)->handle;
      if (vk == VK_SPACE) {
        SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
      } else if (alt) {
        SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(vk));
      }
      return 0;
    }
    default: return 0;
  }
}

// Sets the DC's colours and returns the brush for the background. Kinds outside the face group,
// such as edit and list boxes, get the window colours.
LRESULT OnCtlColor(WPARAM wParam, LPARAM lParam) {
  HDC hdc = reinterpret_cast<HDC>(wParam);
  const int kind = HIWORD(lParam);
  if (kind == CTLCOLOR_SCROLLBAR) {
    SetBkColor(hdc, RGB(255, 255, 255));
    SetTextColor(hdc, RGB(0, 0, 0));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
  }
  const bool face = kind == CTLCOLOR_BTN || kind == CTLCOLOR_DLG || kind == CTLCOLOR_STATIC ||
                    kind == CTLCOLOR_MSGBOX;
  SetBkColor(hdc, GetSysColor(face ? COLOR_BTNFACE : COLOR_WINDOW));
  SetTextColor(hdc, GetSysColor(face ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(face ? COLOR_BTNFACE : COLOR_WINDOW));
}

LRESULT OnNcCreate(Window* w, LPARAM lParam) {
  auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
  // A null name leaves the text as it is. The TRUE below lets creation go on.
  if (cs && cs->lpszName) w->text = cs->lpszName;
  return TRUE;
}

LRESULT OnNcCalcSize(Window* w, WPARAM wParam, LPARAM lParam) {
  // With wParam set, lParam points to NCCALCSIZE_PARAMS and the first rectangle is the proposed
  // window; otherwise it is a bare RECT. Either way the window rectangle is replaced in place by
  // the client rectangle.
  RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                   : reinterpret_cast<RECT*>(lParam);
  if (r) *r = ClientRectFor(w, *r);
  return 0;
}

LRESULT OnNcActivate(Window* w, WPARAM wParam) {
  // Set before DrawFrame so the frame is drawn in its new state.
  w->active = wParam != 0;
  DrawFrame(w);
  return TRUE;
}

// Paints nothing itself, but the BeginPaint and EndPaint pair validates the update region. Without
// it WM_PAINT would keep coming.
LRESULT OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT OnEraseBackground(Window* w, WPARAM wParam) {
  HBRUSH brush = w->cls ? ResolveBackground(w->cls->background) : nullptr;
  // The 0 tells the sender that the background was not erased.
  if (!brush) return 0;
  RECT r{0, 0, w->ClientWidth(), w->ClientHeight()};
  FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
  return 1;
}

LRESULT OnSetText(Window* w, LPARAM lParam) {
  w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
  // Only a caption shows the text in the frame, so other windows are not redrawn here.
  if (HasCaption(w->style))
    RedrawWindow(w->handle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
  return TRUE;
}

LRESULT OnGetText(const Window* w, WPARAM wParam, LPARAM lParam) {
  auto* buffer = reinterpret_cast<LPSTR>(lParam);
  if (!buffer || wParam == 0) return 0;
  // wParam counts the terminating zero, and the test above keeps 0 - 1 from wrapping. "Hello" with
  // wParam 4 copies 3 characters, adds the zero and returns 3.
  const size_t n = std::min(w->text.size(), size_t(wParam) - 1);
  std::memcpy(buffer, w->text.data(), n);
  buffer[n] = '\0';
  return LRESULT(n);
}

LRESULT OnMouseActivate(Window* w, WPARAM wParam, LPARAM lParam) {
  if (w->IsChild() && w->parent && w->parent != Desktop()) {
    // The parent is asked first and a nonzero answer stands. A parent that passes the message on
    // asks its own parent, so it climbs towards the top-level window.
    LRESULT r = SendMessage(w->parent->handle, WM_MOUSEACTIVATE, wParam, lParam);
    if (r) return r;
  }
  return MA_ACTIVATE;
}

// WM_MOVE and WM_SIZE from the position that changed.
LRESULT OnWindowPosChanged(Window* w, LPARAM lParam) {
  auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
  if (!wp) return 0;
  // The WM_MOVE handler may destroy the window, so it is checked again before WM_SIZE.
  const WindowGuard alive(w);
  const HWND hwnd = w->handle;
  if (!(wp->flags & SWP_NOCLIENTMOVE))
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
  if (!(w = alive.Get())) return 0;
  if (!(wp->flags & SWP_NOCLIENTSIZE)) {
    // Set before WM_SIZE goes out, so code run by that message already finds it true.
    w->sizedOnce = true;
    const WPARAM kind = (w->style & WS_MAXIMIZE)   ? SIZE_MAXIMIZED
                        : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                                                   : SIZE_RESTORED;
    SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
  }
  return 0;
}

LRESULT OnActivate(Window* w, WPARAM wParam) {
  // A minimized window becomes active without taking the focus, as it has no client area to type
  // into.
  if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(w->handle);
  return 0;
}

LRESULT OnCancelMode(HWND hwnd) {
  // Another window's capture is left alone.
  if (GetCapture() == hwnd) ReleaseCapture();
  return 0;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

LRESULT WINAPI DefWindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Window* w = FromHandle(hwnd);
  // A handle that names no window gets 0, so the cases below can rely on w.
  if (!w) return 0;
  switch (uMsg) {
    case WM_NCCREATE: return OnNcCreate(w, lParam);
    case WM_NCCALCSIZE: return OnNcCalcSize(w, wParam, lParam);
    case WM_NCHITTEST: return HitTest(w, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
    case WM_NCPAINT: DrawFrame(w); return 0;
    case WM_NCACTIVATE: return OnNcActivate(w, wParam);
    case WM_PAINT: return OnPaint(hwnd);
    case WM_ERASEBKGND: return OnEraseBackground(w, wParam);
    case WM_ICONERASEBKGND: return 1;
    case WM_SETTEXT: return OnSetText(w, lParam);
    case WM_GETTEXT: return OnGetText(w, wParam, lParam);
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    // Closing destroys the window unless its own procedure kept the message.
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: OnSysCommand(hwnd, wParam, lParam); return 0;
    case WM_SETCURSOR: return OnSetCursor(w, wParam, lParam);
    case WM_MOUSEACTIVATE: return OnMouseActivate(w, wParam, lParam);
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(hwnd, wParam, lParam); return 0;
    case WM_NCLBUTTONDBLCLK: OnNcLButtonDblClk(hwnd, wParam, lParam); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: return OnKey(hwnd, uMsg, wParam, lParam);
    case WM_GETMINMAXINFO: return 0;  // QueryMinMax filled the defaults before sending
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(w, lParam);
    case WM_ACTIVATE: return OnActivate(w, wParam);
    case WM_CANCELMODE: return OnCancelMode(hwnd);
    case WM_CTLCOLOR: return OnCtlColor(wParam, lParam);
    // The default answer agrees to end the session and to open an icon.
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    default: return 0;  // WM_QUERYDRAGICON among them: no icon to drag
  }
}
