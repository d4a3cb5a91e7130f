// The SDL backend: the screen shown in a real window, scaled by a whole factor on a
// large display; the mouse and keyboard fed to the program; real time. A script, when
// given, runs in the program's idle turns as it does headless.
#pragma once

#include "platform/backend/script_runner.h"
#include "platform/user/host.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::backend {

// The characters (Windows-1252 bytes) an SDL text-input event gives as WM_CHAR: what
// the code page has, without control characters; without ASCII when keyTyped (the key
// just pressed typed it through the key mapping already).
std::string CharsOfTextInput(std::string_view utf8, bool keyTyped);

class SdlHost : public user::Host {
 public:
  // Opens the window; nullptr with error set when there is no display to open it on.
  static std::unique_ptr<SdlHost> Open(int width, int height, const std::string& title,
                                       std::unique_ptr<ScriptRunner> runner, std::string& error);
  ~SdlHost() override;

  void Idle(std::optional<DWORD> nextTimer, bool mayWait) override;
  void Poll() override;
  void CursorChanged(int shape, bool visible) override;
  ScriptRunner* Runner() { return runner_.get(); }

  struct Impl;

 private:
  SdlHost() = default;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<ScriptRunner> runner_;
};

}  // namespace platform::backend
