/*
 * Works on the text of file names and filters: it unpacks a program's filter string, splits
 * patterns, and turns typed text into a full DOS path that can be cut into folder, name and
 * extension. Only Combine calls the DOS layer, for a drive's current folder and the final parse.
 * The cutting helpers look for backslashes alone, so Combine turns slashes round first.
 */
#include "platform/commdlg/file_paths.h"

#include "platform/kernel/dos_path.h"

#include <cctype>
#include <cstring>

namespace platform::commdlg {
namespace {

bool DriveLetter(std::string_view t) {
  return t.size() >= 2 && t[1] == ':' && std::isalpha(static_cast<unsigned char>(t[0]));
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::vector<FilterPair> ParseFilter(const char* filter) {
  std::vector<FilterPair> out;
  if (!filter) return out;
  size_t at = 0;
  // One string at a time, never reading past the cap.
  auto next = [&](std::string& s) {
    s.clear();
    while (at < kMaxFilterBytes && filter[at] != '\0') s += filter[at++];
    // Reaching the cap counts as a failed read, so a pair cut short is dropped.
    if (at >= kMaxFilterBytes) return false;
    ++at;  // its NUL
    return true;
  };
  std::string description, patterns;
  // An empty description is the second NUL of the pair that closes the list.
  while (next(description) && !description.empty()) {
    if (!next(patterns) || patterns.empty()) break;
    out.push_back(FilterPair{description, patterns});
  }
  return out;
}

std::string JoinFilter(const std::vector<FilterPair>& pairs) {
  std::string out;
  for (const FilterPair& p : pairs) {
    if (!out.empty()) out += '|';
    out += p.description + "|" + p.patterns;
  }
  return out;
}

std::vector<std::string> SplitPatterns(std::string_view patterns) {
  std::vector<std::string> out;
  while (!patterns.empty()) {
    const size_t semi = patterns.find(';');
    // "*.c; *.h;" gives "*.c" and "*.h": blanks are trimmed and empty parts dropped.
    std::string part = Trim(patterns.substr(0, semi));
    if (!part.empty()) out.push_back(part);
    if (semi == std::string_view::npos) break;
    patterns.remove_prefix(semi + 1);
  }
  return out;
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool Combine(const std::string& folder, std::string_view typed, std::string& full) {
  std::string t = Trim(typed);
  for (char& c : t) {
    if (c == '/') c = '\\';
  }
  // The shortest folder is a root such as C:\, and the code below relies on its drive and colon.
  if (t.empty() || folder.size() < 3) return false;
  std::string text;
  if (DriveLetter(t)) {
    const char drive = char(std::toupper(static_cast<unsigned char>(t[0])));
    std::string rest = t.substr(2);
    if (!rest.empty() && rest[0] == '\\') {
      text = std::string(1, drive) + ":" + rest;
    } else {
      // From C:\DOS, "c:a.txt" is taken relative to C:\DOS, while "d:a.txt" starts from the
      // current folder of D.
      std::string base = std::toupper(static_cast<unsigned char>(folder[0])) == drive
                             ? folder
                             : std::string(1, drive) + ":" + dos::CurrentFolder(drive);
      text = base + (base.back() == '\\' ? "" : "\\") + rest;
    }
  } else if (t[0] == '\\') {
    text = folder.substr(0, 2) + t;
  } else {
    text = folder + (folder.back() == '\\' ? "" : "\\") + t;
  }
  dos::DosPath parsed;
  if (dos::ParseDosPath(text, parsed, true) != dos::PathError::None) return false;
  // Written last, so a failure leaves it alone and a caller may pass one string as both typed and
  // full.
  full = parsed.ToString();
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return path;
  if (slash <= 2) return path.substr(0, 3);
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

size_t ExtensionOffset(const std::string& path) {
  const size_t slash = path.rfind('\\');
  const size_t dot = path.rfind('.');
  // A dot in a folder name, as in C:\A.B\C, is no extension; the result is then the offset of the
  // end.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path.size();
  return dot + 1;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // Without the cast, a byte above 127 could be negative, which tolower does not allow.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace platform::commdlg
