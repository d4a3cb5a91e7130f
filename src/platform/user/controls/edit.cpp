// EDIT: single-line and multi-line text fields, as Windows 3.1 had them.
//
// The window procedure hands each message to one handler of the table below. The
// parent hears of changes through WM_COMMAND (EN_ codes) and is asked for colours
// with WM_CTLCOLOR (CTLCOLOR_EDIT).
#include "platform/user/controls/control_classes.h"
#include "platform/user/controls/control_support.h"
#include "platform/user/controls/edit_control.h"
#include "platform/user/controls/edit_text.h"
#include "platform/user/session_state.h"
#include "platform/user/window_class.h"

#include <win16/dialogs.h>

#include <algorithm>
#include <cstring>

namespace platform::user::controls::edit {
namespace {

// One table per session, shared by EditProc, StateOf and Alive.
StateTable<EditState>& States() { return SessionState<StateTable<EditState>>::Get(); }

// Positions and line numbers travel as 16-bit values; 0xFFFF stands for -1.
int Signed16(WPARAM w) { return short(WORD(w)); }

using Handler = LRESULT (*)(EditState& s, WPARAM wParam, LPARAM lParam);

// ---- Creation and the window's own messages ---------------------------------------------------

LRESULT OnCreate(EditState& s, WPARAM, LPARAM lParam) {
  const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
  LoadMetrics(s);
  ResetFormat(s);
  SetText(s, cs && cs->lpszName ? cs->lpszName : "");
  // Until this point Notify sends nothing, so the parent hears no EN_ codes for the text the
  // window is created with.
  s.creating = false;
  return 0;
}

// Gives back what the window holds outside its state; the state itself lives on until
// WM_NCDESTROY. The caret is destroyed only with the focus, since otherwise it may belong to
// another window. Clearing focused keeps later handlers from touching a caret that is gone.
LRESULT OnDestroy(EditState& s, WPARAM, LPARAM) {
  StopTracking(s);
  if (s.focused) {
    HideCaret(s.hwnd);
    DestroyCaret();
    s.focused = false;
  }
  return 0;
}

LRESULT OnPaint(EditState& s, WPARAM, LPARAM) {
  // The caret (ours while we have the focus) is taken off the pixels being painted.
  const bool caret = s.focused;
  PAINTSTRUCT ps;
  // Hide calls add up, so the focus is read once above and each HideCaret is matched by one
  // ShowCaret.
  if (caret) HideCaret(s.hwnd);
  HDC dc = BeginPaint(s.hwnd, &ps);
  if (dc) Paint(s, dc);
  EndPaint(s.hwnd, &ps);
  if (caret) ShowCaret(s.hwnd);
  return 0;
}

LRESULT OnEraseBackground(EditState&, WPARAM, LPARAM) { return 1; }  // painting fills it

LRESULT OnSize(EditState& s, WPARAM, LPARAM) {
  ResetFormat(s);
  ScrollToCaret(s);
  PlaceCaret(s);
  Redraw(s);
  return 0;
}

LRESULT OnEnable(EditState& s, WPARAM, LPARAM) {
  Redraw(s);
  return 0;
}

LRESULT OnSetFocus(EditState& s, WPARAM, LPARAM) {
  GainFocus(s);
  return 0;
}

LRESULT OnKillFocus(EditState& s, WPARAM, LPARAM) {
  LoseFocus(s);
  return 0;
}

LRESULT OnGetDlgCode(EditState& s, WPARAM, LPARAM lParam) {
  return LRESULT(DialogCode(s, reinterpret_cast<const MSG*>(lParam)));
}

LRESULT OnSetFont(EditState& s, WPARAM wParam, LPARAM lParam) {
  // The font stays the caller's: neither this handler nor WM_NCDESTROY deletes it, and WM_GETFONT
  // gives the same handle back.
  s.font = reinterpret_cast<HFONT>(wParam);
  LoadMetrics(s);
  ResetFormat(s);
  if (s.focused) {
    // A caret as tall as the new font's lines.
    HideCaret(s.hwnd);
    DestroyCaret();
    // A caret's size is fixed when it is created, so it must be made anew. It starts hidden, hence
    // the ShowCaret that follows.
    CreateCaret(s.hwnd, nullptr, 0, s.lineHeight);
    ShowCaret(s.hwnd);
  }
  ScrollToCaret(s);
  PlaceCaret(s);
  // The low word of lParam only decides about repainting; layout, scrolling and caret are brought
  // up to date either way.
  if (LOWORD(lParam)) Redraw(s);
  return 0;
}

LRESULT OnGetFont(EditState& s, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(s.font); }

LRESULT OnSetText(EditState& s, WPARAM, LPARAM lParam) {
  return SetText(s, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
}

LRESULT OnGetText(EditState& s, WPARAM wParam, LPARAM lParam) {
  auto* buffer = reinterpret_cast<LPSTR>(lParam);
  if (!buffer || wParam == 0) return 0;
  // wParam counts the terminator too: with wParam 3, "hello" is copied as "he" and the result is
  // 2. The test for zero above keeps this subtraction from wrapping round.
  const size_t n = std::min(s.text.size(), size_t(wParam) - 1);
  std::memcpy(buffer, s.text.data(), n);
  buffer[n] = '\0';
  return LRESULT(n);
}

LRESULT OnGetTextLength(EditState& s, WPARAM, LPARAM) { return LRESULT(s.text.size()); }

LRESULT OnKey(EditState& s, WPARAM wParam, LPARAM) { return OnKeyDown(s, wParam); }
LRESULT OnCharMessage(EditState& s, WPARAM wParam, LPARAM) { return OnChar(s, wParam); }

// Bit 29 of lParam is set while Alt is held down. The same key press also brings a WM_SYSCHAR,
// which OnSysChar swallows under the same test so that it doesn't reach the default handling.
LRESULT OnSysKeyDown(EditState& s, WPARAM wParam, LPARAM lParam) {
  // Alt+Backspace undoes; other Alt keys belong to the menus.
  if (wParam == VK_BACK && (lParam & (1L << 29))) {
    Undo(s);
    return 0;
  }
  return DefWindowProc(s.hwnd, WM_SYSKEYDOWN, wParam, lParam);
}

LRESULT OnSysChar(EditState& s, WPARAM wParam, LPARAM lParam) {
  if (wParam == '\b' && (lParam & (1L << 29))) return 0;  // its key already undid
  return DefWindowProc(s.hwnd, WM_SYSCHAR, wParam, lParam);
}

// A Handler isn't told which message it serves, so the number is built into the function as a
// template argument. That lets one body serve several table entries and still pass the message on.
template <UINT Msg>
LRESULT OnMouseMessage(EditState& s, WPARAM wParam, LPARAM lParam) {
  return OnMouse(s, Msg, wParam, lParam);
}

LRESULT OnTimer(EditState& s, WPARAM wParam, LPARAM lParam) {
  // Any other timer id was not set for selection tracking and is left to the default handling.
  if (wParam == kTrackTimer) return OnTrackTimer(s);
  return DefWindowProc(s.hwnd, WM_TIMER, wParam, lParam);
}

template <UINT Msg>
LRESULT OnScrollMessage(EditState& s, WPARAM wParam, LPARAM lParam) {
  return OnScroll(s, Msg, wParam, lParam);
}

LRESULT OnCut(EditState& s, WPARAM, LPARAM) {
  Cut(s);
  return 0;
}
LRESULT OnCopy(EditState& s, WPARAM, LPARAM) {
  Copy(s);
  return 0;
}
LRESULT OnPaste(EditState& s, WPARAM, LPARAM) {
  Paste(s);
  return 0;
}
LRESULT OnClear(EditState& s, WPARAM, LPARAM) {
  ClearSelection(s);
  return 0;
}
LRESULT OnUndo(EditState& s, WPARAM, LPARAM) { return Undo(s); }

// ---- EM_ messages --------------------------------------------------------------------------

LRESULT OnGetSel(EditState& s, WPARAM, LPARAM) {
  return MAKELRESULT(WORD(s.SelStart()), WORD(s.SelEnd()));
}

// wParam: TRUE keeps the caret from being scrolled into view. lParam: MAKELONG(start,
// end); an end of -1 goes to the end of the text, a start of -1 takes the selection
// away (the caret stays where it is).
LRESULT OnSetSel(EditState& s, WPARAM wParam, LPARAM lParam) {
  // The words stay unsigned, so position 40000 is not taken for a negative one. MAKELONG(0, -1) on
  // a text of 12 characters selects 0 to 12; with a start of 0xFFFF the end is ignored.
  const WORD start = LOWORD(lParam), end = HIWORD(lParam);
  const bool scroll = wParam == 0;
  if (start == 0xFFFF) Select(s, s.caret, s.caret, scroll);
  else Select(s, start, end == 0xFFFF ? s.Length() : end, scroll);
  return TRUE;
}

LRESULT OnReplaceSel(EditState& s, WPARAM, LPARAM lParam) {
  InsertText(s, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", InsertKind::Program);
  return 0;
}

LRESULT OnCanUndo(EditState& s, WPARAM, LPARAM) { return s.undo.CanUndo(); }

LRESULT OnEmptyUndo(EditState& s, WPARAM, LPARAM) {
  s.undo.Clear();
  return 0;
}

LRESULT OnGetModify(EditState& s, WPARAM, LPARAM) { return s.modified; }

LRESULT OnSetModify(EditState& s, WPARAM wParam, LPARAM) {
  s.modified = wParam != 0;
  return 0;
}

LRESULT OnGetHandle(EditState& s, WPARAM, LPARAM) {
  HGLOBAL h = TextHandle(s);
  // The parent may destroy the edit while it handles this notice; only the local h is used
  // afterwards.
  if (!h) Notify(s, EN_ERRSPACE);
  return reinterpret_cast<LRESULT>(h);
}

// The edit takes the block over and frees it with itself; the block it had before
// (that EM_GETHANDLE gave out) is the caller's to free, as it always was.
LRESULT OnSetHandle(EditState& s, WPARAM wParam, LPARAM) {
  HGLOBAL h = reinterpret_cast<HGLOBAL>(wParam);
  const DWORD size = h ? GlobalSize(h) : 0;
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  if (!p) return 0;
  // The text is copied out before the block is unlocked. The block's size bounds the search for
  // the terminator, so a block without one is not read past its end.
  const std::string text(p, strnlen(p, size));
  GlobalUnlock(h);
  const HWND hwnd = s.hwnd;
  // SetText can lead to the parent destroying the edit, so hwnd was saved and Alive is asked
  // before s is touched again. On either failure the block isn't taken over and remains the
  // caller's.
  if (!SetText(s, text) || !Alive(hwnd, &s)) return 0;
  s.handle = h;
  s.handleCurrent = false;
  return 0;
}

LRESULT OnLimitText(EditState& s, WPARAM wParam, LPARAM) {
  const int n = int(WORD(wParam));
  // Zero asks for the largest limit, and larger requests are cut to it. Text already longer than
  // the new limit is not shortened here.
  s.limit = n == 0 ? kMaxText : std::min(n, kMaxText);
  return 0;
}

LRESULT OnGetLineCount(EditState& s, WPARAM, LPARAM) { return LRESULT(s.lines.size()); }

LRESULT OnLineIndex(EditState& s, WPARAM wParam, LPARAM) {
  int line = Signed16(wParam);
  // -1 asks for the caret's line. Other negative values, which is what numbers from 0x8000 up
  // become, fail the range test below and return -1, as does a line past the last.
  if (line == -1) line = CaretLine(s);
  if (line < 0 || line >= int(s.lines.size())) return -1;
  return s.lines[size_t(line)].start;
}

LRESULT OnLineLength(EditState& s, WPARAM wParam, LPARAM) {
  const int pos = Signed16(wParam);
  if (pos == -1) {
    // What the selection leaves of the lines it touches.
    const Line& first = s.lines[size_t(LineOf(s.lines, s.SelStart()))];
    const Line& last = s.lines[size_t(LineOf(s.lines, s.SelEnd()))];
    // With lines at 0 to 10 and 12 to 20 and a selection from 4 to 15, this gives 4 + 5 = 9. The
    // max covers a selection ending inside a line break, beyond the line's own end, where the
    // difference would be negative.
    return (s.SelStart() - first.start) + std::max(0, last.end - s.SelEnd());
  }
  // Only 0xFFFF is special; other positions are read unsigned and clamped to the text, so one past
  // the end gives the length of the last line.
  const Line& l = s.lines[size_t(LineOf(s.lines, ClampPos(s.text, int(WORD(wParam)))))];
  return l.end - l.start;
}

LRESULT OnLineFromChar(EditState& s, WPARAM wParam, LPARAM) {
  // Here -1 means the line where the selection starts, whereas EM_LINEINDEX takes the caret's
  // line.
  const int pos = Signed16(wParam) == -1 ? s.SelStart() : int(WORD(wParam));
  return LineOf(s.lines, ClampPos(s.text, pos));
}

// lParam points to the buffer, whose first 16-bit word gives its size; the line is
// copied without a terminator.
LRESULT OnGetLine(EditState& s, WPARAM wParam, LPARAM lParam) {
  auto* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer) return 0;
  WORD size = 0;
  // The size must be read before the copy, which overwrites it. memcpy is used because the
  // caller's buffer need not be aligned for a WORD.
  std::memcpy(&size, buffer, sizeof(size));
  // A single-line edit ignores the line number and returns its one line.
  const int line = s.Multiline() ? int(WORD(wParam)) : 0;
  if (line >= int(s.lines.size())) return 0;
  const Line& l = s.lines[size_t(line)];
  const size_t n = std::min(size_t(l.end - l.start), size_t(size));
  std::memcpy(buffer, s.text.data() + l.start, n);
  return LRESULT(n);
}

// lParam: MAKELONG(lines down, characters right), both signed.
LRESULT OnLineScroll(EditState& s, WPARAM, LPARAM lParam) {
  if (!s.Multiline()) return FALSE;
  // ScrollBy takes lines down but pixels across: 3 characters at an average width of 8 become 24
  // pixels.
  ScrollBy(s, short(LOWORD(lParam)), short(HIWORD(lParam)) * s.aveWidth);
  return TRUE;
}

// wParam: SB_LINEUP, SB_LINEDOWN, SB_PAGEUP or SB_PAGEDOWN; the result holds the
// lines scrolled in its low word and TRUE in its high word.
LRESULT OnScrollMessageEm(EditState& s, WPARAM wParam, LPARAM) {
  if (!s.Multiline()) return FALSE;
  const int full = FullLines(s);
  int delta;
  switch (wParam) {
    case SB_LINEUP: delta = -1; break;
    case SB_LINEDOWN: delta = 1; break;
    case SB_PAGEUP: delta = -full; break;
    case SB_PAGEDOWN: delta = full; break;
    default: return FALSE;
  }
  const int before = s.firstLine;
  ScrollBy(s, delta, 0);
  // Reports the distance really moved, not the one asked for. If a page up takes the first line
  // from 2 to 0, the low word is 0xFFFE, that is -2. The high word is TRUE even when nothing
  // moved.
  return MAKELRESULT(WORD(s.firstLine - before), TRUE);
}

LRESULT SetRectCommon(EditState& s, LPARAM lParam, bool redraw) {
  const auto* r = reinterpret_cast<const RECT*>(lParam);
  if (!r) return 0;
  s.format = *r;
  // An inverted rectangle is collapsed to an empty one: left 50 and right 20 become 50 and 50.
  if (s.format.right < s.format.left) s.format.right = s.format.left;
  if (s.format.bottom < s.format.top) s.format.bottom = s.format.top;
  s.formatSet = true;
  Relayout(s);
  ScrollToCaret(s);
  PlaceCaret(s);
  // This is the one difference between EM_SETRECT and EM_SETRECTNP; both lay the text out again
  // and move the caret.
  if (redraw) Redraw(s);
  return 0;
}

LRESULT OnSetRect(EditState& s, WPARAM, LPARAM lParam) { return SetRectCommon(s, lParam, true); }
LRESULT OnSetRectNP(EditState& s, WPARAM, LPARAM lParam) { return SetRectCommon(s, lParam, false); }

LRESULT OnGetRect(EditState& s, WPARAM, LPARAM lParam) {
  if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = s.format;
  return 0;
}

LRESULT OnFirstVisibleLine(EditState& s, WPARAM, LPARAM) {
  if (s.Multiline()) return s.firstLine;
  // A single-line edit has no first line to report, so it answers with the first visible
  // character: the position found at the horizontal scroll offset.
  return PosAt(s.text, s.metrics, s.lines[0], s.scrollX);
}

LRESULT OnSetReadOnly(EditState& s, WPARAM wParam, LPARAM) {
  const DWORD style = s.Style();
  // The setting is kept as a bit of the window style, so it also shows to anyone reading
  // GWL_STYLE.
  SetWindowLong(s.hwnd, GWL_STYLE, LONG_PTR(wParam ? style | ES_READONLY : style & ~DWORD(ES_READONLY)));
  Redraw(s);
  return TRUE;
}

LRESULT OnSetPasswordChar(EditState& s, WPARAM wParam, LPARAM) {
  if (s.Multiline()) return 0;
  const char c = char(wParam);
  const DWORD style = s.Style();
  // Zero only takes ES_PASSWORD away; the character set before stays in the state.
  if (c) s.passwordChar = c;
  SetWindowLong(s.hwnd, GWL_STYLE, LONG_PTR(c ? style | ES_PASSWORD : style & ~DWORD(ES_PASSWORD)));
  // Showing other characters changes the widths, so line layout, scrolling and caret are all
  // worked out again.
  Relayout(s);
  ScrollToCaret(s);
  PlaceCaret(s);
  Redraw(s);
  return 0;
}

LRESULT OnGetPasswordChar(EditState& s, WPARAM, LPARAM) {
  // The detour through unsigned char keeps codes from 128 up positive: 0xB7 comes back as 183.
  return s.Password() ? static_cast<unsigned char>(s.passwordChar) : 0;
}

// wParam: how many stops, lParam: the stops in dialog units (one: every so many).
LRESULT OnSetTabStops(EditState& s, WPARAM wParam, LPARAM lParam) {
  if (!s.Multiline()) return FALSE;
  const auto* stops = reinterpret_cast<const int*>(lParam);
  // Stops beyond the 256th are dropped. A count of zero is valid even with a null pointer and
  // empties the list.
  const size_t n = std::min(size_t(WORD(wParam)), size_t(256));
  if (n > 0 && !stops) return FALSE;
  s.tabStopsDlu.assign(stops, stops + n);
  std::sort(s.tabStopsDlu.begin(), s.tabStopsDlu.end());
  LoadMetrics(s);
  Relayout(s);
  PlaceCaret(s);
  Redraw(s);
  return TRUE;
}

struct Entry {
  UINT msg;
  Handler handler;
};

// A message not listed here goes to DefWindowProc. One handler may serve two messages, as OnUndo
// does for WM_UNDO and EM_UNDO. WM_NCCREATE and WM_NCDESTROY are missing on purpose: EditProc
// handles them itself because they make and end the state the handlers are given.
constexpr Entry kHandlers[] = {
    {WM_CREATE, OnCreate},
    {WM_DESTROY, OnDestroy},
    {WM_PAINT, OnPaint},
    {WM_ERASEBKGND, OnEraseBackground},
    {WM_SIZE, OnSize},
    {WM_ENABLE, OnEnable},
    {WM_SETFOCUS, OnSetFocus},
    {WM_KILLFOCUS, OnKillFocus},
    {WM_GETDLGCODE, OnGetDlgCode},
    {WM_SETFONT, OnSetFont},
    {WM_GETFONT, OnGetFont},
    {WM_SETTEXT, OnSetText},
    {WM_GETTEXT, OnGetText},
    {WM_GETTEXTLENGTH, OnGetTextLength},
    {WM_KEYDOWN, OnKey},
    {WM_CHAR, OnCharMessage},
    {WM_SYSKEYDOWN, OnSysKeyDown},
    {WM_SYSCHAR, OnSysChar},
    {WM_LBUTTONDOWN, OnMouseMessage<WM_LBUTTONDOWN>},
    {WM_LBUTTONUP, OnMouseMessage<WM_LBUTTONUP>},
    {WM_LBUTTONDBLCLK, OnMouseMessage<WM_LBUTTONDBLCLK>},
    {WM_MOUSEMOVE, OnMouseMessage<WM_MOUSEMOVE>},
    {WM_TIMER, OnTimer},
    {WM_VSCROLL, OnScrollMessage<WM_VSCROLL>},
    {WM_HSCROLL, OnScrollMessage<WM_HSCROLL>},
    {WM_CUT, OnCut},
    {WM_COPY, OnCopy},
    {WM_PASTE, OnPaste},
    {WM_CLEAR, OnClear},
    {WM_UNDO, OnUndo},
    {EM_GETSEL, OnGetSel},
    {EM_SETSEL, OnSetSel},
    {EM_GETRECT, OnGetRect},
    {EM_SETRECT, OnSetRect},
    {EM_SETRECTNP, OnSetRectNP},
    {EM_SCROLL, OnScrollMessageEm},
    {EM_LINESCROLL, OnLineScroll},
    {EM_GETMODIFY, OnGetModify},
    {EM_SETMODIFY, OnSetModify},
    {EM_GETLINECOUNT, OnGetLineCount},
    {EM_LINEINDEX, OnLineIndex},
    {EM_SETHANDLE, OnSetHandle},
    {EM_GETHANDLE, OnGetHandle},
    {EM_LINELENGTH, OnLineLength},
    {EM_REPLACESEL, OnReplaceSel},
    {EM_GETLINE, OnGetLine},
    {EM_LIMITTEXT, OnLimitText},
    {EM_CANUNDO, OnCanUndo},
    {EM_UNDO, OnUndo},
    {EM_LINEFROMCHAR, OnLineFromChar},
    {EM_SETTABSTOPS, OnSetTabStops},
    {EM_SETPASSWORDCHAR, OnSetPasswordChar},
    {EM_EMPTYUNDOBUFFER, OnEmptyUndo},
    {EM_GETFIRSTVISIBLELINE, OnFirstVisibleLine},
    {EM_SETREADONLY, OnSetReadOnly},
    {EM_GETPASSWORDCHAR, OnGetPasswordChar},
};

Handler HandlerOf(UINT msg) {
  for (const Entry& e : kHandlers) {
    if (e.msg == msg) return e.handler;
  }
  return nullptr;
}

// The state lives from WM_NCCREATE to WM_NCDESTROY. Messages that arrive before or after that find
// none and get the default handling.
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    EditState& s = States().Create(hwnd);
    s.hwnd = hwnd;
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  EditState* s = States().Get(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // This is the block EM_SETHANDLE took over or EM_GETHANDLE gave out. It must be freed before
    // Erase, which deletes the state s points to.
    if (s->handle) GlobalFree(s->handle);
    States().Erase(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  // The handler may end with the window destroyed and the state deleted, so s is not used after
  // the call.
  if (Handler h = HandlerOf(msg)) return h(*s, wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

EditState* StateOf(HWND hwnd) { return States().Get(hwnd); }

// The pointer is compared but never followed, so s may already have been deleted. The table's
// serial check also turns down a new window that got the same handle.
bool Alive(HWND hwnd, const EditState* s) { return s && States().Get(hwnd) == s; }

// False means the state is gone and the caller must return without touching s. The handle is
// copied first because s may not outlive the send. During creation nothing is sent and the answer
// is true.
bool Notify(EditState& s, int code) {
  const HWND hwnd = s.hwnd;
  if (s.creating) return true;
  NotifyParent(hwnd, code);
  return Alive(hwnd, &s);
}

}  // namespace platform::user::controls::edit

namespace platform::user::controls {

void RegisterEditClass() {
  // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive; without it the second press would come as
  // another WM_LBUTTONDOWN.
  RegisterSystemClass("EDIT", edit::EditProc, CS_DBLCLKS, IDC_IBEAM);
}

}  // namespace platform::user::controls
