// Where the standard controls, the dialog class and the scroll bars of windows plug
// into the window manager (the code behind these lives in controls/ and dialog*.cpp).
#pragma once

#include "platform/user/window.h"

namespace platform::user {

// Registers BUTTON, STATIC, SCROLLBAR, LISTBOX, COMBOBOX and the dialog class; called
// by InitializeWindowing once the desktop exists. Other parts of the platform that add
// standard classes (EDIT) register theirs next to it.
void RegisterStandardClasses();

// ---- The scroll bars of a window with WS_HSCROLL / WS_VSCROLL (non-client area) ----------
// Takes the bars' room out of a client rectangle computed for the window rectangle
// `windowRect` (both in the parent's coordinates). A bar shares its outer line with
// the window's border when there is one.
void ExcludeScrollBars(const Window* w, const RECT& windowRect, RECT& client);
// Draws the bars into a DC whose origin is the window's top-left corner.
void DrawScrollBars(Window* w, HDC windowDC);
// HTVSCROLL, HTHSCROLL or HTNOWHERE for a point in window coordinates.
int HitTestScrollBars(Window* w, POINT windowPoint);
// WM_SYSCOMMAND SC_HSCROLL / SC_VSCROLL: the mouse loop on a bar pressed at `screen`.
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen);

}  // namespace platform::user
