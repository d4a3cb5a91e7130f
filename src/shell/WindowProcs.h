// The window procedures of the program's window classes, each defined by the window
// it belongs to. Classes whose windows are not written yet have placeholder
// procedures in shell/placeholders/, one file per owner, to be replaced by it.
#pragma once

#include <win16/user.h>

class CCardEdit;

// RackClass: the rack (rack/CardSelectionWnd.cpp).
LRESULT CALLBACK RackWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// MovieClass: the movie element's playback window.
LRESULT CALLBACK MovieWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// PreviewClass: the camera preview.
LRESULT CALLBACK PreviewWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// CardEditClass: the card editor's card window.
LRESULT CALLBACK CardEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// AboutClass: the picture box (shell/PictureBox.cpp).
LRESULT CALLBACK AboutWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// PICKAREA: the pick-area control.
LRESULT CALLBACK PickAreaWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// ButtonClass: the bitmap buttons.
LRESULT CALLBACK BitmapButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// ProgressClass: the progress window (shell/ProgressWnd.cpp).
LRESULT CALLBACK ProgressWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The card editor's floating dialog, or null when it has none (defined by the card
// editor; the message loop gives this dialog its keys first).
HWND GetFloatingDialog(const CCardEdit* pEditor);
