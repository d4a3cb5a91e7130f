// Set-up and tear-down of the platform's parts, called by the program entry points in
// startup.cpp. Each part lives in its own folder.
#pragma once

#include <win16/platform.h>

namespace platform {

// kernel/: the drive map, the temporary drive, the profile path, the clock.
bool InitializeKernel(const Options& options, std::string& error);
void ShutdownKernel();

// backend/: the screen (headless or SDL), input, the script runner.
bool InitializeDisplay(const Options& options, std::string& error);
void ShutdownDisplay();

// The previous-instance handle for WinMain (NULL when no other instance runs).
HINSTANCE FindPreviousInstance(const char* programName);

}  // namespace platform
