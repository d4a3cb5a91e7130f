// The profile: WIN.INI and other files of the same form.
//
//   [Section]
//   key=value
//
// Sections and keys are found without regard to case; the first matching key wins.
// Blanks around names and values are dropped. Lines starting with ';' are comments;
// lines that are neither a section header nor key=value are skipped, and so are keys
// before the first section. A missing file reads as an empty profile.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::kernel {

class ProfileText {
 public:
  explicit ProfileText(std::string text) : text_(std::move(text)) {}
  // Reads a host file (at most a few megabytes of it); missing or unreadable: empty.
  static ProfileText Load(const std::string& hostPath);

  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::vector<std::string> Keys(std::string_view section) const;  // in file order, no repeats
  std::vector<std::string> Sections() const;

 private:
  template <typename F>
  void Walk(F&& onLine) const;
  std::string text_;
};

// What GetProfileInt makes of a value: leading decimal digits ("12abc" is 12), 0 when
// there are none; a value below zero gives 0.
unsigned ProfileNumber(std::string_view value);

// The host file GetPrivateProfileString reads: a name without a folder is beside
// WIN.INI, anything else a DOS path. Empty when the path cannot be resolved.
std::string PrivateProfileHostPath(std::string_view dosName);

}  // namespace platform::kernel
