// The picture box: a top-most, system-modal window that shows a picture with an
// "&Ok" button under it (the about box, and the editor's warnings).
#pragma once

#include <win16/win16.h>

class CDib;

// Shows the picture of the file (a path relative to the current directory) in a box
// titled lpszTitle and returns at once; the box stays until the user closes it. A
// picture that cannot be loaded shows nothing. The owner window is not used.
void ShowPictureBox(HWND hwndOwner, HINSTANCE hInstance, LPCSTR lpszTitle, LPCSTR lpszPicture);

// The about box: "About Mirabel!" with "ART\winabout.bmp".
void ShowAboutBox(HWND hwndOwner, HINSTANCE hInstance);

// The picture of the most recently opened box (null before the first).
const CDib* GetPictureBoxPicture();

// The window and button layout for a picture of the given size: the window's
// rectangle on the desktop and the button's rectangle in the window's client area.
void PictureBoxLayout(int cxPicture, int cyPicture, RECT* prcWindow, RECT* prcButton);
