#include "script_events.h"

#include "platform/kernel/ansi_charset.h"

#include <win16/platform.h>

#include <cstdio>

namespace platform::script {

bool Active() { return !CurrentOptions().scriptPath.empty(); }

void Emit(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\r': break;  // a CR LF pair prints as one line break
      default: ansi::AppendUtf8(out, ansi::UnicodeOfAnsi(BYTE(c)));  // readers get UTF-8
    }
  }
  out += '"';
  return out;
}

}  // namespace platform::script
