// The edit control's one level of undo.
//
// The record says what the last change did: at `pos` it put `inserted` characters in
// place of the text `deleted`. Undoing takes those characters out and puts the deleted
// text back; the record then describes that, so a second undo redoes the change.
//
// A typing run (characters typed one after another, with Backspace and Delete in
// between, without the caret being moved) is one record; a paste, cut, clear or a
// replacement by the program is a record of its own.
#pragma once

#include <string>
#include <string_view>

namespace platform::user::controls::edit {

class EditUndo {
 public:
  struct Record {
    int pos = 0;
    int inserted = 0;
    std::string deleted;
  };

  void Clear();
  bool CanUndo() const;
  const Record& Last() const { return record_; }

  // Typed text of `length` characters put at pos in place of `removed` (the selection).
  void Typed(int pos, std::string_view removed, int length);
  // Backspace took away `removed`, which started at pos.
  void Backspaced(int pos, std::string_view removed);
  // Delete took away `removed`, which started at pos.
  void Deleted(int pos, std::string_view removed);
  // A change that is a record of its own (paste, cut, clear, EM_REPLACESEL).
  void Replaced(int pos, std::string_view removed, int length);
  // The caret moved: the next typing starts a new record.
  void EndRun() { typing_ = false; }
  // After an undo: `restored` characters are back at pos in place of `removed`.
  void Undone(int pos, std::string_view removed, int restored);

 private:
  int RunEnd() const { return record_.pos + record_.inserted; }

  Record record_;
  bool has_ = false;
  bool typing_ = false;
};

}  // namespace platform::user::controls::edit
