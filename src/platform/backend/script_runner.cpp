/*
 * Plays a script as simulated input and window messages, one small step per call of Run. Execute
 * expands an input command into closures in pending_, and Run plays these first, then moves a
 * running tick along, then works on quitting, and only with none of these left reads the next
 * line. LoadScriptFile parses a whole file in advance and reports the first bad line, while lines
 * from a stream are parsed when their turn comes. The end of the script, a quit command and a bad
 * line all lead to StepQuit, whose stages are kept in quit_.
 */
#include "platform/backend/script_runner.h"

#include "platform/backend/png_writer.h"
#include "platform/backend/window_dump.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/script_events.h"
#include "platform/user/input.h"
#include "platform/user/menu_hooks.h"
#include "platform/user/script_answers.h"
#include "platform/user/timers.h"
#include "platform/user/window.h"

#include <win16/user.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace platform::backend {
namespace {

using Kind = ScriptCommand::Kind;
using user::MouseButton;

// After the program was told to quit, this many idle turns without it ending mean it
// will not: the run stops rather than hanging.
constexpr int kIdleTurnsAfterQuit = 1000;
// Drags move in steps of at most this many pixels.
constexpr int kDragStep = 8;

// The key and shift state that type a character on a US keyboard; vk 0 when no key
// types it.
struct Typing {
  UINT vk = 0;
  bool shift = false;
};

// Letters and Tab are answered directly; for other characters each listed key is asked what it
// types, plain before shifted, so Shift is used only where it is needed. On the US layout '!'
// comes out as {'1', true}. The empty result makes QueueText send the bare character instead.
Typing KeyForChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return {UINT(c - 'a' + 'A'), false};
  if (c >= 'A' && c <= 'Z') return {UINT(c), true};
  if (c == '\t') return {VK_TAB, false};
  // Every key's plain and shifted character, as TranslateMessage makes them.
  static const UINT kKeys[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
                               VK_SPACE, VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA, VK_OEM_MINUS,
                               VK_OEM_PERIOD, VK_OEM_2, VK_OEM_3, VK_OEM_4, VK_OEM_5,
                               VK_OEM_6, VK_OEM_7};
  for (UINT vk : kKeys) {
    if (user::CharOfKey(vk, false, false, false) == c) return {vk, false};
    if (user::CharOfKey(vk, true, false, false) == c) return {vk, true};
  }
  return {};
}

}  // namespace

std::optional<std::string> LineSource::NextLine() {
  if (next_ >= lines_.size()) return std::nullopt;
  return lines_[next_++];
}

// Waits until a whole line has come. An empty line is returned as an empty string, not as the end,
// and a last line without a line break still counts. Bytes past 65536 are read and dropped, so the
// next call starts at the next line.
std::optional<std::string> StreamSource::NextLine() {
  if (!file_) return std::nullopt;
  std::string line;
  int c;
  while ((c = std::fgetc(file_)) != EOF) {
    if (c == '\n') return line;
    if (line.size() < 65536) line += char(c);  // an endless line is cut, not stored
  }
  if (line.empty()) return std::nullopt;
  return line;
}

// Keeps the text, not the parsed command: Run parses each line again. Blank lines are stored too,
// so the numbers in errors here and in Run agree. On failure, lines still holds what was added
// before the bad line.
bool LoadScriptFile(const std::string& path, int screenWidth, int screenHeight,
                    std::vector<std::string>& lines, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read script " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Tested before the line is added: a million lines pass, one more is refused.
    if (lines.size() >= 1000000) {
      error = "script " + path + " has more than a million lines";
      return false;
    }
    ParsedLine p = ParseScriptLine(line, number, screenWidth, screenHeight);
    if (p.status == ParsedLine::Status::Error) {
      error = "script " + path + " line " + std::to_string(number) + ": " + p.error;
      return false;
    }
    lines.push_back(line);
  }
  return true;
}

ScriptRunner::ScriptRunner(std::unique_ptr<ScriptSource> source, int screenWidth,
                           int screenHeight, bool realTime, std::string programName)
    : source_(std::move(source)),
      width_(screenWidth),
      height_(screenHeight),
      realTime_(realTime),
      program_(std::move(programName)) {}

// Only reports. Run ends the script after a line that does not parse, while Execute goes on after
// a command that could not be carried out.
void ScriptRunner::Error(int line, const std::string& message) {
  std::fprintf(stderr, "%s: script line %d: %s\n", program_.c_str(), line, message.c_str());
  std::fflush(stderr);
}

