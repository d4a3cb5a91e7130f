// Answers a script queues for the dialogs it will meet ("answer ..." commands). A
// message box or file chooser takes the next answer of its kind instead of waiting
// for a person; with none queued a message box takes its default button and a file
// chooser is cancelled.
#pragma once

#include <optional>
#include <string>

namespace platform::user {

struct FileAnswer {
  enum class Kind { Open, Save, Cancel } kind = Kind::Cancel;
  std::string path;       // DOS or host path as the script gave it
  int filterIndex = 0;    // 0: keep the dialog's own index
};

void QueueFileAnswer(FileAnswer answer);
std::optional<FileAnswer> TakeFileAnswer();

// "ok", "cancel", "yes" or "no".
void QueueMessageAnswer(std::string button);
std::optional<std::string> TakeMessageAnswer();

void ClearAnswers();

}  // namespace platform::user
