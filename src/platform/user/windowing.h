// Setting the window manager up and down, for the display backends and for tests.
#pragma once

#include <win16/types.h>

namespace platform::user {

// Starts a session: ends the one before (if any) and makes the desktop window covering
// a screen of the given size (the framebuffer of gdi::Screen() must already exist).
void InitializeWindowing(int screenWidth, int screenHeight);
// Ends the session without sending anything: every window, class, timer, message,
// menu, accelerator table, DC, clipboard entry and control state it made goes with it
// (see session_state.h).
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
