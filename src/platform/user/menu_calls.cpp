// The menu calls, LoadMenu from the resource registry, the system menus, the `menu`
// script dump, and the hooks that give the window manager its menu bars.
#include "platform/kernel/script_events.h"
#include "platform/user/menu_draw.h"
#include "platform/user/menu_dump.h"
#include "platform/user/menu_hooks.h"
#include "platform/user/menu_loop.h"
#include "platform/user/menu_model.h"
#include "platform/user/session_state.h"
#include "platform/user/window.h"

#include <win16/resources.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace platform::user::menus {
namespace {

// Menu handles travel as plain integers in the idNew argument of the menu calls. Going through
// uintptr_t widens the UINT to pointer size before the cast.
HMENU AsMenu(UINT id) { return reinterpret_cast<HMENU>(uintptr_t(id)); }

// An entry from the arguments of InsertMenu / ModifyMenu; false when they make none
// (bitmaps and owner-drawn items, a pop-up that is not a menu or would hold `target`).
bool MakeEntry(HMENU target, UINT flags, UINT idNew, LPCSTR text, Entry& out) {
  // A refusal can leave out half filled, so callers must drop it when this returns false. Insert
  // and ModifyMenu build into a local Entry for that reason, and the menu stays untouched on
  // failure.
  if (flags & (MF_BITMAP | MF_OWNERDRAW)) return false;
  out = Entry{};
  out.flags = flags & kKeptFlags;
  if (flags & MF_SEPARATOR) {
    // A separator opens nothing and carries no check mark. Clearing the pop-up bit also keeps
    // later code from taking it for an entry with a pop-up handle.
    out.flags &= ~(MF_POPUP | MF_CHECKED);
    return true;
  }
  out.text = text ? text : "";
  if (flags & MF_POPUP) {
    HMENU popup = AsMenu(idNew);
    // Letting a menu hold one of its own ancestors would close a loop, and walks over the menu
    // tree would then go round in it.
    if (!Find(popup) || Contains(popup, target)) return false;
    out.popup = popup;
  } else {
    out.id = idNew & 0xFFFF;  // command ids are 16-bit values
  }
  return true;
}

// Starts from the append position and moves it only when a better place is found. By position, an
// index inside the menu is taken as is; by command, an id that Locate cannot find leaves the new
// entry at the end of hmenu.
bool Insert(HMENU hmenu, UINT item, UINT flags, UINT idNew, LPCSTR text) {
  Menu* menu = Find(hmenu);
  if (!menu) return false;
  Place at{menu, menu->entries.size()};
  if (flags & MF_BYPOSITION) {
    if (item < menu->entries.size()) at.index = item;  // -1 or past the end appends
  } else if (Place p = Locate(hmenu, item, MF_BYCOMMAND); p.menu) {
    at = p;
  }
  Entry e;
  // Locate decides which menu receives the entry, so the containment check goes by at.menu and not
  // by hmenu. It runs before the insertion, so a refused item changes nothing.
  if (!MakeEntry(at.menu->handle, flags, idNew, text, e)) return false;
  at.menu->entries.insert(at.menu->entries.begin() + std::ptrdiff_t(at.index), std::move(e));
  return true;
}

// Takes an entry out; destroys its pop-up when asked.
bool Take(HMENU hmenu, UINT item, UINT flags, bool destroyPopup) {
  Place p = Locate(hmenu, item, flags);
  if (!p.menu) return false;
  // The pop-up handle is copied first, because the entry that holds it no longer exists after the
  // erase.
  const HMENU popup = p.entry()->IsPopup() ? p.entry()->popup : nullptr;
  p.menu->entries.erase(p.menu->entries.begin() + std::ptrdiff_t(p.index));
  if (destroyPopup && popup) Destroy(popup);
  return true;
}

// Turns a resource template into live menus, depth first: a pop-up's own menu is complete before
// the entry that opens it is added. The result is a new handle that the caller owns, or null when
// the template nests too deep or a menu cannot be created.
HMENU Build(const std::vector<resources::MenuItem>& items, bool popup, int depth) {
  if (depth > 16) return nullptr;  // templates are trees of modest depth
  HMENU h = Create(popup);
  Menu* menu = Find(h);
  if (!menu) return nullptr;
  for (const resources::MenuItem& item : items) {
    Entry e;
    e.flags = item.flags & kKeptFlags;
    if (item.flags & MF_SEPARATOR) {
      e.flags &= ~MF_POPUP;
    } else if (item.flags & MF_POPUP) {
      e.text = item.text;
      e.popup = Build(item.items, true, depth + 1);
      if (!e.popup) {
        // One pop-up that cannot be built fails the whole menu, so no caller receives a menu with
        // an entry that opens nothing.
        Destroy(h);
        return nullptr;
      }
    } else {
      e.text = item.text;
      e.id = item.id & 0xFFFF;
    }
    // The nested Build calls create further menus, so the pointer is looked up afresh by handle
    // instead of being kept across them.
    if ((menu = Find(h))) menu->entries.push_back(std::move(e));
  }
  return h;
}

// ---- System menus -----------------------------------------------------------------------
struct SystemMenu {
  unsigned serial = 0;  // the window it was made for
  HMENU menu = nullptr;
};
struct SystemMenuTable {
  std::map<HWND, SystemMenu> byWindow;
};
// Keyed by window handle. A handle value can come back for a later window, so a record counts only
// while its serial matches the window's.
std::map<HWND, SystemMenu>& SystemMenus() { return SessionState<SystemMenuTable>::Get().byWindow; }

struct SystemEntry {
  const char* text;
  UINT command;
};
// Listed in display order; a null text stands for a separator. The '&' marks the mnemonic, and the
// tab parts the label from the key name, as Split in menu_draw.cpp expects.
constexpr SystemEntry kSystemEntries[] = {
    {"&Restore", SC_RESTORE}, {"&Move", SC_MOVE},         {"&Size", SC_SIZE},
    {"Mi&nimize", SC_MINIMIZE}, {"Ma&ximize", SC_MAXIMIZE}, {nullptr, 0},
    {"&Close\tAlt+F4", SC_CLOSE},
};

// Makes a fresh menu with nothing grayed; the state of the window is applied later by SystemMenuOf
// when it is called with refresh.
HMENU MakeSystemMenu() {
  HMENU h = Create(true);
  Menu* m = Find(h);
  if (!m) return nullptr;
  m->system = true;
  for (const SystemEntry& s : kSystemEntries) {
    Entry e;
    if (!s.text) {
      e.flags = MF_SEPARATOR;
    } else {
      e.text = s.text;
      e.id = s.command;
    }
    m->entries.push_back(std::move(e));
  }
  return h;
}

// Looks at the direct entries of m and does not go into pop-ups. Ungraying clears MF_DISABLED as
// well, so the command becomes usable whichever of the two bits was blocking it.
void SetGrayed(Menu& m, UINT command, bool grayed) {
  for (Entry& e : m.entries) {
    if (!e.IsPopup() && !e.IsSeparator() && e.id == command)
      e.flags = grayed ? (e.flags | MF_GRAYED) : (e.flags & ~(MF_GRAYED | MF_DISABLED));
  }
}

// ---- The script dump ------------------------------------------------------------------------
void DumpInto(HMENU hmenu, int depth, std::vector<std::string>& out) {
  // A handle that no longer resolves prints nothing, and the depth limit ends the recursion. Lines
  // are indented by two spaces per level, so an item inside a bar's pop-up starts with two.
  Menu* menu = Find(hmenu);
  if (!menu || depth > 16) return;
  const std::string indent(size_t(depth) * 2, ' ');
  for (const Entry& e : menu->entries) {
    const char* state = e.Grayed() ? "grayed" : "enabled";
    // Separators are tested first because they have neither text nor id to print.
    if (e.IsSeparator()) {
      out.push_back(indent + "separator");
    } else if (e.IsPopup()) {
      out.push_back(indent + "popup text=" + script::Quote(e.text) + " " + state);
      DumpInto(e.popup, depth + 1, out);
    } else {
      std::string line = indent + "item id=" + std::to_string(e.id) +
                         " text=" + script::Quote(e.text) + " " + state;
      if (e.flags & MF_CHECKED) line += " checked";
      out.push_back(line);
    }
  }
}

// ---- Hooks ---------------------------------------------------------------------------------
int BarHeight(HWND, HMENU hmenu, int width) {
  Menu* menu = Find(hmenu);
  if (!menu) return 0;
  return LayOutBar(*menu, width).height;
}

void DrawBarHook(HWND hwnd, HMENU hmenu, HDC hdc, const RECT& bar) {
  if (Menu* menu = Find(hmenu)) DrawBar(hdc, *menu, bar, BarSelection(hwnd));
}

HMENU LoadClassMenu(HINSTANCE instance, LPCSTR name) { return LoadMenu(instance, name); }

// The initializer runs the lambda during static initialization and fills the shared hook table.
// The window manager reaches the menu code through these pointers, so they must be set before the
// first window with a menu appears.
const bool kHooksInstalled = [] {
  MenuHooks& h = Menus();
  h.barHeight = BarHeight;
  h.drawBar = DrawBarHook;
  h.trackMouse = TrackBarMouse;
  h.trackKey = TrackBarKey;
  h.dump = [](HWND main) {
    for (const std::string& line : DumpLines(GetMenu(main))) script::Emit(line);
  };
  h.loadClassMenu = LoadClassMenu;
  h.destroyMenu = [](HMENU m) { Destroy(m); };
  return true;
}();

}  // namespace

