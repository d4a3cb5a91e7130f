// Size, place, z-order and visibility of windows; coordinates and hit windows.
#include "platform/user/window_manager.h"

#include "platform/user/input.h"
#include "platform/user/menu_hooks.h"
#include "platform/user/nonclient.h"
#include "platform/user/painting.h"

#include <algorithm>

namespace platform::user {
namespace {

// Right and bottom edges are excluded, so windows that touch never share a point: a rectangle of
// 0, 0, 10, 10 holds (9, 9) but not (10, 9), and an empty one holds nothing.
bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void Offset(RECT& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

// Moves w in its sibling list as hwndInsertAfter asks; returns whether it moved.
bool Reorder(Window* w, HWND after) {
  Window* parent = w->parent;
  if (!parent) return false;
  // A copy of the sibling order to compare with at the end: unlinking and relinking to the same
  // place counts as no move.
  const auto before = parent->children;
  const bool topLevel = parent == Desktop();
  // Both topmost values end as HWND_TOP; the style bit changes only for top-level windows, so for
  // a child they mean a plain raise.
  if (after == HWND_TOPMOST) {
    if (topLevel) w->exStyle |= WS_EX_TOPMOST;
    after = HWND_TOP;
  } else if (after == HWND_NOTOPMOST) {
    if (topLevel) w->exStyle &= ~WS_EX_TOPMOST;
    after = HWND_TOP;
  }
  if (after == HWND_TOP) {
    if (topLevel) {
      RaiseTopLevel(w);
    } else {
      Unlink(w);
      Link(w, parent, ZPlace::Top);
    }
  } else if (after == HWND_BOTTOM) {
    if (topLevel) w->exStyle &= ~WS_EX_TOPMOST;
    Unlink(w);
    Link(w, parent, ZPlace::Bottom);
  } else {
    Window* a = FromHandle(after);
    // Tested before Unlink, so an unknown handle, w itself or a window with another parent leaves
    // the order untouched.
    if (!a || a == w || a->parent != parent) return false;
    Unlink(w);
    Link(w, parent, ZPlace::After, a);
  }
  return parent->children != before;
}

// The deepest visible window under pt (screen coordinates) below `w`'s client area;
// disabled children are passed over (their parent takes the point).
Window* DeepestChild(Window* w, POINT pt) {
  // A point on w's frame belongs to w, even where a child's rectangle reaches beyond the client
  // area.
  if (!Inside(ClientScreenRect(w), pt)) return w;
  for (Window* c : w->children) {
    if (!c->Visible() || !c->Enabled()) continue;
    // The first child in list order that holds the point settles the search; siblings after it are
    // not tried, even if nothing deeper is found.
    if (Inside(WindowScreenRect(c), pt)) return DeepestChild(c, pt);
  }
  return w;
}

}  // namespace

// The window under a screen point for input: top-level windows top down (a disabled
// top-level window is returned, so its clicks can be refused), then the deepest
// enabled visible child.
Window* WindowAtPoint(POINT pt, bool includeDisabledTopLevel) {
  Window* desk = Desktop();
  if (!desk) return nullptr;
  for (Window* t : desk->children) {
    if (!t->Visible() || !Inside(WindowScreenRect(t), pt)) continue;
    if (!t->Enabled()) {
      if (includeDisabledTopLevel) return t;
      // With the flag off a disabled top-level window is looked through, and the search goes on
      // with the windows after it.
      continue;
    }
    return DeepestChild(t, pt);
  }
  return desk;
}

}  // namespace platform::user

using namespace platform::user;
namespace gdi = platform::gdi;

// Asks the window with WM_WINDOWPOSCHANGING, applies place, frame, order and visibility, marks the
// screen for repainting, activates, then reports with WM_WINDOWPOSCHANGED. The other placing calls
// in this file come through here.
BOOL WINAPI SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy,
                         UINT fuFlags) {
  Window* w = FromHandle(hwnd);
  if (!w || w == Desktop()) return FALSE;
  // Handlers run on the way may destroy the window, so w is fetched again from the guard after
  // such calls, and null ends the work.
  const WindowGuard alive(w);
  // These two flags are results worked out at the end for WM_WINDOWPOSCHANGED; whatever the caller
  // passed in them is dropped.
  fuFlags &= ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
  // Showing a visible window or hiding a hidden one is no change, so the caller's flag is cleared
  // before it can cause a repaint.
  if (w->Visible()) fuFlags &= ~SWP_SHOWWINDOW;
  else fuFlags &= ~SWP_HIDEWINDOW;
  WINDOWPOS wp{hwnd, hwndInsertAfter, x, y, cx, cy, fuFlags};
  // The handler sees the current place and size instead of the caller's fillers, such as the zeros
  // from BringWindowToTop.
  if (fuFlags & SWP_NOMOVE) {
    wp.x = w->rect.left;
    wp.y = w->rect.top;
  }
  if (fuFlags & SWP_NOSIZE) {
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
  }
  SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!(w = alive.Get())) return FALSE;
  // From here on the structure counts as the handler left it, not the arguments: it may have
  // changed place, size, order or flags.
  const UINT flags = wp.flags;

  const bool wasShown = IsShown(w);
  // Taken while rectangle, order and style are still the old ones; afterwards the area the window
  // used to cover could not be worked out.
  const Region before = wasShown ? VisibleRegion(w, true, false) : Region();
  const RECT oldRect = w->rect;
  const RECT oldClient = w->client;
  RECT rect = w->rect;
  if (!(flags & SWP_NOMOVE)) Offset(rect, wp.x - rect.left, wp.y - rect.top);
  if (!(flags & SWP_NOSIZE)) {
    // Negative sizes become 0, so right and bottom never fall below left and top.
    rect.right = rect.left + std::max(wp.cx, 0);
    rect.bottom = rect.top + std::max(wp.cy, 0);
  }
  const bool sized = (rect.right - rect.left) != (oldRect.right - oldRect.left) ||
                     (rect.bottom - rect.top) != (oldRect.bottom - oldRect.top);
  const bool moved = rect.left != oldRect.left || rect.top != oldRect.top;
  w->rect = rect;
  // A new size or a forced frame change needs the client area computed afresh. A pure move shifts
  // it by the same distance as the window, as both use the same coordinates.
  if (sized || (flags & SWP_FRAMECHANGED)) {
    RecalcClient(w);
    if (!(w = alive.Get())) return FALSE;
  } else if (moved) {
    Offset(w->client, rect.left - oldRect.left, rect.top - oldRect.top);
  }
  bool reordered = false;
  if (!(flags & SWP_NOZORDER)) reordered = Reorder(w, wp.hwndInsertAfter);
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;

  const bool changed = sized || moved || reordered || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW));
  if (!(flags & SWP_NOREDRAW)) {
    if (changed) {
      // The old area uncovers what lay beneath, the new one paints the window in its new place. A
      // window just shown has an empty old area; one just hidden adds no new one.
      Region area = before;
      if (IsShown(w)) area = area.Union(VisibleRegion(w, true, false));
      InvalidateScreen(area);
    } else if (flags & SWP_FRAMECHANGED) {
      // Only the frame changed; the client area is repainted when it changed too.
      if (SameRect(w->client, oldClient)) w->ncPaint = true;
      else InvalidateScreen(VisibleRegion(w, true, false));
    }
  }
  RefreshDCs();

  // The visible bit is already cleared here, so the state saved before the change has to decide.
  if ((flags & SWP_HIDEWINDOW) && wasShown) WindowLeaving(w);
  if (!(w = alive.Get())) return FALSE;
  if (!(flags & SWP_NOACTIVATE) && !w->IsChild() && IsShown(w) && w->Enabled()) {
    Activate(w, WA_ACTIVE);
    if (!(w = alive.Get())) return FALSE;
  }

  // Place and size are read from the window again, since the activation above can run code that
  // moves it.
  WINDOWPOS done{hwnd, wp.hwndInsertAfter, w->rect.left, w->rect.top,
                 w->rect.right - w->rect.left, w->rect.bottom - w->rect.top, flags};
  // Compared with the client area from before the change, so the handler can tell whether its
  // client size or origin really differs.
  if (w->ClientWidth() == oldClient.right - oldClient.left &&
      w->ClientHeight() == oldClient.bottom - oldClient.top)
    done.flags |= SWP_NOCLIENTSIZE;
  if (w->client.left == oldClient.left && w->client.top == oldClient.top)
    done.flags |= SWP_NOCLIENTMOVE;
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int nLeft, int nTop, int nWidth, int nHeight, BOOL fRepaint) {
  return SetWindowPos(hwnd, nullptr, nLeft, nTop, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (fRepaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI BringWindowToTop(HWND hwnd) {
  // SWP_NOACTIVATE is not given, so a shown, enabled top-level window is activated as well; a
  // child is only reordered.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Turns the command into a min/max state, a target rectangle and flags, then leaves the work to
// SetWindowPos. The result tells whether the window was visible before, not whether the call
// succeeded.
BOOL WINAPI ShowWindow(HWND hwnd, int nCmdShow) {
  Window* w = FromHandle(hwnd);
  if (!w || w == Desktop()) return FALSE;
  const WindowGuard alive(w);
  const BOOL wasVisible = w->Visible();
  UINT swp = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
  RECT target = w->rect;
  // Commands that do not set a state, such as SW_SHOW and SW_SHOWNA, keep a window minimized or
  // maximized.
  DWORD state = w->style & (WS_MAXIMIZE | WS_MINIMIZE);
  bool activate = true;
  switch (nCmdShow) {
    case SW_HIDE:
      // Leaves before any message is sent; past this point SW_HIDE means that the window was
      // visible.
      if (!wasVisible) return FALSE;
      swp |= SWP_HIDEWINDOW | SWP_NOACTIVATE;
      activate = false;
      break;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
      activate = false;
      [[fallthrough]];
    case SW_SHOWMINIMIZED:
      state = WS_MINIMIZE;
      break;
    case SW_SHOWMAXIMIZED:
      state = WS_MAXIMIZE;
      break;
    case SW_SHOWNA:
      activate = false;
      break;
    case SW_SHOWNOACTIVATE:
      activate = false;
      state = 0;
      break;
    case SW_SHOW:
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    default:
      state = 0;
      break;
  }
  if (nCmdShow != SW_HIDE) swp |= SWP_SHOWWINDOW;
  if (state != (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
    // Saved only when leaving the normal state: going from maximized to minimized keeps the
    // earlier normal rectangle for the way back.
    if (!(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) w->restore = w->rect;
    w->style = (w->style & ~(WS_MAXIMIZE | WS_MINIMIZE)) | state;
    if (state == WS_MAXIMIZE) {
      MINMAXINFO mmi = QueryMinMax(w);
      if (!(w = alive.Get())) return wasVisible;
      // Position and size become edges: position (-4, -4) with size 648 x 488 gives -4, -4, 644,
      // 484.
      target = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y,
                    mmi.ptMaxPosition.x + mmi.ptMaxSize.x, mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
    } else if (state == WS_MINIMIZE) {
      target = IconicRect(w);
    } else {
      target = w->restore;
    }
    // The target rectangle would be ignored with the size and move flags still set, and the new
    // style bits call for a new frame.
    swp = (swp & ~(SWP_NOSIZE | SWP_NOMOVE)) | SWP_FRAMECHANGED;
  }
  // Only a command that activates a top-level window also raises it; otherwise SWP_NOZORDER stays
  // set and HWND_TOP below has no effect.
  if (activate && !w->IsChild()) swp &= ~SWP_NOZORDER;
  else swp |= SWP_NOACTIVATE;
  // WM_SHOWWINDOW is sent only when visibility is about to change, not when a visible window
  // merely changes its state.
  if (nCmdShow == SW_HIDE || !wasVisible) {
    SendMessage(hwnd, WM_SHOWWINDOW, nCmdShow != SW_HIDE, 0);
    if (!(w = alive.Get())) return wasVisible;
  }
  SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left,
               target.bottom - target.top, swp);
  return wasVisible;
}

BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT FAR* p) {
  Window* w = FromHandle(hwnd);
  if (!w || !p) return FALSE;
  p->length = sizeof(WINDOWPLACEMENT);
  p->flags = w->placementFlags;
  p->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
               : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                          : SW_SHOWNORMAL;
  const RECT icon = IconicRect(w);
  const RECT max = MaximizedRect(w);
  p->ptMinPosition = POINT{icon.left, icon.top};
  p->ptMaxPosition = POINT{max.left, max.top};
  // The saved rectangle counts only while minimized or maximized; in the normal state the window's
  // own rectangle is the normal one.
  p->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->restore : w->rect;
  return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT FAR* p) {
  Window* w = FromHandle(hwnd);
  if (!w || !p) return FALSE;
  const WindowGuard alive(w);
  w->placementFlags = p->flags & (WPF_SETMINPOSITION | WPF_RESTORETOMAXIMIZED);
  const bool minMax = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
  w->restore = p->rcNormalPosition;
  // Moves at once only a window that is normal and stays so. For one now minimized or maximized
  // the rectangle waits in restore, where ShowWindow finds it.
  if (!minMax && p->showCmd != SW_SHOWMAXIMIZED && p->showCmd != SW_SHOWMINIMIZED) {
    const RECT& r = p->rcNormalPosition;
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!(w = alive.Get())) return FALSE;
  if (w->Visible()) {
    ShowWindow(hwnd, int(p->showCmd));
    return TRUE;
  }
  // Hidden: take on the state without showing the window.
  DWORD state = p->showCmd == SW_SHOWMAXIMIZED   ? WS_MAXIMIZE
                : p->showCmd == SW_SHOWMINIMIZED ? WS_MINIMIZE
                                                 : 0;
  if (state == (w->style & (WS_MINIMIZE | WS_MAXIMIZE))) return TRUE;
  w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | state;
  RECT t = state == WS_MAXIMIZE ? MaximizedRect(w) : state == WS_MINIMIZE ? IconicRect(w) : w->restore;
  // Without SWP_SHOWWINDOW the window stays hidden; SWP_FRAMECHANGED is needed because the style
  // bits were changed directly.
  SetWindowPos(hwnd, nullptr, t.left, t.top, t.right - t.left, t.bottom - t.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

void WINAPI GetWindowRect(HWND hwnd, RECT FAR* lprc) {
  Window* w = FromHandle(hwnd);
  if (!lprc) return;
  *lprc = w ? WindowScreenRect(w) : RECT{};
}

void WINAPI GetClientRect(HWND hwnd, RECT FAR* lprc) {
  Window* w = FromHandle(hwnd);
  if (!lprc) return;
  *lprc = w ? RECT{0, 0, w->ClientWidth(), w->ClientHeight()} : RECT{};
}

void WINAPI AdjustWindowRectEx(RECT FAR* lprc, DWORD dwStyle, BOOL fMenu, DWORD dwExStyle) {
  if (!lprc) return;
  // One row of menu bar: SM_CYMENU and the line under it.
  const int menu = fMenu ? GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYBORDER) : 0;
  // Grows a wanted client rectangle to the window around it: insets of 1, 20, 1, 1 turn 0, 0, 640,
  // 480 into -1, -20, 641, 481.
  FrameInsets in = InsetsFor(dwStyle, dwExStyle, menu);
  lprc->left -= in.left;
  lprc->top -= in.top;
  lprc->right += in.right;
  lprc->bottom += in.bottom;
}

void WINAPI AdjustWindowRect(RECT FAR* lprc, DWORD dwStyle, BOOL fMenu) {
  AdjustWindowRectEx(lprc, dwStyle, fMenu, 0);
}

void WINAPI ClientToScreen(HWND hwnd, POINT FAR* lppt) {
  Window* w = FromHandle(hwnd);
  if (!w || !lppt) return;
  POINT o = ClientOrigin(w);
  lppt->x += o.x;
  lppt->y += o.y;
}

void WINAPI ScreenToClient(HWND hwnd, POINT FAR* lppt) {
  Window* w = FromHandle(hwnd);
  if (!w || !lppt) return;
  POINT o = ClientOrigin(w);
  lppt->x -= o.x;
  lppt->y -= o.y;
}

void WINAPI MapWindowPoints(HWND hwndFrom, HWND hwndTo, POINT FAR* lppt, UINT cPoints) {
  if (!lppt) return;
  // A null handle stands for the desktop, thus screen coordinates, while an unknown handle leaves
  // the points unchanged.
  Window* from = hwndFrom ? FromHandle(hwndFrom) : Desktop();
  Window* to = hwndTo ? FromHandle(hwndTo) : Desktop();
  if (!from || !to) return;
  const POINT a = ClientOrigin(from);
  const POINT b = ClientOrigin(to);
  for (UINT i = 0; i < cPoints; ++i) {
    // Goes through screen coordinates in one step: with origins (100, 50) and (30, 20) the point
    // (5, 5) becomes (75, 35).
    lppt[i].x += a.x - b.x;
    lppt[i].y += a.y - b.y;
  }
}

HWND WINAPI WindowFromPoint(POINT pt) {
  Window* w = WindowAtPoint(pt, false);
  return w ? w->handle : nullptr;
}

// Takes the point in the parent's client coordinates and looks at direct children only. Outside
// the client area the result is null; inside it, but on no child, the parent itself.
HWND WINAPI ChildWindowFromPoint(HWND hwndParent, POINT pt) {
  Window* p = FromHandle(hwndParent);
  if (!p) return nullptr;
  if (!Inside(RECT{0, 0, p->ClientWidth(), p->ClientHeight()}, pt)) return nullptr;
  for (Window* c : p->children) {
    if (Inside(c->rect, pt)) return c->handle;  // hidden and disabled ones count
  }
  return hwndParent;
}
