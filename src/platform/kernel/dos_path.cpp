#include "dos_path.h"

#include "ansi_charset.h"
#include "drive_map.h"

#include <win16/kernel.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace platform::dos {
namespace {

constexpr size_t kMaxComponent = 255;  // the host's longest file name

// Both change ASCII letters only, whatever the locale, so code page letters above 0x7F and the
// bytes of UTF-8 sequences pass unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool HasDriveLetter(std::string_view s) {
  return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// Adds a slash only where dir does not end in one: "/" and "A" give "/A", not "//A".
std::string Join(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where the host working directory stands in the DOS namespace.
struct Location {
  char drive;
  std::string folder;  // "\" or "\A\B"
};

// Splits the DOS form of the working directory: "C:\CARDS" becomes drive C and folder "\CARDS".
// ParseDosPath calls this for relative paths, so HostToDos must not come to depend on
// ParseDosPath, or the two would call each other without end.
Location CurrentLocation() {
  char buf[PATH_MAX];
  std::string dos;
  if (getcwd(buf, sizeof buf) && HostToDos(buf, dos) && dos.size() >= 3)
    return {dos[0], dos.substr(2)};
  // The working directory lies outside every drive: the root of C: (or of the first
  // drive there is) stands in for it.
  Drive d;
  if (Drives().Get('C', d)) return {'C', "\\"};
  auto all = Drives().All();
  // With no drives at all the letter is still C; ParseDosPath then reports InvalidDrive when it
  // looks it up.
  return {all.empty() ? 'C' : all.front().letter, "\\"};
}

// Appends the components of a backslash-separated text to parts, working out "." and
// "..". lastMayHaveWildcards applies to the final non-empty component.
PathError AddComponents(std::string_view text, std::vector<std::string>& parts,
                        bool lastMayHaveWildcards) {
  // Split first and judged afterwards, because only then is the last non-empty component known.
  // Doubled and trailing backslashes leave empty pieces, which are dropped: "A\\B\" gives A and B.
  std::vector<std::string_view> comps;
  while (!text.empty()) {
    size_t sep = text.find('\\');
    std::string_view c = text.substr(0, sep);
    text = sep == std::string_view::npos ? std::string_view() : text.substr(sep + 1);
    if (!c.empty()) comps.push_back(c);
  }
  for (size_t i = 0; i < comps.size(); ++i) {
    std::string_view c = comps[i];
    if (c == ".") continue;
    // Works on what parts already holds, including the current folder put there by ParseDosPath:
    // with CARDS and OLD in it, "..\X" leaves CARDS and X.
    if (c == "..") {
      if (parts.empty()) return PathError::PathNotFound;  // above the root
      parts.pop_back();
      continue;
    }
    // "." and ".." are dealt with above, so this refuses names of three or more dots.
    if (c.find_first_not_of('.') == std::string_view::npos) return PathError::InvalidName;
    if (c.size() > kMaxComponent) return PathError::InvalidName;
    bool wild = lastMayHaveWildcards && i + 1 == comps.size();
    for (char ch : c) {
      if (!IsNameChar((unsigned char)ch, wild)) return PathError::InvalidName;
    }
    parts.emplace_back(c);
  }
  return PathError::None;
}

}  // namespace

std::string HostNameOf(std::string_view dosName) { return ansi::AnsiToUtf8(dosName); }

// On failure dosName keeps its old value.
bool DosNameOf(std::string_view hostName, std::string& dosName) {
  std::optional<std::string> ansi = ansi::Utf8ToAnsi(hostName);
  if (!ansi) return false;
  dosName = std::move(*ansi);
  return true;
}

namespace {

// FindEntry, also telling whether the entry is a folder (links followed), with one
// stat of the entry in the common case of an exact match.
std::string FindEntryOf(const std::string& dir, const std::string& dosPart, bool& isFolder) {
  // Host names are compared in UTF-8, so the DOS name is converted once, before any lookup.
  const std::string part = HostNameOf(dosPart);
  struct stat st;
  isFolder = false;
  const std::string exact = Join(dir, part);
  if (stat(exact.c_str(), &st) == 0) {
    isFolder = S_ISDIR(st.st_mode);
    return part;
  }
  if (lstat(exact.c_str(), &st) == 0) return part;  // a link to nothing
  std::unique_ptr<DIR, DirCloser> d(opendir(dir.c_str()));
  if (!d) return "";
  std::string best;
  while (dirent* e = readdir(d.get())) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    // Keeping the lowest name makes the choice independent of readdir's order: with HAPPY.ZNA and
    // Happy.zna on disk, "happy.zna" finds HAPPY.ZNA. The name is copied because the next readdir
    // may overwrite the entry it points into.
    if (SameName(name, part) && (best.empty() || name < best)) best = std::string(name);
  }
  // Only the chosen entry is examined, not each candidate.
  if (!best.empty()) isFolder = IsFolder(Join(dir, best));
  return best;
}

}  // namespace

