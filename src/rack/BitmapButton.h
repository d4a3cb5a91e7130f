// ButtonClass: a small child of a push button that shows a monochrome bitmap
// resource (named by its window text) in the button's middle and hands left-button
// presses on it to the button, so a click on the picture is a click on the button.
#pragma once

#include <win16/win16.h>

LRESULT CALLBACK BitmapButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Where the picture of cx x cy lands in a parent client area of cxParent x cyParent.
POINT BitmapButtonOrigin(int cxParent, int cyParent, int cx, int cy);
