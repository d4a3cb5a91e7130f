// Creating and destroying windows, their relations, text and extra bytes.
#include "platform/user/window_manager.h"

#include "platform/gdi/surface.h"
#include "platform/user/input.h"
#include "platform/user/menu_hooks.h"
#include "platform/user/message_queue.h"
#include "platform/user/nonclient.h"
#include "platform/user/painting.h"
#include "platform/user/session_state.h"
#include "platform/user/timers.h"

#include <win16/gdi.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace platform::user {
namespace {

// Top-level windows without a position of their own cascade from the top left.
struct Cascade {
  // Counts the default positions handed out so far in this session state; NextDefaultPosition
  // reduces it modulo 8.
  int next = 0;
};

POINT NextDefaultPosition() {
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  // Eight positions, then back to the corner. If caption and frame add up to 24, the third window
  // lands at 48,48 and the ninth at 0,0 again.
  const int n = SessionState<Cascade>::Get().next++ % 8;
  return POINT{n * step, n * step};
}

// Marks the whole subtree before any destroy message is sent. A nested DestroyWindow on one of
// these windows then returns at once, and CreateWindowEx refuses to put new children in them.
void MarkDestroying(Window* w) {
  w->destroying = true;
  for (Window* c : w->children) MarkDestroying(c);
}

// A snapshot of guards, because the handlers called while walking it may destroy, add or re-parent
// children and so change the live list.
std::vector<WindowGuard> ChildrenOf(const Window* w) {
  std::vector<WindowGuard> kids;
  for (const Window* c : w->children) kids.emplace_back(c);
  return kids;
}

// WM_DESTROY goes to the window first and then to its children, top down.
void SendDestroy(const WindowGuard& alive) {
  if (!alive) return;
  SendMessage(alive.Handle(), WM_DESTROY, 0, 0);
  // The WM_DESTROY handler may have freed the window, so it is fetched again before its children
  // are read.
  Window* w = alive.Get();
  if (!w) return;
  for (const WindowGuard& k : ChildrenOf(w)) SendDestroy(k);
}

// WM_NCDESTROY goes to the children first; then the window is freed.
void SendNcDestroyAndFree(const WindowGuard& alive) {
  Window* w = alive.Get();
  if (!w) return;
  // Kept aside because the messages to the children may free the window, and the calls below need
  // the handle.
  const HWND hwnd = w->handle;
  for (const WindowGuard& k : ChildrenOf(w)) SendNcDestroyAndFree(k);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  if (!(w = alive.Get())) return;
  WindowLeaving(w);
  KillWindowTimers(hwnd);
  DropMessagesFor(hwnd);
  ForgetWindowDCs(w);
  // Only a top-level window owns a menu; for a child, the menu argument of CreateWindowEx is its
  // id.
  if (!w->IsChild() && w->menu && Menus().destroyMenu) Menus().destroyMenu(w->menu);
  w->menu = nullptr;
  // Children the program re-parented here during the messages above go too.
  while (!w->children.empty()) {
    Window* c = w->children.front();
    Unlink(c);
    if (c->cls) c->cls->windows--;
    Release(c);
  }
  Unlink(w);
  // Balances the increment in CreateWindowEx. UnregisterClass refuses the class until this count
  // is back to 0.
  if (w->cls) w->cls->windows--;
  Release(w);
}

// LONG-sized slots: the low 32 bits in the bytes, the whole value beside them.
void WriteBytes(Window* w, int offset, const void* data, int size) {
  std::memcpy(&w->extra[size_t(offset)], data, size_t(size));
  for (auto it = w->wide.begin(); it != w->wide.end();) {
    // Drops each wide value whose four bytes the write touches, since it no longer matches them.
    // With a value at offset 4, a two-byte write at 6 drops it (4 < 8 and 8 > 6), but one at 8
    // leaves it alone.
    const bool overlaps = it->first < offset + size && it->first + 4 > offset;
    it = overlaps ? w->wide.erase(it) : std::next(it);
  }
}

LONG ReadLong(const Window* w, int offset) {
  LONG v;
  std::memcpy(&v, &w->extra[size_t(offset)], 4);
  return v;
}

}  // namespace

