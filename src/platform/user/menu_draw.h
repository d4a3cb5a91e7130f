// Laying out and drawing menus in the Windows 3.1 look: the menu bar (white, black
// text in the system font, rows wrapping when the window is narrow, a line under it)
// and pop-ups (a column of items with check marks, key names right-aligned,
// separators, arrows for cascading pop-ups). The selected entry is drawn in the
// highlight colours; grayed entries in grey text.
#pragma once

#include "platform/user/menu_model.h"

#include <vector>

namespace platform::user::menus {

struct BarLayout {
  std::vector<RECT> items;  // one per entry, relative to the bar's top-left corner
  int rows = 0;
  int height = 0;           // rows and the line under them; 0 for an empty menu
};
BarLayout LayOutBar(const Menu& menu, int width);

struct PopupLayout {
  std::vector<RECT> items;  // one per entry, in the pop-up's client coordinates
  SIZE size{};              // the client area (the window adds a one-pixel frame)
  int keyColumn = 0;        // where key names start (0: none in this pop-up)
};
PopupLayout LayOutPopup(const Menu& menu);

// The bar into a DC whose origin is the window's top-left corner; `bar` in the same
// coordinates.
void DrawBar(HDC hdc, const Menu& menu, const RECT& bar, int selected);
// A pop-up's client area.
void DrawPopup(HDC hdc, const Menu& menu, const PopupLayout& layout, int selected);

// The entry at a point (relative to the bar or in pop-up client coordinates); -1 for
// none. Separators count as no entry.
int EntryAt(const std::vector<RECT>& items, const Menu& menu, POINT pt);

}  // namespace platform::user::menus
