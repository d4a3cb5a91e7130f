/*
 * Sends the standard controls' notices and colour requests to their parents and paints the small
 * shapes the controls are built from. The messaging helpers look the parent up at each call and
 * cope with there being none. Outlines, raised faces, patterns and arrows are all built from
 * FillSys, which drops empty rectangles, so they can pass it strips of no width or height
 * unchecked. DrawFocusRect stands outside the namespace and inverts pixels instead of filling
 * them.
 */
#include "platform/user/controls/control_support.h"

#include <win16/user.h>

#include <algorithm>

namespace platform::user::controls {

void NotifyParent(HWND control, int code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  // The send returns only after the parent has handled it, and the parent may destroy the control
  // meanwhile. Callers that keep state must check it again afterwards.
  SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(control)),
              MAKELPARAM(HandleToWord(control), WORD(code)));
}

HBRUSH ControlColor(HWND control, HDC hdc, int kind) {
  const LPARAM lParam = MAKELPARAM(HandleToWord(control), WORD(kind));
  HWND parent = GetParent(control);
  LRESULT r = parent ? SendMessage(parent, WM_CTLCOLOR, WPARAM(hdc), lParam) : 0;
  // A zero result from the parent counts as no answer, so the same DC and lParam go on to the
  // default handling.
  if (!r) r = DefWindowProc(control, WM_CTLCOLOR, WPARAM(hdc), lParam);
  return reinterpret_cast<HBRUSH>(r);
}

HFONT FontOr(HFONT font) {
  return font ? font : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

std::string TextOf(HWND hwnd) {
  const int n = GetWindowTextLength(hwnd);
  // One byte more than the length, for the terminator GetWindowText writes; the resize below cuts
  // it off again.
  std::string s(size_t(n) + 1, '\0');
  const int got = GetWindowText(hwnd, s.data(), n + 1);
  s.resize(size_t(got > 0 ? got : 0));
  return s;
}

void FillSys(HDC dc, const RECT& r, int sysColor) {
  if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, GetSysColorBrush(sysColor));
}

void FillBrush(HDC dc, const RECT& r, HBRUSH brush) {
  if (brush && r.right > r.left && r.bottom > r.top) FillRect(dc, &r, brush);
}

void OutlineSys(HDC dc, const RECT& r, int sysColor) {
  FillSys(dc, RECT{r.left, r.top, r.right, r.top + 1}, sysColor);
  FillSys(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, sysColor);
  FillSys(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, sysColor);
  FillSys(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, sysColor);
}

void RaisedFace(HDC dc, const RECT& r, int light, int dark) {
  FillSys(dc, r, COLOR_BTNFACE);
  for (int i = 0; i < dark; ++i) {
    FillSys(dc, RECT{r.left + i, r.bottom - 1 - i, r.right - i, r.bottom - i}, COLOR_BTNSHADOW);
    FillSys(dc, RECT{r.right - 1 - i, r.top + i, r.right - i, r.bottom - i}, COLOR_BTNSHADOW);
  }
  for (int i = 0; i < light; ++i) {
    // Highlight strips stop one pixel short of the far edge, so the top right and bottom left
    // corners stay in shadow.
    FillSys(dc, RECT{r.left, r.top + i, r.right - 1 - i, r.top + i + 1}, COLOR_BTNHIGHLIGHT);
    FillSys(dc, RECT{r.left + i, r.top, r.left + i + 1, r.bottom - 1 - i}, COLOR_BTNHIGHLIGHT);
  }
}

void PaintPattern(HDC dc, int x, int y, const char* const* rows, int count,
                  const std::map<char, int>& colors) {
  for (int row = 0; row < count; ++row) {
    const char* line = rows[row];
    for (int col = 0; line[col]; ++col) {
      auto it = colors.find(line[col]);
      if (it == colors.end()) continue;
      // Runs of the same character are filled at once.
      int end = col;
      while (line[end + 1] == line[col]) ++end;
      // A run in columns 2 to 4 fills x + 2 up to x + 5, and the loop goes on at column 5.
      FillSys(dc, RECT{x + col, y + row, x + end + 1, y + row + 1}, it->second);
      col = end;
    }
  }
}

void ArrowGlyph(HDC dc, const RECT& r, int direction, int sysColor) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  const bool vertical = direction <= 1;
  // The triangle grows with the box: 4 rows in a 17-pixel box, at least 2.
  const int size = std::max(2, std::min(vertical ? w : h, vertical ? h : w) / 4);
  const int cx = r.left + (w - 1) / 2, cy = r.top + (h - 1) / 2;
  for (int i = 0; i < size; ++i) {
    const int half = i;  // the tip row has one pixel
    if (vertical) {
      // In a 17 by 17 box at 0,0 size is 4 and cy is 8: an up arrow has its tip in row 6 and
      // widens to 7 pixels in row 9.
      const int row = direction == 0 ? cy - size / 2 + i : cy + size / 2 - i;
      FillSys(dc, RECT{cx - half, row, cx + half + 1, row + 1}, sysColor);
    } else {
      const int col = direction == 2 ? cx - size / 2 + i : cx + size / 2 - i;
      FillSys(dc, RECT{col, cy - half, col + 1, cy + half + 1}, sysColor);
    }
  }
}

bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The casts keep the sign: with the mouse captured, 0xFFFF means -1, just outside the client area.
POINT PointOf(LPARAM lParam) { return POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}; }

}  // namespace platform::user::controls

using namespace platform::user::controls;

void WINAPI DrawFocusRect(HDC hdc, const RECT FAR* lprc) {
  if (!hdc || !lprc) return;
  const RECT& r = *lprc;
  if (r.right <= r.left || r.bottom <= r.top) return;
  // Every other pixel along the edge, inverted; the pattern starts on even sums of
  // x and y so that drawing it twice restores the pixels.
  auto dot = [&](int x, int y) {
    RECT p{x, y, x + 1, y + 1};
    InvertRect(hdc, &p);
  };
  for (int x = r.left; x < r.right; ++x) {
    if (((x + r.top) & 1) == 0) dot(x, r.top);
    if (r.bottom - 1 > r.top && ((x + r.bottom - 1) & 1) == 0) dot(x, r.bottom - 1);
  }
  // The corners belong to the loop above; inverting them again here would wipe them out.
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    if (((r.left + y) & 1) == 0) dot(r.left, y);
    if (r.right - 1 > r.left && ((r.right - 1 + y) & 1) == 0) dot(r.right - 1, y);
  }
}