MINMAXINFO QueryMinMax(Window* w) {
  MINMAXINFO mmi{};
  RECT max = MaximizedRect(w);
  mmi.ptMaxSize = POINT{max.right - max.left, max.bottom - max.top};
  mmi.ptMaxPosition = POINT{max.left, max.top};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  // The largest tracking size is the screen plus the frame on both sides: a 640 pixel screen and a
  // frame of 4 give 648.
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXSCREEN) + 2 * FrameWidth(w->style, w->exStyle),
                             GetSystemMetrics(SM_CYSCREEN) + 2 * FrameWidth(w->style, w->exStyle)};
  // The program may change any of the defaults. It may also destroy the window here, so a caller
  // must check its own guard before using w again.
  SendMessage(w->handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

RECT MaximizedRect(Window* w) {
  // The frame and border lie just outside the parent's client area; the caption stays.
  RECT area{0, 0, 0, 0};
  if (w->parent) area = RECT{0, 0, w->parent->ClientWidth(), w->parent->ClientHeight()};
  const int edge = FrameWidth(w->style, w->exStyle) + BorderWidth(w->style, w->exStyle);
  // If the parent's client area is 640 by 480 and edge is 5, the result is -5,-5 to 645,485.
  return RECT{area.left - edge, area.top - edge, area.right + edge, area.bottom + edge};
}

RECT IconicRect(Window* w) {
  const int size = GetSystemMetrics(SM_CXICON) + 4;
  const int spacing = GetSystemMetrics(SM_CXICONSPACING);
  int slot = 0;
  if (w->parent) {
    // The slot is the number of other minimized siblings, so the first icon gets slot 0.
    for (Window* s : w->parent->children) {
      if (s != w && (s->style & WS_MINIMIZE)) ++slot;
    }
  }
  const int bottom = w->parent ? w->parent->ClientHeight() : 0;
  // Centres the icon in its slot. With a 32 pixel icon, size is 36; with a spacing of 75, slot 1
  // starts at 75 + 39 / 2 = 94.
  const int x = slot * spacing + (spacing - size) / 2;
  return RECT{x, bottom - size - 24, x + size, bottom - 24};
}

void RecalcClient(Window* w) {
  RECT r = w->rect;
  const WindowGuard alive(w);
  // The handler shrinks r in place from the window rectangle to the client rectangle.
  SendMessage(w->handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  if (!alive) return;
  // A frame larger than the window would turn the rectangle inside out; it becomes empty instead,
  // so the client width and height are not negative.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  w->client = r;
}

void NotifyParents(Window* w, UINT event, LPARAM lParam) {
  // The guard moves up with the loop. If a parent's handler destroys that parent, the next pass
  // finds the guard empty and stops. The climb also ends at a window that is not a child, at one
  // with WS_EX_NOPARENTNOTIFY, or below the desktop.
  for (WindowGuard child(w);;) {
    Window* c = child.Get();
    if (!c || !c->IsChild() || (c->exStyle & WS_EX_NOPARENTNOTIFY)) return;
    Window* p = c->parent;
    if (!p || p == Desktop()) return;
    child = WindowGuard(p);
    SendMessage(p->handle, WM_PARENTNOTIFY, event, lParam);
  }
}

Region ShownArea(Window* w) {
  // Callers need this before they move or hide the window, as a window that is not shown yields an
  // empty region.
  if (!IsShown(w)) return Region();
  return VisibleRegion(w, true, false);  // frame included, children too
}

}  // namespace platform::user

using namespace platform::user;
namespace gdi = platform::gdi;

HWND WINAPI CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName,
                           DWORD dwStyle, int x, int y, int nWidth, int nHeight,
                           HWND hwndParent, HMENU hmenu, HINSTANCE hinst, void FAR* lpvParam) {
  // Creation runs in a fixed order: resolve class, parent and defaults, fill in and link the
  // window, then send WM_NCCREATE, compute the client area, send WM_CREATE, and show it last. Each
  // message can destroy the window, so the guard is checked after each one and null is returned if
  // it is gone.
  WindowClass* cls = FindClass(lpszClassName);
  Window* desk = Desktop();
  if (!cls || !desk) return nullptr;
  const bool child = (dwStyle & WS_CHILD) != 0;
  Window* parent = desk;
  HWND owner = nullptr;
  if (child) {
    parent = FromHandle(hwndParent);
    if (!parent || parent->destroying) return nullptr;  // a child needs a parent
  } else if (hwndParent && hwndParent != GetDesktopWindow()) {
    Window* o = FromHandle(hwndParent);
    if (!o) return nullptr;
    owner = TopLevelOf(o)->handle;  // popups are owned by the top-level window
  }
  // CW_USEDEFAULT in x decides for both coordinates, and the y passed in is ignored. The width
  // does the same for the height below.
  if (x == CW_USEDEFAULT) {
    POINT p = child ? POINT{0, 0} : NextDefaultPosition();
    x = p.x;
    y = p.y;
  }
  if (nWidth == CW_USEDEFAULT) {
    // On a 640 by 480 screen this gives 480 by 360. A child gets an empty size and is expected to
    // be sized later by its creator.
    nWidth = child ? 0 : GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
    nHeight = child ? 0 : GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
  }
  nWidth = std::max(nWidth, 0);
  nHeight = std::max(nHeight, 0);

  Window* w = NewWindow();
  if (!w) return nullptr;
  const HWND hwnd = w->handle;
  const WindowGuard alive(w);
  w->cls = cls;
  // Counted before the first message goes out, so a handler cannot unregister the class while this
  // window is being built.
  cls->windows++;
  w->proc = cls->proc;
  w->style = dwStyle & ~WS_VISIBLE;  // shown at the end, after WM_CREATE
  if (!child) w->style |= WS_CLIPSIBLINGS;  // top-level windows always clip each other
  if (!(dwStyle & (WS_CHILD | WS_POPUP))) w->style |= WS_CAPTION;  // overlapped: always a caption
  w->exStyle = dwExStyle;
  w->instance = hinst;
  w->owner = owner;
  w->extra.assign(size_t(cls->wndExtra), 0);
  if (child) {
    // For a child window the menu argument carries the control id that GetDlgItem looks for.
    w->id = UINT(reinterpret_cast<uintptr_t>(hmenu));
  } else {
    w->menu = hmenu;
    // The class menu is a fallback for when the caller gave none. A numeric menu name takes
    // precedence over a string.
    if (!hmenu && Menus().loadClassMenu && (cls->menuId || !cls->menuName.empty()))
      w->menu = Menus().loadClassMenu(hinst, cls->menuId ? cls->menuId : cls->menuName.c_str());
  }
  w->rect = RECT{x, y, x + nWidth, y + nHeight};
  w->client = w->rect;
  // The normal rectangle is saved before the maximized or iconic one replaces rect below.
  w->restore = w->rect;
  // A new child goes below its siblings and a new top-level window above them. From here on other
  // code can find the window, although WM_NCCREATE has not been sent.
  Link(w, parent, child ? ZPlace::Bottom : ZPlace::Top);
  if (cls->style & CS_OWNDC) w->ownDC = gdi::CreateScreenDC(hwnd, POINT{0, 0}, {});

  // WM_GETMINMAXINFO therefore arrives before WM_NCCREATE, and a window procedure must be ready
  // for it. The answer changes the rectangle only for WS_MAXIMIZE.
  if (!child || (dwStyle & (WS_THICKFRAME | WS_MAXIMIZE))) {
    MINMAXINFO mmi = QueryMinMax(w);
    if (!alive) return nullptr;
    if (dwStyle & WS_MAXIMIZE) {
      w->rect = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y,
                     mmi.ptMaxPosition.x + mmi.ptMaxSize.x, mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
    }
  }
  // Comes after the maximized case, so with both styles set the iconic rectangle wins, as
  // SW_SHOWMINNOACTIVE does at the end.
  if (dwStyle & WS_MINIMIZE) w->rect = IconicRect(w);

  // The program sees the resolved position and size, not CW_USEDEFAULT, but the style as it was
  // asked for, including WS_VISIBLE.
  CREATESTRUCT cs{lpvParam, hinst,  hmenu, hwndParent, nHeight, nWidth, y,
                  x,        dwStyle, lpszWindowName, lpszClassName, dwExStyle};
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (Window* gone = alive.Get()) {
      // A window refused at WM_NCCREATE gets WM_NCDESTROY but no WM_DESTROY, since it never
      // reached WM_CREATE.
      MarkDestroying(gone);
      SendNcDestroyAndFree(alive);
    }
    return nullptr;
  }
  if (!alive) return nullptr;
  RecalcClient(w);
  if (!alive) return nullptr;
  if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // By now the window is complete enough for the full path, so WM_DESTROY is sent as well. Any
    // WM_CREATE result other than -1 lets creation go on.
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!(w = alive.Get())) return nullptr;
  w->created = true;
  if (!w->sizedOnce) {
    // Set before the messages, so that code they run already sees the first sizing as done.
    w->sizedOnce = true;
    const WPARAM kind = (w->style & WS_MAXIMIZE)   ? SIZE_MAXIMIZED
                        : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                                                   : SIZE_RESTORED;
    SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(w->ClientWidth(), w->ClientHeight()));
    if (!(w = alive.Get())) return nullptr;
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
    if (!(w = alive.Get())) return nullptr;
  }
  // The parents hear of the child only after its own WM_CREATE has succeeded. The low word is the
  // handle, the high word the id.
  if (child) NotifyParents(w, WM_CREATE, MAKELPARAM(HandleToWord(hwnd), w->id));
  if (!alive) return nullptr;
  RefreshDCs();
  if (dwStyle & WS_VISIBLE) {
    int show = SW_SHOW;
    if (dwStyle & WS_MAXIMIZE) show = SW_SHOWMAXIMIZED;
    if (dwStyle & WS_MINIMIZE) show = SW_SHOWMINNOACTIVE;
    ShowWindow(hwnd, show);
  }
  return alive ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  if (!w || w == Desktop()) return FALSE;
  if (w->destroying) return TRUE;  // already on its way (a nested call)
  const WindowGuard alive(w);
  if (w->Visible()) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    // Hiding sends messages, and one of their handlers may have destroyed the window or begun to;
    // then nothing is left to do here.
    if (!(w = alive.Get()) || w->destroying) return TRUE;
  }
  MarkDestroying(w);
  if (w->IsChild()) NotifyParents(w, WM_DESTROY, MAKELPARAM(HandleToWord(hwnd), w->id));
  // Owned windows go first.
  if ((w = alive.Get()) && !w->IsChild()) {
    std::vector<WindowGuard> owned;
    // Collected first and destroyed afterwards, because each DestroyWindow changes the list of
    // windows being walked.
    for (Window* o : AllWindows()) {
      if (o->owner == hwnd && !o->destroying) owned.emplace_back(o);
    }
    for (const WindowGuard& o : owned) {
      // Destroying one owned window can take another with it, so each guard is tested again.
      if (o) DestroyWindow(o.Handle());
    }
  }
  if ((w = alive.Get())) WindowLeaving(w);
  // Two passes over the tree: during WM_DESTROY the children of a window still exist, and only the
  // second pass frees them, from the bottom up.
  SendDestroy(alive);
  SendNcDestroyAndFree(alive);
  RefreshDCs();
  return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return FromHandle(hwnd) != nullptr; }

