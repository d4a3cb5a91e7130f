// What a program leaves behind when a fatal signal (SIGINT, SIGTERM, SIGHUP) ends it: the
// files being written and the private temporary folder are removed first, then the
// signal ends the program as it would have. Paths are kept in fixed slots, so the
// handler needs no memory and no locks.
#pragma once

#include <string>

namespace platform::kernel {

// Remembers a file (or, with tree, a folder and all it holds) to remove on a fatal
// signal. Returns its slot, or -1 when every slot is taken or the path is too long.
int RemoveOnFatalSignal(const std::string& hostPath, bool tree = false);
// Forgets a slot (-1 is ignored).
void KeepOnFatalSignal(int slot);
// Installs the handler for SIGINT, SIGTERM and SIGHUP (once). Signals a program ignores
// stay ignored.
void InstallFatalSignalCleanup();

}  // namespace platform::kernel
