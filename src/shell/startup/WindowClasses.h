// The window classes of the program, registered once at start-up.
#pragma once

#include <win16/win16.h>

// Registers every class in order and loads MAIN_ACCEL on the way (after PICKAREA,
// before ButtonClass). *phbrButtonFace receives the background brush of ButtonClass,
// which the caller deletes at shutdown. FALSE as soon as one registration fails
// (what was registered stays registered).
BOOL RegisterWindowClasses(HINSTANCE hInstance, HACCEL* phAccel, HBRUSH* phbrButtonFace);