std::string FindEntry(const std::string& dir, const std::string& dosPart) {
  bool isFolder;
  return FindEntryOf(dir, dosPart, isFolder);
}

// Accented letters of different case do not match, since their bytes differ and are not folded.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// A blank and the bytes from 0x7F up are allowed here; IsShortName refuses the blank on its own
// account.
bool IsNameChar(unsigned char c, bool wildcards) {
  if (c < 0x20) return false;
  switch (c) {
    case '\\': case '/': case ':': case '"': case '<': case '>': case '|':
      return false;
    case '*': case '?':
      return wildcards;
    default:
      return true;
  }
}

// Separators go between components only, so the root keeps its backslash and a longer path does
// not end in one.
std::string DosPath::ToString() const {
  std::string out;
  out += drive;
  out += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '\\';
    out += parts[i];
  }
  return out;
}

// Takes the drive from the text or from the working directory, then stacks the components on the
// current folder when the text is relative. The drive must be mapped, but nothing checks that the
// path exists. On failure out may be partly filled.
PathError ParseDosPath(std::string_view text, DosPath& out, bool wildcardsInLast) {
  out = DosPath();
  // An embedded NUL would cut the host path short when it is passed on as a C string.
  if (text.empty() || text.find('\0') != std::string_view::npos) return PathError::InvalidName;
  bool explicitDrive = HasDriveLetter(text);
  std::string rest(explicitDrive ? text.substr(2) : text);
  // Slashes are unified before the network name test, so "//server/share" is refused as well.
  for (char& c : rest) {
    if (c == '/') c = '\\';
  }
  if (!explicitDrive && rest.size() >= 2 && rest[0] == '\\' && rest[1] == '\\')
    return PathError::InvalidName;  // a network name (\\server\share)
  // A bare "C:" counts as relative and stands for the current folder of C:.
  bool relative = rest.empty() || rest[0] != '\\';
  // The working directory is looked at only when the path depends on it.
  Location here{0, "\\"};
  if (!explicitDrive || relative) here = CurrentLocation();
  out.drive = explicitDrive ? Upper(text[0]) : here.drive;
  Drive d;
  if (!Drives().Get(out.drive, d)) return PathError::InvalidDrive;
  if (relative) {
    // The host has one working directory, so just one drive has a current folder. With C:\CARDS
    // current, "D:X.TXT" is D:\X.TXT. The folder goes in first so that ".." in the text can climb
    // out of it.
    std::string folder = out.drive == here.drive ? here.folder : std::string("\\");
    if (PathError e = AddComponents(folder, out.parts, false); e != PathError::None) return e;
  }
  return AddComponents(rest, out.parts, wildcardsInLast);
}

// Purely textual apart from the drive and current folder: the file need not exist, and full is
// written only on success.
bool FullDosPath(std::string_view text, std::string& full) {
  DosPath p;
  if (ParseDosPath(text, p) != PathError::None) return false;
  full = p.ToString();
  return true;
}

// Tries the path as spelt, then walks it component by component without regard to case. For
// \cards\happy.zna with Cards/HAPPY.ZNA on disk the first try fails, the walk enters Cards and
// ends at HAPPY.ZNA.
PathError Resolve(const DosPath& path, HostFile& out) {
  out = HostFile();
  Drive d;
  if (!Drives().Get(path.drive, d)) return PathError::InvalidDrive;
  std::string dir = d.root;
  // Names spelt as on disk, the common case, resolve with one look at the whole path:
  // when it exists every component matched exactly, and an exact match always wins.
  if (!path.parts.empty()) {
    std::string exact = dir;
    for (const std::string& part : path.parts) exact = Join(exact, HostNameOf(part));
    struct stat st;
    if (stat(exact.c_str(), &st) == 0) {
      out.path = exact;
      out.exists = true;
      out.isFolder = S_ISDIR(st.st_mode);
      return PathError::None;
    }
  }
  if (!IsFolder(dir)) return PathError::PathNotFound;  // an empty removable drive
  if (path.parts.empty()) {
    out.path = dir;
    out.exists = out.isFolder = true;
    return PathError::None;
  }
  // At each turn dir is the host folder reached so far, in its spelling on disk.
  for (size_t i = 0; i < path.parts.size(); ++i) {
    bool last = i + 1 == path.parts.size();
    bool isFolder = false;
    std::string found = FindEntryOf(dir, path.parts[i], isFolder);
    if (found.empty()) {
      // A missing last component is a success with exists false; the path then carries the name as
      // given, ready for a file to be created. A missing folder before it is a failure.
      if (!last) return PathError::PathNotFound;
      out.path = Join(dir, HostNameOf(path.parts[i]));
      return PathError::None;
    }
    std::string full = Join(dir, found);
    if (!last) {
      if (!isFolder) return PathError::PathNotFound;
      dir = full;
      continue;
    }
    out.path = full;
    out.exists = true;
    out.isFolder = isFolder;
  }
  return PathError::None;
}

