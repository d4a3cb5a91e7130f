// The entries LB_DIR and CB_DIR add: the files of a DOS pattern with the attributes
// asked for, folders as "[name]" and drives as "[-x-]", all in lower case.
#pragma once

#include <win16/types.h>

#include <string>
#include <vector>

namespace platform::user::controls {

struct DirListing {
  bool ok = false;  // false: the pattern's folder or drive does not exist
  std::vector<std::string> entries;
};

// fileTypes: the DDL_ flags (the low byte the attributes, DDL_DIRECTORY, DDL_DRIVES,
// DDL_EXCLUSIVE).
DirListing ListForDir(UINT fileTypes, const char* pattern);

}  // namespace platform::user::controls
