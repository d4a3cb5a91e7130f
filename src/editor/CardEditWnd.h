// The card editor's windows: the card window (CardEditClass) and the floating dialog.
#pragma once

#include <win16/win16.h>

// The floating dialog's procedure: the dialog manager does its work; keys and button
// commands go on to the rack (and so to the editor), and a paint asks for the balloon.
BOOL CALLBACK FloatingDialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
