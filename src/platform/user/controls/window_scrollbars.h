// The state of a window's own scroll bars, for the scroll bar calls.
#pragma once

#include "platform/user/controls/scroll_bar_model.h"

#include <win16/user.h>

namespace platform::user::controls {

// The range and position of hwnd's SB_HORZ or SB_VERT bar (made with the default range
// 0..100 on first use); null for anything else.
ScrollInfo* WindowScrollInfo(HWND hwnd, int bar);
void RedrawWindowScrollBar(HWND hwnd, int bar);
// Adds or removes WS_HSCROLL / WS_VSCROLL (bar may be SB_BOTH) and recomputes the frame.
void ShowWindowScrollBar(HWND hwnd, int bar, bool show);
// Sets the range; an empty range hides the bar, a real one shows it.
void SetWindowScrollRange(HWND hwnd, int bar, int min, int max, bool redraw);

}  // namespace platform::user::controls
