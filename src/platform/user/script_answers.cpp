/*
 * Holds scripted dialog answers in two first-in, first-out queues, one for files and one for
 * messages, that last until cleared or the windowing session ends.
 */
#include "platform/user/script_answers.h"

#include "platform/user/session_state.h"

#include <deque>

namespace platform::user {
namespace {

struct Answers {
  std::deque<FileAnswer> files;
  std::deque<std::string> messages;
};

Answers& A() { return SessionState<Answers>::Get(); }

}  // namespace

void QueueFileAnswer(FileAnswer answer) { A().files.push_back(std::move(answer)); }

std::optional<FileAnswer> TakeFileAnswer() {
  if (A().files.empty()) return std::nullopt;
  // Moved out first, since pop_front destroys the element.
  FileAnswer a = std::move(A().files.front());
  A().files.pop_front();
  return a;
}

void QueueMessageAnswer(std::string button) { A().messages.push_back(std::move(button)); }

std::optional<std::string> TakeMessageAnswer() {
  if (A().messages.empty()) return std::nullopt;
  std::string a = std::move(A().messages.front());
  A().messages.pop_front();
  return a;
}

// Empties both queues in place; the session still owns the same object.
void ClearAnswers() { A() = Answers(); }

}  // namespace platform::user
