// Internal operations shared by the window-management files.
#pragma once

#include "platform/user/window.h"

namespace platform::user {

// WM_GETMINMAXINFO with DefWindowProc's defaults filled in first.
MINMAXINFO QueryMinMax(Window* w);
// The rectangle (parent's client coordinates) of w maximized.
RECT MaximizedRect(Window* w);
// The rectangle of w minimized: an icon at the bottom of its parent.
RECT IconicRect(Window* w);

// Recomputes the client area (WM_NCCALCSIZE) from the window rectangle.
void RecalcClient(Window* w);

// WM_PARENTNOTIFY up the chain of parents, for WM_CREATE, WM_DESTROY and the buttons.
void NotifyParents(Window* w, UINT event, LPARAM lParam);

// The window under a screen point for input; see window_pos.cpp.
Window* WindowAtPoint(POINT pt, bool includeDisabledTopLevel);

// The screen area a window covers now (frame included) while shown, for repainting
// what it uncovers when it moves or disappears.
Region ShownArea(Window* w);

}  // namespace platform::user
