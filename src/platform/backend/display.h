// The display part of the program's start and end (called from startup.cpp).
#pragma once

namespace platform::backend {

// The program returned from WinMain with `status`: prints the script's "exit code"
// line and gives the process's exit status (2 after a bad script line).
int ProgramExited(int status);

}  // namespace platform::backend
