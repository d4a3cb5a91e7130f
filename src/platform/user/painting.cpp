// Invalidation and WM_PAINT, the visible areas of windows, and their DCs.
#include "platform/user/painting.h"

#include "platform/gdi/objects.h"
#include "platform/gdi/surface.h"
#include "platform/user/nonclient.h"
#include "platform/user/session_state.h"
#include "platform/user/window_manager.h"

#include <win16/gdi.h>

#include <algorithm>
#include <cstring>

namespace platform::user {
namespace {

// Tracks what each window has to repaint, works out what part of it is visible, and hands out the
// DCs to draw with. Redraw, InvalidateScreen and ScrollWindow collect damage in a window's update
// region and flags; NextWindowToPaint looks for windows by them, and BeginPaint takes them over
// and clears them. Each DC handed out has a record in one session-wide list, from which Apply
// computes origin and clip, again whenever RefreshDCs runs. A message handler may destroy windows
// or ask for more DCs, so after sending one, window pointers are checked again before further use.
enum class DcKind { Client, Whole, Paint, Screen };

// A DC handed out to the program (or kept by a window or class).
struct DcRecord {
  HDC hdc = nullptr;
  HWND hwnd = nullptr;      // null for GetDC(NULL) and for DCs whose window is gone
  DcKind kind = DcKind::Client;
  bool kept = false;        // an own or class DC: ReleaseDC does not delete it
  // Kept relative to the client area, so Apply can place it anew if the window moves between
  // BeginPaint and EndPaint.
  Region paintArea;         // kind Paint: the update region, client coordinates
};

// The DCs handed out; at the end of the session those the program still holds go
// back to GDI (kept DCs belong to their window or class).
struct DcRecords {
  std::vector<DcRecord> list;
  ~DcRecords() {
    for (DcRecord& r : list) {
      if (!r.kept) gdi::DeleteScreenDC(r.hdc);
    }
  }
};

// The list is a vector: a reference to a record is good only until the next push_back or erase.
// Code that sends a message copies the hdc out first, because the handler may call GetDC.
std::vector<DcRecord>& Records() { return SessionState<DcRecords>::Get().list; }

DcRecord* RecordOf(HDC hdc) {
  for (DcRecord& r : Records()) {
    if (r.hdc == hdc) return &r;
  }
  return nullptr;
}

Region ClientLocal(const Window* w) { return Region(RECT{0, 0, w->ClientWidth(), w->ClientHeight()}); }

Region ScreenRegion() {
  const gdi::Surface& s = gdi::Screen();
  return Region(RECT{0, 0, s.width, s.height});
}

// The visible area of a window's client DC: its own, or for CS_PARENTDC the parent's
// client area (unless the parent clips its children, as Windows does).
Region ClientDCArea(const Window* w) {
  // The parent of a top-level window is the desktop, which has no parent itself, so the test of
  // w->parent->parent limits this to real child windows. IsShown(w) is needed because the parent
  // may be visible while w is hidden.
  if (w->cls && (w->cls->style & CS_PARENTDC) && w->parent && w->parent->parent &&
      !(w->parent->style & WS_CLIPCHILDREN) && IsShown(w)) {
    return VisibleRegion(w->parent, false, false);
  }
  return VisibleRegion(w, false, (w->style & WS_CLIPCHILDREN) != 0);
}

// Sets origin and clip of a DC from its record. The area starts empty and stays so when the window
// is gone, which leaves the DC valid but with nothing to draw on.
void Apply(DcRecord& r) {
  Window* w = FromHandle(r.hwnd);
  POINT origin{0, 0};
  Region area;
  switch (r.kind) {
    case DcKind::Screen:
      area = ScreenRegion();
      break;
    case DcKind::Client:
      if (!w) break;
      origin = ClientOrigin(w);
      area = ClientDCArea(w);
      break;
    case DcKind::Whole: {
      if (!w) break;
      const RECT wr = WindowScreenRect(w);
      origin = POINT{wr.left, wr.top};
      area = VisibleRegion(w, true, (w->style & WS_CLIPCHILDREN) != 0);
      break;
    }
    case DcKind::Paint: {
      if (!w) break;
      origin = ClientOrigin(w);
      // The update region moves to screen coordinates before it is cut with the visible area:
      // {10,10,20,20} in a client area at (100,50) becomes {110,60,120,70}.
      Region clip = r.paintArea;
      clip.Offset(origin.x, origin.y);
      area = ClientDCArea(w).Intersect(clip);
      break;
    }
  }
  gdi::SetScreenDCArea(r.hdc, origin, area.Rects());
}

// The DC GetDC gives a window: its own DC, its class's DC, or a new common one.
DcRecord& ClientDC(Window* w, DcKind kind) {
  // The record comes back without its clip set. The caller fills in paintArea if it needs one and
  // then calls Apply.
  const UINT cs = w->cls ? w->cls->style : 0;
  if ((cs & CS_OWNDC) && w->ownDC) {
    DcRecord* r = RecordOf(w->ownDC);
    if (!r) {
      Records().push_back(DcRecord{w->ownDC, w->handle, kind, true, {}});
      r = &Records().back();
    }
    // One record serves both GetDC and BeginPaint for an own DC, so the kind follows the latest
    // request.
    r->kind = kind;
    return *r;
  }
  if (cs & CS_CLASSDC) {
    if (!w->cls->classDC) w->cls->classDC = gdi::CreateScreenDC(w->handle, POINT{0, 0}, {});
    DcRecord* r = RecordOf(w->cls->classDC);
    if (!r) {
      Records().push_back(DcRecord{w->cls->classDC, w->handle, kind, true, {}});
      r = &Records().back();
    }
    // All windows of the class share this DC. Asking for it again moves it to the new window, and
    // a holder from an earlier window then draws there too.
    r->hwnd = w->handle;
    r->kind = kind;
    return *r;
  }
  HDC hdc = gdi::CreateScreenDC(w->handle, POINT{0, 0}, {});
  Records().push_back(DcRecord{hdc, w->handle, kind, false, {}});
  return Records().back();
}

// Ends one use of a DC. A kept DC goes back to the plain client clip, so the limits of a finished
// paint do not linger; a common DC is deleted along with its record.
void ReleaseRecord(HDC hdc) {
  auto& list = Records();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->hdc != hdc) continue;
    if (it->kept) {
      it->kind = DcKind::Client;
      it->paintArea.Clear();
      Apply(*it);
    } else {
      gdi::DeleteScreenDC(hdc);
      list.erase(it);
    }
    return;
  }
}

