// The EDIT control: its state and the pieces its window procedure is made of.
//
//   edit.cpp            the window procedure, the EM_ messages, registration
//   edit_editing.cpp    changing the text: insertion rules, limits, undo, notifications
//   edit_view.cpp       font metrics, formatting rectangle, scrolling, caret, painting
//   edit_input.cpp      keyboard and mouse
//   edit_clipboard.cpp  cut, copy and paste through the clipboard
//
// Positions are character offsets into the text (at most kMaxText, so that they fit
// the 16-bit halves of EM_GETSEL's result). Coordinates are the control's client
// coordinates unless said otherwise; "text x" is pixels from the formatting
// rectangle's left edge before horizontal scrolling.
#pragma once

#include "platform/user/controls/edit_layout.h"
#include "platform/user/controls/edit_undo.h"

#include <win16/controls.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::user::controls::edit {

// The most text an edit holds (the 64 KB a control's data segment gave it).
constexpr int kMaxText = 0xFFFE;
// What the user may type or paste before EM_LIMITTEXT says otherwise.
constexpr int kDefaultLimit = 30000;

struct EditState {
  HWND hwnd = nullptr;
  std::string text;
  HFONT font = nullptr;  // WM_SETFONT's font; null: the system font
  Metrics metrics;
  int lineHeight = 16;
  int aveWidth = 8;
  std::vector<int> tabStopsDlu;  // EM_SETTABSTOPS, in dialog units
  std::vector<Line> lines;

  int anchor = 0;  // the fixed end of the selection
  int caret = 0;   // the moving end, where the caret stands
  // The caret stands where a wrapped line ends (End, or a click past a line's end):
  // it is drawn at the end of that line, not at the start of the next.
  bool caretAtLineEnd = false;
  int goalX = -1;  // Up and Down keep to this text x (-1: take the caret's)

  int firstLine = 0;  // multi-line: the line at the top
  int scrollX = 0;    // pixels scrolled to the left
  RECT format{};      // formatting rectangle
  bool formatSet = false;

  int limit = kDefaultLimit;
  bool modified = false;
  bool focused = false;
  bool tracking = false;  // a mouse selection in progress (the mouse is captured)
  POINT trackPoint{};     // where the mouse was last seen meanwhile
  bool creating = true;   // WM_CREATE has not returned: no notifications yet
  char passwordChar = '*';
  EditUndo undo;

  HGLOBAL handle = nullptr;    // EM_GETHANDLE's copy of the text
  bool handleCurrent = false;  // it holds the present text

  DWORD Style() const { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }
  bool Multiline() const { return (Style() & ES_MULTILINE) != 0; }
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
  bool Password() const { return !Multiline() && (Style() & ES_PASSWORD) != 0; }
  // Lines wrap at the formatting width.
  bool Wraps() const { return Multiline() && !(Style() & ES_AUTOHSCROLL); }
  int SelStart() const { return anchor < caret ? anchor : caret; }
  int SelEnd() const { return anchor < caret ? caret : anchor; }
  bool HasSelection() const { return anchor != caret; }
  int Length() const { return int(text.size()); }
};

// The state of an edit window (null for any other window).
EditState* StateOf(HWND hwnd);
// Whether s still belongs to a live edit (a notification's receiver may destroy it).
bool Alive(HWND hwnd, const EditState* s);
// WM_COMMAND to the parent; false when the control did not survive it.
bool Notify(EditState& s, int code);

// ---- edit_editing.cpp -------------------------------------------------------------------
enum class InsertKind {
  Typed,    // a character typed: joins the typing run
  Pasted,   // a paste: a change of its own
  Program,  // EM_REPLACESEL
};
// Puts text in place of the selection, after the style's clean-up, within the limit
// and (without ES_AUTOHSCROLL / ES_AUTOVSCROLL) within the box; EN_MAXTEXT when it
// had to be cut. False when nothing changed.
bool InsertText(EditState& s, std::string_view raw, InsertKind kind);
// Backspace and Delete: the selection, or the character before / after the caret.
void DeleteBackward(EditState& s);
void DeleteForward(EditState& s);
// WM_CLEAR: the selection goes (a change of its own).
void ClearSelection(EditState& s);
// EM_UNDO: false when there is nothing to undo or the edit is read-only.
bool Undo(EditState& s);
// WM_SETTEXT: the whole text, caret at the start, undo emptied, not modified. False
// (with EN_ERRSPACE) when the text is longer than an edit can hold.
bool SetText(EditState& s, std::string_view raw);
// EM_SETSEL and the selection moves: anchor and caret, clamped to the text.
void Select(EditState& s, int anchor, int caret, bool scroll);
// EM_GETHANDLE: the text in a global memory block (null when memory ran out).
HGLOBAL TextHandle(EditState& s);

// ---- edit_view.cpp ---------------------------------------------------------------------------
void LoadMetrics(EditState& s);
// The formatting rectangle from the client area (unless EM_SETRECT set one) and the
// lines laid out again.
void ResetFormat(EditState& s);
void Relayout(EditState& s);
int FullLines(const EditState& s);  // lines that fit the formatting rectangle, at least 1
int LineOffset(const EditState& s, const Line& line);  // alignment of a line (text x)
int CaretLine(const EditState& s);
int TextXOf(const EditState& s, int line, int pos);
// The position a client point stands for; atLineEnd as for caretAtLineEnd.
int PosFromPoint(const EditState& s, POINT p, bool& atLineEnd);
// Keeps the caret in view (scrolls vertically, and horizontally where lines do not wrap).
void ScrollToCaret(EditState& s);
// Scrolls by lines (vertical) and pixels (horizontal), within the text; true if it moved.
bool ScrollBy(EditState& s, int lines, int pixels);
void PlaceCaret(EditState& s);  // SetCaretPos when the edit has the caret
void Redraw(EditState& s);       // invalidates the whole control
void UpdateScrollBars(EditState& s);
void Paint(EditState& s, HDC dc);
void GainFocus(EditState& s);
void LoseFocus(EditState& s);

// ---- edit_input.cpp -----------------------------------------------------------------------------
// While a mouse selection is held outside the text, this timer scrolls a step at a time.
constexpr UINT kTrackTimer = 0x4544;
constexpr UINT kTrackInterval = 100;
LRESULT OnKeyDown(EditState& s, WPARAM vk);
LRESULT OnChar(EditState& s, WPARAM ch);
LRESULT OnMouse(EditState& s, UINT msg, WPARAM keys, LPARAM lParam);
LRESULT OnTrackTimer(EditState& s);
void StopTracking(EditState& s);
LRESULT OnScroll(EditState& s, UINT msg, WPARAM code, LPARAM lParam);
UINT DialogCode(const EditState& s, const MSG* msg);

// ---- edit_clipboard.cpp ---------------------------------------------------------------------
void Copy(EditState& s);
void Cut(EditState& s);
void Paste(EditState& s);

}  // namespace platform::user::controls::edit
