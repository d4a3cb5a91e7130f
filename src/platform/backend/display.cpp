// Display set-up: the screen framebuffer, the window manager, and the backend that
// feeds it (headless with virtual time, or an SDL window), with the script runner.
#include "platform/backend/display.h"

#include "platform/backend/headless_host.h"
#include "platform/backend/sdl_host.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/script_events.h"
#include "platform/platform_internal.h"
#include "platform/user/windowing.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Owns the backend, which in turn owns the script runner it was given.
std::unique_ptr<user::Host> g_host;
// Borrowed from g_host, for asking at exit whether the script failed; null when there is no
// script.
backend::ScriptRunner* g_runner = nullptr;

const char* ProgramName() { return program_invocation_short_name; }

bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as unset.
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

// Sets up screen, windowing and host in that order; on failure `error` holds the reason and no
// host is set. The script comes from standard input for "-", or from a file. Without either, a
// windowed program gets no runner.
bool InitializeDisplay(const Options& options, std::string& error) {
  const int w = options.screenWidth;
  const int h = options.screenHeight;
  // A script file is read, and every line checked, before the program starts.
  std::unique_ptr<backend::ScriptSource> source;
  if (options.scriptPath == "-") {
    source = std::make_unique<backend::StreamSource>(stdin);
  } else if (!options.scriptPath.empty()) {
    std::vector<std::string> lines;
    if (!backend::LoadScriptFile(options.scriptPath, w, h, lines, error)) return false;
    source = std::make_unique<backend::LineSource>(std::move(lines));
  } else if (options.headless) {
    // HeadlessHost runs its runner on every idle turn without a null check, so it needs one even
    // with nothing to do.
    source = std::make_unique<backend::LineSource>(std::vector<std::string>{});
  }
  // Tested before any global set-up, so there is nothing to undo.
  if (!options.headless && !HaveDisplay()) {
    error = "no display (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless";
    return false;
  }
  std::unique_ptr<backend::ScriptRunner> runner;
  if (source)
    runner = std::make_unique<backend::ScriptRunner>(std::move(source), w, h, !options.headless,
                                                     ProgramName());
  // Noted now because the runner is moved into the host below.
  backend::ScriptRunner* runnerPtr = runner.get();
  gdi::InitializeScreen(w, h);
  user::InitializeWindowing(w, h);
  user::SetUnattended(options.headless || !options.scriptPath.empty());
  if (runnerPtr) runnerPtr->TakeLeadingAnswers();
  if (options.headless) {
    // Virtual time also keeps the wave devices from opening host audio.
    clock::UseVirtualTime(true);
    g_host = std::make_unique<backend::HeadlessHost>(std::move(runner));
  } else {
    auto sdl = backend::SdlHost::Open(w, h, ProgramName(), std::move(runner), error);
    if (!sdl) {
      // Undoes the windowing set-up; g_host and g_runner have not been touched yet.
      user::ShutdownWindowing();
      return false;
    }
    g_host = std::move(sdl);
  }
  g_runner = runnerPtr;
  user::SetHost(g_host.get());
  return true;
}

void ShutdownDisplay() {
  // The window manager lets go of the host before g_host destroys it, and g_runner is cleared
  // before its target goes.
  user::SetHost(nullptr);
  user::ShutdownWindowing();
  g_runner = nullptr;
  g_host.reset();
}

namespace backend {

int ProgramExited(int status) {
  if (script::Active()) script::Emit("exit code=" + std::to_string(status));
  // A failed script overrides the program's own status, even 0. This needs g_runner, so it must
  // run before ShutdownDisplay clears it.
  if (g_runner && g_runner->Failed()) return 2;
  return status;
}

}  // namespace backend
}  // namespace platform
