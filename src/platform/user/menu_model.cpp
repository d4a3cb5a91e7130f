/*
 * Keeps the live menus in a per-session table that owns them, keyed by the 16-bit number that
 * serves as the handle. Entries refer to their pop-ups by handle, not by pointer, so a destroyed
 * pop-up is simply no longer found. Searches and destruction walk these links with a set of menus
 * already visited, which ends loops and handles shared pop-ups once.
 */
#include "platform/user/menu_model.h"

#include "platform/user/session_state.h"

#include <cctype>
#include <map>
#include <memory>
#include <set>

namespace platform::user::menus {
namespace {

// Menus fit in 16-bit message fields (WM_INITMENUPOPUP, WM_MENUSELECT), so handles
// are small numbers; a program that never destroys its menus runs out, not the host.
constexpr size_t kMaxMenus = 16000;

struct Table {
  std::map<WORD, std::unique_ptr<Menu>> menus;
  WORD next = 1;
};

Table& T() { return SessionState<Table>::Get(); }

WORD Key(HMENU h) { return WORD(reinterpret_cast<uintptr_t>(h)); }

bool SameKey(HMENU h) { return reinterpret_cast<uintptr_t>(h) <= 0xFFFF; }

// Depth-first search for the first command item with the id.
bool FindCommand(Menu* menu, UINT id, Place& out, std::set<Menu*>& seen) {
  if (!menu || !seen.insert(menu).second) return false;
  for (size_t i = 0; i < menu->entries.size(); ++i) {
    Entry& e = menu->entries[i];
    if (e.IsPopup()) {
      if (FindCommand(Find(e.popup), id, out, seen)) return true;
    } else if (!e.IsSeparator() && e.id == id) {
      out = Place{menu, i};
      return true;
    }
  }
  return false;
}

void Collect(Menu* menu, std::set<Menu*>& all) {
  if (!menu || !all.insert(menu).second) return;
  for (const Entry& e : menu->entries) {
    if (e.IsPopup()) Collect(Find(e.popup), all);
  }
}

}  // namespace

Menu* Find(HMENU handle) {
  // Without the range check, Key would cut 0x10001 down to 1 and find another menu.
  if (!handle || !SameKey(handle)) return nullptr;
  auto it = T().menus.find(Key(handle));
  return it == T().menus.end() ? nullptr : it->second.get();
}

HMENU Create(bool popup) {
  Table& t = T();
  // The limit lies far below the 65535 usable keys, so the search below always ends; it skips 0
  // when the counter wraps.
  if (t.menus.size() >= kMaxMenus) return nullptr;
  while (t.next == 0 || t.menus.count(t.next)) ++t.next;
  const WORD key = t.next++;
  auto m = std::make_unique<Menu>();
  m->handle = reinterpret_cast<HMENU>(uintptr_t(key));
  m->popup = popup;
  HMENU h = m->handle;
  t.menus[key] = std::move(m);
  return h;
}

bool Destroy(HMENU handle) {
  Menu* root = Find(handle);
  if (!root) return false;
  std::set<Menu*> all;
  // All menus are gathered before the first is erased, as the walk reads their entries.
  Collect(root, all);
  for (Menu* m : all) T().menus.erase(Key(m->handle));
  return true;
}

size_t LiveCount() { return T().menus.size(); }

Place Locate(HMENU handle, UINT item, UINT flags) {
  Menu* menu = Find(handle);
  if (!menu) return Place{};
  // A position counts in this menu alone; a command is also sought in its pop-ups, depth first.
  if (flags & MF_BYPOSITION) {
    if (item >= menu->entries.size()) return Place{};
    return Place{menu, item};
  }
  Place p;
  std::set<Menu*> seen;
  return FindCommand(menu, item, p, seen) ? p : Place{};
}

bool Contains(HMENU outer, HMENU inner) {
  std::set<Menu*> all;
  Collect(Find(outer), all);
  Menu* m = Find(inner);
  return m && all.count(m) != 0;
}

char Mnemonic(const std::string& text) {
  // Stops before the last character, so a trailing '&' marks nothing. "A&&B &Close" gives 'c'.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;  // "&&" is a plain ampersand
      continue;
    }
    return char(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

}  // namespace platform::user::menus