void PaintDesktop(Window* desk) {
  Region area = VisibleRegion(desk, false, true).Intersect(desk->update);
  // The pending state is cleared even if the damage turns out to be fully covered; otherwise
  // WantsPaint would stay true for the desktop and each search would come back here.
  desk->update.Clear();
  desk->erase = false;
  desk->internalPaint = false;
  if (area.IsEmpty()) return;
  HDC dc = gdi::CreateScreenDC(desk->handle, POINT{0, 0}, area.Rects());
  RECT all = desk->rect;
  FillRect(dc, &all, GetSysColorBrush(COLOR_BACKGROUND));
  gdi::DeleteScreenDC(dc);
}

// internalPaint asks for WM_PAINT even though no part of the client area is invalid.
bool WantsPaint(const Window* w) { return !w->update.IsEmpty() || w->internalPaint; }

// Searches depth first, parent before children. A hidden window ends the search of its whole
// subtree, while one that merely fails the filter is still searched below. Pending frames that
// match are drawn along the way.
Window* FindPaint(Window* w, HWND filter) {
  if (!w->Visible()) return nullptr;
  if (w->ncPaint && (!filter || w->handle == filter)) {
    PaintFrameIfNeeded(w);
    if (w->dead) return nullptr;
  }
  if ((w->style & WS_MINIMIZE) && WantsPaint(w)) {
    w->update.Clear();  // an icon has no client area to paint
    w->internalPaint = false;
  }
  if (WantsPaint(w) && (!filter || w->handle == filter)) return w;
  // Iterates over a copy, since the WM_NCPAINT sent further down may change the list of children.
  for (Window* c : std::vector<Window*>(w->children)) {
    if (Window* found = FindPaint(c, filter)) return found;
  }
  return nullptr;
}

