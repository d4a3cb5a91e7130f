// Changing an edit's text. Every change ends in Apply, which lays the lines out
// again, moves the caret, marks the text modified and tells the parent: EN_UPDATE
// before the new text is shown, EN_CHANGE after.
#include "platform/user/controls/edit_control.h"
#include "platform/user/controls/edit_text.h"
#include "platform/user/window.h"

#include <algorithm>
#include <cstring>

namespace platform::user::controls::edit {
namespace {

Case CaseOf(const EditState& s) {
  const DWORD style = s.Style();
  if (style & ES_UPPERCASE) return Case::Upper;
  if (style & ES_LOWERCASE) return Case::Lower;
  return Case::Keep;
}

// The window's own text follows the control's (the window list and dumps read it).
void MirrorWindowText(EditState& s) {
  if (Window* w = FromHandle(s.hwnd)) w->text = s.text;
}

// Whether the text with [start, end) replaced by ins still fits the box where the
// style does not let it scroll: one line no wider than the formatting rectangle
// without ES_AUTOHSCROLL, no more lines than it shows without ES_AUTOVSCROLL.
bool FitsBox(const EditState& s, int start, int end, std::string_view ins) {
  const DWORD style = s.Style();
  const bool multiline = s.Multiline();
  if (multiline ? (style & ES_AUTOVSCROLL) != 0 : (style & ES_AUTOHSCROLL) != 0) return true;
  std::string candidate;
  candidate.reserve(s.text.size() + ins.size());
  candidate.append(s.text, 0, size_t(start)).append(ins).append(s.text, size_t(end));
  const int width = s.format.right - s.format.left;
  if (!multiline) {
    int x = 0;
    for (char c : candidate) x += s.metrics.Width(c, x);
    return x <= width;
  }
  const std::vector<Line> lines = LayOut(candidate, s.metrics, s.Wraps() ? std::max(1, width) : 0, true);
  return int(lines.size()) <= FullLines(s);
}

// The longest beginning of ins that fits the box (ins itself when it all fits).
void CutToBox(const EditState& s, int start, int end, std::string& ins) {
  if (FitsBox(s, start, end, ins)) return;
  size_t lo = 0, hi = ins.size();  // lo fits (or is 0), hi does not
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    std::string part = ins;
    CutTo(part, mid);
    if (FitsBox(s, start, end, part)) lo = mid;
    else hi = mid;
  }
  CutTo(ins, lo);
  if (!ins.empty() && !FitsBox(s, start, end, ins)) ins.clear();
}

void Apply(EditState& s, int start, int end, const std::string& ins, bool selectInserted) {
  s.text.replace(size_t(start), size_t(end - start), ins);
  const int after = start + int(ins.size());
  s.anchor = selectInserted ? start : after;
  s.caret = after;
  s.caretAtLineEnd = false;
  s.goalX = -1;
  s.modified = true;
  s.handleCurrent = false;
  MirrorWindowText(s);
  Relayout(s);
  ScrollToCaret(s);
  PlaceCaret(s);
  const HWND hwnd = s.hwnd;
  if (!Notify(s, EN_UPDATE)) return;
  Redraw(s);
  UpdateWindow(hwnd);
  if (!Alive(hwnd, &s)) return;
  Notify(s, EN_CHANGE);
}

}  // namespace

bool InsertText(EditState& s, std::string_view raw, InsertKind kind) {
  const int start = s.SelStart(), end = s.SelEnd();
  const int kept = s.Length() - (end - start);
  const size_t room = size_t(std::max(0, std::min(s.limit, kMaxText) - kept));
  // The clean-up never shortens text, so one character past the room is enough to
  // look at however much was offered.
  std::string ins = PrepareInsert(raw.substr(0, room + 1), s.Multiline(), CaseOf(s));
  bool cut = ins.size() > room;
  CutTo(ins, room);
  if (!ins.empty()) {
    const size_t before = ins.size();
    CutToBox(s, start, end, ins);
    cut = cut || ins.size() < before;
  }
  if (cut) {
    const std::string before = s.text;
    if (!Notify(s, EN_MAXTEXT)) return false;
    if (s.text != before || s.SelStart() != start || s.SelEnd() != end) return false;  // the parent changed it meanwhile
  }
  if (ins.empty() && (cut || start == end)) return false;  // nothing of it went in
  const std::string removed = s.text.substr(size_t(start), size_t(end - start));
  if (kind == InsertKind::Typed) s.undo.Typed(start, removed, int(ins.size()));
  else s.undo.Replaced(start, removed, int(ins.size()));
  Apply(s, start, end, ins, false);
  return true;
}

