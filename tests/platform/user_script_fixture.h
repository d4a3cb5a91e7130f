// A script run in-process, shared by the script tests.
#pragma once

#include "user_fixture.h"

#include "platform/backend/headless_host.h"
#include "platform/backend/script.h"
#include "platform/backend/script_runner.h"

#include <memory>
#include <string>
#include <vector>

namespace usertest {

// A script run in-process: the headless host with a script of lines drives a program
// of one window that records what it gets.
class UserScriptRun : public UserTest {
 protected:
  int RunScript(std::vector<std::string> lines) {
    auto runner = std::make_unique<platform::backend::ScriptRunner>(
        std::make_unique<platform::backend::LineSource>(std::move(lines)), kWidth, kHeight, false,
        "test");
    host_ = std::make_unique<platform::backend::HeadlessHost>(std::move(runner));
    platform::user::SetHost(host_.get());
    platform::user::SetUnattended(true);  // as a headless run is
    MSG m;
    int turns = 0;
    while (GetMessage(&m, nullptr, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
      if (++turns > 100000) return -1;
    }
    return int(m.wParam);
  }
  std::unique_ptr<platform::backend::HeadlessHost> host_;
};

}  // namespace usertest
