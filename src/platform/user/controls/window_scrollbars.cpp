// The scroll bars a window gets from WS_HSCROLL and WS_VSCROLL, in its non-client
// area: their ranges and positions, their place beside the client area, drawing, hit
// testing and the mouse loop that sends WM_HSCROLL / WM_VSCROLL to the window.
#include "platform/user/controls/window_scrollbars.h"

#include "platform/user/control_hooks.h"
#include "platform/user/controls/control_support.h"
#include "platform/user/session_state.h"

#include <win16/user.h>

#include <algorithm>
#include <map>

namespace platform::user::controls {
namespace {

// Keeps a range and a position for a window's own two scroll bars and draws, tests and tracks them
// from the window's style bits and rectangles. BarsOf finds or makes the state, and a serial ties
// it to one window. ExcludeScrollBars cuts the bars' room out of a client rectangle; PlaceBars
// later finds the bars in that gap, and drawing, hit testing and tracking share its answer. A
// change of range can flip a style bit, which recomputes the frame. Handles are looked up again
// after calls that may run program code.
struct Bars {
  // An entry counts only while this equals the window's serial, so a window that reuses the handle
  // under another serial starts from the defaults.
  unsigned serial = 0;
  ScrollInfo horizontal{0, 100, 0, 0};  // the default range of a window's bar
  ScrollInfo vertical{0, 100, 0, 0};
};

struct BarTable {
  std::map<HWND, Bars> byWindow;
};

std::map<HWND, Bars>& Table() { return SessionState<BarTable>::Get().byWindow; }

Bars* BarsOf(HWND hwnd, bool create) {
  Window* w = FromHandle(hwnd);
  if (!w) return nullptr;
  auto& t = Table();
  auto it = t.find(hwnd);
  if (it != t.end() && it->second.serial == w->serial) return &it->second;
  if (!create) return nullptr;
  // Drop entries of windows that are gone while we are here.
  for (auto i = t.begin(); i != t.end();) {
    Window* o = FromHandle(i->first);
    // erase hands back the next iterator, so the walk never steps from a removed node.
    i = (!o || o->serial != i->second.serial) ? t.erase(i) : std::next(i);
  }
  Bars& b = t[hwnd];
  b = Bars();
  b.serial = w->serial;
  return &b;
}

// Rectangles of the bars in window coordinates (empty when absent).
struct Placement {
  RECT vertical{};
  RECT horizontal{};
  RECT corner{};
};

// Works from the finished client rectangle, so it has to match ExcludeScrollBars. With a window
// 200 wide, a one-pixel border and a bar 17 wide, the client's right edge goes from 199 to 199 + 1
// - 17 = 183, and the vertical bar here spans 183 to 200, over the border's column.
Placement PlaceBars(const Window* w) {
  Placement p;
  const bool v = (w->style & WS_VSCROLL) != 0, h = (w->style & WS_HSCROLL) != 0;
  if ((!v && !h) || (w->style & WS_MINIMIZE)) return p;
  const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  const int cl = w->client.left - w->rect.left, ct = w->client.top - w->rect.top;
  const int cr = w->client.right - w->rect.left, cb = w->client.bottom - w->rect.top;
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  if (v) {
    const int top = ct > 0 ? ct - 1 : ct;
    // With both bars the vertical one ends at cb + 1 while the horizontal one starts at cb: they
    // share one line, and the corner begins just past it.
    const int bottom = h ? cb + 1 : (cb < height ? cb + 1 : cb);
    p.vertical = RECT{cr, top, cr + cx, bottom};
  }
  if (h) {
    const int left = cl > 0 ? cl - 1 : cl;
    const int right = v ? cr + 1 : (cr < width ? cr + 1 : cr);
    p.horizontal = RECT{left, cb, right, cb + cy};
  }
  if (v && h) p.corner = RECT{cr + 1, cb + 1, cr + cx, cb + cy};
  return p;
}

RECT BarRect(const Window* w, int bar) {
  const Placement p = PlaceBars(w);
  return bar == SB_VERT ? p.vertical : p.horizontal;
}

void DrawOne(Window* w, HDC dc, int bar, const ScrollPaint& paint) {
  Bars* b = BarsOf(w->handle, true);
  const RECT r = BarRect(w, bar);
  // PlaceBars leaves an absent bar's rectangle empty, so this also covers a missing style bit and
  // a minimized window.
  if (!b || r.right <= r.left) return;
  const ScrollInfo& info = bar == SB_VERT ? b->vertical : b->horizontal;
  // The thumb is laid out at paint.thumbPos rather than at info.pos, so a paint can show it
  // elsewhere without changing the stored position.
  const ScrollLayout layout = ScrollLayout::Compute(r, bar == SB_VERT, info, paint.thumbPos);
  DrawScrollBar(dc, layout, info, paint);
}

ScrollPaint RestingPaint(const ScrollInfo& info) {
  ScrollPaint p;
  p.thumbPos = info.pos;
  return p;
}

void RedrawBar(HWND hwnd, int bar, const ScrollPaint& paint) {
  Window* w = FromHandle(hwnd);
  if (!w || !IsShown(w)) return;
  // The bars lie outside the client area, so a client DC would clip them away.
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  DrawOne(w, dc, bar, paint);
  ReleaseDC(hwnd, dc);
}

// Moves and sizes nothing; SWP_FRAMECHANGED alone makes the window recompute its client area,
// which a plain write to the style would not do.
void FrameChanged(HWND hwnd) {
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

DWORD StyleOf(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

}  // namespace

// The pointer leads into the table, whose map nodes stay put when other entries come or go. It
// holds until this window's own entry is dropped.
ScrollInfo* WindowScrollInfo(HWND hwnd, int bar) {
  Bars* b = BarsOf(hwnd, true);
  if (!b || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  return bar == SB_VERT ? &b->vertical : &b->horizontal;
}

void RedrawWindowScrollBar(HWND hwnd, int bar) {
  if (ScrollInfo* info = WindowScrollInfo(hwnd, bar)) RedrawBar(hwnd, bar, RestingPaint(*info));
}

void ShowWindowScrollBar(HWND hwnd, int bar, bool show) {
  Window* w = FromHandle(hwnd);
  if (!w) return;
  DWORD want = 0;
  if (bar == SB_HORZ || bar == SB_BOTH) want |= WS_HSCROLL;
  if (bar == SB_VERT || bar == SB_BOTH) want |= WS_VSCROLL;
  const DWORD style = show ? (w->style | want) : (w->style & ~want);
  if (style == w->style) return;
  WindowScrollInfo(hwnd, SB_VERT);  // the state exists before the bar is drawn
  // The style is written first because the frame's recalculation reads these bits.
  w->style = style;
  FrameChanged(hwnd);
}

void SetWindowScrollRange(HWND hwnd, int bar, int min, int max, bool redraw) {
  ScrollInfo* info = WindowScrollInfo(hwnd, bar);
  Window* w = FromHandle(hwnd);
  if (!info || !w) return;
  info->min = min;
  info->max = max;
  // The new limits must be in place before the position is clamped to them.
  info->pos = info->Clamp(info->pos);
  // A window's bar goes away with an empty range and comes back with a real one.
  const bool shown = (w->style & StyleOf(bar)) != 0;
  // True when the bar and the range disagree: shown with an empty range, or hidden with a real
  // one. The frame change then replaces the redraw, whatever redraw says.
  if (info->EmptyRange() == shown) {
    ShowWindowScrollBar(hwnd, bar, !info->EmptyRange());
    return;
  }
  if (redraw) RedrawWindowScrollBar(hwnd, bar);
}

}  // namespace platform::user::controls

namespace platform::user {

using namespace controls;

void ExcludeScrollBars(const Window* w, const RECT& windowRect, RECT& c) {
  const bool v = (w->style & WS_VSCROLL) != 0, h = (w->style & WS_HSCROLL) != 0;
  if (w->style & WS_MINIMIZE) return;
  // With a border the bar's outer line lies on it: the bar takes one pixel less.
  if (v) {
    const int shared = c.right < windowRect.right ? 1 : 0;
    // max keeps a window narrower than its bar from getting an inverted client rectangle; it
    // becomes empty instead.
    c.right = std::max(c.left, c.right + shared - GetSystemMetrics(SM_CXVSCROLL));
  }
  if (h) {
    const int shared = c.bottom < windowRect.bottom ? 1 : 0;
    c.bottom = std::max(c.top, c.bottom + shared - GetSystemMetrics(SM_CYHSCROLL));
  }
}

void DrawScrollBars(Window* w, HDC dc) {
  if (!(w->style & (WS_VSCROLL | WS_HSCROLL))) return;
  Bars* b = BarsOf(w->handle, true);
  if (!b) return;
  if (w->style & WS_VSCROLL) DrawOne(w, dc, SB_VERT, RestingPaint(b->vertical));
  if (w->style & WS_HSCROLL) DrawOne(w, dc, SB_HORZ, RestingPaint(b->horizontal));
  const Placement p = PlaceBars(w);
  FillSys(dc, p.corner, COLOR_BTNFACE);
}

// The point is in window coordinates. The pixel both bars share counts as vertical, and the corner
// between them belongs to neither.
int HitTestScrollBars(Window* w, POINT pt) {
  const Placement p = PlaceBars(w);
  if (Inside(p.vertical, pt)) return HTVSCROLL;
  if (Inside(p.horizontal, pt)) return HTHSCROLL;
  return HTNOWHERE;
}

// The callbacks hold the handle, not the Window pointer, because the program's answer to a scroll
// message may destroy the window during the loop.
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen) {
  Window* w = FromHandle(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT) || !(w->style & StyleOf(bar))) return;
  auto toLocal = [hwnd](POINT s) {
    Window* win = FromHandle(hwnd);
    if (!win) return s;
    const RECT wr = WindowScreenRect(win);
    return POINT{s.x - wr.left, s.y - wr.top};
  };
  ScrollTracker t;
  t.capture = hwnd;
  t.toLocal = toLocal;
  t.info = [hwnd, bar] {
    ScrollInfo* i = WindowScrollInfo(hwnd, bar);
    return i ? *i : ScrollInfo{};
  };
  // Computed anew on each call, so a range or size the program changes while scrolling shows in
  // the next layout.
  t.layout = [hwnd, bar](int thumbPos) {
    Window* win = FromHandle(hwnd);
    ScrollInfo* i = WindowScrollInfo(hwnd, bar);
    if (!win || !i) return ScrollLayout{};
    return ScrollLayout::Compute(BarRect(win, bar), bar == SB_VERT, *i, thumbPos);
  };
  t.notify = [alive = WindowGuard(hwnd), bar](UINT code, int pos) {
    if (alive)
      SendMessage(alive.Handle(), bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, code,
                  MAKELPARAM(WORD(pos), 0));
  };
  t.redraw = [hwnd, bar](const ScrollPaint& paint) { RedrawBar(hwnd, bar, paint); };
  TrackScrollBar(t, toLocal(screen));
}

}  // namespace platform::user