std::vector<std::string> DumpLines(HMENU menu) {
  std::vector<std::string> out;
  DumpInto(menu, 0, out);
  return out;
}

// Returns the window's system menu, making it on first use and handing out the same handle
// afterwards, so changes a program makes to it last. Child windows and dead handles get null. With
// refresh, the standard commands are grayed to suit the window's current style.
HMENU SystemMenuOf(HWND hwnd, bool refresh) {
  Window* w = FromHandle(hwnd);
  if (!w || w->IsChild()) return nullptr;
  auto& all = SystemMenus();
  // Entries of windows that are gone go with them.
  for (auto it = all.begin(); it != all.end();) {
    Window* o = FromHandle(it->first);
    if (!o || o->serial != it->second.serial || !Find(it->second.menu)) {
      // A menu is destroyed here when its window is gone or its handle now names another window.
      // If the window lives but its menu was destroyed elsewhere, only the record goes, and a new
      // menu is made below.
      if (!o || o->serial != it->second.serial) Destroy(it->second.menu);
      it = all.erase(it);
    } else {
      ++it;
    }
  }
  // The lookup inserts an empty record for a window seen for the first time; its null menu is the
  // sign to build one.
  SystemMenu& s = all[hwnd];
  if (!s.menu) s = SystemMenu{w->serial, MakeSystemMenu()};
  Menu* m = Find(s.menu);
  if (m && refresh) {
    // A maximized window with a sizing border and both boxes keeps Restore and Minimize, while
    // Move, Size and Maximize are grayed. A minimized one keeps Restore, Move and Maximize. Close
    // is not touched.
    const bool zoomed = (w->style & WS_MAXIMIZE) != 0, iconic = (w->style & WS_MINIMIZE) != 0;
    SetGrayed(*m, SC_RESTORE, !zoomed && !iconic);
    SetGrayed(*m, SC_MOVE, zoomed);
    SetGrayed(*m, SC_SIZE, !(w->style & WS_THICKFRAME) || zoomed || iconic);
    SetGrayed(*m, SC_MINIMIZE, !(w->style & WS_MINIMIZEBOX) || iconic);
    SetGrayed(*m, SC_MAXIMIZE, !(w->style & WS_MAXIMIZEBOX) || zoomed);
  }
  return s.menu;
}