PathError DosToHost(std::string_view dosPath, HostFile& out) {
  DosPath p;
  if (PathError e = ParseDosPath(dosPath, p); e != PathError::None) return e;
  return Resolve(p, out);
}

namespace {

// The drive whose folder is the longest prefix of the normal absolute path; the
// remainder (without its leading slash) goes to rest.
bool MatchDrive(const std::string& path, const std::vector<Drive>& drives, char& letter,
                std::string& rest) {
  // Each drive is tried under both of its root spellings. The slash test keeps /home/cards2 from
  // counting as inside /home/cards. A root of "/" holds every path but has length 0, so any longer
  // match beats it; among equal lengths the first one found stays.
  size_t bestLen = 0;
  bool found = false;
  for (const Drive& d : drives) {
    for (const std::string* root : {&d.root, &d.realRoot}) {
      const std::string& r = *root;
      if (r.empty()) continue;
      bool under = r == "/" || path == r ||
                   (path.size() > r.size() && path.compare(0, r.size(), r) == 0 && path[r.size()] == '/');
      size_t len = r == "/" ? 0 : r.size();
      // found is needed besides the length, because a root of "/" could not beat the starting 0.
      if (under && (!found || len > bestLen)) {
        found = true;
        bestLen = len;
        letter = d.letter;
        if (r == "/") rest = path.substr(1);
        else rest = path.size() > r.size() ? path.substr(r.size() + 1) : std::string();
      }
    }
  }
  return found;
}

}  // namespace

// Changes dosPath only on success. A path equal to a drive's folder leaves rest empty and becomes
// the bare root, such as "C:\".
bool HostToDos(std::string_view hostPath, std::string& dosPath) {
  if (hostPath.empty() || hostPath.find('\0') != std::string_view::npos) return false;
  std::string path = NormalHostPath(hostPath);
  std::vector<Drive> drives = Drives().All();
  char letter = 0;
  std::string rest;
  if (!MatchDrive(path, drives, letter, rest)) {
    char buf[PATH_MAX];
    // The path as written may reach a drive's folder through links, so a second try uses its real
    // path. realpath needs the path to exist; a missing file outside every drive as written
    // therefore has no DOS path.
    if (!realpath(path.c_str(), buf) || !MatchDrive(buf, drives, letter, rest)) return false;
  }
  std::string out;
  out += letter;
  out += ":\\";
  // Component by component: each host name in the code page, every byte of it one a
  // DOS name can hold.
  for (size_t start = 0; start <= rest.size() && !rest.empty();) {
    // For rest "A/B.TXT" the first round takes A from 0 to 1, the second B.TXT from 2 to 7, and
    // start 8 ends the loop.
    const size_t slash = std::min(rest.find('/', start), rest.size());
    std::string name;
    if (!DosNameOf(std::string_view(rest).substr(start, slash - start), name)) return false;
    // A host name may hold a backslash or a colon, which would read as path syntax in the DOS
    // form.
    for (char c : name) {
      if (!IsNameChar((unsigned char)c, false)) return false;
    }
    if (start > 0) out += '\\';
    out += name;
    start = slash + 1;
  }
  dosPath = out;
  return true;
}

bool ArgumentToDos(std::string_view arg, std::string& dosPath) {
  // Decided by the text alone, without looking at the disk: "cards/a.txt" is a host path,
  // "cards\a.txt" a DOS one.
  if (HasDriveLetter(arg) || arg.find('\\') != std::string_view::npos)
    return FullDosPath(arg, dosPath);
  return HostToDos(arg, dosPath);
}

char CurrentDrive() { return CurrentLocation().drive; }

// Any drive but the current one is at its root, the same rule ParseDosPath applies to relative
// paths.
std::string CurrentFolder(char drive) {
  Location here = CurrentLocation();
  return Upper(drive) == here.drive ? here.folder : std::string("\\");
}

UINT ToDosError(PathError error) {
  switch (error) {
    case PathError::None: return 0;
    case PathError::FileNotFound: return DOSERR_FILE_NOT_FOUND;
    case PathError::PathNotFound: return DOSERR_PATH_NOT_FOUND;
    // A malformed name has no code of its own here and is reported as a path that was not found.
    case PathError::InvalidName: return DOSERR_PATH_NOT_FOUND;
    case PathError::InvalidDrive: return DOSERR_INVALID_DRIVE;
  }
  // Reached only by a value outside the enumeration.
  return DOSERR_PATH_NOT_FOUND;
}

UINT ErrnoToDosError(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return DOSERR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DOSERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOSERR_TOO_MANY_OPEN_FILES;
    case EBADF: return DOSERR_INVALID_HANDLE;
    case EEXIST: return DOSERR_FILE_EXISTS;
    case EXDEV: return DOSERR_NOT_SAME_DEVICE;
    // Everything not listed, a full or read-only disk as much as missing permission, is reported
    // as access denied.
    default: return DOSERR_ACCESS_DENIED;
  }
}

}  // namespace platform::dos
