#include "platform/user/controls/dir_listing.h"

#include <win16/controls.h>
#include <win16/kernel.h>

#include <cctype>

namespace platform::user::controls {
namespace {

std::string Lower(const char* s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// With DDL_EXCLUSIVE a file is listed only when it carries one of these asked for.
constexpr UINT kFileAttributes = DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE;

}  // namespace

DirListing ListForDir(UINT fileTypes, const char* pattern) {
  DirListing out;
  const UINT wanted = fileTypes & 0xFF;
  const bool exclusive = (fileTypes & DDL_EXCLUSIVE) != 0;
  if (pattern && *pattern) {
    DOSFINDDATA fd{};
    // DOS lists plain files always and the others when their attribute is asked for.
    const UINT rc = DosFindFirst(pattern, wanted & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY), &fd);
    if (rc == 0) {
      out.ok = true;
      do {
        const std::string name = fd.name;
        if (name == ".") continue;
        if (fd.attrib & ATTR_DIRECTORY) {
          if (wanted & DDL_DIRECTORY) out.entries.push_back("[" + Lower(fd.name) + "]");
          continue;
        }
        if (exclusive && !(fd.attrib & wanted & kFileAttributes)) continue;
        out.entries.push_back(Lower(fd.name));
      } while (DosFindNext(&fd) == 0);
      DosFindClose(&fd);
    } else {
      out.ok = rc == DOSERR_NO_MORE_FILES || rc == DOSERR_FILE_NOT_FOUND;
    }
  } else {
    out.ok = true;
  }
  if (fileTypes & DDL_DRIVES) {
    for (int d = 0; d < 26; ++d) {
      if (GetDriveType(d) == 0) continue;
      out.entries.push_back(std::string("[-") + char('a' + d) + "-]");
    }
  }
  return out;
}

}  // namespace platform::user::controls
