// The public calls of <win16/dos_paths.h>, on the DOS namespace.
#include <win16/dos_paths.h>

#include "platform/kernel/dos_path.h"

namespace platform {

bool ArgumentToDosPath(std::string_view arg, std::string& dosPath) {
  return dos::ArgumentToDos(arg, dosPath);
}

}  // namespace platform
