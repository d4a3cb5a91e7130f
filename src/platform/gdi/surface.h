// The seam between GDI and the window manager: the screen's pixels, and device
// contexts that draw onto a window's part of the screen.
#pragma once

#include <win16/types.h>

#include <cstdint>
#include <vector>

namespace platform::gdi {

// 32-bit pixels 0x00RRGGBB, rows top-down, stride in pixels.
struct Surface {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// The screen framebuffer. InitializeScreen makes (or remakes) it, cleared to black.
void InitializeScreen(int width, int height);
Surface& Screen();

// A DC that draws onto the screen for a window. origin is the screen position of the
// DC's (0,0); visible is the part of the screen the DC may touch (screen coordinates,
// non-overlapping rectangles), before any clipping the program adds.
HDC CreateScreenDC(HWND owner, POINT origin, const std::vector<RECT>& visible);
// Moves an existing screen DC (CS_OWNDC windows keep theirs; BeginPaint narrows it).
void SetScreenDCArea(HDC hdc, POINT origin, const std::vector<RECT>& visible);
// Resets the DC's selected objects and modes to the defaults (GetDC of a class DC
// does not; a common DC gets fresh state each time).
void ResetDCState(HDC hdc);
void DeleteScreenDC(HDC hdc);
// The window a screen DC belongs to (NULL for memory DCs).
HWND WindowOfDC(HDC hdc);

// Where FillRect and the other brush calls find the colour of a "(HBRUSH)(COLOR_xxx + 1)"
// brush: USER installs GetSysColor here. Without it such brushes paint nothing.
void SetSystemColorSource(COLORREF (*getSysColor)(int index));

}  // namespace platform::gdi
