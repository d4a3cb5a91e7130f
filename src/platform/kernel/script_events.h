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

}  // namespace platform::script
