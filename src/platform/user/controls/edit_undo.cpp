/*
 * Keeps a single record of the last change and decides whether each new edit extends it or
 * replaces it. Typing, Backspace and Delete extend it only while typing_ is set and the edit
 * touches RunEnd(), the position just after the inserted text.
 */
#include "platform/user/controls/edit_undo.h"

namespace platform::user::controls::edit {

void EditUndo::Clear() {
  record_ = Record{};
  has_ = false;
  typing_ = false;
}

// A run whose typed characters were all backspaced leaves an empty record, which counts as nothing
// to undo.
bool EditUndo::CanUndo() const { return has_ && (record_.inserted > 0 || !record_.deleted.empty()); }

void EditUndo::Typed(int pos, std::string_view removed, int length) {
  if (has_ && typing_ && removed.empty() && pos == RunEnd()) {
    record_.inserted += length;
    return;
  }
  record_ = Record{pos, length, std::string(removed)};
  has_ = typing_ = true;
}

void EditUndo::Backspaced(int pos, std::string_view removed) {
  const int k = int(removed.size());
  // With pos 5 and inserted 3 the run ends at 8, so Backspace at 7 taking one character fits (7 +
  // 1) and inserted drops to 2.
  if (has_ && typing_ && pos + k == RunEnd()) {
    if (record_.inserted >= k) {
      // Backspace over what this run typed: those characters were never there.
      record_.inserted -= k;
      return;
    }
    if (record_.inserted == 0) {
      // Further back than the run began: the text before it joins what was deleted.
      record_.pos = pos;
      record_.deleted.insert(0, removed);
      return;
    }
  }
  record_ = Record{pos, 0, std::string(removed)};
  has_ = typing_ = true;
}

void EditUndo::Deleted(int pos, std::string_view removed) {
  if (has_ && typing_ && pos == RunEnd()) {
    record_.deleted.append(removed);
    return;
  }
  record_ = Record{pos, 0, std::string(removed)};
  has_ = typing_ = true;
}

void EditUndo::Replaced(int pos, std::string_view removed, int length) {
  record_ = Record{pos, length, std::string(removed)};
  has_ = true;
  typing_ = false;
}

void EditUndo::Undone(int pos, std::string_view removed, int restored) {
  Replaced(pos, removed, restored);
}

}  // namespace platform::user::controls::edit
