/*
 * Turns one line of a script into a command, or into an error text for the user. ParseScriptLine
 * takes the verb off the line and lets a Parser consume the rest, checking points against the
 * screen size as it goes. Key names go through ParseKeyChord, and text to type is converted to the
 * program's 8-bit characters. Nothing is carried out here and no state is kept between lines, so a
 * whole file can be checked before the first step runs.
 */
#include "platform/backend/script.h"

#include "platform/kernel/ansi_charset.h"

#include <win16/user.h>

#include <cctype>
#include <cstdio>
#include <charconv>
#include <strings.h>

namespace platform::backend {
namespace {

using Kind = ScriptCommand::Kind;

// The script's UTF-8 text in the program's 8-bit characters; nullopt with the reason
// for what is no UTF-8 or has no such character.
std::optional<std::string> AnsiOfUtf8(std::string_view text, std::string& error) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    // NextUtf8 moves `pos` past the character, which is what advances the loop; `at` keeps its
    // start for the message, counted from 1.
    const std::optional<char32_t> cp = ansi::NextUtf8(text, pos);
    if (!cp) {
      error = "type: the text is not UTF-8 (byte " + std::to_string(at + 1) + ")";
      return std::nullopt;
    }
    const std::optional<BYTE> ch = ansi::AnsiOfUnicode(*cp);
    if (!ch) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", unsigned(*cp));
      std::string shown;
      ansi::AppendUtf8(shown, *cp);
      error = "type: '" + shown + "' (" + hex + ") is no character of the Windows-1252 code page";
      return std::nullopt;
    }
    out += char(*ch);
  }
  return out;
}

// Pairs a key's script name with its virtual key code, for both tables below.
struct KeyName {
  const char* name;
  UINT vk;
};

// Named keys (case does not matter); letters, digits and F1..F12 are handled apart.
constexpr KeyName kKeyNames[] = {
    {"Tab", VK_TAB},         {"Enter", VK_RETURN},      {"Return", VK_RETURN},
    {"Escape", VK_ESCAPE},   {"Esc", VK_ESCAPE},        {"Space", VK_SPACE},
    {"Backspace", VK_BACK},  {"Delete", VK_DELETE},     {"Del", VK_DELETE},
    {"Insert", VK_INSERT},   {"Ins", VK_INSERT},        {"Home", VK_HOME},
    {"End", VK_END},         {"PageUp", VK_PRIOR},      {"PgUp", VK_PRIOR},
    {"PageDown", VK_NEXT},   {"PgDn", VK_NEXT},         {"Left", VK_LEFT},
    {"Right", VK_RIGHT},     {"Up", VK_UP},             {"Down", VK_DOWN},
    {"Plus", VK_OEM_PLUS},   {"Minus", VK_OEM_MINUS},   {"Comma", VK_OEM_COMMA},
    {"Period", VK_OEM_PERIOD},
    {"Alt", VK_MENU},  // alone: the menu key
};

