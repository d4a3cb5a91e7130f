// Input from the backend (mouse, keyboard), its routing to windows (capture, hit
// testing, system-modal windows, double clicks), and focus and activation.
#pragma once

#include "platform/user/window.h"

#include <win16/user.h>

namespace platform::user {

enum class MouseButton { Left, Right, Middle };

// ---- What backends feed in (screen coordinates) ----------------------------------------
void InjectMouseMove(int x, int y);
void InjectMouseButton(MouseButton button, bool down, int x, int y);
void InjectKey(UINT vk, bool down);
// A character typed that has no key of its own (it arrives as WM_CHAR).
void InjectChar(BYTE ch);
// The next press does not make a double click with the previous one (the script's
// separate clicks stay separate even at the same virtual moment).
void ForgetLastClick();
bool HasPendingInput();

// ---- Used by the message queue ------------------------------------------------------------
// Turns the next raw input event into a message for a window (hit testing, WM_SETCURSOR,
// activation happen here). Returns false when there is none or it was swallowed.
bool CookInput(MSG& out);
// The key state as of the last message retrieved.
void NoteMessageRetrieved(const MSG& msg);
DWORD CurrentMessagePos();

// ---- Focus and activation (used by window management) ------------------------------------
// Activates a top-level window (how: WA_ACTIVE or WA_CLICKACTIVE).
void Activate(Window* w, int how);
// w is being hidden or destroyed: activation, focus and capture leave it.
void WindowLeaving(Window* w);

// The keyboard's character for a key (US layout), 0 when it types none.
BYTE CharOfKey(UINT vk, bool shift, bool ctrl, bool capsLock);

}  // namespace platform::user
