/*
 * Runs the platform's open or save dialog on the caller's path buffer. Both public choosers go
 * through Choose, which differs only in the dialog function it is given. It has FillChooserRecord
 * derive the starting folder and fill the record, then turns the dialog's answer into a filter
 * index or -1.
 */
#include "shell/FileChooser.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using DialogCall = BOOL(WINAPI*)(OPENFILENAME FAR*);

int Choose(DialogCall dialog, LPSTR pszPath, UINT cbPath, LPCSTR pszFilter, int nFilterIndex,
           HWND hwndOwner, HINSTANCE hInstance, WORD wFlagsLow, WORD wFlagsHigh) {
  if (!pszPath || cbPath == 0) return -1;
  // The record keeps a pointer into this buffer, so it has to live until the dialog returns.
  std::vector<char> folder(cbPath);
  OPENFILENAME ofn;
  FillChooserRecord(&ofn, pszPath, cbPath, pszFilter, nFilterIndex, hwndOwner, hInstance,
                    DWORD(MAKELONG(wFlagsLow, wFlagsHigh)), folder.data());
  // The dialog writes the user's filter choice back into the record, so the index is read only
  // after the call.
  return dialog(&ofn) ? int(ofn.nFilterIndex) : -1;
}

}  // namespace

void ChooserInitialFolder(LPCSTR pszPath, int nFilterIndex, LPSTR pszFolder, UINT cbFolder) {
  if (!pszFolder || cbFolder == 0) return;
  if (!pszPath || !pszPath[0]) {
    lstrcpyn(pszFolder, nFilterIndex == 2 ? "A:\\" : "C:\\", int(cbFolder));
    return;
  }
  const char* pLastBackslash = std::strrchr(pszPath, '\\');
  const size_t n = pLastBackslash ? size_t(pLastBackslash - pszPath + 1) : std::strlen(pszPath);
  // lstrcpyn counts the terminator, hence n + 1. For "C:\CARDS\A.CRD" n is 9, and 10 bytes give
  // "C:\CARDS\". A small buffer shortens the folder but still ends it with a null.
  lstrcpyn(pszFolder, pszPath, int(std::min<size_t>(n + 1, cbFolder)));
}

void FillChooserRecord(OPENFILENAME* pOfn, LPSTR pszPath, UINT cbPath, LPCSTR pszFilter,
                       int nFilterIndex, HWND hwndOwner, HINSTANCE hInstance, DWORD dwFlags,
                       LPSTR pszFolder) {
  // cbPath is also taken as the size of pszFolder, so that buffer must be at least as large as the
  // path's.
  ChooserInitialFolder(pszPath, nFilterIndex, pszFolder, cbPath);
  std::memset(pOfn, 0, sizeof(*pOfn));
  pOfn->lStructSize = sizeof(*pOfn);
  pOfn->hwndOwner = hwndOwner;
  pOfn->hInstance = hInstance;
  pOfn->lpstrFilter = pszFilter;
  pOfn->lpstrCustomFilter = nullptr;
  pOfn->nFilterIndex = DWORD(nFilterIndex);
  pOfn->lpstrFile = pszPath;
  pOfn->nMaxFile = cbPath;
  pOfn->lpstrFileTitle = nullptr;
  pOfn->lpstrInitialDir = pszFolder;
  pOfn->lpstrTitle = nullptr;
  // OFN_NOCHANGEDIR asks the dialog to put the current directory back; the artwork is opened
  // through relative names such as "ART\", which depend on it.
  pOfn->Flags = dwFlags | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  pOfn->lpstrDefExt = nullptr;
  pOfn->lpfnHook = nullptr;
  pOfn->lpTemplateName = nullptr;
}

int ChooseFileToOpen(LPSTR pszPath, UINT cbPath, LPCSTR pszFilter, int nFilterIndex,
                     HWND hwndOwner, HINSTANCE hInstance, WORD wFlagsLow, WORD wFlagsHigh) {
  return Choose(GetOpenFileName, pszPath, cbPath, pszFilter, nFilterIndex, hwndOwner, hInstance,
                wFlagsLow, wFlagsHigh);
}

int ChooseFileToSave(LPSTR pszPath, UINT cbPath, LPCSTR pszFilter, int nFilterIndex,
                     HWND hwndOwner, HINSTANCE hInstance, WORD wFlagsLow, WORD wFlagsHigh) {
  return Choose(GetSaveFileName, pszPath, cbPath, pszFilter, nFilterIndex, hwndOwner, hInstance,
                wFlagsLow, wFlagsHigh);
}
