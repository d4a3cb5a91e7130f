// The program's resources (accelerators, icons, and the menus, dialogs and strings
// of the windows that use them), registered with the platform's resource registry
// before WinMain loads any of them.
#pragma once

#include <win16/resources.h>

// Registers every resource of mirabel.exe. Called once, at the start of WinMain.
void RegisterProgramResources();

// The main accelerator table, in table order; the earlier of two entries for the
// same key wins.
const resources::AcceleratorTable& MainAcceleratorTable();
