// The program's message queue: posted messages, WM_QUIT, input, WM_PAINT and WM_TIMER
// in that order of priority, and the idle hook that lets the backend run.
#pragma once

#include <win16/user.h>

namespace platform::user {

// One message taken the way GetMessage/PeekMessage take them; false when nothing
// matched. Does not wait.
bool RetrieveMessage(MSG& out, HWND filter, UINT first, UINT last, bool remove);

// Waits (through the host) until a message is there, as WaitMessage does. Modal
// loops of the platform (dialogs, message boxes, menus) wait with this, so a script
// goes on running inside them.
void WaitForMessage();

// Drops posted messages for a window that is gone.
void DropMessagesFor(HWND hwnd);
bool QuitPending();

}  // namespace platform::user
