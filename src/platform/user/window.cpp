// The window table, the tree and screen geometry.
#include "platform/user/window.h"

#include "platform/gdi/surface.h"
#include "platform/user/session_state.h"

#include <algorithm>

namespace platform::user {
namespace {

// Handle values 2..0xFFFE (1 stands for HWND_BOTTOM and is the desktop's, 0xFFFF is
// HWND_BROADCAST). New windows take the next free value after the last one given out,
// so a stale handle does not at once name a new window.
constexpr size_t kFirstHandle = 2;
constexpr size_t kLastHandle = 0xFFFE;
constexpr size_t kDesktopHandle = 1;

struct Table {
  std::vector<std::unique_ptr<Window>> slots;
  size_t next = kFirstHandle - 1;
  HWND mainWindow = nullptr;  // named by the program
  std::vector<std::unique_ptr<Window>> dead;

  // The session ends without messages: the windows' own DCs go back to GDI.
  ~Table() {
    for (auto& w : slots) {
      if (w && w->ownDC) gdi::DeleteScreenDC(w->ownDC);
    }
  }
};

Table& Windows() { return SessionState<Table>::Get(); }

// Serials keep growing over the life of the process, through every session, so a
// window of one session never passes for a window of another with the same handle.
unsigned g_lastSerial = 0;

HWND HandleOf(size_t i) { return reinterpret_cast<HWND>(i); }

}  // namespace

Window* FromHandle(HWND hwnd) {
  const uintptr_t i = reinterpret_cast<uintptr_t>(hwnd);
  auto& slots = Windows().slots;
  return i > 0 && i < slots.size() ? slots[i].get() : nullptr;
}

Window* Desktop() { return FromHandle(HandleOf(kDesktopHandle)); }

Window* NewWindow() {
  Table& t = Windows();
  if (t.slots.size() <= kDesktopHandle) t.slots.resize(kDesktopHandle + 1);
  size_t slot = 0;
  if (!t.slots[kDesktopHandle]) {
    slot = kDesktopHandle;  // the first window made is the desktop
  } else {
    for (size_t tries = 0; tries <= kLastHandle; ++tries) {
      t.next = t.next >= kLastHandle ? kFirstHandle : t.next + 1;
      if (t.next >= t.slots.size()) t.slots.resize(t.next + 1);
      if (!t.slots[t.next]) {
        slot = t.next;
        break;
      }
    }
    if (slot == 0) return nullptr;  // every handle is taken
  }
  t.slots[slot] = std::make_unique<Window>();
  Window* w = t.slots[slot].get();
  w->handle = HandleOf(slot);
  w->serial = ++g_lastSerial;
  return w;
}

void Release(Window* w) {
  if (!w) return;
  Table& t = Windows();
  const uintptr_t i = reinterpret_cast<uintptr_t>(w->handle);
  if (t.mainWindow == w->handle) t.mainWindow = nullptr;
  if (i < t.slots.size() && t.slots[i].get() == w) {
    w->dead = true;
    t.dead.push_back(std::move(t.slots[i]));
  }
}

void CollectDeadWindows() { Windows().dead.clear(); }

std::vector<Window*> AllWindows() {
  std::vector<Window*> out;
  for (auto& s : Windows().slots) {
    if (s) out.push_back(s.get());
  }
  std::sort(out.begin(), out.end(), [](Window* a, Window* b) { return a->serial < b->serial; });
  return out;
}

Window* TopLevelOf(Window* w) {
  Window* desk = Desktop();
  while (w && w->parent && w->parent != desk) w = w->parent;
  return w;
}

bool IsDescendant(const Window* ancestor, const Window* w) {
  for (; w; w = w->parent) {
    if (w == ancestor) return true;
  }
  return false;
}

bool IsShown(const Window* w) {
  for (; w; w = w->parent) {
    if (!w->Visible()) return false;
  }
  return true;
}

void Link(Window* w, Window* parent, ZPlace place, Window* after) {
  w->parent = parent;
  auto& list = parent->children;
  if (place == ZPlace::After && after) {
    auto it = std::find(list.begin(), list.end(), after);
    if (it != list.end()) {
      list.insert(it + 1, w);
      return;
    }
    place = ZPlace::Bottom;
  }
  if (place == ZPlace::Bottom) {
    list.push_back(w);
    return;
  }
  // Top: above every sibling, except that only a topmost window may stand above the
  // topmost ones.
  auto it = list.begin();
  if (parent == Desktop() && !(w->exStyle & WS_EX_TOPMOST)) {
    while (it != list.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
  }
  list.insert(it, w);
}

void Unlink(Window* w) {
  if (!w->parent) return;
  auto& list = w->parent->children;
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  w->parent = nullptr;
}

void RaiseTopLevel(Window* w) {
  Window* desk = Desktop();
  if (!w || w->parent != desk) return;
  Unlink(w);
  Link(w, desk, ZPlace::Top);
  // Owned windows stay above their owner: raise them after it, oldest first, so the
  // newest ends up on top.
  std::vector<Window*> owned;
  for (Window* c : desk->children) {
    if (c != w && c->owner == w->handle) owned.push_back(c);
  }
  std::sort(owned.begin(), owned.end(), [](Window* a, Window* b) { return a->serial < b->serial; });
  for (Window* o : owned) RaiseTopLevel(o);
}

POINT ClientOrigin(const Window* w) {
  POINT p{0, 0};
  for (; w && w->parent; w = w->parent) {
    p.x += w->client.left;
    p.y += w->client.top;
    // The parent's client origin in its own parent's coordinates is added next round.
  }
  return p;
}

RECT WindowScreenRect(const Window* w) {
  if (!w) return RECT{};
  if (!w->parent) return w->rect;
  POINT o = ClientOrigin(w->parent);
  RECT r = w->rect;
  r.left += o.x;
  r.right += o.x;
  r.top += o.y;
  r.bottom += o.y;
  return r;
}

RECT ClientScreenRect(const Window* w) {
  if (!w) return RECT{};
  POINT o = ClientOrigin(w);
  return RECT{o.x, o.y, o.x + w->ClientWidth(), o.y + w->ClientHeight()};
}

HWND MainWindow() {
  Table& t = Windows();
  if (t.mainWindow && FromHandle(t.mainWindow)) return t.mainWindow;
  Window* desk = Desktop();
  Window* first = nullptr;
  for (auto& s : t.slots) {
    Window* w = s.get();
    if (!w || w == desk || w->parent != desk || w->destroying) continue;
    if (!first || w->serial < first->serial) first = w;
  }
  return first ? first->handle : nullptr;
}

void SetMainWindow(HWND hwnd) { Windows().mainWindow = hwnd; }

}  // namespace platform::user
