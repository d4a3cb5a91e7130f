// CProgressWnd: a black 420 x 80 child window, centred in its parent, with a line of
// text and a bar that fills as the work goes on. The owner ends it by destroying
// m_hwnd and then deleting the object.
#pragma once

#include <win16/win16.h>

class CProgressWnd {
 public:
  // The text is not copied: the caller's buffer must outlive the window.
  explicit CProgressWnd(LPCSTR pszText);
  virtual ~CProgressWnd();

  // Shows the window over hwndParent with an empty bar; lTotal fills the bar.
  BOOL Create(HINSTANCE hInstance, HWND hwndParent, LONG lTotal);
  // Sets the amount done and draws the bar at once.
  void SetPosition(LONG lPosition);

  void Paint(HDC hdc);
  void DrawBar(HDC hdc);
  // The width of the bar's white part for the current position.
  int FilledWidth() const;

  HWND m_hwnd = nullptr;
  LPCSTR m_pszText;
  RECT m_rcText = {};
  RECT m_rcBar = {};
  LONG m_lTotal = 0;
  LONG m_lPosition = 0;
};
