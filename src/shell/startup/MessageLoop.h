// The program's message loop.
#pragma once

#include <win16/win16.h>

class CCardSelectionWnd;

// Runs until the quit message: the card editor's floating dialog takes its dialog
// keys first, then the accelerators are translated for the rack window, and every
// other message is translated and dispatched.
void RunMessageLoop(CCardSelectionWnd* pRack, HACCEL hAccel);

// One message through the same steps; TRUE when the dialog or the accelerators took
// it (the loop then neither translates nor dispatches it).
BOOL PreTranslateMainMessage(CCardSelectionWnd* pRack, HACCEL hAccel, MSG* pMsg);