// Sends WM_ERASEBKGND for a pending erase, through a DC clipped to the update region.
void EraseNow(Window* w) {
  if (!w->erase || w->update.IsEmpty()) return;
  // Cleared before the message goes out, so a handler that gets back here does not start a second
  // erase.
  w->erase = false;
  DcRecord& r = ClientDC(w, DcKind::Paint);
  r.paintArea = w->update;
  Apply(r);
  const HDC hdc = r.hdc;
  SendMessage(w->handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
  ReleaseRecord(hdc);
}

// Paints at once, without waiting for the message loop: first the frame, then WM_PAINT, then the
// children. Each step may destroy the window, so the guard is asked before the next.
void UpdateNow(HWND hwnd, bool children) {
  Window* w = FromHandle(hwnd);
  if (!w || !IsShown(w)) return;
  const WindowGuard alive(w);
  PaintFrameIfNeeded(w);
  if ((w = alive.Get()) && WantsPaint(w)) SendMessage(hwnd, WM_PAINT, 0, 0);
  if (!children || !(w = alive.Get())) return;
  // Guards for all children are taken up front, because painting one child may destroy another or
  // reorder the list.
  std::vector<WindowGuard> kids;
  for (const Window* c : w->children) kids.emplace_back(c);
  for (const WindowGuard& k : kids) {
    if (k) UpdateNow(k.Handle(), true);
  }
}

// An unknown handle gives an empty region, which invalidates nothing, rather than standing for the
// whole client area.
Region RegionOfHandle(HRGN hrgn) {
  const Region* r = gdi::RegionOf(hrgn);
  return r ? *r : Region();
}

}  // namespace

Region VisibleRegion(const Window* w, bool wholeWindow, bool clipChildren) {
  if (!w || !IsShown(w)) return Region();
  Region rgn(wholeWindow ? WindowScreenRect(w) : ClientScreenRect(w));
  rgn = rgn.Intersect(ScreenRegion());
  // Stops short of the desktop, whose extent the screen region already covers.
  for (const Window* p = w->parent; p && p->parent; p = p->parent)
    rgn = rgn.Intersect(Region(ClientScreenRect(p)));
  // Climbs from w to its top-level window, since a sibling covering an ancestor covers w as well.
  // Children are listed front to back, so only those before c can hide it: {0,0,100,100} behind a
  // sibling at {50,0,150,100} keeps {0,0,50,100}.
  for (const Window* c = w; c->parent; c = c->parent) {
    const bool clips = !c->parent->parent || (c->style & WS_CLIPSIBLINGS);
    if (!clips) continue;
    for (const Window* s : c->parent->children) {
      if (s == c) break;
      if (s->Visible()) rgn = rgn.Subtract(Region(WindowScreenRect(s)));
    }
  }
  if (clipChildren) {
    for (const Window* k : w->children) {
      if (k->Visible()) rgn = rgn.Subtract(Region(WindowScreenRect(k)));
    }
  }
  return rgn;
}

