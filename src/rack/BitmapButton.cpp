#include "rack/BitmapButton.h"

namespace {

// The bitmap's handle lives in the window's first extra word.
constexpr int kBitmapWord = 0;
constexpr int kMaxName = 256;

HBITMAP BitmapOf(HWND hwnd) { return WordToHandle<HBITMAP>(GetWindowWord(hwnd, kBitmapWord)); }

SIZE BitmapSize(HBITMAP hbm) {
  BITMAP bm{};
  if (!hbm || !GetObject(hbm, sizeof(bm), &bm)) return {0, 0};
  return {bm.bmWidth, bm.bmHeight};
}

LRESULT OnCreate(HWND hwnd) {
  char szName[kMaxName];
  GetWindowText(hwnd, szName, sizeof(szName));
  const HBITMAP hbm = LoadBitmap(WordToHandle<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE)), szName);
  SetWindowWord(hwnd, kBitmapWord, HandleToWord(hbm));
  const SIZE size = BitmapSize(hbm);
  RECT rcParent{};
  GetClientRect(GetParent(hwnd), &rcParent);
  const POINT at = BitmapButtonOrigin(rcParent.right, rcParent.bottom, size.cx, size.cy);
  MoveWindow(hwnd, at.x, at.y, size.cx, size.cy, FALSE);
  return 0;
}

LRESULT OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  const HBITMAP hbm = BitmapOf(hwnd);
  if (hbm) {
    const SIZE size = BitmapSize(hbm);
    const HDC hdcMem = CreateCompatibleDC(hdc);
    const HGDIOBJ hOld = SelectObject(hdcMem, hbm);
    // White leaves the button face, black stays black.
    BitBlt(hdc, 0, 0, size.cx, size.cy, hdcMem, 0, 0, SRCAND);
    SelectObject(hdcMem, hOld);
    DeleteDC(hdcMem);
  }
  EndPaint(hwnd, &ps);
  return 0;
}

}  // namespace

POINT BitmapButtonOrigin(int cxParent, int cyParent, int cx, int cy) {
  return {(cxParent + 1 - cx) / 2, (cyParent - cy) / 2 + 1};
}

LRESULT CALLBACK BitmapButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate(hwnd);
    case WM_PAINT:
      return OnPaint(hwnd);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      // The child lies inside the button, so its own coordinates are inside it too.
      SendMessage(GetParent(hwnd), msg, wParam, lParam);
      return 0;
    case WM_DESTROY:
      // The handle is kept for the window's whole life and released with it.
      if (const HBITMAP hbm = BitmapOf(hwnd)) DeleteObject(hbm);
      SetWindowWord(hwnd, kBitmapWord, 0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}
