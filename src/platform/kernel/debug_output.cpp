// Debugger output and the end of a program on a failed assertion.
#include "../platform_internal.h"
#include "script_events.h"

#include <win16/kernel.h>
#include <win16/user.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The text goes to stderr whether or not a script is active; an active script also gets it as an
// event, in quoted form.
void WINAPI OutputDebugString(LPCSTR lpszOutputString) {
  if (!lpszOutputString) return;
  std::fputs(lpszOutputString, stderr);
  std::fflush(stderr);
  if (platform::script::Active())
    platform::script::Emit("debug text=" + platform::script::Quote(lpszOutputString));
}

// Does not return. The message box comes first, while the kernel side is still up, and
// ShutdownKernel has to be called explicitly before the process ends.
[[noreturn]] void WINAPI FatalAssertion(LPCSTR lpszCondition, LPCSTR lpszSource, int nLine) {
  constexpr int kExitStatus = 3;
  char text[1024];
  // Null arguments print as empty text, and a message beyond 1023 characters is cut.
  std::snprintf(text, sizeof text, "Assertion failed: %s, file %s, line %d",
                lpszCondition ? lpszCondition : "", lpszSource ? lpszSource : "", nLine);
  MessageBox(nullptr, text, nullptr, MB_OK | MB_ICONHAND | MB_SYSTEMMODAL);
  if (platform::script::Active())
    platform::script::Emit("exit code=" + std::to_string(kExitStatus));
  platform::ShutdownKernel();  // removes the T: folder
  std::exit(kExitStatus);
}
