// The keyboard and the mouse in an edit.
//
// Keys: the arrows, Home, End, Page Up and Page Down move the caret (with Shift they
// extend the selection, with Ctrl Left and Right go by words and Home and End to the
// ends of the text); Up and Down keep to the pixel column they started from. Delete,
// Backspace and typed characters change the text; Shift+Delete cuts, Ctrl+Insert
// copies, Shift+Insert pastes, and so do Ctrl+X, Ctrl+C and Ctrl+V; Ctrl+Z and
// Alt+Backspace undo.
//
// Mouse: a press puts the caret at the character boundary nearest to it (Shift+press
// extends the selection) and captures the mouse while the button is down, so that
// dragging selects; held past an edge, the selection grows a line (or a character)
// at a time as the text scrolls. A double click selects the word.
#include "platform/user/controls/control_support.h"
#include "platform/user/controls/edit_control.h"
#include "platform/user/controls/edit_text.h"

#include <win16/dialogs.h>

#include <algorithm>

namespace platform::user::controls::edit {
namespace {

bool Down(int vk) { return GetKeyState(vk) < 0; }

// Moves the caret to pos; with `extend` the anchor stays, else the selection goes.
void MoveTo(EditState& s, int pos, bool extend, bool atLineEnd = false, bool keepGoal = false) {
  const int goal = s.goalX;
  Select(s, extend ? s.anchor : pos, pos, true);
  s.caretAtLineEnd = atLineEnd;
  if (keepGoal) s.goalX = goal;
  ScrollToCaret(s);
  PlaceCaret(s);
}

// Up and Down by `delta` lines, keeping to the goal column.
void MoveLines(EditState& s, int delta, bool extend) {
  if (!s.Multiline()) return;
  const int line = CaretLine(s);
  if (s.goalX < 0) s.goalX = TextXOf(s, line, s.caret);
  const int target = std::clamp(line + delta, 0, int(s.lines.size()) - 1);
  const Line& l = s.lines[size_t(target)];
  const int pos = PosAt(s.text, s.metrics, l, s.goalX - LineOffset(s, l));
  const bool atEnd = pos == l.end && l.end == l.next && target + 1 < int(s.lines.size());
  MoveTo(s, pos, extend, atEnd, true);
}

void Home(EditState& s, bool extend, bool ctrl) {
  MoveTo(s, ctrl ? 0 : s.lines[size_t(CaretLine(s))].start, extend);
}

void End(EditState& s, bool extend, bool ctrl) {
  if (ctrl) {
    MoveTo(s, s.Length(), extend);
    return;
  }
  const int line = CaretLine(s);
  const Line& l = s.lines[size_t(line)];
  MoveTo(s, l.end, extend, l.end == l.next && line + 1 < int(s.lines.size()));
}

void Sideways(EditState& s, bool right, bool extend, bool ctrl) {
  // A selection collapses to the side the arrow points to.
  if (s.HasSelection() && !extend && !ctrl) {
    MoveTo(s, right ? s.SelEnd() : s.SelStart(), false);
    return;
  }
  int pos;
  if (ctrl) pos = right ? NextWord(s.text, s.caret) : PrevWord(s.text, s.caret);
  else pos = right ? NextPos(s.text, s.caret) : PrevPos(s.text, s.caret);
  MoveTo(s, pos, extend);
}

void Page(EditState& s, bool down, bool extend) {
  const int full = FullLines(s);
  ScrollBy(s, down ? full : -full, 0);
  MoveLines(s, down ? full : -full, extend);
}

void TypeChar(EditState& s, char c) {
  if (s.ReadOnly()) return;
  InsertText(s, std::string_view(&c, 1), InsertKind::Typed);
}

bool OutsideText(const EditState& s, POINT p) {
  const RECT& f = s.format;
  return p.x < f.left || p.x >= f.right || (s.Multiline() && (p.y < f.top || p.y >= f.bottom));
}

// Extends the selection to p, reaching no further than one line or character past
// the text shown, so that scrolling goes a step at a time.
void ExtendTo(EditState& s, POINT p) {
  const RECT& f = s.format;
  const int bottom = f.top + FullLines(s) * s.lineHeight;
  p.x = std::clamp(p.x, int(f.left) - s.aveWidth, int(f.right) + s.aveWidth);
  p.y = std::clamp(p.y, int(f.top) - 1, bottom);
  bool atLineEnd = false;
  const int pos = PosFromPoint(s, p, atLineEnd);
  if (pos != s.caret) MoveTo(s, pos, true, atLineEnd);
}

}  // namespace

LRESULT OnKeyDown(EditState& s, WPARAM vk) {
  const bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL);
  switch (vk) {
    case VK_LEFT: Sideways(s, false, shift, ctrl); break;
    case VK_RIGHT: Sideways(s, true, shift, ctrl); break;
    case VK_UP: MoveLines(s, -1, shift); break;
    case VK_DOWN: MoveLines(s, 1, shift); break;
    case VK_HOME: Home(s, shift, ctrl); break;
    case VK_END: End(s, shift, ctrl); break;
    case VK_PRIOR: Page(s, false, shift); break;
    case VK_NEXT: Page(s, true, shift); break;
    case VK_DELETE:
      if (shift) Cut(s);
      else DeleteForward(s);
      break;
    case VK_INSERT:
      if (ctrl) Copy(s);
      else if (shift) Paste(s);
      break;
    default: break;
  }
  return 0;
}