// A click takes four calls: one reads the line and queues its three steps, the next three play
// them. Skipped lines are passed over within one call.
ScriptRunner::Step ScriptRunner::Run() {
  if (!pending_.empty()) {
    // Taken off the queue before it is played, so a step that led back into Run would not be
    // played twice.
    auto step = std::move(pending_.front());
    pending_.pop_front();
    step();
    return Step{true, {}};
  }
  if (tickEnd_) return StepTick();
  if (quit_ != QuitStage::Running) return StepQuit();
  while (true) {
    std::optional<std::string> line = NextLine();
    if (!line) {
      quit_ = QuitStage::Requested;  // the script ended: the program is told to quit
      return StepQuit();
    }
    // Counts skipped lines as well, so errors name the line's place in the script.
    ++lineNumber_;
    ParsedLine p = ParseScriptLine(*line, lineNumber_, width_, height_);
    if (p.status == ParsedLine::Status::Skip) continue;
    if (p.status == ParsedLine::Status::Error) {
      Error(lineNumber_, p.error);
      failed_ = true;
      quit_ = QuitStage::Requested;
      return StepQuit();
    }
    Execute(p.command);
    return Step{true, {}};
  }
}

std::optional<std::string> ScriptRunner::NextLine() {
  if (heldLine_) {
    std::optional<std::string> line = std::move(heldLine_);
    // An optional that was moved from still holds a value; without the reset the held line would
    // be handed out again and again.
    heldLine_.reset();
    return line;
  }
  return source_ ? source_->NextLine() : std::nullopt;
}

void ScriptRunner::TakeLeadingAnswers() {
  while (!heldLine_) {
    std::optional<std::string> line = source_ ? source_->NextLine() : std::nullopt;
    if (!line) return;
    const ParsedLine p = ParseScriptLine(*line, lineNumber_ + 1, width_, height_);
    const bool answer =
        p.status == ParsedLine::Status::Command &&
        (p.command.kind == Kind::AnswerOpen || p.command.kind == Kind::AnswerSave ||
         p.command.kind == Kind::AnswerCancel || p.command.kind == Kind::AnswerMessage);
    if (p.status != ParsedLine::Status::Skip && !answer) {
      heldLine_ = std::move(line);  // Run reads and numbers it
      return;
    }
    ++lineNumber_;
    if (answer) Execute(p.command);
  }
}

// Real time only reports when to come back; virtual time moves the clock itself, in one or more
// calls.
ScriptRunner::Step ScriptRunner::StepTick() {
  const DWORD now = clock::NowMs();
  const DWORD end = *tickEnd_;
  if (realTime_) {
    // The signed difference stays right when the clock wraps: with end 0x10 and now 0xFFFFFFF0 it
    // is 32, so the tick goes on, where a plain comparison would end it.
    if (LONG(end - now) <= 0) {
      tickEnd_.reset();
      return Step{true, {}};
    }
    return Step{false, end};
  }
  // Virtual time: to the next timer or event within the tick (each gets the program's
  // full attention before time moves on), else to the end of the tick.
  std::optional<DWORD> next = user::NextTimerDue();
  // With now 1000, the end at 1500 and a timer due at 1200, the clock moves by 200 and the tick
  // stays open. If that timer is still due at the next call, the clock goes on to 1201.
  if (next && LONG(*next - end) <= 0) {
    // An overdue timer the program does not take (it filters its messages) must not
    // stop time: move at least one millisecond.
    const DWORD to = LONG(*next - now) > 0 ? *next : now + 1;
    clock::Advance(std::min<DWORD>(to - now, end - now));
    if (LONG(end - clock::NowMs()) <= 0) tickEnd_.reset();
    return Step{true, {}};
  }
  if (LONG(end - now) > 0) clock::Advance(end - now);
  tickEnd_.reset();
  return Step{true, {}};
}

// Goes one stage further per call, so the program can act on WM_CLOSE before the quit message
// follows. Without a main window the first stage is passed over.
ScriptRunner::Step ScriptRunner::StepQuit() {
  switch (quit_) {
    case QuitStage::Running:
    case QuitStage::Requested:
      if (HWND main = user::MainWindow()) {
        PostMessage(main, WM_CLOSE, 0, 0);
        quit_ = QuitStage::ClosePosted;
      } else {
        PostQuitMessage(0);
        quit_ = QuitStage::QuitPosted;
      }
      return Step{true, {}};
    case QuitStage::ClosePosted:
      // Still running after WM_CLOSE was handled: end the message loop.
      PostQuitMessage(0);
      quit_ = QuitStage::QuitPosted;
      return Step{true, {}};
    case QuitStage::QuitPosted:
      if (++idleAfterQuit_ >= kIdleTurnsAfterQuit) {
        std::fprintf(stderr, "%s: the program did not end when told to quit\n", program_.c_str());
        script::StopRun(1);
      }
      PostQuitMessage(0);  // a nested loop may have eaten it
      return Step{true, {}};
  }
  return Step{};
}

// Press and release are separate steps, so the program handles one before the other comes. A
// double click makes five steps; the last click is forgotten only in the first, so the second
// press can still pair with the first one.
void ScriptRunner::QueueClick(int x, int y, bool right, int presses) {
  const MouseButton b = right ? MouseButton::Right : MouseButton::Left;
  Queue([x, y] {
    user::ForgetLastClick();  // separate commands make separate clicks
    user::InjectMouseMove(x, y);
  });
  for (int i = 0; i < presses; ++i) {
    Queue([b, x, y] { user::InjectMouseButton(b, true, x, y); });
    Queue([b, x, y] { user::InjectMouseButton(b, false, x, y); });
  }
}

