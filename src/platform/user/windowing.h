// Setting the window manager up and down, for the display backends and for tests.
#pragma once

#include <win16/types.h>

namespace platform::user {

// Makes the desktop window covering a screen of the given size (the framebuffer of
// gdi::Screen() must already exist) and resets every piece of USER state.
void InitializeWindowing(int screenWidth, int screenHeight);
// Forgets every window, class, timer and message without sending anything.
void ShutdownWindowing();
bool WindowingReady();

// Sends WM_PALETTECHANGED (wParam: the window that realized a palette) to every
// top-level window; for GDI to call when a realization changed the system palette.
void BroadcastPaletteChanged(HWND realizer);

// The platform's answers for a message box or file chooser shown while a script runs
// (see script_answers.h) are taken there; this is the flag that a script drives the
// program, so dialogs do not wait for a person.
bool Unattended();
void SetUnattended(bool on);

}  // namespace platform::user
