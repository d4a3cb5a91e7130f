/*
 * Answers profile lookups by parsing INI-style text into sections and key=value lines. Each query
 * loads its file afresh, so nothing is cached between calls and an edit shows up at the next
 * lookup. One line walker does the parsing, and the value, key and section queries are filters
 * over what it reports. A file that cannot be opened acts as an empty profile, which leads string
 * and integer queries to the caller's default. The exported calls differ mainly in how they arrive
 * at the host path.
 */
#include "profile.h"

#include "dos_path.h"
#include "kernel_state.h"

#include <win16/kernel.h>

#include <cstring>
#include <fstream>
#include <algorithm>

namespace platform::kernel {
namespace {

constexpr size_t kMaxProfileBytes = 4u << 20;  // the rest of a larger file is not read

std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return s.substr(s.size());  // empty, but still inside s
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Copies text into a buffer of size cb, cut to fit, with its terminator; returns the
// characters copied.
int CopyOut(std::string_view text, LPSTR out, int cb) {
  if (!out || cb <= 0) return 0;
  size_t n = std::min(text.size(), size_t(cb - 1));
  // An empty view may carry a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (n > 0) std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return int(n);
}

// A list of names, each with its terminator and one more at the end; names that do not
// fit whole are left out. Returns the characters before the final terminator.
int CopyList(const std::vector<std::string>& names, LPSTR out, int cb) {
  if (!out || cb <= 0) return 0;
  if (cb == 1) {
    out[0] = '\0';
    return 0;
  }
  size_t used = 0;
  for (const std::string& n : names) {
    // The 2 covers this name's terminator and the list's final one. With cb 8, "ab" brings used to
    // 3 and "cde" needs 3+3+2 = 8, so both fit and 7 is returned; with cb 7 the list stops after
    // "ab" and returns 3.
    if (used + n.size() + 2 > size_t(cb)) break;
    std::memcpy(out + used, n.c_str(), n.size() + 1);
    used += n.size() + 1;
  }
  out[used] = '\0';
  // An empty list still ends in two terminators; cb is at least 2 here because 1 was handled
  // above.
  if (used == 0) out[1] = '\0';
  return int(used);
}

int ProfileString(const std::string& hostPath, LPCSTR section, LPCSTR entry, LPCSTR deflt,
                  LPSTR out, int cb) {
  if (!out || cb <= 0) return 0;
  ProfileText profile = ProfileText::Load(hostPath);
  // A null section asks for the section names whatever entry holds; a null entry asks for that
  // section's keys. The default plays no part in either list.
  if (!section) return CopyList(profile.Sections(), out, cb);
  if (!entry) return CopyList(profile.Keys(section), out, cb);
  // A key that is present with an empty value yields an empty string, not the default; the integer
  // lookup treats that case the other way.
  if (auto v = profile.Value(section, entry)) return CopyOut(*v, out, cb);
  return CopyOut(deflt ? Trim(deflt) : std::string_view(), out, cb);
}

UINT ProfileInt(const std::string& hostPath, LPCSTR section, LPCSTR entry, int deflt) {
  if (!section || !entry) return UINT(deflt);
  auto v = ProfileText::Load(hostPath).Value(section, entry);
  // Only a missing or empty value gives the default. Text without leading digits, such as "abc",
  // is converted and gives 0.
  if (!v || v->empty()) return UINT(deflt);
  return ProfileNumber(*v);
}

}  // namespace

ProfileText ProfileText::Load(const std::string& hostPath) {
  // Opening at the end makes tellg report the file's size.
  std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
  if (!in) return ProfileText("");
  std::streamoff size = in.tellg();
  if (size <= 0) return ProfileText("");
  std::string text(std::min<size_t>(size_t(size), kMaxProfileBytes), '\0');
  in.seekg(0);
  in.read(text.data(), std::streamsize(text.size()));
  // Drops the zero padding if fewer bytes arrived than the size promised.
  text.resize(size_t(in.gcount()));
  return ProfileText(std::move(text));
}

// Calls onLine(section, key, value) for every key line under a section header.
template <typename F>
void ProfileText::Walk(F&& onLine) const {
  // The views handed to onLine point into text_, so a callback that keeps a name or value must
  // copy it.
  std::string_view rest = text_;
  std::string_view section;
  bool inSection = false;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    // Trim strips only spaces and tabs, so the carriage return has to go first or it would stay at
    // the end of values.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      if (close == std::string_view::npos) continue;  // a broken header changes nothing
      section = Trim(line.substr(1, close - 1));
      inSection = true;
      // Headers are reported too, with empty key and value and the last argument true, so a
      // section without keys can still be listed.
      onLine(section, std::string_view(), std::string_view(), true);
      continue;
    }
    // The first equals sign splits the line: "k = a=b" gives key "k" and value "a=b".
    size_t eq = line.find('=');
    if (!inSection || eq == std::string_view::npos) continue;
    std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) continue;
    onLine(section, key, Trim(line.substr(eq + 1)), false);
  }
}