BOOL WINAPI IsChild(HWND hwndParent, HWND hwnd) {
  Window* p = FromHandle(hwndParent);
  Window* w = FromHandle(hwnd);
  if (!p || !w || p == w) return FALSE;
  // The climb stops at the first window that is not a child, so a top-level window does not count
  // as a child of the desktop, nor a popup as a child of its owner.
  for (Window* a = w; a && a->IsChild(); a = a->parent) {
    if (a->parent == p) return TRUE;
  }
  return FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  return w && IsShown(w);
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  return w && w->Enabled();
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL fEnable) {
  Window* w = FromHandle(hwnd);
  if (!w) return FALSE;
  // The result is the state before the call: nonzero if the window was disabled. Asking for the
  // state it already has sends no message.
  const BOOL wasDisabled = !w->Enabled();
  if (fEnable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    SendMessage(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!fEnable && !wasDisabled) {
    const WindowGuard alive(w);
    // Sent while the window is still enabled, so it can end a drag or a menu first. The handler
    // may destroy the window, hence the guard.
    SendMessage(hwnd, WM_CANCELMODE, 0, 0);
    if (!(w = alive.Get())) return FALSE;
    w->style |= WS_DISABLED;
    // A disabled window keeps neither the focus nor the capture.
    if (GetFocus() && (GetFocus() == hwnd || IsChild(hwnd, GetFocus()))) SetFocus(nullptr);
    if (GetCapture() == hwnd) ReleaseCapture();
    SendMessage(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL WINAPI IsIconic(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL WINAPI IsZoomed(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

HWND WINAPI GetDesktopWindow(void) {
  Window* d = Desktop();
  return d ? d->handle : nullptr;
}

HWND WINAPI GetParent(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  if (!w || w == Desktop()) return nullptr;
  // Two relations share this call: a child reports its parent, another window its owner, which may
  // be null.
  if (w->IsChild()) return w->parent ? w->parent->handle : nullptr;
  return w->owner;
}

HWND WINAPI SetParent(HWND hwndChild, HWND hwndNewParent) {
  Window* w = FromHandle(hwndChild);
  Window* p = hwndNewParent ? FromHandle(hwndNewParent) : Desktop();
  // The descendant test keeps the tree free of loops.
  if (!w || !p || w == Desktop() || IsDescendant(w, p)) return nullptr;
  Window* old = w->parent;
  const bool shown = IsShown(w);
  // Taken before the window is unlinked, because the area it leaves can't be worked out
  // afterwards. It is joined with the new area so that both get repainted.
  const Region before = shown ? VisibleRegion(w, true, false) : Region();
  Unlink(w);
  // The rectangle is relative to the parent and isn't changed, so the window keeps its offset
  // within the new one.
  Link(w, p, w->IsChild() ? ZPlace::Bottom : ZPlace::Top);
  if (shown) InvalidateScreen(before.Union(VisibleRegion(w, true, false)));
  RefreshDCs();
  return old ? old->handle : nullptr;
}

HWND WINAPI GetWindow(HWND hwnd, UINT fuRel) {
  Window* w = FromHandle(hwnd);
  if (!w) return nullptr;
  if (fuRel == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (fuRel == GW_OWNER) return w->IsChild() ? nullptr : w->owner;
  // The desktop has no parent and therefore no siblings; only GW_CHILD and GW_OWNER get an answer
  // for it.
  if (!w->parent) return nullptr;
  auto& list = w->parent->children;
  auto it = std::find(list.begin(), list.end(), w);
  switch (fuRel) {
    case GW_HWNDFIRST: return list.front()->handle;
    case GW_HWNDLAST: return list.back()->handle;
    // The list runs from the top window to the bottom one, so next means further down. Both ends
    // give null and do not wrap round.
    case GW_HWNDNEXT: return (it == list.end() || it + 1 == list.end()) ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV: return (it == list.begin() || it == list.end()) ? nullptr : (*(it - 1))->handle;
    default: return nullptr;
  }
}

HWND WINAPI GetTopWindow(HWND hwnd) {
  return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD);
}

HWND WINAPI FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName) {
  Window* desk = Desktop();
  if (!desk) return nullptr;
  WindowClass* cls = lpszClassName ? FindClass(lpszClassName) : nullptr;
  // A class name that isn't registered matches nothing, whereas a null one matches every class. A
  // null title likewise accepts any text.
  if (lpszClassName && !cls) return nullptr;
  for (Window* w : desk->children) {
    if (cls && w->cls != cls) continue;
    if (lpszWindowName && strcasecmp(w->text.c_str(), lpszWindowName) != 0) continue;
    return w->handle;
  }
  return nullptr;
}

BOOL WINAPI EnumChildWindows(HWND hwndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  Window* p = FromHandle(hwndParent);
  if (!p || !lpEnumFunc) return FALSE;
  // Every descendant, parents before their children, taken before any is called back.
  std::vector<HWND> all;
  // The stack is filled in reverse so that the first child is popped first. For A with children A1
  // and A2, followed by B, the order is A, A1, A2, B.
  std::vector<Window*> stack(p->children.rbegin(), p->children.rend());
  while (!stack.empty()) {
    Window* w = stack.back();
    stack.pop_back();
    all.push_back(w->handle);
    stack.insert(stack.end(), w->children.rbegin(), w->children.rend());
  }
  for (HWND h : all) {
    // An earlier callback may have destroyed this window, so its handle is checked again. A
    // callback that returns 0 ends the walk, and FALSE is returned.
    if (IsWindow(h) && !lpEnumFunc(h, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  Window* desk = Desktop();
  if (!desk || !lpEnumFunc) return FALSE;
  std::vector<HWND> top;
  for (Window* w : desk->children) top.push_back(w->handle);
  for (HWND h : top) {
    if (IsWindow(h) && !lpEnumFunc(h, lParam)) return FALSE;
  }
  return TRUE;
}

int WINAPI GetWindowText(HWND hwnd, LPSTR lpsz, int cbMax) {
  if (!lpsz || cbMax <= 0 || !IsWindow(hwnd)) return 0;
  // The buffer then holds a valid empty text even if the window procedure ignores WM_GETTEXT.
  lpsz[0] = '\0';
  return int(SendMessage(hwnd, WM_GETTEXT, WPARAM(cbMax), reinterpret_cast<LPARAM>(lpsz)));
}

int WINAPI GetWindowTextLength(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

void WINAPI SetWindowText(HWND hwnd, LPCSTR lpsz) {
  if (IsWindow(hwnd)) SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpsz ? lpsz : ""));
}

LONG_PTR WINAPI GetWindowLong(HWND hwnd, int nOffset) {
  Window* w = FromHandle(hwnd);
  if (!w) return 0;
  switch (nOffset) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_STYLE: return LONG_PTR(w->style);
    case GWL_EXSTYLE: return LONG_PTR(w->exStyle);
    default: break;
  }
  if (nOffset < 0 || size_t(nOffset) + 4 > w->extra.size()) return 0;
  // A value too big for 32 bits is kept in wide under its offset; without an entry there, the four
  // bytes hold all of it.
  auto it = w->wide.find(nOffset);
  if (it != w->wide.end()) return it->second;
  return ReadLong(w, nOffset);
}

LONG_PTR WINAPI SetWindowLong(HWND hwnd, int nOffset, LONG_PTR nVal) {
  Window* w = FromHandle(hwnd);
  if (!w) return 0;
  // Read before the switch so that each branch can return the previous value.
  const LONG_PTR old = GetWindowLong(hwnd, nOffset);
  switch (nOffset) {
    case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(nVal); return old;
    case GWL_STYLE: w->style = DWORD(nVal); return old;  // as in Windows: no redraw, no recalc
    case GWL_EXSTYLE: w->exStyle = DWORD(nVal); return old;
    default: break;
  }
  if (nOffset < 0 || size_t(nOffset) + 4 > w->extra.size()) return 0;
  const LONG low = LONG(nVal);
  WriteBytes(w, nOffset, &low, 4);
  // WriteBytes has just removed any old entry, so one is added only when 32 bits lose something.
  // 0x100000005 stores 5 in the bytes and the whole value here; -1 survives the narrowing and
  // needs no entry.
  if (LONG_PTR(low) != nVal) w->wide[nOffset] = nVal;
  return old;
}

WORD WINAPI GetWindowWord(HWND hwnd, int nOffset) {
  Window* w = FromHandle(hwnd);
  if (!w) return 0;
  switch (nOffset) {
    case GWW_ID: return WORD(w->id);
    case GWW_HINSTANCE: return HandleToWord(w->instance);
    // Goes through GetParent, so a top-level window reports its owner.
    case GWW_HWNDPARENT: return HandleToWord(GetParent(hwnd));
    default: break;
  }
  if (nOffset < 0 || size_t(nOffset) + 2 > w->extra.size()) return 0;
  WORD v;
  std::memcpy(&v, &w->extra[size_t(nOffset)], 2);
  return v;
}

WORD WINAPI SetWindowWord(HWND hwnd, int nOffset, WORD nVal) {
  Window* w = FromHandle(hwnd);
  if (!w) return 0;
  const WORD old = GetWindowWord(hwnd, nOffset);
  switch (nOffset) {
    case GWW_ID: w->id = nVal; return old;
    case GWW_HINSTANCE: w->instance = WordToHandle<HINSTANCE>(nVal); return old;
    case GWW_HWNDPARENT: return 0;  // SetParent changes parents
    default: break;
  }
  if (nOffset < 0 || size_t(nOffset) + 2 > w->extra.size()) return 0;
  // Must go through WriteBytes, not a plain copy: otherwise GetWindowLong would still return an
  // old wide value for a slot that has just been partly overwritten.
  WriteBytes(w, nOffset, &nVal, 2);
  return old;
}

HWND WINAPI GetDlgItem(HWND hwndDlg, int idControl) {
  Window* d = FromHandle(hwndDlg);
  if (!d) return nullptr;
  // Searches direct children only, from the top of the stacking order, so the uppermost of two
  // with the same id is returned.
  for (Window* c : d->children) {
    if (c->id == UINT(WORD(idControl))) return c->handle;
  }
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  // Only a child has an id to report; for a top-level window the result is 0, the same as for a
  // bad handle.
  return w && w->IsChild() ? int(w->id) : 0;
}
