// The file choosers: the platform's open and save dialogs, started in the folder of the
// proposed path.
#pragma once

#include <win16/commdlg.h>
#include <win16/win16.h>

// pszPath (cbPath bytes) holds the proposed path on entry and the chosen path on
// return; pszFilter is a list of description / pattern pairs ("Bitmap\0*.bmp\0\0").
// The flags are added to OFN_HIDEREADONLY | OFN_NOCHANGEDIR. Returns the filter index
// the user left selected, or -1 when the dialog was cancelled or failed.
int ChooseFileToOpen(LPSTR pszPath, UINT cbPath, LPCSTR pszFilter, int nFilterIndex,
                     HWND hwndOwner, HINSTANCE hInstance, WORD wFlagsLow, WORD wFlagsHigh);
int ChooseFileToSave(LPSTR pszPath, UINT cbPath, LPCSTR pszFilter, int nFilterIndex,
                     HWND hwndOwner, HINSTANCE hInstance, WORD wFlagsLow, WORD wFlagsHigh);

// The folder a chooser starts in: the proposed path up to and including its last
// backslash (all of it when it has none); for an empty path "A:\" with filter index 2
// (the Macintosh floppy) and "C:\" otherwise.
void ChooserInitialFolder(LPCSTR pszPath, int nFilterIndex, LPSTR pszFolder, UINT cbFolder);

// The record both choosers hand to the platform; pszFolder receives the initial
// folder (cbPath bytes).
void FillChooserRecord(OPENFILENAME* pOfn, LPSTR pszPath, UINT cbPath, LPCSTR pszFilter,
                       int nFilterIndex, HWND hwndOwner, HINSTANCE hInstance, DWORD dwFlags,
                       LPSTR pszFolder);
