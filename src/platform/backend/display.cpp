// Display set-up. (To be filled by the backends: headless screen, SDL window, script.)
#include "../platform_internal.h"

namespace platform {

bool InitializeDisplay(const Options&, std::string&) { return true; }
void ShutdownDisplay() {}

}  // namespace platform