void Redraw(Window* w, const Region* clientRegion, UINT flags) {
  if (!w) return;
  // Cut to the client area, so update never gains parts outside it here; a null region means the
  // whole client area.
  Region area = clientRegion ? clientRegion->Intersect(ClientLocal(w)) : ClientLocal(w);
  if (flags & RDW_INVALIDATE) {
    if (!area.IsEmpty()) {
      w->update = w->update.Union(area);
      if (flags & RDW_ERASE) w->erase = true;
    }
    if (flags & RDW_FRAME) w->ncPaint = true;
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  } else if (flags & RDW_VALIDATE) {
    w->update = w->update.Subtract(area);
    // With nothing left to paint, a pending erase has no purpose either.
    if (w->update.IsEmpty() || (flags & RDW_NOERASE)) w->erase = false;
    if (flags & RDW_NOFRAME) w->ncPaint = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  }
  // RDW_ALLCHILDREN wins over RDW_NOCHILDREN; with neither, WS_CLIPCHILDREN keeps the children
  // out.
  const bool children = (flags & RDW_ALLCHILDREN) ||
                        (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (children && (flags & (RDW_INVALIDATE | RDW_VALIDATE))) {
    for (Window* c : w->children) {
      if (!c->Visible()) continue;
      Region inChild = area.Intersect(Region(c->rect));
      if (inChild.IsEmpty()) continue;
      // Damage outside the child's client area touches its frame. With rect {10,10,60,60} and
      // client {12,30,58,58}, damage at {10,10,20,20} marks the frame, and the recursive call
      // finds no client area to add.
      if ((flags & RDW_INVALIDATE) && !Region(c->client).ContainsRect(inChild.Bounds()))
        c->ncPaint = true;
      inChild.Offset(-c->client.left, -c->client.top);
      // Immediate painting is left to the outermost call, after the whole subtree is marked. The
      // frame flags apply to the window named by the caller only.
      Redraw(c, &inChild, flags & ~(RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME | RDW_NOFRAME));
    }
  }
  if (flags & RDW_UPDATENOW) {
    UpdateNow(w->handle, children);
  } else if (flags & RDW_ERASENOW) {
    const WindowGuard alive(w);
    PaintFrameIfNeeded(w);
    if ((w = alive.Get())) EraseNow(w);
  }
}

void InvalidateScreen(const Region& screen) {
  if (screen.IsEmpty()) return;
  Window* desk = Desktop();
  if (!desk) return;
  // Pushed in reverse, so the frontmost window is popped first.
  std::vector<Window*> stack(desk->children.rbegin(), desk->children.rend());
  while (!stack.empty()) {
    Window* w = stack.back();
    stack.pop_back();
    if (!w->Visible()) continue;
    Region client = VisibleRegion(w, false, (w->style & WS_CLIPCHILDREN) != 0).Intersect(screen);
    if (!client.IsEmpty()) {
      const POINT o = ClientOrigin(w);
      client.Offset(-o.x, -o.y);
      w->update = w->update.Union(client);
      w->erase = true;
    }
    Region frame = VisibleRegion(w, true, false).Subtract(Region(ClientScreenRect(w)));
    // The cheap test against the bounds comes first; the exact intersection then rules out damage
    // that only falls in a gap of the region.
    if (frame.Intersects(screen.Bounds()) && !frame.Intersect(screen).IsEmpty()) w->ncPaint = true;
    stack.insert(stack.end(), w->children.rbegin(), w->children.rend());
  }
  Region bare = VisibleRegion(desk, false, true).Intersect(screen);
  if (!bare.IsEmpty()) {
    desk->update = desk->update.Union(bare);
    desk->erase = true;
  }
}

// The clip of a DC is a snapshot. Without this, a program holding one could draw over a window
// that has since moved in front.
void RefreshDCs() {
  for (DcRecord& r : Records()) Apply(r);
}

Window* NextWindowToPaint(HWND filter) {
  Window* desk = Desktop();
  if (!desk) return nullptr;
  // Done whatever the filter, as the desktop is never returned to the caller.
  if (WantsPaint(desk)) PaintDesktop(desk);
  for (Window* t : std::vector<Window*>(desk->children)) {
    if (t->dead) continue;
    if (Window* w = FindPaint(t, filter)) return w;
  }
  return nullptr;
}

void PaintFrameIfNeeded(Window* w) {
  if (!w || !w->ncPaint || !IsShown(w)) return;
  // Cleared before sending, so a handler that leads back here does not repeat the message. A
  // hidden window returns earlier and keeps its flag until it is shown.
  w->ncPaint = false;
  SendMessage(w->handle, WM_NCPAINT, 1, 0);
}

void ForgetWindowDCs(Window* w) {
  auto& list = Records();
  for (auto it = list.begin(); it != list.end();) {
    if (it->hwnd != w->handle) {
      ++it;
      continue;
    }
    if (it->hdc == w->ownDC) {
      gdi::DeleteScreenDC(it->hdc);
      it = list.erase(it);
      continue;
    }
    // A class DC waits for the next window; a common DC for its ReleaseDC.
    it->hwnd = nullptr;
    // With an empty clip the program may go on drawing without effect, and its later ReleaseDC
    // still finds the record.
    gdi::SetScreenDCArea(it->hdc, POINT{0, 0}, {});
    ++it;
  }
  if (w->ownDC && !RecordOf(w->ownDC)) gdi::DeleteScreenDC(w->ownDC);
  w->ownDC = nullptr;
}

}  // namespace platform::user

using namespace platform::user;
namespace gdi = platform::gdi;