std::optional<std::string> ProfileText::Value(std::string_view section, std::string_view key) const {
  std::optional<std::string> found;
  Walk([&](std::string_view s, std::string_view k, std::string_view v, bool header) {
    // The first match wins, and sections that repeat a name are searched as if they were one.
    if (!header && !found && dos::SameName(s, section) && dos::SameName(k, key)) found = std::string(v);
  });
  return found;
}

std::vector<std::string> ProfileText::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  Walk([&](std::string_view s, std::string_view k, std::string_view, bool header) {
    if (header || !dos::SameName(s, section)) return;
    // A repeated key is listed once, in the spelling and position of its first appearance.
    for (const auto& have : keys) {
      if (dos::SameName(have, k)) return;
    }
    keys.emplace_back(k);
  });
  return keys;
}

std::vector<std::string> ProfileText::Sections() const {
  std::vector<std::string> sections;
  Walk([&](std::string_view s, std::string_view, std::string_view, bool header) {
    if (!header) return;
    for (const auto& have : sections) {
      if (dos::SameName(have, s)) return;
    }
    sections.emplace_back(s);
  });
  return sections;
}

// Reads leading decimal digits after an optional plus sign: "+12ab" gives 12, while "-5" and text
// with no leading digit give 0.
unsigned ProfileNumber(std::string_view value) {
  value = Trim(value);
  if (!value.empty() && value[0] == '-') return 0;
  if (!value.empty() && value[0] == '+') value.remove_prefix(1);
  unsigned n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    n = n * 10u + unsigned(c - '0');  // wraps on overflow, as the 16-bit original did
  }
  return n;
}

std::string PrivateProfileHostPath(std::string_view dosName) {
  if (dosName.empty()) return "";
  // A bare name is looked up beside WIN.INI: with the profile at /etc/mirabel/win.ini, the folder
  // searched is /etc/mirabel.
  if (dosName.find_first_of("\\/:") == std::string_view::npos) {
    const std::string& winIni = CurrentSettings().profilePath;
    std::string folder = winIni.substr(0, winIni.rfind('/'));
    // The folder is empty when WIN.INI sits in the root, so the search needs "/" spelled out,
    // while the join below adds its own slash.
    std::string entry = dos::FindEntry(folder.empty() ? "/" : folder, std::string(dosName));
    return entry.empty() ? std::string() : folder + "/" + entry;
  }
  dos::HostFile file;
  // The empty path returned on failure cannot be opened, so the lookup goes on with an empty
  // profile.
  if (dos::DosToHost(dosName, file) != dos::PathError::None) return "";
  return file.path;
}

}  // namespace platform::kernel

using platform::kernel::CurrentSettings;

int WINAPI GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                            LPSTR lpszReturnBuffer, int cbReturnBuffer) {
  return platform::kernel::ProfileString(CurrentSettings().profilePath, lpszSection, lpszEntry,
                                         lpszDefault, lpszReturnBuffer, cbReturnBuffer);
}

UINT WINAPI GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
  return platform::kernel::ProfileInt(CurrentSettings().profilePath, lpszSection, lpszEntry, nDefault);
}

int WINAPI GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                                   LPSTR lpszReturnBuffer, int cbReturnBuffer, LPCSTR lpszFile) {
  // A null file name becomes an empty path and so reads as an empty profile; it does not fall back
  // to WIN.INI.
  std::string host = lpszFile ? platform::kernel::PrivateProfileHostPath(lpszFile) : std::string();
  return platform::kernel::ProfileString(host, lpszSection, lpszEntry, lpszDefault, lpszReturnBuffer,
                                         cbReturnBuffer);
}

UINT WINAPI GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault, LPCSTR lpszFile) {
  std::string host = lpszFile ? platform::kernel::PrivateProfileHostPath(lpszFile) : std::string();
  return platform::kernel::ProfileInt(host, lpszSection, lpszEntry, nDefault);
}
