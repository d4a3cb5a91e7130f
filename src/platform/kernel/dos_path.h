// DOS paths and the host paths they stand for.
//
// Inside the programs every path is a DOS path: a drive letter, a colon and
// backslash-separated components ("C:\CARDS\HAPPY.ZNA"); forward slashes count as
// backslashes. A path without a drive is on the current drive, one without a leading
// backslash is relative to the current folder of its drive. Each component is matched
// against the host folder without regard to case (an exact match wins; among several
// matches of different case the first in byte order). The current drive and folder
// come from the host working directory: the drive whose folder is the longest prefix
// of it.
//
// DOS paths are in the program's code page (Windows-1252), host names in UTF-8: each
// component is converted on its way between the two. A host name that has no
// Windows-1252 form (or is no UTF-8) has no DOS name: listings leave it out.
//
// Host paths given on a command line (zinnia's file arguments) become DOS paths with
// HostToDos or ArgumentToDos before the program sees them.
#pragma once

#include <win16/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

enum class PathError {
  None,
  FileNotFound,  // the last component does not exist (where it must)
  PathNotFound,  // a folder on the way does not exist, or ".." climbs above the root
  InvalidName,   // a character DOS names cannot hold, an empty path, a UNC name
  InvalidDrive,  // the drive letter is not mapped
};

// A DOS path taken apart, "." and ".." worked out; no host access.
struct DosPath {
  char drive = 0;                  // upper case
  std::vector<std::string> parts;  // components below the root
  std::string ToString() const;    // "C:\A\B" ("C:\" for the root)
};

// wildcardsInLast: the last component may hold '*' and '?' (folder listings).
PathError ParseDosPath(std::string_view text, DosPath& out, bool wildcardsInLast = false);
// The full DOS path of text ("a.txt" -> "C:\CARDS\a.txt"): drive and folder filled in,
// backslashes only, "." and ".." worked out, the case of each component as given.
bool FullDosPath(std::string_view text, std::string& full);

struct HostFile {
  std::string path;        // host path (the last component as given when it is missing)
  bool exists = false;     // the last component exists (as anything)
  bool isFolder = false;   // ... and is a folder
};
// Resolves a DOS path against the host. Every folder on the way must exist; the last
// component need not (out.exists says). Fails on a bad name or an unmapped drive.
PathError Resolve(const DosPath& path, HostFile& out);
PathError DosToHost(std::string_view dosPath, HostFile& out);

// The DOS path of a host path (relative to the host working directory when not
// absolute): the drive whose folder is the longest prefix of it, then the remaining
// components as they stand. False when no drive holds the path or a component holds a
// character DOS names cannot (a backslash, a colon, a wildcard, a control character).
bool HostToDos(std::string_view hostPath, std::string& dosPath);
// A path from a command line: kept as a DOS path when it starts with a drive letter
// and a colon or holds a backslash, otherwise taken as a host path.
bool ArgumentToDos(std::string_view arg, std::string& dosPath);

char CurrentDrive();                        // 'A'..'Z'
std::string CurrentFolder(char drive);      // "\" or "\A\B" (no drive letter)

// DOS error codes (DOSERR_*) for a path failure and for a host errno.
UINT ToDosError(PathError error);
UINT ErrnoToDosError(int err);

// The entry of a host folder that a DOS name (Windows-1252) stands for: an exact match
// first, else the first entry in byte order that differs only in case. Empty when
// there is none; else the entry's host name.
std::string FindEntry(const std::string& hostDir, const std::string& name);

// A DOS path component (Windows-1252) as a host name (UTF-8), and back; DosNameOf is
// false for a host name without a Windows-1252 form.
std::string HostNameOf(std::string_view dosName);
bool DosNameOf(std::string_view hostName, std::string& dosName);

// Case-insensitive comparison of ASCII letters; other bytes compare exactly.
bool SameName(std::string_view a, std::string_view b);
// True when the character can stand in a DOS path component.
bool IsNameChar(unsigned char c, bool wildcards);

}  // namespace platform::dos
