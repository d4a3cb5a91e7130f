// Where menus plug into the window manager. The menu code sets these; without them a
// window has no menu bar (its HMENU is kept but takes no room and draws nothing).
#pragma once

#include <win16/user.h>

#include <functional>
#include <string>

namespace platform::user {

struct MenuHooks {
  // Height of hwnd's menu bar for a window of the given width (0: no bar), the line
  // under the bar included: one row is SM_CYMENU + SM_CYBORDER, which is what
  // AdjustWindowRect allows for. Called while the client area is computed
  // (WM_NCCALCSIZE); RedrawMenuBar recomputes it after the bar changed.
  std::function<int(HWND hwnd, HMENU menu, int width)> barHeight;
  // Draws the menu bar into hdc (a window DC of hwnd) at `bar` (window coordinates).
  std::function<void(HWND hwnd, HMENU menu, HDC hdc, const RECT& bar)> drawBar;
  // Mouse pressed on the bar (HTMENU) or on the system menu box (HTSYSMENU), or the
  // keyboard's menu key (SC_KEYMENU with the character, 0 for Alt or F10 alone): run
  // the menu loop. pt is in screen coordinates.
  std::function<void(HWND hwnd, int hitCode, POINT pt)> trackMouse;
  std::function<void(HWND hwnd, UINT ch)> trackKey;
  // The `menu` script command: print the menu bar of the main window.
  std::function<void(HWND mainWindow)> dump;
  // A class names a menu (lpszMenuName) and CreateWindow got none: load it.
  std::function<HMENU(HINSTANCE instance, LPCSTR menuName)> loadClassMenu;
  // A window that owns its menu bar is destroyed.
  std::function<void(HMENU menu)> destroyMenu;
};

MenuHooks& Menus();

// The menu bar of a top-level window, and changing it (the frame is recomputed and
// redrawn). For SetMenu/GetMenu and DrawMenuBar.
HMENU WindowMenu(HWND hwnd);
bool SetWindowMenu(HWND hwnd, HMENU menu);
void RedrawMenuBar(HWND hwnd);

}  // namespace platform::user
