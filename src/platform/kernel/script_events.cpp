#include "script_events.h"

#include "platform/kernel/ansi_charset.h"

#include <win16/platform.h>

#include <cstdio>
#include <cstdlib>

namespace platform::script {
namespace {

RunEnding g_ending = nullptr;

}  // namespace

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

void SetRunEnding(RunEnding ending) { g_ending = ending; }

void StopRun(int status) {
  if (RunEnding ending = g_ending) {
    g_ending = nullptr;  // an ending that stops again exits plainly
    ending(status);
  }
  std::fflush(nullptr);
  std::exit(status);
}

}  // namespace platform::script
