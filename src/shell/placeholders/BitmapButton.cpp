// Placeholder until the bitmap buttons is written: its class is registered at start-up, and its
// windows behave as plain windows. Delete this file when the real procedure lands.
#include "shell/WindowProcs.h"

LRESULT CALLBACK BitmapButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