void ScriptRunner::QueueDrag(int x1, int y1, int x2, int y2) {
  Queue([x1, y1] {
    user::ForgetLastClick();
    user::InjectMouseMove(x1, y1);
  });
  Queue([x1, y1] { user::InjectMouseButton(MouseButton::Left, true, x1, y1); });
  const int distance = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  // Rounded up: 20 pixels make (20 + 7) / 8 = 3 moves. There is at least one move, and at most
  // 100, so drags longer than 800 pixels take longer strides.
  const int steps = std::clamp((distance + kDragStep - 1) / kDragStep, 1, 100);
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last move land exactly on the end point: from 100 to
    // 120 in 3 steps gives 106, 113, 120.
    const int x = x1 + (x2 - x1) * i / steps;
    const int y = y1 + (y2 - y1) * i / steps;
    Queue([x, y] { user::InjectMouseMove(x, y); });
  }
  Queue([x2, y2] { user::InjectMouseButton(MouseButton::Left, false, x2, y2); });
}

// Modifiers go down first and come up last, in reverse order: Ctrl+A is Ctrl down, A down, A up,
// Ctrl up. The steps capture plain copies, because key may be gone by the time they are played.
void ScriptRunner::QueueKey(const KeyChord& key) {
  std::vector<UINT> mods;
  if (key.ctrl) mods.push_back(VK_CONTROL);
  if (key.shift) mods.push_back(VK_SHIFT);
  if (key.alt) mods.push_back(VK_MENU);
  for (UINT m : mods) Queue([m] { user::InjectKey(m, true); });
  const UINT vk = key.vk;
  Queue([vk] { user::InjectKey(vk, true); });
  Queue([vk] { user::InjectKey(vk, false); });
  for (auto it = mods.rbegin(); it != mods.rend(); ++it) {
    const UINT m = *it;
    Queue([m] { user::InjectKey(m, false); });
  }
}

void ScriptRunner::QueueText(const std::string& text) {
  for (char byte : text) {
    // Bytes above 0x7F would be negative where char is signed.
    const auto c = static_cast<unsigned char>(byte);
    const Typing t = KeyForChar(c);
    if (!t.vk) {
      Queue([c] { user::InjectChar(c); });
      continue;
    }
    QueueKey(KeyChord{t.vk, t.shift, false, false});
  }
}

// Input commands only fill pending_; tick and quit set state that later calls of Run act on; the
// others do their work at once.
void ScriptRunner::Execute(const ScriptCommand& c) {
  switch (c.kind) {
    case Kind::Click: QueueClick(c.x1, c.y1, false, 1); break;
    case Kind::RClick: QueueClick(c.x1, c.y1, true, 1); break;
    case Kind::DblClick: QueueClick(c.x1, c.y1, false, 2); break;
    case Kind::RDblClick: QueueClick(c.x1, c.y1, true, 2); break;
    case Kind::Drag: QueueDrag(c.x1, c.y1, c.x2, c.y2); break;
    case Kind::Key: QueueKey(c.key); break;
    case Kind::Type: QueueText(c.text); break;
    case Kind::Command:
      if (HWND main = user::MainWindow()) PostMessage(main, WM_COMMAND, WPARAM(c.number), 0);
      else Error(c.line, "there is no main window to send the command to");
      break;
    case Kind::Tick:
      // One count is 100 ms of clock time from now: tick 5 ends 500 ms on.
      tickEnd_ = clock::NowMs() + DWORD(c.number) * 100;
      break;
    case Kind::AnswerOpen:
    case Kind::AnswerSave: {
      user::FileAnswer a;
      a.kind = c.kind == Kind::AnswerOpen ? user::FileAnswer::Kind::Open : user::FileAnswer::Kind::Save;
      a.path = c.text;
      a.filterIndex = int(c.number);
      user::QueueFileAnswer(std::move(a));
      break;
    }
    case Kind::AnswerCancel:
      user::QueueFileAnswer(user::FileAnswer{});
      break;
    case Kind::AnswerMessage:
      user::QueueMessageAnswer(c.text);
      break;
    case Kind::Screenshot: {
      std::string error;
      if (!WritePng(gdi::Screen(), c.text, error))
        Error(c.line, "cannot write screenshot " + c.text + ": " + error);
      break;
    }
    case Kind::Windows:
      for (const std::string& line : DumpWindowTree()) script::Emit(line);
      break;
    case Kind::Menu:
      if (user::Menus().dump) {
        if (HWND main = user::MainWindow()) user::Menus().dump(main);
      }
      break;
    case Kind::Quit:
      quit_ = QuitStage::Requested;
      break;
  }
}

}  // namespace platform::backend
