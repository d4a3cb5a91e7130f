// The script language of headless runs: one command a line (see INTERFACES.md).
#pragma once

#include <win16/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::backend {

// A key with the modifiers held while it is pressed.
struct KeyChord {
  UINT vk = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct ScriptCommand {
  enum class Kind {
    Click, RClick, DblClick, RDblClick, Drag, Key, Type, Command, Tick,
    AnswerOpen, AnswerSave, AnswerCancel, AnswerMessage, Screenshot, Windows, Menu, Quit,
  };
  Kind kind = Kind::Quit;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // click and drag points
  KeyChord key;
  std::string text;  // type: the characters; answer: the path or button; screenshot: file
  long number = 0;   // command: the id; tick: the count; answer save: the filter index (0: none)
  int line = 0;      // where it stood in the script
};

struct ParsedLine {
  enum class Status { Skip, Command, Error } status = Status::Skip;
  ScriptCommand command;
  std::string error;  // what is wrong, for "script line N: ..."
};

// Parses one line (without its line break). Coordinates must lie on a screen of the
// given size.
ParsedLine ParseScriptLine(std::string_view line, int lineNumber, int screenWidth,
                           int screenHeight);

// "Shift+Tab", "Alt+N", "Ctrl+A", "Enter", "F1", "a" ...; nullopt for an unknown name.
std::optional<KeyChord> ParseKeyChord(std::string_view text);

}  // namespace platform::backend
