// The window procedures of the classes the start-up registers whose windows live in
// this library or below the rack: the picture box, the progress window, and the card
// editor's element windows that are not written yet (placeholders in
// shell/placeholders/, one file per owner, to be replaced by it). The rack's and the
// card editor's own procedures are declared in their headers.
#pragma once

#include <win16/user.h>

// AboutClass: the picture box (shell/PictureBox.cpp).
LRESULT CALLBACK AboutWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// ProgressClass: the progress window (shell/ProgressWnd.cpp).
LRESULT CALLBACK ProgressWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// MovieClass: the movie element's playback window.
LRESULT CALLBACK MovieWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// PreviewClass: the camera preview.
LRESULT CALLBACK PreviewWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// PICKAREA: the pick-area control.
LRESULT CALLBACK PickAreaWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
