// The headless backend: the screen lives only in memory, time is virtual, and every
// idle turn of the program runs the script's next step.
#pragma once

#include "platform/backend/script_runner.h"
#include "platform/user/host.h"

namespace platform::backend {

class HeadlessHost : public user::Host {
 public:
  explicit HeadlessHost(std::unique_ptr<ScriptRunner> runner) : runner_(std::move(runner)) {}
  void Idle(std::optional<DWORD> nextTimer, bool mayWait) override;
  void Poll() override {}
  void CursorChanged(int, bool) override {}
  ScriptRunner& Runner() { return *runner_; }

 private:
  std::unique_ptr<ScriptRunner> runner_;
};

}  // namespace platform::backend