// Punctuation keys named by their unshifted character.
constexpr KeyName kPunctuation[] = {
    {";", VK_OEM_1}, {"=", VK_OEM_PLUS}, {",", VK_OEM_COMMA}, {"-", VK_OEM_MINUS},
    {".", VK_OEM_PERIOD}, {"/", VK_OEM_2}, {"`", VK_OEM_3}, {"[", VK_OEM_4},
    {"\\", VK_OEM_5}, {"]", VK_OEM_6}, {"'", VK_OEM_7},
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for negative values, which plain char gives for bytes
    // above 0x7F.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Splits off the first blank-separated word.
std::string_view NextWord(std::string_view& rest) {
  // Gives an empty word when only blanks are left, which callers treat as a missing argument. The
  // word is a view into the line, not a copy.
  rest = TrimLeft(rest);
  size_t end = 0;
  while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// Accepts a word only if all of it is a decimal number within lo..hi: "12x", "+5" and an empty
// word fail. `out` is left alone on failure.
bool ParseLong(std::string_view word, long lo, long hi, long& out) {
  if (word.empty()) return false;
  long v = 0;
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || p != word.data() + word.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// The unread part of a line together with the screen size and the message of a failed step.
struct Parser {
  std::string_view rest;
  int width;
  int height;
  std::string error;

  bool Point(int& x, int& y) {
    std::string_view wx = NextWord(rest), wy = NextWord(rest);
    long lx, ly;
    // The range is far wider than a screen so that "-5 10" gets the message about a point outside
    // the screen, not the one about whole numbers.
    if (!ParseLong(wx, -1000000, 1000000, lx) || !ParseLong(wy, -1000000, 1000000, ly)) {
      error = "expected two whole numbers X Y";
      return false;
    }
    // On a 640x480 screen the last valid point is 639,479.
    if (lx < 0 || ly < 0 || lx >= width || ly >= height) {
      error = "point " + std::to_string(lx) + "," + std::to_string(ly) + " is outside the " +
              std::to_string(width) + "x" + std::to_string(height) + " screen";
      return false;
    }
    x = int(lx);
    y = int(ly);
    return true;
  }

  // Called after the last argument, so that surplus words are an error and not silently ignored.
  bool End() {
    if (!TrimLeft(rest).empty()) {
      error = "unexpected '" + std::string(TrimRight(TrimLeft(rest))) + "'";
      return false;
    }
    return true;
  }
};

}  // namespace

// "Ctrl+Shift+F5" loses its two modifiers in the loop and leaves "F5" for the key look-up. Null
// means an unknown modifier or key.
std::optional<KeyChord> ParseKeyChord(std::string_view text) {
  KeyChord chord;
  std::string_view rest = text;
  // Modifiers: "Shift+", "Ctrl+", "Alt+" in any order; the key comes last ("Ctrl++"
  // is not a thing: name the plus key "Plus").
  while (true) {
    const size_t plus = rest.find('+');
    // A plus sign at the start or the end is no separator. "Alt+" therefore stays whole and fails
    // as a key name, while "Alt" alone is found in kKeyNames.
    if (plus == std::string_view::npos || plus == 0 || plus + 1 == rest.size()) break;
    std::string_view mod = rest.substr(0, plus);
    if (EqualsNoCase(mod, "Shift")) chord.shift = true;
    else if (EqualsNoCase(mod, "Ctrl") || EqualsNoCase(mod, "Control")) chord.ctrl = true;
    else if (EqualsNoCase(mod, "Alt")) chord.alt = true;
    else return std::nullopt;
    rest.remove_prefix(plus + 1);
  }
  if (rest.size() == 1) {
    const char c = rest[0];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      // Virtual key codes of letters are their capitals' ASCII codes. "a" and "A" give the same
      // key; neither sets shift.
      chord.vk = UINT(std::toupper(static_cast<unsigned char>(c)));
      return chord;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // Digit keys likewise have their ASCII codes.
      chord.vk = UINT(c);
      return chord;
    }
    for (const KeyName& k : kPunctuation) {
      if (rest == k.name) {
        chord.vk = k.vk;
        return chord;
      }
    }
    // The names in kKeyNames are longer than one character, so there is no point in looking
    // further.
    return std::nullopt;
  }
  if (rest.size() >= 2 && (rest[0] == 'F' || rest[0] == 'f')) {
    long n;
    // "F13" or "Foo" fails here and goes on to the named keys, where it is not found either.
    if (ParseLong(rest.substr(1), 1, 12, n)) {
      // The function key codes are consecutive: F5 is VK_F1 + 4.
      chord.vk = UINT(VK_F1 + n - 1);
      return chord;
    }
  }
  for (const KeyName& k : kKeyNames) {
    if (EqualsNoCase(rest, k.name)) {
      chord.vk = k.vk;
      return chord;
    }
  }
  return std::nullopt;
}

ParsedLine ParseScriptLine(std::string_view line, int lineNumber, int screenWidth,
                           int screenHeight) {
  ParsedLine out;
  // Lines from files with CRLF endings still carry the CR, which would otherwise become part of a
  // typed text or a path.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view body = TrimLeft(line);
  // Blank lines and those whose first character after the blanks is # carry no command.
  if (body.empty() || body.front() == '#') return out;
  Parser p{body, screenWidth, screenHeight, {}};
  // Verbs must be in lower case, unlike key names.
  std::string_view verb = NextWord(p.rest);
  ScriptCommand& c = out.command;
  c.line = lineNumber;
  bool ok = true;
  // Records the message and marks the line bad; parsing runs on to the common error exit at the
  // end.
  auto fail = [&](std::string message) {
    p.error = std::move(message);
    ok = false;
  };
  struct Clicks {
    const char* verb;
    Kind kind;
  };
  static const Clicks kClicks[] = {{"click", Kind::Click},
                                   {"rclick", Kind::RClick},
                                   {"dblclick", Kind::DblClick},
                                   {"rdblclick", Kind::RDblClick}};
  bool known = false;
  for (const Clicks& k : kClicks) {
    if (verb == k.verb) {
      known = true;
      c.kind = k.kind;
      // Evaluation stops at the first failing step, so its message is the one reported.
      ok = p.Point(c.x1, c.y1) && p.End();
    }
  }
  if (known) {
    // done above
  } else if (verb == "drag") {
    c.kind = Kind::Drag;
    ok = p.Point(c.x1, c.y1) && p.Point(c.x2, c.y2) && p.End();
  } else if (verb == "key") {
    c.kind = Kind::Key;
    std::string_view name = NextWord(p.rest);
    if (name.empty()) {
      fail("key needs a key name (Tab, Alt+N, Enter ...)");
    } else if (auto chord = ParseKeyChord(name)) {
      // The chord is a single word: in "key Ctrl + A" the name is just "Ctrl", which is unknown.
      c.key = *chord;
      ok = p.End();
    } else {
      fail("unknown key '" + std::string(name) + "'");
    }
  } else if (verb == "type") {
    c.kind = Kind::Type;
    std::string_view rest = body.substr(4);
    // All further blanks belong to the text: with two blanks before "hi" the program gets " hi",
    // and trailing blanks are kept. "type" alone gives an empty text.
    if (!rest.empty()) rest.remove_prefix(1);  // the one blank after the verb
    if (auto text = AnsiOfUtf8(rest, p.error)) c.text = std::move(*text);
    else ok = false;
  } else if (verb == "command") {
    c.kind = Kind::Command;
    if (!ParseLong(NextWord(p.rest), 0, 0xFFFF, c.number)) fail("command needs a number 0..65535");
    else ok = p.End();
  } else if (verb == "tick") {
    c.kind = Kind::Tick;
    // At most a day of virtual time in one command.
    if (!ParseLong(NextWord(p.rest), 0, 864000, c.number)) fail("tick needs a count 0..864000");
    else ok = p.End();
  } else if (verb == "answer") {
    std::string_view what = NextWord(p.rest);
    // Blanks inside the path survive, so it needs no quotes.
    std::string_view rest = TrimRight(TrimLeft(p.rest));
    if (what == "open" || what == "save") {
      c.kind = what == "open" ? Kind::AnswerOpen : Kind::AnswerSave;
      if (c.kind == Kind::AnswerSave) {
        // A last word of digits after the path is the filter index.
        const size_t blank = rest.find_last_of(" \t");
        long index;
        // "A B.BMP 2" gives path "A B.BMP" and index 2. A path that itself ends in a blank and a
        // number, such as "PLAN 2", loses that number to the index; a lone "7" has no blank before
        // it and stays a path.
        if (blank != std::string_view::npos && ParseLong(rest.substr(blank + 1), 1, 1000, index)) {
          c.number = index;
          rest = TrimRight(rest.substr(0, blank));
        }
      }
      if (rest.empty()) fail("answer " + std::string(what) + " needs a path");
      c.text = std::string(rest);
    } else if (what == "cancel") {
      c.kind = Kind::AnswerCancel;
      ok = p.End();
    } else if (what == "message") {
      c.kind = Kind::AnswerMessage;
      std::string_view button = NextWord(p.rest);
      // The button names are matched in lower case.
      if (button != "ok" && button != "cancel" && button != "yes" && button != "no")
        fail("answer message needs ok, cancel, yes or no");
      else ok = p.End();
      c.text = std::string(button);
    } else {
      fail("answer needs open, save, cancel or message");
    }
  } else if (verb == "screenshot") {
    c.kind = Kind::Screenshot;
    // The rest of the line is the name, inner blanks included.
    c.text = std::string(TrimRight(TrimLeft(p.rest)));
    if (c.text.empty()) fail("screenshot needs a file name");
  } else if (verb == "windows" || verb == "menu" || verb == "quit") {
    c.kind = verb == "windows" ? Kind::Windows : verb == "menu" ? Kind::Menu : Kind::Quit;
    // These three verbs take no arguments.
    ok = p.End();
  } else {
    fail("unknown command '" + std::string(verb) + "'");
  }
  // The command may be partly filled in at this point, so callers must go by the status and not by
  // its fields.
  if (!ok) {
    out.status = ParsedLine::Status::Error;
    out.error = p.error;
    return out;
  }
  out.status = ParsedLine::Status::Command;
  return out;
}

}  // namespace platform::backend
