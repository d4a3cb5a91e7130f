// How an edit shows its text: the font's measures, the formatting rectangle, the
// lines in it and their alignment, scrolling, the caret, and painting.
//
// A bordered edit keeps its text a little off the border: single-line edits centre
// their line vertically, multi-line ones start one pixel below it. An edit without a
// border uses its whole client area, so a multi-line edit lays its lines out exactly
// where DrawText with DT_WORDBREAK would put them in the same rectangle.
#include "platform/user/controls/control_support.h"
#include "platform/user/controls/edit_control.h"
#include "platform/user/controls/edit_text.h"

#include <win16/gdi.h>

#include <algorithm>

namespace platform::user::controls::edit {
namespace {

constexpr int kBorderGapX = 2;  // pixels between a border and the text
constexpr int kBorderGapY = 1;

bool ShowsSelection(const EditState& s) {
  return s.HasSelection() && (s.focused || (s.Style() & ES_NOHIDESEL));
}

// A line's characters from `from` to `to` drawn at text x `x0` + their place, in
// pieces between tabs (TextOut does not expand them).
void DrawPiece(const EditState& s, HDC dc, const Line& line, int from, int to, int left, int y) {
  if (from >= to) return;
  const std::string_view text = s.text;
  int i = from;
  while (i < to) {
    if (text[size_t(i)] == '\t' && !s.metrics.password) {
      ++i;
      continue;
    }
    int j = i;
    while (j < to && (text[size_t(j)] != '\t' || s.metrics.password)) ++j;
    const int x = left + XOf(text, s.metrics, line, i);
    if (s.metrics.password) {
      const std::string stars(size_t(j - i), s.metrics.password);
      TextOut(dc, x, y, stars.data(), int(stars.size()));
    } else {
      TextOut(dc, x, y, text.data() + i, j - i);
    }
    i = j;
  }
}

}  // namespace

void LoadMetrics(EditState& s) {
  HDC dc = GetDC(s.hwnd);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, FontOr(s.font));
  TEXTMETRIC tm{};
  if (GetTextMetrics(dc, &tm)) {
    s.lineHeight = std::max(1, tm.tmHeight);
    s.aveWidth = std::max(1, tm.tmAveCharWidth);
  }
  int widths[256] = {};
  if (GetCharWidth(dc, 0, 255, widths)) std::copy(std::begin(widths), std::end(widths), s.metrics.advance.begin());
  SelectObject(dc, old);
  ReleaseDC(s.hwnd, dc);
  // Tab stops are kept in dialog units: four to an average character width.
  s.metrics.tabStops.clear();
  s.metrics.tabEvery = 8 * s.aveWidth;
  if (s.tabStopsDlu.size() == 1) {
    s.metrics.tabEvery = std::max(1, s.tabStopsDlu[0] * s.aveWidth / 4);
  } else {
    for (int dlu : s.tabStopsDlu) s.metrics.tabStops.push_back(dlu * s.aveWidth / 4);
  }
  s.metrics.password = s.Password() ? s.passwordChar : 0;
}

void ResetFormat(EditState& s) {
  RECT client{};
  GetClientRect(s.hwnd, &client);
  RECT r = client;
  if (s.Style() & WS_BORDER) {
    r.left += kBorderGapX;
    r.right -= kBorderGapX;
    if (s.Multiline()) r.top += kBorderGapY;
  }
  if (!s.Multiline()) {
    const int h = client.bottom - client.top;
    r.top = client.top + std::max(0, (h - s.lineHeight) / 2);
    r.bottom = r.top + s.lineHeight;
  }
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  s.format = r;
  s.formatSet = false;
  Relayout(s);
}

void Relayout(EditState& s) {
  s.metrics.password = s.Password() ? s.passwordChar : 0;
  const int width = s.format.right - s.format.left;
  s.lines = LayOut(s.text, s.metrics, s.Wraps() ? std::max(1, width) : 0, s.Multiline());
  s.firstLine = std::clamp(s.firstLine, 0, int(s.lines.size()) - 1);
  UpdateScrollBars(s);
}

int FullLines(const EditState& s) {
  return std::max(1, (s.format.bottom - s.format.top) / std::max(1, s.lineHeight));
}

int LineOffset(const EditState& s, const Line& line) {
  if (!s.Multiline()) return 0;
  const int width = s.format.right - s.format.left;
  const DWORD style = s.Style();
  int offset = 0;
  // The same rounding as DrawText's centring.
  if (style & ES_CENTER) offset = (width - line.width) / 2;
  else if (style & ES_RIGHT) offset = width - line.width;
  return s.Wraps() ? offset : std::max(0, offset);
}

int CaretLine(const EditState& s) {
  int line = LineOf(s.lines, s.caret);
  if (s.caretAtLineEnd && line > 0) {
    const Line& before = s.lines[size_t(line) - 1];
    if (before.end == s.caret && before.next == s.caret) --line;
  }
  return line;
}

int TextXOf(const EditState& s, int line, int pos) {
  const Line& l = s.lines[size_t(line)];
  return LineOffset(s, l) + XOf(s.text, s.metrics, l, pos);
}

