// Placeholder until the card editor is written: its card-window class is registered
// at start-up, and no editor (so no floating dialog) ever exists. Delete this file
// when the editor lands.
#include "shell/WindowProcs.h"

LRESULT CALLBACK CardEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND GetFloatingDialog(const CCardEdit*) { return nullptr; }
