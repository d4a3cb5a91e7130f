// The menu objects behind HMENUs: their entries, the handle table, and finding an
// entry by command or by position.
#pragma once

#include <win16/menus.h>

#include <string>
#include <vector>

namespace platform::user::menus {

// The flags an entry keeps of what the menu calls give (state, kind and breaks).
constexpr UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                            MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP;

struct Entry {
  UINT flags = 0;        // kKeptFlags bits
  UINT id = 0;           // the command (0 for separators and pop-ups)
  std::string text;      // with '&' before the mnemonic and '\t' before a key name
  HMENU popup = nullptr; // MF_POPUP entries

  bool IsPopup() const { return (flags & MF_POPUP) != 0; }
  bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
  bool Grayed() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
};

struct Menu {
  HMENU handle = nullptr;
  bool popup = false;       // made by CreatePopupMenu (or as a template's pop-up)
  bool system = false;      // a window's system menu
  std::vector<Entry> entries;
};

// Null when the handle is not a live menu.
Menu* Find(HMENU handle);
HMENU Create(bool popup);
// Destroys a menu and the pop-ups it holds (each once, however they are linked).
bool Destroy(HMENU handle);
// Every live menu (tests).
size_t LiveCount();

// An entry found by MF_BYCOMMAND or MF_BYPOSITION: the menu that holds it and where.
struct Place {
  Menu* menu = nullptr;
  size_t index = 0;
  Entry* entry() const { return menu ? &menu->entries[index] : nullptr; }
};
Place Locate(HMENU handle, UINT item, UINT flags);

// True when `inner` is `outer` or is reached from it through pop-ups: inserting
// `outer` into `inner` would make a loop.
bool Contains(HMENU outer, HMENU inner);

// The system menu of a window (made on first use; null for a child window). Its
// entries are grayed or enabled for the window's state when `refresh` is set.
HMENU SystemMenuOf(HWND hwnd, bool refresh);

// The mnemonic of a text: the character after a single '&' (lower case), 0 for none.
char Mnemonic(const std::string& text);

}  // namespace platform::user::menus
