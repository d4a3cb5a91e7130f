// Inside the file dialogs: what a call asks for, what the user chose, the checks the
// OK button makes, and the dialog itself.
#pragma once

#include "platform/commdlg/file_paths.h"

#include <win16/commdlg.h>

#include <string>
#include <vector>

namespace platform::commdlg {

struct Request {
  bool save = false;
  DWORD flags = 0;
  HWND owner = nullptr;
  std::vector<FilterPair> filters;
  int filterIndex = 0;  // 1-based; 0 when there are no filters
  std::string title;    // "Open", "Save As" or the program's
  std::string folder;   // full DOS path of the folder to start in
  std::string name;     // the name field to start with (empty: the pattern)
  std::string defExt;   // without its dot
};

struct Choice {
  bool chosen = false;
  bool failed = false;  // the dialog could not be made
  std::string path;     // full DOS path
  int filterIndex = 0;
  bool readOnly = false;
};

// The patterns of a filter index (1-based), "*.*" without filters.
std::string PatternsOf(const Request& request, int filterIndex);

// The checks of the OK button for a full path, with their message boxes (owned by
// `parent`): the default extension is added to a name without one, then the folder
// must exist, the file too with OFN_FILEMUSTEXIST, and replacing an existing file
// must be confirmed with OFN_OVERWRITEPROMPT. True when the path may be taken.
bool Acceptable(const Request& request, HWND parent, std::string& path);

// Runs the dialog until OK with an acceptable file or Cancel.
Choice RunFileDialog(const Request& request);

}  // namespace platform::commdlg
