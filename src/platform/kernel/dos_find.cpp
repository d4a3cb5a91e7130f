#include "dos_find.h"

#include "dos_path.h"

#include <algorithm>

namespace platform::dos {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Name and extension of an 8.3 name, blank-padded to 11 places; for a pattern '*'
// fills the rest of its part with '?'.
std::string ElevenPlaces(std::string_view text) {
  std::string out(11, ' ');
  size_t dot = text.find('.');
  std::string_view base = text.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  auto put = [&](std::string_view part, size_t at, size_t width) {
    for (size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        std::fill(out.begin() + at + i, out.begin() + at + width, '?');
        return;
      }
      out[at + i] = Upper(part[i]);
    }
  };
  put(base, 0, 8);
  put(ext, 8, 3);
  return out;
}

}  // namespace

bool IsShortName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : name.substr(0, base.size())) {
    if (c == ' ' || !IsNameChar((unsigned char)c, false)) return false;
  }
  for (char c : ext) {
    if (c == ' ' || c == '.' || !IsNameChar((unsigned char)c, false)) return false;
  }
  return true;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  std::string p = ElevenPlaces(pattern);
  // The entries for the folder itself and its parent are the names "." and ".." with
  // a blank extension.
  std::string n = (name == "." || name == "..") ? std::string(name) + std::string(11 - name.size(), ' ')
                                                : ElevenPlaces(name);
  for (size_t i = 0; i < 11; ++i) {
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

}  // namespace platform::dos
