// SCROLLBAR: the scroll bar control (the whole window is the bar), and the scroll bar
// calls, which act on a control (SB_CTL) or on a window's own bars.
//
// The control tells its parent with WM_HSCROLL / WM_VSCROLL, wParam the SB_ code and
// lParam MAKELONG(position, control). The keyboard works it too: arrows, Page Up,
// Page Down, Home and End, with SB_ENDSCROLL when the key is let go.
#include "platform/user/controls/control_classes.h"
#include "platform/user/controls/control_support.h"
#include "platform/user/controls/window_scrollbars.h"
#include "platform/user/session_state.h"
#include "platform/user/window_class.h"

#include <win16/dialogs.h>

namespace platform::user::controls {
namespace {

// Created in WM_NCCREATE and erased in WM_NCDESTROY. Having an entry is also what makes a window
// count as a scroll bar in the SB_CTL calls.
struct BarState {
  ScrollInfo info;  // the control's range starts empty
  bool pressed = false;
  HFONT font = nullptr;
};

StateTable<BarState>& States() { return SessionState<StateTable<BarState>>::Get(); }

bool Vertical(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0; }
bool SizeBox(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & SBS_SIZEBOX) != 0; }

// A bar without a parent stays silent. Only 16 bits of the position travel: -5 is sent as 0xFFFB
// and must be read back as a signed short. SendMessage returns after the parent has handled the
// code, so by then the position may have changed or the control may be gone.
void Notify(HWND hwnd, UINT code, int pos) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessage(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, code,
              MAKELPARAM(WORD(pos), HandleToWord(hwnd)));
}

// The client rectangle is read on each call, so a bar resized during a press is tracked at its new
// size.
ScrollLayout LayoutOf(HWND hwnd, const ScrollInfo& info, int thumbPos) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return ScrollLayout::Compute(rc, Vertical(hwnd), info, thumbPos);
}

// The thumb is placed from paint.thumbPos and not from the stored position, which lets a drag show
// it somewhere the program has not yet accepted.
void PaintBar(HWND hwnd, HDC dc, const BarState& s, const ScrollPaint& paint) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (SizeBox(hwnd)) {
    FillSys(dc, rc, COLOR_BTNFACE);
    return;
  }
  ScrollPaint p = paint;
  // The enabled state and the track brush are always taken from the window here; whatever the
  // caller put in those two fields is replaced.
  p.enabled = IsWindowEnabled(hwnd) != FALSE;
  p.track = ControlColor(hwnd, dc, CTLCOLOR_SCROLLBAR);
  DrawScrollBar(dc, ScrollLayout::Compute(rc, Vertical(hwnd), s.info, p.thumbPos), s.info, p);
}

// Draws at once instead of waiting for WM_PAINT. The state is looked up again because the tracking
// loop can call this after a notification.
void DrawNow(HWND hwnd, const ScrollPaint& paint) {
  BarState* s = States().Get(hwnd);
  if (!s || !IsWindowVisible(hwnd)) return;
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  PaintBar(hwnd, dc, *s, paint);
  ReleaseDC(hwnd, dc);
}

ScrollPaint Resting(const BarState& s) {
  ScrollPaint p;
  p.thumbPos = s.info.pos;
  return p;
}