void DeleteBackward(EditState& s) {
  if (s.ReadOnly()) return;
  int start = s.SelStart(), end = s.SelEnd();
  if (start == end) {
    start = PrevPos(s.text, end);
    if (start == end) return;
    s.undo.Backspaced(start, std::string_view(s.text).substr(size_t(start), size_t(end - start)));
  } else {
    s.undo.Typed(start, std::string_view(s.text).substr(size_t(start), size_t(end - start)), 0);
  }
  Apply(s, start, end, std::string(), false);
}

void DeleteForward(EditState& s) {
  if (s.ReadOnly()) return;
  int start = s.SelStart(), end = s.SelEnd();
  if (start == end) {
    end = NextPos(s.text, start);
    if (start == end) return;
    s.undo.Deleted(start, std::string_view(s.text).substr(size_t(start), size_t(end - start)));
  } else {
    s.undo.Typed(start, std::string_view(s.text).substr(size_t(start), size_t(end - start)), 0);
  }
  Apply(s, start, end, std::string(), false);
}

void ClearSelection(EditState& s) {
  if (s.ReadOnly() || !s.HasSelection()) return;
  const int start = s.SelStart(), end = s.SelEnd();
  s.undo.Replaced(start, std::string_view(s.text).substr(size_t(start), size_t(end - start)), 0);
  Apply(s, start, end, std::string(), false);
}

bool Undo(EditState& s) {
  if (s.ReadOnly() || !s.undo.CanUndo()) return false;
  const EditUndo::Record r = s.undo.Last();
  if (r.pos < 0 || r.inserted < 0 || r.pos + r.inserted > s.Length()) {
    s.undo.Clear();  // a record that no longer fits the text is of no use
    return false;
  }
  const std::string removed = s.text.substr(size_t(r.pos), size_t(r.inserted));
  s.undo.Undone(r.pos, removed, int(r.deleted.size()));
  Apply(s, r.pos, r.pos + r.inserted, r.deleted, true);
  return true;
}

bool SetText(EditState& s, std::string_view raw) {
  // A multi-line edit gets proper line breaks; a single-line one keeps what it is given.
  const std::string_view given = raw.substr(0, raw.find('\0'));
  if (int(given.size()) > kMaxText) {
    Notify(s, EN_ERRSPACE);
    return false;
  }
  std::string text;
  if (s.Multiline()) {
    text = PrepareInsert(given, true, CaseOf(s));
  } else {
    text.reserve(given.size());
    for (char c : given) text.push_back(ToCase(c, CaseOf(s)));
  }
  if (int(text.size()) > kMaxText) {
    Notify(s, EN_ERRSPACE);
    return false;
  }
  s.text = std::move(text);
  s.anchor = s.caret = 0;
  s.caretAtLineEnd = false;
  s.goalX = -1;
  s.firstLine = 0;
  s.scrollX = 0;
  s.undo.Clear();
  s.modified = false;
  s.handleCurrent = false;
  MirrorWindowText(s);
  Relayout(s);
  PlaceCaret(s);
  Redraw(s);
  if (s.creating) return true;
  const HWND hwnd = s.hwnd;
  if (!Notify(s, EN_UPDATE)) return true;
  UpdateWindow(hwnd);
  if (Alive(hwnd, &s)) Notify(s, EN_CHANGE);
  return true;
}

void Select(EditState& s, int anchor, int caret, bool scroll) {
  s.anchor = ClampPos(s.text, anchor);
  s.caret = ClampPos(s.text, caret);
  s.caretAtLineEnd = false;
  s.goalX = -1;
  s.undo.EndRun();
  if (scroll) ScrollToCaret(s);
  PlaceCaret(s);
  Redraw(s);
}

HGLOBAL TextHandle(EditState& s) {
  const DWORD size = DWORD(s.text.size() + 1);
  if (s.handle && !s.handleCurrent && GlobalSize(s.handle) != size) {
    if (HGLOBAL moved = GlobalReAlloc(s.handle, size, GMEM_MOVEABLE)) s.handle = moved;
    else return nullptr;
  }
  if (!s.handle) s.handle = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!s.handle) return nullptr;
  if (!s.handleCurrent) {
    auto* p = static_cast<char*>(GlobalLock(s.handle));
    if (!p) return nullptr;
    std::memcpy(p, s.text.c_str(), size);
    GlobalUnlock(s.handle);
    s.handleCurrent = true;
  }
  return s.handle;
}

}  // namespace platform::user::controls::edit
