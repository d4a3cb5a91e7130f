// Runs a script against the program: each time the program's queue runs empty the
// host asks for one step, so every command (and every input event of a command)
// finds the program idle, having processed everything that went before.
#pragma once

#include "platform/backend/script.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::backend {

class ScriptSource {
 public:
  virtual ~ScriptSource() = default;
  virtual std::optional<std::string> NextLine() = 0;  // nullopt at the end
};

// Lines read beforehand (a script file, or none at all).
class LineSource : public ScriptSource {
 public:
  explicit LineSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  std::optional<std::string> NextLine() override;

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// Lines read one at a time as they are needed (standard input).
class StreamSource : public ScriptSource {
 public:
  explicit StreamSource(FILE* file) : file_(file) {}
  std::optional<std::string> NextLine() override;

 private:
  FILE* file_;
};

// Reads a script file; false with error set when it cannot be read or a line is bad.
bool LoadScriptFile(const std::string& path, int screenWidth, int screenHeight,
                    std::vector<std::string>& lines, std::string& error);

class ScriptRunner {
 public:
  // realTime: tick waits for the clock instead of moving virtual time.
  ScriptRunner(std::unique_ptr<ScriptSource> source, int screenWidth, int screenHeight,
               bool realTime, std::string programName);

  struct Step {
    bool worked = false;                 // something was done; the program should run
    std::optional<DWORD> waitUntil;      // real time: nothing to do before this clock value
  };
  Step Run();

  // A bad line was met (from a stream): the run ends with status 2.
  bool Failed() const { return failed_; }

  // Carries out at once the answer commands that open the script, so that a message
  // box or file chooser the program shows before it first waits for input (during its
  // start-up) finds them. Reads up to the first other command, which waits its turn
  // (so a script on standard input starts the program once that command has come).
  void TakeLeadingAnswers();

 private:
  std::optional<std::string> NextLine();  // the line held back by TakeLeadingAnswers first
  void Execute(const ScriptCommand& c);
  void Queue(std::function<void()> step) { pending_.push_back(std::move(step)); }
  void QueueClick(int x, int y, bool right, int presses);
  void QueueDrag(int x1, int y1, int x2, int y2);
  void QueueKey(const KeyChord& key);
  void QueueText(const std::string& text);
  Step StepTick();
  Step StepQuit();
  void Error(int line, const std::string& message);

  std::unique_ptr<ScriptSource> source_;
  int width_;
  int height_;
  bool realTime_;
  std::string program_;
  int lineNumber_ = 0;
  std::optional<std::string> heldLine_;
  std::deque<std::function<void()>> pending_;
  std::optional<DWORD> tickEnd_;
  enum class QuitStage { Running, Requested, ClosePosted, QuitPosted } quit_ = QuitStage::Running;
  int idleAfterQuit_ = 0;
  bool failed_ = false;
};

}  // namespace platform::backend
