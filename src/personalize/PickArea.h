// "Pick Area": the modal dialog in which the user drags a rectangle the size of the
// area to fill over a chosen picture, at its own size or scaled to fit the area.
#pragma once

#include <win16/win16.h>

class CDib;

#define IDC_PICKAREA_PICTURE 221  // the PICKAREA control
#define IDC_PICKAREA_ACTUAL 222   // "Actual Size"
#define IDC_PICKAREA_FIT 223      // "Scale to Fit"

// Runs the dialog over a 4-, 8- or 24-bit picture. TRUE when the user pressed OK; then
// *pnX, *pnY are the point of the shown picture put at the area's top-left corner and
// *pbScaled tells whether "Scale to Fit" was selected.
BOOL PickArea(HWND hwndOwner, HINSTANCE hInstance, const CDib* pPicture, int nAreaWidth,
              int nAreaHeight, int* pnX, int* pnY, BOOL* pbScaled);

// Registers the dialog resource "SELECT_AREA".
void RegisterPickAreaResources();
