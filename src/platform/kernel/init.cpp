// Kernel set-up. (To be filled by the kernel: drive map, temporary drive, profile, clock.)
#include "../platform_internal.h"

namespace platform {

bool InitializeKernel(const Options&, std::string&) { return true; }
void ShutdownKernel() {}
HINSTANCE FindPreviousInstance(const char*) { return nullptr; }

}  // namespace platform
