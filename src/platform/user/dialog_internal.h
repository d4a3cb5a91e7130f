// Inside the dialog code: what is kept for each dialog, making one from a template,
// the modal loop, and the dialog manager's pieces the controls call.
#pragma once

#include <win16/dialogs.h>
#include <win16/resources.h>

namespace platform::user {

struct DialogInfo {
  unsigned serial = 0;  // of the dialog window (stale entries are never used)
  DLGPROC proc = nullptr;
  HFONT font = nullptr;
  bool ownsFont = false;
  int baseX = 8;        // dialog base units: the font's average width and height
  int baseY = 16;
  int defId = 0;        // set by DM_SETDEFID; 0: the first visible BS_DEFPUSHBUTTON is it
  bool modal = false;
  bool ended = false;
  int result = 0;
  HWND savedFocus = nullptr;  // the control that had the focus when the dialog lost it
};

// The dialog data of hwnd, null when it is not a dialog.
DialogInfo* DialogOf(HWND hwnd);

// Makes a dialog from a template. modal: not shown here (the modal loop shows it).
HWND CreateDialogFromTemplate(HINSTANCE instance, const resources::Dialog& t, HWND owner,
                              DLGPROC proc, LPARAM param, bool modal);

// Runs a dialog made with modal = true until EndDialog; disables the owner meanwhile.
// `quit` tells whether a WM_QUIT ended it (the result is then IDCANCEL).
int RunModalDialog(HWND dialog, HWND owner, bool* quit = nullptr);

// Moves the focus to a control as the dialog manager does (an edit field gets its
// whole text selected).
void DialogSetFocus(HWND dialog, HWND control);
// Presses a button from the keyboard (its space bar press and release).
void PressButton(HWND button);

// The focused push button of a dialog is drawn as its default one (Enter presses it);
// while no push button has the focus, the BS_DEFPUSHBUTTON buttons are. Push buttons
// ask when they paint, and tell when they get or lose the focus.
bool DrawnAsDefault(HWND button);
void PushButtonFocusChanged(HWND button);

// The dialog class.
void RegisterDialogClass();

}  // namespace platform::user
