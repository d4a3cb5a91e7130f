/*
 * Shows a bitmap in a window of its own with an Ok button below it; the About box is one use.
 * ShowPictureBox loads the file into a single shared picture, sizes the window around it and
 * creates the controls. AboutWndProc then paints from that shared picture and closes the window on
 * Enter or Ok.
 */
#include "shell/PictureBox.h"

#include "common/Dib.h"
#include "shell/WindowProcs.h"

#include <memory>

namespace {

// Every open box paints this picture; the next box replaces (and frees) it. The last
// one lives until the process ends.
CDib* g_pPictureBoxDib = nullptr;

constexpr int kOkButtonId = 1;
constexpr int kButtonWidth = 150;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 13;     // between the picture and the button
constexpr int kButtonBand = 52;    // below the picture
constexpr char kEnter = 13;

}  // namespace

// The pointer is borrowed: it is null before the first box and dangles once a later ShowPictureBox
// has loaded its own picture.
const CDib* GetPictureBoxPicture() { return g_pPictureBoxDib; }

void PictureBoxLayout(int cxPicture, int cyPicture, RECT* prcWindow, RECT* prcButton) {
  const int cxWindow = cxPicture + 2 * GetSystemMetrics(SM_CXDLGFRAME);
  const int cyWindow = cyPicture + 2 * GetSystemMetrics(SM_CYDLGFRAME) +
                       GetSystemMetrics(SM_CYCAPTION) + kButtonBand;
  RECT rcDesktop;
  GetWindowRect(GetDesktopWindow(), &rcDesktop);
  const int x = (rcDesktop.right - rcDesktop.left - cxWindow) / 2;
  // A third of the free height goes above the window and two thirds below, so it sits higher than
  // the centre.
  const int y = (rcDesktop.bottom - rcDesktop.top - cyWindow) / 3;
  SetRect(prcWindow, x, y, x + cxWindow, y + cyWindow);
  // The button is placed in client coordinates, the window in screen coordinates. A 320 x 200
  // picture puts the button at x 85 and y 213 to 239, leaving 13 of the 52-pixel band under it.
  const int xButton = (cxPicture - kButtonWidth) / 2;
  const int yButton = cyPicture + kButtonGap;
  SetRect(prcButton, xButton, yButton, xButton + kButtonWidth, yButton + kButtonHeight);
}

void ShowPictureBox(HWND, HINSTANCE hInstance, LPCSTR lpszTitle, LPCSTR lpszPicture) {
  // Loaded before it replaces the old picture, so a box still open keeps painting a
  // picture when this one fails.
  auto pDib = std::make_unique<CDib>();
  if (!pDib->LoadBitmapFile(lpszPicture)) return;
  delete g_pPictureBoxDib;
  g_pPictureBoxDib = pDib.release();

  RECT rcWindow, rcButton;
  PictureBoxLayout(int(g_pPictureBoxDib->Width()), int(g_pPictureBoxDib->Height()), &rcWindow,
                   &rcButton);
  const HWND hwnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, "AboutClass", lpszTitle,
                                   WS_VISIBLE | WS_OVERLAPPEDWINDOW, rcWindow.left, rcWindow.top,
                                   rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top,
                                   nullptr, nullptr, hInstance, nullptr);
  // The new picture has already replaced the old one by now, so a box still open paints the new
  // one next time.
  if (!hwnd) return;
  CreateWindow("BUTTON", "&Ok", WS_CHILD | WS_VISIBLE, rcButton.left, rcButton.top,
               rcButton.right - rcButton.left, rcButton.bottom - rcButton.top, hwnd,
               reinterpret_cast<HMENU>(uintptr_t(kOkButtonId)), hInstance, nullptr);
  SetSysModalWindow(hwnd);
  // Focus goes to the box and not to its button, so that Enter arrives as WM_CHAR in AboutWndProc.
  SetFocus(hwnd);
}

void ShowAboutBox(HWND hwndOwner, HINSTANCE hInstance) {
  ShowPictureBox(hwndOwner, hInstance, "About Mirabel!", "ART\\winabout.bmp");
}

LRESULT CALLBACK AboutWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC hdc = BeginPaint(hwnd, &ps);
      if (const CDib* pDib = g_pPictureBoxDib; pDib && pDib->pHeader) {
        const int cx = int(pDib->Width()), cy = int(pDib->Height());
        StretchDIBits(hdc, 0, 0, cx, cy, 0, 0, cx, cy, pDib->pBits,
                      reinterpret_cast<BITMAPINFO*>(pDib->pHeader), DIB_RGB_COLORS, SRCCOPY);
      }
      // BeginPaint and EndPaint run even without a picture; otherwise the area would stay invalid
      // and WM_PAINT would keep coming.
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CHAR:
      if (wParam == WPARAM(kEnter)) DestroyWindow(hwnd);
      return 0;
    case WM_COMMAND:
      // For a child window the menu argument of CreateWindow is its identifier, and it comes back
      // here in the low word.
      if (LOWORD(wParam) == kOkButtonId) DestroyWindow(hwnd);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}
