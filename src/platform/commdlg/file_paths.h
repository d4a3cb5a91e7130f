// What the file dialogs do with texts: the filter pairs, the patterns of one pair,
// names typed against the dialog's folder, and the parts of a full DOS path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::commdlg {

struct FilterPair {
  std::string description;  // "Bitmap"
  std::string patterns;     // "*.bmp;*.dib"
};

// Pairs of NUL-terminated strings, ended by an empty string. Reading stops after
// kMaxFilterBytes (a list that never ends is cut there) and a pair without its
// patterns is dropped.
constexpr size_t kMaxFilterBytes = 8192;
std::vector<FilterPair> ParseFilter(const char* filter);
// "Bitmap|*.bmp|All|*.*" for the script's event line.
std::string JoinFilter(const std::vector<FilterPair>& pairs);
// "*.bmp; *.DIB" -> {"*.bmp", "*.DIB"}; empty parts dropped.
std::vector<std::string> SplitPatterns(std::string_view patterns);

bool HasWildcards(std::string_view text);

// A name typed in the dialog made a full DOS path: relative names are taken in
// `folder` (a full DOS path of a folder), "\NAME" on its drive, "X:NAME" in drive X's
// current folder (the folder itself when it is on X), "X:\NAME" as it stands; "." and
// ".." worked out. Wildcards may stand in the last part. False for a name DOS cannot
// hold or an unmapped drive.
bool Combine(const std::string& folder, std::string_view typed, std::string& full);

// "C:\PICS\FACE.BMP" -> "C:\PICS"; "C:\FACE.BMP" -> "C:\".
std::string FolderOf(const std::string& path);
// "C:\PICS\FACE.BMP" -> "FACE.BMP".
std::string NameOf(const std::string& path);
// The position of the extension in a path (after its dot), or of its end when the
// name has none.
size_t ExtensionOffset(const std::string& path);

std::string Lower(std::string_view text);
std::string Upper(std::string_view text);

}  // namespace platform::commdlg
