// The programs WinExec started: remembered so that each is reaped when it ends and
// never lingers as a zombie.
#pragma once

#include <sys/types.h>

namespace platform::kernel {

// Remembers a running child. False when too many are running already.
bool TrackChild(pid_t pid);
bool CanTrackChild();
// Reaps every remembered child that has ended; never waits.
void ReapChildren();

}  // namespace platform::kernel