// Reading the constant ties the caller to this object file, so a linker taking it from a static
// library also brings in the initializer above.
bool HooksInstalled() { return kHooksInstalled; }

}  // namespace platform::user::menus

using namespace platform::user::menus;

HMENU WINAPI CreateMenu(void) { return Create(false); }
HMENU WINAPI CreatePopupMenu(void) { return Create(true); }

HMENU WINAPI LoadMenu(HINSTANCE hInstance, LPCSTR lpszMenuName) {
  const resources::Menu* menu = resources::FindMenu(hInstance, lpszMenuName);
  if (!menu) return nullptr;
  return Build(menu->items, false, 0);
}

BOOL WINAPI DestroyMenu(HMENU hmenu) { return Destroy(hmenu); }

BOOL WINAPI SetMenu(HWND hwnd, HMENU hmenu) {
  // Null is let through to SetWindowMenu; a handle that is not null must name a live menu.
  if (hmenu && !Find(hmenu)) return FALSE;
  return platform::user::SetWindowMenu(hwnd, hmenu);
}

HMENU WINAPI GetMenu(HWND hwnd) { return platform::user::WindowMenu(hwnd); }

void WINAPI DrawMenuBar(HWND hwnd) { platform::user::RedrawMenuBar(hwnd); }

HMENU WINAPI GetSubMenu(HMENU hmenu, int nPos) {
  Menu* menu = Find(hmenu);
  if (!menu || nPos < 0 || size_t(nPos) >= menu->entries.size()) return nullptr;
  const Entry& e = menu->entries[size_t(nPos)];
  // The second test covers a pop-up destroyed on its own while the entry still refers to it.
  return e.IsPopup() && Find(e.popup) ? e.popup : nullptr;
}

