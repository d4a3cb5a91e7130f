// The public calls of <win16/dos_paths.h>, on the DOS namespace.
#include <win16/dos_paths.h>

#include "platform/kernel/dos_path.h"

#include <filesystem>
#include <system_error>

namespace platform {

bool ArgumentToDosPath(std::string_view arg, std::string& dosPath) {
  return dos::ArgumentToDos(arg, dosPath);
}

bool SameHostFile(std::string_view dosA, std::string_view dosB) {
  dos::HostFile a, b;
  if (dos::DosToHost(dosA, a) != dos::PathError::None ||
      dos::DosToHost(dosB, b) != dos::PathError::None || !a.exists || !b.exists)
    return false;
  std::error_code ec;
  return std::filesystem::equivalent(a.path, b.path, ec);
}

}  // namespace platform
