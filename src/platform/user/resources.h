// Inside the resource registry: names as keys, icon handles, and the system icons.
#pragma once

#include <win16/resources.h>

#include <string>

namespace platform::user {

// A resource name: a number (MAKEINTRESOURCE(n) or "#n") or an upper-cased string.
struct ResourceKey {
  bool numeric = false;
  WORD number = 0;
  std::string name;

  static ResourceKey From(LPCSTR name);
  bool operator<(const ResourceKey& o) const {
    if (numeric != o.numeric) return numeric;
    return numeric ? number < o.number : name < o.name;
  }
  bool operator==(const ResourceKey& o) const {
    return numeric == o.numeric && (numeric ? number == o.number : name == o.name);
  }
};

// LoadIcon for a program instance: the handle of a registered icon (shared, never
// freed), NULL when there is none.
HICON LoadProgramIcon(HINSTANCE instance, LPCSTR name);
// The pictures behind an icon handle: a program icon, or one of the system icons
// (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, IDI_APPLICATION). Null for
// anything else.
const resources::Icon* IconOfHandle(HICON icon);

}  // namespace platform::user
