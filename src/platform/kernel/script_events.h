// The event lines a script run prints on standard output (messagebox, filedialog,
// exec, debug, exit), one line each, in the order they happen.
#pragma once

#include <string>
#include <string_view>

namespace platform::script {

// True while the program runs a script (--script).
bool Active();
// Prints one event line (without its newline) and flushes it.
void Emit(const std::string& line);
// Text as event lines quote it: \n for a line break, \t for a tab, \" for a quote;
// backslashes stand as they are; characters of the code page print as UTF-8. The
// result includes the surrounding quotes.
std::string Quote(std::string_view text);

// Ends a run that cannot go on (an unattended prompt that keeps coming back, a program
// that does not end when told to) the way a program's own return ends it: the exit
// line with this status, then the display and the kernel shut down (temporary drive,
// children, lock), then the process exits. Never returns.
[[noreturn]] void StopRun(int status);
// How a run ends, installed by the program's entry while the program runs; without
// one, StopRun flushes the output and exits with the status.
using RunEnding = void (*)(int status);
void SetRunEnding(RunEnding ending);

}  // namespace platform::script