int PosFromPoint(const EditState& s, POINT p, bool& atLineEnd) {
  int line = 0;
  if (s.Multiline()) {
    const int dy = p.y - s.format.top;
    const int row = dy >= 0 ? dy / s.lineHeight : -((-dy + s.lineHeight - 1) / s.lineHeight);
    line = std::clamp(s.firstLine + row, 0, int(s.lines.size()) - 1);
  }
  const Line& l = s.lines[size_t(line)];
  const int x = p.x - s.format.left + s.scrollX - LineOffset(s, l);
  const int pos = PosAt(s.text, s.metrics, l, x);
  atLineEnd = pos == l.end && l.end == l.next && line + 1 < int(s.lines.size());
  return pos;
}

void ScrollToCaret(EditState& s) {
  int lines = 0, pixels = 0;
  const int line = CaretLine(s);
  if (s.Multiline()) {
    const int full = FullLines(s);
    if (line < s.firstLine) lines = line - s.firstLine;
    else if (line >= s.firstLine + full) lines = line - full + 1 - s.firstLine;
  }
  if (!s.Wraps()) {
    // Out of view, the text moves by a third of the width more than needed.
    const int width = s.format.right - s.format.left;
    const int x = TextXOf(s, line, s.caret);
    if (x < s.scrollX) pixels = std::max(0, x - width / 3) - s.scrollX;
    else if (x > s.scrollX + width - 1) pixels = x - width + width / 3 - s.scrollX;
  }
  if (lines || pixels) ScrollBy(s, lines, pixels);
}

bool ScrollBy(EditState& s, int lines, int pixels) {
  const int first = std::clamp(s.firstLine + lines, 0, int(s.lines.size()) - 1);
  const int x = s.Wraps() ? 0 : std::max(0, s.scrollX + pixels);
  if (first == s.firstLine && x == s.scrollX) return false;
  s.firstLine = first;
  s.scrollX = x;
  UpdateScrollBars(s);
  PlaceCaret(s);
  Redraw(s);
  return true;
}

void PlaceCaret(EditState& s) {
  if (!s.focused || s.lines.empty()) return;
  const int line = CaretLine(s);
  const int x = s.format.left + TextXOf(s, line, s.caret) - s.scrollX;
  const int y = s.format.top + (line - s.firstLine) * s.lineHeight;
  SetCaretPos(x, y);
}

void Redraw(EditState& s) { InvalidateRect(s.hwnd, nullptr, FALSE); }

void UpdateScrollBars(EditState& s) {
  const DWORD style = s.Style();
  if (style & WS_VSCROLL) {
    SetScrollRange(s.hwnd, SB_VERT, 0, std::max(1, int(s.lines.size()) - 1), FALSE);
    SetScrollPos(s.hwnd, SB_VERT, s.firstLine, TRUE);
  }
  if (style & WS_HSCROLL) {
    // Counted in average characters, as the positions of EM_LINESCROLL are.
    int widest = 0;
    for (const Line& l : s.lines) widest = std::max(widest, l.width);
    SetScrollRange(s.hwnd, SB_HORZ, 0, std::max(1, widest / s.aveWidth), FALSE);
    SetScrollPos(s.hwnd, SB_HORZ, s.scrollX / s.aveWidth, TRUE);
  }
}

void Paint(EditState& s, HDC dc) {
  RECT client{};
  GetClientRect(s.hwnd, &client);
  HBRUSH back = ControlColor(s.hwnd, dc, CTLCOLOR_EDIT);
  FillBrush(dc, client, back);
  const COLORREF textColor =
      IsWindowEnabled(s.hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s.font));
  SetBkMode(dc, TRANSPARENT);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, s.format.left, s.format.top, s.format.right, s.format.bottom);
  const bool selection = ShowsSelection(s);
  const int selStart = s.SelStart(), selEnd = s.SelEnd();
  const int rows = FullLines(s) + 1;  // a partly shown line at the bottom too
  const int last = std::min(int(s.lines.size()), s.firstLine + rows);
  for (int i = s.firstLine; i < last; ++i) {
    const Line& l = s.lines[size_t(i)];
    const int left = s.format.left + LineOffset(s, l) - s.scrollX;
    const int y = s.format.top + (i - s.firstLine) * s.lineHeight;
    const int a = selection ? std::clamp(selStart, l.start, l.end) : l.end;
    const int b = selection ? std::clamp(selEnd, l.start, l.end) : l.end;
    SetTextColor(dc, textColor);
    DrawPiece(s, dc, l, l.start, a, left, y);
    DrawPiece(s, dc, l, b, l.end, left, y);
    if (a < b) {
      const RECT band{left + XOf(s.text, s.metrics, l, a), y, left + XOf(s.text, s.metrics, l, b),
                      y + s.lineHeight};
      FillSys(dc, band, COLOR_HIGHLIGHT);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      DrawPiece(s, dc, l, a, b, left, y);
    }
  }
  RestoreDC(dc, saved);
  SelectObject(dc, oldFont);
}

void GainFocus(EditState& s) {
  s.focused = true;
  CreateCaret(s.hwnd, nullptr, 0, s.lineHeight);
  PlaceCaret(s);
  ShowCaret(s.hwnd);
  if (s.HasSelection()) Redraw(s);
  Notify(s, EN_SETFOCUS);
}

void LoseFocus(EditState& s) {
  s.focused = false;
  StopTracking(s);
  HideCaret(s.hwnd);
  DestroyCaret();
  if (s.HasSelection()) Redraw(s);
  Notify(s, EN_KILLFOCUS);
}

}  // namespace platform::user::controls::edit