LRESULT OnChar(EditState& s, WPARAM ch) {
  const auto c = static_cast<unsigned char>(ch);
  switch (c) {
    case 3: Copy(s); return 0;      // Ctrl+C
    case 22: Paste(s); return 0;    // Ctrl+V
    case 24: Cut(s); return 0;      // Ctrl+X
    case 26: Undo(s); return 0;     // Ctrl+Z
    case '\b': DeleteBackward(s); return 0;
    case '\r':
    case '\n':  // Enter, Ctrl+Enter
      if (s.Multiline()) TypeChar(s, '\n');
      return 0;
    case '\t':
      if (s.Multiline()) TypeChar(s, '\t');
      return 0;
    default:
      if (c >= ' ' && c != 127) TypeChar(s, char(c));
      return 0;
  }
}


void StopTracking(EditState& s) {
  if (!s.tracking) return;
  s.tracking = false;
  KillTimer(s.hwnd, kTrackTimer);
  if (GetCapture() == s.hwnd) ReleaseCapture();
}

LRESULT OnTrackTimer(EditState& s) {
  if (!s.tracking || GetCapture() != s.hwnd) {
    StopTracking(s);
    return 0;
  }
  if (OutsideText(s, s.trackPoint)) ExtendTo(s, s.trackPoint);
  else KillTimer(s.hwnd, kTrackTimer);
  return 0;
}

LRESULT OnMouse(EditState& s, UINT msg, WPARAM keys, LPARAM lParam) {
  const POINT p = PointOf(lParam);
  bool atLineEnd = false;
  switch (msg) {
    case WM_LBUTTONDOWN: {
      if (GetFocus() != s.hwnd) {
        const HWND hwnd = s.hwnd;
        SetFocus(hwnd);
        if (!Alive(hwnd, &s)) return 0;
      }
      const int pos = PosFromPoint(s, p, atLineEnd);
      MoveTo(s, pos, (keys & MK_SHIFT) != 0, atLineEnd);
      s.tracking = true;
      s.trackPoint = p;
      SetCapture(s.hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (!s.tracking) return 0;
      if (!(keys & MK_LBUTTON) || GetCapture() != s.hwnd) {
        StopTracking(s);  // the capture went elsewhere
        return 0;
      }
      s.trackPoint = p;
      ExtendTo(s, p);
      if (OutsideText(s, p)) SetTimer(s.hwnd, kTrackTimer, kTrackInterval, nullptr);
      else KillTimer(s.hwnd, kTrackTimer);
      return 0;
    case WM_LBUTTONUP:
      StopTracking(s);
      return 0;
    case WM_LBUTTONDBLCLK: {
      int start = 0, end = 0;
      WordAround(s.text, PosFromPoint(s, p, atLineEnd), start, end);
      Select(s, start, end, true);
      return 0;
    }
    default: return 0;
  }
}

LRESULT OnScroll(EditState& s, UINT msg, WPARAM code, LPARAM lParam) {
  const bool vertical = msg == WM_VSCROLL;
  if (vertical && !s.Multiline()) return 0;
  const int page = vertical ? FullLines(s) : std::max(1, (s.format.right - s.format.left) * 2 / 3);
  const int step = vertical ? 1 : s.aveWidth;
  const int now = vertical ? s.firstLine : s.scrollX;
  int delta = 0;
  switch (code) {
    case SB_LINEUP: delta = -step; break;
    case SB_LINEDOWN: delta = step; break;
    case SB_PAGEUP: delta = -page; break;
    case SB_PAGEDOWN: delta = page; break;
    case SB_TOP: delta = -now; break;
    case SB_BOTTOM: delta = vertical ? int(s.lines.size()) - 1 - now : 0x7FFF; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      const int pos = short(LOWORD(lParam));
      delta = vertical ? pos - now : pos * s.aveWidth - now;
      break;
    }
    default: return 0;
  }
  bool moved;
  if (vertical) {
    moved = ScrollBy(s, delta, 0);
  } else {
    // Not past the widest line.
    int widest = 0;
    for (const Line& l : s.lines) widest = std::max(widest, LineOffset(s, l) + l.width);
    const int to = std::clamp(now + delta, 0, std::max(0, widest - (s.format.right - s.format.left) / 2));
    moved = ScrollBy(s, 0, to - now);
  }
  if (moved) Notify(s, vertical ? EN_VSCROLL : EN_HSCROLL);
  return 0;
}

UINT DialogCode(const EditState& s, const MSG* msg) {
  UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  if (!s.Multiline()) return code;
  const bool wantReturn = (s.Style() & ES_WANTRETURN) != 0;
  if (!msg) return wantReturn ? code | DLGC_WANTALLKEYS : code;
  // Enter makes a line break with ES_WANTRETURN, and with Ctrl always; without
  // either it is the dialog's (its default button). Tab and Escape stay the dialog's.
  const bool enter = (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) ||
                     (msg->message == WM_CHAR && (msg->wParam == '\r' || msg->wParam == '\n'));
  if (enter && (wantReturn || Down(VK_CONTROL))) code |= DLGC_WANTALLKEYS;
  return code;
}

}  // namespace platform::user::controls::edit