int WINAPI GetMenuItemCount(HMENU hmenu) {
  Menu* menu = Find(hmenu);
  return menu ? int(menu->entries.size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU hmenu, int nPos) {
  Menu* menu = Find(hmenu);
  if (!menu || nPos < 0 || size_t(nPos) >= menu->entries.size()) return UINT(-1);
  const Entry& e = menu->entries[size_t(nPos)];
  // Pop-ups have no command id and give -1, the same answer as a bad position.
  return e.IsPopup() ? UINT(-1) : e.id;
}

UINT WINAPI GetMenuState(HMENU hmenu, UINT idItem, UINT fuFlags) {
  Place p = Locate(hmenu, idItem, fuFlags);
  if (!p.menu) return UINT(-1);
  const Entry& e = *p.entry();
  if (e.IsPopup()) {
    Menu* sub = Find(e.popup);
    // The count shares the result with the flags, one byte each, so it is capped at 255. Three
    // entries with low flags 0x10 give 0x0310.
    const UINT count = sub ? UINT(std::min<size_t>(sub->entries.size(), 0xFF)) : 0;
    return (count << 8) | (e.flags & 0xFF);
  }
  return e.flags;
}

int WINAPI GetMenuString(HMENU hmenu, UINT idItem, LPSTR lpsz, int cchMax, UINT fuFlags) {
  Place p = Locate(hmenu, idItem, fuFlags);
  if (!p.menu || !lpsz || cchMax <= 0) return 0;
  const std::string& text = p.entry()->text;
  // One byte is kept back for the terminator: "Restore" with cchMax 5 copies "Rest" and returns 4.
  const size_t n = std::min(text.size(), size_t(cchMax) - 1);
  std::memcpy(lpsz, text.data(), n);
  lpsz[n] = '\0';
  return int(n);
}

BOOL WINAPI InsertMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem,
                       LPCSTR lpNewItem) {
  return Insert(hmenu, idItem, fuFlags, idNewItem, lpNewItem);
}

BOOL WINAPI AppendMenu(HMENU hmenu, UINT fuFlags, UINT idNewItem, LPCSTR lpNewItem) {
  // The position -1 lies past the end of the menu, which Insert takes as a request to append.
  return Insert(hmenu, UINT(-1), fuFlags | MF_BYPOSITION, idNewItem, lpNewItem);
}

BOOL WINAPI ModifyMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem,
                       LPCSTR lpNewItem) {
  Place p = Locate(hmenu, idItem, fuFlags);
  if (!p.menu) return FALSE;
  Entry e;
  if (!MakeEntry(p.menu->handle, fuFlags, idNewItem, lpNewItem, e)) return FALSE;
  // The old handle has to be read before the assignment overwrites the entry.
  const HMENU old = p.entry()->IsPopup() ? p.entry()->popup : nullptr;
  *p.entry() = std::move(e);
  // The pop-up the item held goes, unless the new item keeps it (or lives inside it).
  if (old && old != p.entry()->popup && !(p.entry()->popup && Contains(old, p.entry()->popup)))
    Destroy(old);
  return TRUE;
}

BOOL WINAPI RemoveMenu(HMENU hmenu, UINT idItem, UINT fuFlags) {
  // The pop-up of a removed item stays alive, so the program can attach it elsewhere or must
  // destroy it itself. DeleteMenu destroys it.
  return Take(hmenu, idItem, fuFlags, false);
}

BOOL WINAPI DeleteMenu(HMENU hmenu, UINT idItem, UINT fuFlags) {
  return Take(hmenu, idItem, fuFlags, true);
}

BOOL WINAPI EnableMenuItem(HMENU hmenu, UINT idEnableItem, UINT uEnable) {
  Place p = Locate(hmenu, idEnableItem, uEnable);
  if (!p.menu) return -1;
  Entry& e = *p.entry();
  // The return value is the earlier state, taken before the change: 0 for an enabled item, -1 when
  // there is no such item. Both bits are replaced together, so passing neither enables the item.
  const UINT before = e.flags & (MF_GRAYED | MF_DISABLED);
  e.flags = (e.flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return BOOL(before);
}

BOOL WINAPI CheckMenuItem(HMENU hmenu, UINT idCheckItem, UINT uCheck) {
  Place p = Locate(hmenu, idCheckItem, uCheck);
  if (!p.menu) return -1;
  Entry& e = *p.entry();
  // Returns the earlier check bit in the same way, and leaves the other flags alone.
  const UINT before = e.flags & MF_CHECKED;
  e.flags = (e.flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
  return BOOL(before);
}

BOOL WINAPI TrackPopupMenu(HMENU hmenu, UINT fuFlags, int x, int y, int, HWND hwnd,
                           const RECT FAR*) {
  return TrackPopup(hmenu, hwnd, x, y, fuFlags);
}

HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL fRevert) {
  // Reverting throws the window's menu away and returns null. The next call without fRevert builds
  // a standard one, so handles obtained before are dead.
  if (fRevert) {
    auto& all = SystemMenus();
    if (auto it = all.find(hwnd); it != all.end()) {
      Destroy(it->second.menu);
      all.erase(it);
    }
    return nullptr;
  }
  return SystemMenuOf(hwnd, false);
}
