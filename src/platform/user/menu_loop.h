// The menu loop: while a menu is open it takes the mouse and the keyboard, shows the
// pop-ups as top-level windows, and ends with a choice (posted as WM_COMMAND, or
// WM_SYSCOMMAND for the system menu) or with nothing.
#pragma once

#include <win16/menus.h>

namespace platform::user::menus {

// The menu bar was pressed at pt (screen), or the system menu box (hit HTSYSMENU).
void TrackBarMouse(HWND hwnd, int hit, POINT pt);
// The menu key: 0 for Alt or F10 alone, ' ' for the system menu, else a mnemonic.
void TrackBarKey(HWND hwnd, UINT ch);
// A pop-up of its own at x, y (screen); its choice goes to hwnd. False when the menu
// cannot be shown (not a menu, empty, or a menu loop is running already).
bool TrackPopup(HMENU menu, HWND hwnd, int x, int y, UINT flags);

// The entry of hwnd's bar drawn selected while its menu loop runs (-1: none).
int BarSelection(HWND hwnd);

}  // namespace platform::user::menus
