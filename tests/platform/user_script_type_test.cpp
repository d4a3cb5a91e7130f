// Typed text beyond ASCII: the script's UTF-8 `type` text and the SDL backend's text
// input become the program's Windows-1252 characters.
#include "user_fixture.h"
#include "user_script_fixture.h"

#include "platform/backend/headless_host.h"
#include "platform/backend/script.h"
#include "platform/backend/script_runner.h"
#include "platform/backend/sdl_host.h"

#include <memory>
#include <string>
#include <vector>

namespace usertest {
namespace {

using platform::backend::ParsedLine;
using platform::backend::ParseScriptLine;

// Follows typed text outside ASCII from UTF-8 to the single bytes a program receives. The parsing
// tests hand one `type` line to ParseScriptLine and read back either the converted text or the
// error. The SDL test gives UTF-8 to CharsOfTextInput, where a flag tells whether the key press
// already delivered the character. The last test runs a whole script against a logged window, so
// it shows which characters come with key messages and which come alone.
TEST(UserScriptType, TextBecomesCodePageBytes) {
  struct Case {
    std::string line;
    std::string bytes;
  };
  // A hex escape swallows every hex digit after it, so literals are split before an "e" or a "5".
  // U+00FC keeps its value as byte FC, but the euro sign U+20AC moves to 80.
  const Case cases[] = {
      {"type Gr\xC3\xBC\xC3\x9F" "e", "Gr\xFC\xDF" "e"},
      {"type \xE2\x82\xAC" "5 \xE2\x80\x9Cok\xE2\x80\x9D", "\x80" "5 \x93ok\x94"},
      {"type \xC2\xA1" "Feliz cumplea\xC3\xB1os!", "\xA1" "Feliz cumplea\xF1os!"},
      {"type Joyeux No\xC3\xABl", "Joyeux No\xEBl"},
      {"type plain", "plain"},
  };
  for (const Case& c : cases) {
    const ParsedLine p = ParseScriptLine(c.line, 1, 640, 480);
    ASSERT_EQ(p.status, ParsedLine::Status::Command) << c.line << ": " << p.error;
    EXPECT_EQ(p.command.text, c.bytes) << c.line;
  }
}

TEST(UserScriptType, CharactersWithoutAByteAreErrors) {
  struct Case {
    std::string line;
    std::string error;
  };
  // Bytes are counted from 1 in the text after "type ": in "ab\xE9" the broken one is the third. A
  // sequence cut short is reported at its lead byte, hence byte 1.
  const Case cases[] = {
      {"type smile \xE2\x98\xBA",
       "type: '\xE2\x98\xBA' (U+263A) is no character of the Windows-1252 code page"},
      {"type \xC4\x80", "type: '\xC4\x80' (U+0100) is no character of the Windows-1252 code page"},
      {"type ab\xE9", "type: the text is not UTF-8 (byte 3)"},
      {"type \xE2\x82", "type: the text is not UTF-8 (byte 1)"},
  };
  for (const Case& c : cases) {
    const ParsedLine p = ParseScriptLine(c.line, 4, 640, 480);
    EXPECT_EQ(p.status, ParsedLine::Status::Error) << c.line;
    EXPECT_EQ(p.error, c.error) << c.line;
  }
}

TEST(UserScriptType, SdlTextInputCharacters) {
  struct Case {
    std::string utf8;
    bool keyTyped;
    std::string chars;
  };
  // The flag holds back only what a key can type: "x\xC3\xB1y" with true leaves just F1.
  const Case cases[] = {
      {"a", false, "a"},                         // a key the mapping does not know
      {"a", true, ""},                           // the key already typed it
      {"\xC3\xA9", true, "\xE9"},                // beyond the mapping: always delivered
      {"\xE2\x82\xAC", false, "\x80"},
      {"x\xC3\xB1" "y", true, "\xF1"},
      {"\xE2\x98\xBA", false, ""},               // no byte: dropped
      {"\x7F\x01", false, ""},                   // control characters come as keys
      {"\xFF" "b", false, "b"},                  // no UTF-8: skipped
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::backend::CharsOfTextInput(c.utf8, c.keyTyped), c.chars) << c.utf8;
}

using UserScriptTypeRun = UserScriptRun;

// ASCII is typed with keys; the rest arrives as characters alone.
TEST_F(UserScriptTypeRun, NonAsciiArrivesAsCharactersWithoutKeys) {
  HWND main = Top(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, "LoggedDbl");
  Handlers()[main] = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return false;
  };
  EXPECT_EQ(RunScript({"click 110 120", "type a\xC3\xA9\xE2\x82\xAC" "B"}), 0);
  std::vector<std::string> got;
  for (const Logged& l : Log()) {
    if (l.hwnd != main) continue;
    if (l.msg == WM_KEYDOWN) got.push_back("down " + std::to_string(l.wParam));
    if (l.msg == WM_CHAR) got.push_back("char " + std::to_string(l.wParam));
  }
  // 65 and 66 are the A and B keys, 16 is Shift for the capital. 233 (E9) and 128 (80, the euro)
  // have no key message before them.
  const std::vector<std::string> expected = {"down 65", "char 97", "char 233", "char 128",
                                             "down 16", "down 66", "char 66"};
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace usertest