HDC WINAPI BeginPaint(HWND hwnd, PAINTSTRUCT FAR* lpps) {
  Window* w = FromHandle(hwnd);
  if (!w || !lpps) return nullptr;
  const WindowGuard alive(w);
  PaintFrameIfNeeded(w);
  if (!(w = alive.Get())) return nullptr;
  const Region area = w->update.Intersect(ClientLocal(w));
  const bool erase = w->erase;
  // Taken over before WM_ERASEBKGND is sent, so whatever the handler invalidates stays pending for
  // the next WM_PAINT instead of being lost.
  w->update.Clear();
  w->erase = false;
  w->internalPaint = false;
  DcRecord& r = ClientDC(w, DcKind::Paint);
  r.paintArea = area;
  Apply(r);
  const HDC hdc = r.hdc;
  std::memset(lpps, 0, sizeof(*lpps));
  lpps->hdc = hdc;
  lpps->rcPaint = area.Bounds();
  // Zero from the handler means that it did not erase; fErase then tells the program to do it.
  if (erase) lpps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0;
  return hdc;
}

// Gives back only the DC. The update region was emptied in BeginPaint, so damage added during
// painting survives.
void WINAPI EndPaint(HWND, const PAINTSTRUCT FAR* lpps) {
  if (lpps) ReleaseRecord(lpps->hdc);
}

HDC WINAPI GetDC(HWND hwnd) {
  if (!hwnd) {
    HDC hdc = gdi::CreateScreenDC(nullptr, POINT{0, 0}, {});
    Records().push_back(DcRecord{hdc, nullptr, DcKind::Screen, false, {}});
    Apply(Records().back());
    return hdc;
  }
  Window* w = FromHandle(hwnd);
  if (!w) return nullptr;
  DcRecord& r = ClientDC(w, DcKind::Client);
  Apply(r);
  return r.hdc;
}

// Makes a new DC even for windows with an own or class DC, with (0,0) at the corner of the frame.
// Null stands for the desktop.
HDC WINAPI GetWindowDC(HWND hwnd) {
  Window* w = hwnd ? FromHandle(hwnd) : Desktop();
  if (!w) return nullptr;
  HDC hdc = gdi::CreateScreenDC(w->handle, POINT{0, 0}, {});
  Records().push_back(DcRecord{hdc, w->handle, DcKind::Whole, false, {}});
  Apply(Records().back());
  return hdc;
}

// The window argument is ignored. Returns 1 for a kept DC too, although it lives on, and 0 for a
// DC without a record.
int WINAPI ReleaseDC(HWND, HDC hdc) {
  DcRecord* r = RecordOf(hdc);
  if (!r) return 0;
  ReleaseRecord(hdc);
  return 1;
}

// The region takes precedence over the rectangle; with neither, the whole client area is meant.
BOOL WINAPI RedrawWindow(HWND hwnd, const RECT FAR* lprcUpdate, HRGN hrgnUpdate, UINT fuRedraw) {
  Window* w = hwnd ? FromHandle(hwnd) : Desktop();
  if (!w) return FALSE;
  if (!hwnd) {  // the whole screen
    if (fuRedraw & RDW_INVALIDATE) InvalidateScreen(Region(w->rect));
    return TRUE;
  }
  if (hrgnUpdate) {
    Region r = RegionOfHandle(hrgnUpdate);
    Redraw(w, &r, fuRedraw);
  } else if (lprcUpdate) {
    Region r(*lprcUpdate);
    Redraw(w, &r, fuRedraw);
  } else {
    Redraw(w, nullptr, fuRedraw);
  }
  return TRUE;
}

// A false fErase leaves an erase that is already pending in place. A null window reaches the whole
// screen through RedrawWindow.
void WINAPI InvalidateRect(HWND hwnd, const RECT FAR* lprc, BOOL fErase) {
  RedrawWindow(hwnd, lprc, nullptr, RDW_INVALIDATE | (fErase ? RDW_ERASE : 0));
}

void WINAPI InvalidateRgn(HWND hwnd, HRGN hrgn, BOOL fErase) {
  if (!hrgn) {
    InvalidateRect(hwnd, nullptr, fErase);
    return;
  }
  RedrawWindow(hwnd, nullptr, hrgn, RDW_INVALIDATE | (fErase ? RDW_ERASE : 0));
}

void WINAPI ValidateRect(HWND hwnd, const RECT FAR* lprc) {
  RedrawWindow(hwnd, lprc, nullptr, RDW_VALIDATE);
}

void WINAPI ValidateRgn(HWND hwnd, HRGN hrgn) {
  if (!hrgn) {
    ValidateRect(hwnd, nullptr);
    return;
  }
  RedrawWindow(hwnd, nullptr, hrgn, RDW_VALIDATE);
}

