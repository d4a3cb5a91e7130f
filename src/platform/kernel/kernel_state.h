// What the kernel keeps for the whole process: the settings it was started with and
// the hand-over to child processes. Set up by InitializeKernel; any kernel call made
// before that (unit tests, tools that skip the start-up) sets it up from the defaults
// and the environment.
#pragma once

#include <win16/platform.h>

#include <string>
#include <vector>

namespace platform::kernel {

// Environment variables a parent hands to the programs it starts with WinExec.
inline constexpr const char kDrivesEnv[] = "MIRABEL_DRIVES";      // the drive map
inline constexpr const char kHeadlessEnv[] = "MIRABEL_HEADLESS";  // "1": run headless
inline constexpr const char kProfileEnv[] = "MIRABEL_PROFILE";    // the WIN.INI path
// Folder for the instance locks (see instance_lock.cpp); tests point it elsewhere.
inline constexpr const char kLockDirEnv[] = "MIRABEL_LOCK_DIR";

struct Settings {
  bool headless = false;
  std::string profilePath;  // host path of WIN.INI, absolute
};

// Sets the kernel up when nothing has yet.
void EnsureInitialized();
const Settings& CurrentSettings();

// Fills in what a parent handed down through the environment and the command line
// did not give: headless mode and the profile. Called by the start-up right after
// the options are parsed.
void ApplyInheritedOptions(Options& options);

// The environment for a child process: this one's, with the hand-over variables
// replaced ("NAME=value" strings).
std::vector<std::string> ChildEnvironment();

// Releases the previous-instance lock (ShutdownKernel does it too).
void ReleaseInstanceLock();

}  // namespace platform::kernel