// Keys and the codes they send.
struct KeyCode {
  UINT vk;
  UINT code;
};
// Both pairs of arrow keys work whichever way the bar lies, so the table does not look at the
// style.
constexpr KeyCode kKeys[] = {{VK_UP, SB_LINEUP},     {VK_LEFT, SB_LINEUP},
                             {VK_DOWN, SB_LINEDOWN}, {VK_RIGHT, SB_LINEDOWN},
                             {VK_PRIOR, SB_PAGEUP},  {VK_NEXT, SB_PAGEDOWN},
                             {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};

// Mouse and keys only send codes to the parent. The stored position changes through SBM_SETPOS, or
// when SBM_SETRANGE clamps it, so a parent that ignores the codes leaves the thumb where it was.
LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  BarState* s = States().Get(hwnd);
  // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state. Past this line,
  // every case but WM_NCCREATE may use s.
  if (!s && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      States().Create(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
      States().Erase(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    // Reports the background as done, since PaintBar covers the whole client area; erasing first
    // would only flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintBar(hwnd, dc, *s, Resting(*s));
      EndPaint(hwnd, &ps);
      return 0;
    }
    // The class has CS_DBLCLKS, so the second of two quick presses comes as a double click. It
    // must act as a press too, or fast clicking on an arrow would lose steps.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (SizeBox(hwnd)) return 0;
      const WindowGuard alive(hwnd);
      if ((GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
      // SetFocus sends messages to the windows involved, and their handlers may destroy this one.
      if (!alive) return 0;
      ScrollTracker t;
      t.capture = hwnd;
      t.toLocal = [hwnd](POINT screen) {
        ScreenToClient(hwnd, &screen);
        return screen;
      };
      // The callbacks hold the window handle and not s, because a notification can destroy the
      // control and its state. They then answer with an empty range or layout.
      t.info = [hwnd] {
        BarState* st = States().Get(hwnd);
        return st ? st->info : ScrollInfo{};
      };
      t.layout = [hwnd](int thumbPos) {
        BarState* st = States().Get(hwnd);
        return st ? LayoutOf(hwnd, st->info, thumbPos) : ScrollLayout{};
      };
      t.notify = [hwnd](UINT code, int pos) { Notify(hwnd, code, pos); };
      t.redraw = [hwnd](const ScrollPaint& p) { DrawNow(hwnd, p); };
      TrackScrollBar(t, PointOf(lParam));
      return 0;
    }
    case WM_KEYDOWN:
      for (const KeyCode& k : kKeys) {
        if (k.vk == wParam) {
          // A held key repeats through further WM_KEYDOWN messages, so no timer is needed here.
          Notify(hwnd, k.code, 0);
          return 0;
        }
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
      for (const KeyCode& k : kKeys) {
        if (k.vk == wParam) {
          Notify(hwnd, SB_ENDSCROLL, 0);
          return 0;
        }
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case SBM_SETPOS: {
      const int old = s->info.pos;
      // wParam carries a signed 16-bit value: 0xFFFF is -1, which a range of 0 to 100 turns into
      // 0.
      s->info.pos = s->info.Clamp(int(short(wParam)));
      if (lParam && s->info.pos != old) DrawNow(hwnd, Resting(*s));
      return old;
    }
    case SBM_GETPOS:
      return s->info.pos;
    case SBM_SETRANGE:
      s->info.min = short(LOWORD(lParam));
      s->info.max = short(HIWORD(lParam));
      // Must follow both range assignments. A position of 80 becomes 50 when the range shrinks to
      // 0 to 50.
      s->info.pos = s->info.Clamp(s->info.pos);
      if (wParam) DrawNow(hwnd, Resting(*s));
      return 0;
    case SBM_GETRANGE:
      return MAKELRESULT(WORD(s->info.min), WORD(s->info.max));
    case SBM_ENABLE_ARROWS: {
      const UINT old = s->info.disabledArrows;
      // The flags replace the earlier ones, so 0 turns both arrows on again.
      s->info.disabledArrows = UINT(wParam) & ESB_DISABLE_BOTH;
      if (old != s->info.disabledArrows) DrawNow(hwnd, Resting(*s));
      return TRUE;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Keeps the SBM_ messages from being sent to windows of other classes.
bool IsControl(HWND hwnd) { return States().Get(hwnd) != nullptr; }

}  // namespace

void RegisterScrollBarClass() {
  RegisterSystemClass("SCROLLBAR", ScrollBarProc, CS_DBLCLKS);
}

}  // namespace platform::user::controls

using namespace platform::user::controls;

// A control gets the position cut to 16 bits, while a window's own bar is clamped from the full
// int. The result 0 can mean either an old position of 0 or no such bar.
int WINAPI SetScrollPos(HWND hwnd, int fnBar, int nPos, BOOL fRedraw) {
  if (fnBar == SB_CTL) return IsControl(hwnd) ? int(SendMessage(hwnd, SBM_SETPOS, WPARAM(WORD(nPos)), fRedraw)) : 0;
  ScrollInfo* info = WindowScrollInfo(hwnd, fnBar);
  if (!info) return 0;
  const int old = info->pos;
  info->pos = info->Clamp(nPos);
  if (fRedraw && info->pos != old) RedrawWindowScrollBar(hwnd, fnBar);
  return old;
}

int WINAPI GetScrollPos(HWND hwnd, int fnBar) {
  if (fnBar == SB_CTL) return IsControl(hwnd) ? int(SendMessage(hwnd, SBM_GETPOS, 0, 0)) : 0;
  ScrollInfo* info = WindowScrollInfo(hwnd, fnBar);
  return info ? info->pos : 0;
}

void WINAPI SetScrollRange(HWND hwnd, int fnBar, int nMinPos, int nMaxPos, BOOL fRedraw) {
  if (fnBar == SB_CTL) {
    if (IsControl(hwnd))
      SendMessage(hwnd, SBM_SETRANGE, fRedraw, MAKELPARAM(WORD(nMinPos), WORD(nMaxPos)));
    return;
  }
  SetWindowScrollRange(hwnd, fnBar, nMinPos, nMaxPos, fRedraw != FALSE);
}

void WINAPI GetScrollRange(HWND hwnd, int fnBar, LPINT lpnMinPos, LPINT lpnMaxPos) {
  // These zeros are what the caller receives when there is no such bar.
  int min = 0, max = 0;
  if (fnBar == SB_CTL) {
    if (IsControl(hwnd)) {
      const DWORD r = DWORD(SendMessage(hwnd, SBM_GETRANGE, 0, 0));
      // The casts bring back the sign lost in packing: 0xFF9C becomes -100.
      min = short(LOWORD(r));
      max = short(HIWORD(r));
    }
  } else if (ScrollInfo* info = WindowScrollInfo(hwnd, fnBar)) {
    min = info->min;
    max = info->max;
  }
  if (lpnMinPos) *lpnMinPos = min;
  if (lpnMaxPos) *lpnMaxPos = max;
}

void WINAPI ShowScrollBar(HWND hwnd, int fnBar, BOOL fShow) {
  if (fnBar == SB_CTL) {
    if (IsControl(hwnd)) ShowWindow(hwnd, fShow ? SW_SHOW : SW_HIDE);
    return;
  }
  if (fnBar == SB_HORZ || fnBar == SB_VERT || fnBar == SB_BOTH)
    ShowWindowScrollBar(hwnd, fnBar, fShow != FALSE);
}

BOOL WINAPI EnableScrollBar(HWND hwnd, int fnSBFlags, UINT fuArrowFlags) {
  if (fnSBFlags == SB_CTL)
    return IsControl(hwnd) && SendMessage(hwnd, SBM_ENABLE_ARROWS, fuArrowFlags, 0);
  // With SB_BOTH the call succeeds if at least one of the two bars exists.
  bool any = false;
  for (int bar : {SB_HORZ, SB_VERT}) {
    if (fnSBFlags != bar && fnSBFlags != SB_BOTH) continue;
    if (ScrollInfo* info = WindowScrollInfo(hwnd, bar)) {
      info->disabledArrows = fuArrowFlags & ESB_DISABLE_BOTH;
      RedrawWindowScrollBar(hwnd, bar);
      any = true;
    }
  }
  return any;
}
