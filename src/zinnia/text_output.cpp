/*
 * Walks text byte by byte to escape it for JSON or for people, reads a number from an argument,
 * and words the refusal of a path.
 */
#include "zinnia/text_output.h"

#include <cstdio>
#include <cstring>

namespace zinnia {

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string Printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '"') {
      out += "\\\"";
    } else if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += char(c);
    } else {
      char buf[8];
      // A backslash lands here too and becomes \x5C, so one in the result starts an escape.
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

bool ParseNumber(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  int base = 10;
  // "-0x10" gives -16, the sign being skipped first. A bare "0x" is too short for this test, stays
  // decimal and is refused at the x.
  if (text.size() > i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * uint64_t(base) + uint64_t(d);
    if (v > (uint64_t(1) << 62)) return false;
  }
  const int64_t value = negative ? -int64_t(v) : int64_t(v);
  if (value < lo || value > hi) return false;
  // Written on success only, so a caller's default survives a refused number.
  out = value;
  return true;
}

std::string NoDosPath(const std::string& arg) {
  for (unsigned char c : arg)
    if (c < 32 || std::strchr("|<>*?\"", c))
      return arg + ": holds a character a DOS path cannot (| < > * ? \" or a control character)";
  return arg + ": not a path the program can reach (it is on no DOS drive)";
}

}  // namespace zinnia
