// The script language: parsing each command, and running a script against a small
// window in the headless host (input, commands, ticks, answers, quitting).
#include "user_fixture.h"
#include "user_script_fixture.h"

#include "platform/backend/headless_host.h"
#include "platform/backend/script.h"
#include "platform/backend/script_runner.h"
#include "platform/user/script_answers.h"
#include "platform/user/window.h"

namespace usertest {
namespace {

using platform::backend::ParsedLine;
using platform::backend::ParseScriptLine;
using Kind = platform::backend::ScriptCommand::Kind;

// Checks the script language in two stages. The parsing tests hand single lines or key names to
// the parser and look at the result, with no window involved. The running tests create a window,
// install a handler and call RunScript, which feeds the lines through the headless host while a
// message loop dispatches until the quit message, and returns its exit code. Windows and handlers
// must therefore be ready before RunScript, and the message log and any unused answers are read
// after it.
TEST(UserScriptParse, CommandsAndTheirArguments) {
  struct Case {
    const char* line;
    Kind kind;
    int x1, y1, x2, y2;
    long number;
    const char* text;
  };
  // Blanks before a command and a carriage return at the end are dropped, but "type" keeps its
  // trailing blanks as text. A path may contain blanks too: in "answer save /tmp/my card.exe 2"
  // the last number is split off and the rest is the path; without a number it counts as 0. Fields
  // a command does not use stay zero or empty.
  const Case cases[] = {
      {"click 10 20", Kind::Click, 10, 20, 0, 0, 0, ""},
      {"  rclick 0 0", Kind::RClick, 0, 0, 0, 0, 0, ""},
      {"dblclick 639 479", Kind::DblClick, 639, 479, 0, 0, 0, ""},
      {"rdblclick 5 6\r", Kind::RDblClick, 5, 6, 0, 0, 0, ""},
      {"drag 1 2 300 400", Kind::Drag, 1, 2, 300, 400, 0, ""},
      {"type Hello, World!  ", Kind::Type, 0, 0, 0, 0, 0, "Hello, World!  "},
      {"type", Kind::Type, 0, 0, 0, 0, 0, ""},
      {"command 103", Kind::Command, 0, 0, 0, 0, 103, ""},
      {"tick 25", Kind::Tick, 0, 0, 0, 0, 25, ""},
      {"answer open C:\\PICS\\FACE.BMP", Kind::AnswerOpen, 0, 0, 0, 0, 0, "C:\\PICS\\FACE.BMP"},
      {"answer save /tmp/my card.exe 2", Kind::AnswerSave, 0, 0, 0, 0, 2, "/tmp/my card.exe"},
      {"answer save A:\\CARD.MAC", Kind::AnswerSave, 0, 0, 0, 0, 0, "A:\\CARD.MAC"},
      {"answer cancel", Kind::AnswerCancel, 0, 0, 0, 0, 0, ""},
      {"answer message yes", Kind::AnswerMessage, 0, 0, 0, 0, 0, "yes"},
      {"screenshot out/shot one.png", Kind::Screenshot, 0, 0, 0, 0, 0, "out/shot one.png"},
      {"windows", Kind::Windows, 0, 0, 0, 0, 0, ""},
      {"menu", Kind::Menu, 0, 0, 0, 0, 0, ""},
      {"quit", Kind::Quit, 0, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    ParsedLine p = ParseScriptLine(c.line, 1, 640, 480);
    // Stops at the first line that does not parse, since the command fields below mean something
    // only with this status.
    ASSERT_EQ(p.status, ParsedLine::Status::Command) << c.line << ": " << p.error;
    EXPECT_EQ(p.command.kind, c.kind) << c.line;
    EXPECT_EQ(p.command.x1, c.x1) << c.line;
    EXPECT_EQ(p.command.y1, c.y1) << c.line;
    EXPECT_EQ(p.command.x2, c.x2) << c.line;
    EXPECT_EQ(p.command.y2, c.y2) << c.line;
    EXPECT_EQ(p.command.number, c.number) << c.line;
    EXPECT_EQ(p.command.text, c.text) << c.line;
  }
  // A comment mark counts after leading blanks too, so a command behind it is not run.
  for (const char* skip : {"", "   ", "# a comment", "  #click 1 1"}) {
    EXPECT_EQ(ParseScriptLine(skip, 1, 640, 480).status, ParsedLine::Status::Skip) << skip;
  }
}

TEST(UserScriptParse, KeysWithModifiers) {
  struct Case {
    const char* name;
    UINT vk;
    bool shift, ctrl, alt;
  };
  // Names are matched without regard to case, and a letter gives the upper-case key code either
  // way. A capital letter does not imply Shift: "Alt+N" has only Alt set.
  const Case cases[] = {
      {"Tab", VK_TAB, false, false, false},        {"Shift+Tab", VK_TAB, true, false, false},
      {"Alt+N", 'N', false, false, true},          {"ctrl+a", 'A', false, true, false},
      {"Ctrl+Shift+Home", VK_HOME, true, true, false}, {"Enter", VK_RETURN, false, false, false},
      {"escape", VK_ESCAPE, false, false, false},  {"F12", VK_F12, false, false, false},
      {"Alt+F4", VK_F4, false, false, true},       {"PageDown", VK_NEXT, false, false, false},
      {"7", '7', false, false, false},             {"Backspace", VK_BACK, false, false, false},
      {"Delete", VK_DELETE, false, false, false},  {"Space", VK_SPACE, false, false, false},
  };
  for (const Case& c : cases) {
    auto k = platform::backend::ParseKeyChord(c.name);
    // The result is empty for an unknown name, so this has to hold before it is dereferenced
    // below.
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(k->vk, c.vk) << c.name;
    EXPECT_EQ(k->shift, c.shift) << c.name;
    EXPECT_EQ(k->ctrl, c.ctrl) << c.name;
    EXPECT_EQ(k->alt, c.alt) << c.name;
  }
  // A name must match as a whole, so one letter too many is refused, and a modifier with no key
  // after it is no chord.
  for (const char* bad : {"F13", "Hyper+A", "Alt+", "Enterr", ""}) {
    EXPECT_FALSE(platform::backend::ParseKeyChord(bad).has_value()) << bad;
  }
}

TEST(UserScriptParse, BadLinesSayWhatIsWrong) {
  struct Case {
    const char* line;
    const char* error;  // a part of the message
  };
  // Coordinates count from 0, so on a screen 640 wide 639 is the last column and 640 is already
  // outside. Numbers out of range get the same message as words that are no numbers.
  const Case cases[] = {
      {"clack 1 2", "unknown command 'clack'"},
      {"click 1", "two whole numbers"},
      {"click 640 10", "outside the 640x480 screen"},
      {"click -1 10", "outside"},
      {"click 1 2 3", "unexpected '3'"},
      {"drag 1 2 3", "two whole numbers"},
      {"key", "needs a key name"},
      {"key Alt+Banana", "unknown key 'Alt+Banana'"},
      {"command x", "command needs a number"},
      {"command 70000", "command needs a number"},
      {"tick -3", "tick needs a count"},
      {"tick 9999999", "tick needs a count"},
      {"answer open", "needs a path"},
      {"answer message maybe", "ok, cancel, yes or no"},
      {"answer later", "open, save, cancel or message"},
      {"screenshot", "needs a file name"},
      {"windows now", "unexpected 'now'"},
  };
  for (const Case& c : cases) {
    ParsedLine p = ParseScriptLine(c.line, 3, 640, 480);
    EXPECT_EQ(p.status, ParsedLine::Status::Error) << c.line;
    // Only a part of the message is searched for, so the wording around it may change without
    // breaking the test.
    EXPECT_NE(p.error.find(c.error), std::string::npos) << c.line << " gave: " << p.error;
  }
}


TEST_F(UserScriptRun, InputCommandsAndTicksReachTheProgramInOrder) {
  HWND main = Top(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, "LoggedDbl");
  SetTimer(main, 9, 100, nullptr);
  std::vector<DWORD> timerTimes;
  // Returning false lets the normal handling go on, so WM_CLOSE still destroys the window. The
  // WM_DESTROY that follows posts the quit message with 5, which RunScript returns.
  Handlers()[main] = [&timerTimes](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_TIMER) timerTimes.push_back(platform::clock::NowMs());
    if (msg == WM_DESTROY) PostQuitMessage(5);
    return false;
  };
  // There is no "quit" line: when the script runs out, the window is asked to close, which gives
  // the last entry expected below.
  const int code = RunScript({"click 110 120", "dblclick 150 150", "key Alt+N", "type aB",
                              "command 321", "tick 3", "# the end"});
  EXPECT_EQ(code, 5);
  std::vector<std::string> got;
  for (const Logged& l : Log()) {
    if (l.hwnd != main) continue;
    switch (l.msg) {
      // Positions are client coordinates: the click at 110,120 on a window at 100,100 arrives as
      // 10,20.
      case WM_LBUTTONDOWN: got.push_back("down " + std::to_string(LOWORD(l.lParam)) + "," +
                                         std::to_string(HIWORD(l.lParam))); break;
      case WM_LBUTTONUP: got.push_back("up"); break;
      case WM_LBUTTONDBLCLK: got.push_back("dblclk"); break;
      case WM_SYSCHAR: got.push_back("syschar " + std::string(1, char(l.wParam))); break;
      case WM_CHAR: got.push_back("char " + std::string(1, char(l.wParam))); break;
      case WM_COMMAND: got.push_back("command " + std::to_string(l.wParam) + " " +
                                     std::to_string(l.lParam)); break;
      case WM_TIMER: got.push_back("timer"); break;
      case WM_CLOSE: got.push_back("close"); break;
      default: break;
    }
  }
  // A double click is four messages, and its first press stays a plain one because it is 40 pixels
  // away from the click before. The command arrives with 0 in lParam, as a menu choice does.
  const std::vector<std::string> expected = {
      "down 10,20", "up",        "down 50,50", "up",   "dblclk",    "up",
      "syschar n",  "char a",    "char B",     "command 321 0", "timer",
      "timer",      "timer",     "close"};
  EXPECT_EQ(got, expected);
  // The times are exact multiples of the timer's 100 ms because the clicks, keys and the command
  // before the ticks use up no virtual time.
  EXPECT_EQ(timerTimes, (std::vector<DWORD>{100, 200, 300})) << "virtual time, one tick each";
  EXPECT_FALSE(IsWindow(main));
}

TEST_F(UserScriptRun, AProgramThatIgnoresCloseIsStillEnded) {
  HWND main = Top(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  Handlers()[main] = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    r = 0;
    // Returning true keeps WM_CLOSE from the default handling, which would destroy the window.
    return msg == WM_CLOSE;  // refuses to close
  };
  // Getting 0 shows that the loop ended by a quit message; RunScript gives -1 when it breaks off
  // after too many messages.
  EXPECT_EQ(RunScript({"quit", "click 1 1"}), 0);
  // The window outlives the run, so the program was ended without its consent and without
  // WM_DESTROY posting the quit.
  EXPECT_TRUE(IsWindow(main));
  EXPECT_TRUE(Sequence(main, {WM_LBUTTONDOWN}).empty()) << "nothing runs after quit";
}

TEST_F(UserScriptRun, AnswersWaitForTheDialogsThatTakeThem) {
  Top(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  std::vector<int> boxes;
  Handlers()[platform::user::MainWindow()] = [&boxes](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_COMMAND) {
      // One command opens three boxes in a row. The first takes "no", the second takes "yes",
      // which it has no button for, and the third finds no message answer left and falls back to
      // its second button, No.
      boxes.push_back(MessageBox(nullptr, "Sure?", "Warning", MB_YESNOCANCEL));
      boxes.push_back(MessageBox(nullptr, "Again?", "Warning", MB_OKCANCEL));
      boxes.push_back(MessageBox(nullptr, "Default", "Warning", MB_YESNO | MB_DEFBUTTON2));
    }
    return false;
  };
  // Keeps what the run prints out of the test's own output; the captured text is dropped.
  testing::internal::CaptureStdout();
  // The answers are given before the command that opens the boxes, so they have to be kept until a
  // dialog asks. The file answer stands in the same script, but no message box takes it.
  RunScript({"answer message no", "answer message yes", "answer open C:\\A.BMP", "command 1"});
  testing::internal::GetCapturedStdout();
  // "yes" does not fit an OK/Cancel box: it is used up and the default stands.
  EXPECT_EQ(boxes, (std::vector<int>{IDNO, IDOK, IDNO}));
  // Taking the answer also removes it, so the second call below finds nothing.
  auto file = platform::user::TakeFileAnswer();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->kind, platform::user::FileAnswer::Kind::Open);
  EXPECT_EQ(file->path, "C:\\A.BMP");
  EXPECT_FALSE(platform::user::TakeFileAnswer().has_value());
}

}  // namespace
}  // namespace usertest