// Only reports: the region stays invalid until it is painted or validated. With fErase the pending
// erase is carried out, which may destroy the window.
BOOL WINAPI GetUpdateRect(HWND hwnd, RECT FAR* lprc, BOOL fErase) {
  Window* w = FromHandle(hwnd);
  if (!w) return FALSE;
  const WindowGuard alive(w);
  if (fErase) {
    PaintFrameIfNeeded(w);
    if (!(w = alive.Get())) return FALSE;
    EraseNow(w);
    if (!(w = alive.Get())) return FALSE;
  }
  if (lprc) *lprc = w->update.Bounds();
  return !w->update.IsEmpty();
}

int WINAPI GetUpdateRgn(HWND hwnd, HRGN hrgn, BOOL fErase) {
  Window* w = FromHandle(hwnd);
  const WindowGuard alive(w);
  Region* target = gdi::RegionOf(hrgn);
  if (!w || !target) return ERROR;
  if (fErase) {
    EraseNow(w);
    if (!(w = alive.Get())) return ERROR;
  }
  *target = w->update;
  return w->update.Complexity();
}

// Neither invalidates nor validates, so Redraw goes straight to UpdateNow; children are included
// even under WS_CLIPCHILDREN.
void WINAPI UpdateWindow(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void WINAPI ScrollWindow(HWND hwnd, int dx, int dy, const RECT FAR* lprcScroll,
                         const RECT FAR* lprcClip) {
  Window* w = FromHandle(hwnd);
  if (!w || (dx == 0 && dy == 0)) return;
  Region area = ClientLocal(w);
  if (lprcScroll) area = area.Intersect(Region(*lprcScroll));
  if (lprcClip) area = area.Intersect(Region(*lprcClip));
  const POINT o = ClientOrigin(w);
  Region visible = VisibleRegion(w, false, (w->style & WS_CLIPCHILDREN) != 0);
  visible.Offset(-o.x, -o.y);
  Region source = area.Intersect(visible);
  // Only visible pixels can be copied, and only to visible places. Scrolling a fully visible
  // {0,0,100,100} by dy = -10 gives moved {0,0,100,90} and leaves {0,90,100,100} exposed.
  Region moved = source;
  moved.Offset(dx, dy);
  moved = moved.Intersect(area).Intersect(visible);
  // Copy through a buffer: source and destination overlap.
  gdi::Surface& s = gdi::Screen();
  for (const RECT& d : moved.Rects()) {
    const int width = d.right - d.left;
    std::vector<uint32_t> rows(size_t(width) * size_t(d.bottom - d.top));
    for (int y = d.top; y < d.bottom; ++y) {
      // The source lies at the destination minus (dx, dy), shifted by the client origin; stride
      // counts pixels, not bytes.
      const uint32_t* from = s.pixels + size_t(y - dy + o.y) * s.stride + (d.left - dx + o.x);
      std::memcpy(&rows[size_t(y - d.top) * width], from, size_t(width) * 4);
    }
    for (int y = d.top; y < d.bottom; ++y) {
      uint32_t* to = s.pixels + size_t(y + o.y) * s.stride + (d.left + o.x);
      std::memcpy(to, &rows[size_t(y - d.top) * width], size_t(width) * 4);
    }
  }
  // What was already invalid moves along; what nothing was copied to gets repainted.
  Region inside = w->update.Intersect(area);
  inside.Offset(dx, dy);
  // Damage outside the scrolled area stays put. Inside it shifts: {0,40,100,60} with dy = -10
  // becomes {0,30,100,50}, since stale pixels were copied there.
  w->update = w->update.Subtract(area).Union(inside.Intersect(area));
  Region exposed = area.Subtract(moved);
  Redraw(w, &exposed, RDW_INVALIDATE | RDW_ERASE);
  // Children move only when the whole client area scrolls, not for a given rectangle.
  if (!lprcScroll) {
    std::vector<WindowGuard> kids;
    for (const Window* c : w->children) kids.emplace_back(c);
    for (const WindowGuard& guard : kids) {
      Window* c = guard.Get();
      if (!c) continue;
      const HWND k = c->handle;
      // rect is relative to the parent's client area, as SetWindowPos expects for a child.
      // Redrawing is suppressed because the next call invalidates the child with its frame and
      // descendants.
      SetWindowPos(k, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
      RedrawWindow(k, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
  }
}
