/*
 * Draws a progress bar with a caption in a child window. Create sets the total and the layout and
 * stores the object's address in the window's extra long, where ProgressWndProc finds it when
 * WM_PAINT arrives. SetPosition draws straight to the window instead of waiting for a paint
 * message. Both routes end in DrawBar, so the bar looks the same whichever one ran last.
 */
#include "shell/ProgressWnd.h"

#include "shell/WindowProcs.h"

#include <algorithm>

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 80;
constexpr int kBarWidth = 256;

}  // namespace

CProgressWnd::CProgressWnd(LPCSTR pszText) : m_pszText(pszText) {}

CProgressWnd::~CProgressWnd() = default;

BOOL CProgressWnd::Create(HINSTANCE hInstance, HWND hwndParent, LONG lTotal) {
  m_lTotal = lTotal;
  m_lPosition = 0;
  SetRect(&m_rcText, 1, 1, 399, 21);
  // The left edge centres the bar in the window width: (420 - 256) / 2 = 82, so it runs from 82 to
  // 338.
  SetRect(&m_rcBar, 82, 24, 82 + kBarWidth, 52);
  RECT rcParent;
  GetClientRect(hwndParent, &rcParent);
  m_hwnd = CreateWindow("ProgressClass", "", WS_CHILD | WS_BORDER | WS_VISIBLE,
                        (rcParent.right - kWidth) / 2, (rcParent.bottom - kHeight) / 2, kWidth,
                        kHeight, hwndParent, nullptr, hInstance, nullptr);
  if (!m_hwnd) return FALSE;
  // The address must be stored before UpdateWindow forces the first paint, or that paint would
  // find no object and draw nothing.
  SetWindowLong(m_hwnd, 0, reinterpret_cast<LONG_PTR>(this));
  UpdateWindow(m_hwnd);
  return TRUE;
}

int CProgressWnd::FilledWidth() const {
  if (m_lTotal == 0) return 0;
  // Wide arithmetic: position x 256 passes 32 bits for amounts beyond 8 million. A
  // position outside 0..total still keeps the bar inside its frame.
  const long long lWidth = static_cast<long long>(m_lPosition) * kBarWidth / m_lTotal;
  // With a total of 200, position 50 gives 50 * 256 / 200 = 64; position 300 gives 384, which is
  // cut to 256.
  return int(std::clamp<long long>(lWidth, 0, kBarWidth));
}

void CProgressWnd::DrawBar(HDC hdc) {
  const HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(WHITE_PEN));
  const HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  // The full black bar is redrawn each time, so the white part also shrinks correctly when the
  // position goes back.
  Rectangle(hdc, m_rcBar.left, m_rcBar.top, m_rcBar.right, m_rcBar.bottom);
  if (m_lTotal != 0) {
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    Rectangle(hdc, m_rcBar.left, m_rcBar.top, m_rcBar.left + FilledWidth(), m_rcBar.bottom);
  }
  SelectObject(hdc, hOldPen);
  SelectObject(hdc, hOldBrush);
}

void CProgressWnd::Paint(HDC hdc) {
  const HFONT hFont = CreateFont(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  const HGDIOBJ hOldFont = SelectObject(hdc, hFont);
  SetTextColor(hdc, RGB(255, 255, 255));
  SetBkMode(hdc, TRANSPARENT);
  RECT rcText = m_rcText;
  DrawText(hdc, m_pszText ? m_pszText : "", -1, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The font has to be out of the device context before it is deleted.
  SelectObject(hdc, hOldFont);
  DeleteObject(hFont);
  DrawBar(hdc);
}

void CProgressWnd::SetPosition(LONG lPosition) {
  m_lPosition = lPosition;
  // Without a window only the number is kept, and a later Create resets it to 0.
  if (!m_hwnd) return;
  const HDC hdc = GetDC(m_hwnd);
  DrawBar(hdc);
  ReleaseDC(m_hwnd, hdc);
}

LRESULT CALLBACK ProgressWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
    case WM_DESTROY:
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC hdc = BeginPaint(hwnd, &ps);
      if (auto* pProgress = reinterpret_cast<CProgressWnd*>(GetWindowLong(hwnd, 0)))
        pProgress->Paint(hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}
