// PreviewClass: registered for the camera's preview, whose picture the capture window
// itself shows; a window of this class is a plain window.
#include "shell/WindowProcs.h"

LRESULT CALLBACK PreviewWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
