// The frame of a window: its metrics from the styles, its Windows 3.1 drawing, and
// hit testing. The menu bar is drawn and hit-tested by the menu code through hooks.
#pragma once

#include "platform/user/window.h"

namespace platform::user {

struct FrameInsets {
  int left = 0;
  int top = 0;  // including caption and menu bar
  int right = 0;
  int bottom = 0;
};

// Width of the frame band (thick or dialog frame) and of the border line for a style.
int FrameWidth(DWORD style, DWORD exStyle);
int BorderWidth(DWORD style, DWORD exStyle);
bool HasCaption(DWORD style);
FrameInsets InsetsFor(DWORD style, DWORD exStyle, int menuBarHeight);

// WM_NCCALCSIZE of DefWindowProc: the client rectangle for a window rectangle.
RECT ClientRectFor(Window* w, const RECT& windowRect);
// WM_NCPAINT of DefWindowProc.
void DrawFrame(Window* w);
// WM_NCHITTEST of DefWindowProc; pt in screen coordinates.
int HitTest(Window* w, POINT pt);

// Rectangles of the caption parts, in window coordinates (empty when absent).
RECT CaptionRect(Window* w);
RECT SysMenuBoxRect(Window* w);
RECT MinBoxRect(Window* w);
RECT MaxBoxRect(Window* w);
RECT MenuBarRect(Window* w);

}  // namespace platform::user
