// CCardEdit: the card editor of personalize mode, made by the rack for one card and
// deleted when the user returns to the rack.
//
// This is the editor's outline only, the calls the rack and the message loop make:
// it never opens a card yet, so entering personalize mode always takes the editor's
// failure path and the rack comes back unchanged. The card editor replaces this file
// and CardEdit.cpp.
#pragma once

#include <win16/win16.h>

class CDib;

class CCardEdit {
 public:
  CCardEdit();
  virtual ~CCardEdit();
  CCardEdit(const CCardEdit&) = delete;
  CCardEdit& operator=(const CCardEdit&) = delete;

  // Makes the editor's windows over the rack's client area.
  BOOL Create(HWND hwndRack, HINSTANCE hInstance);
  // Loads the card and shows its first item; the balloon picture is lent by the rack.
  // On failure the editor has told the user why, and the rack deletes it.
  BOOL Open(LPCSTR pszCardPath, CDib* pBalloon);
  // Every command the rack receives while the editor exists (but "Return to Mirabel").
  WORD OnCommand(WPARAM wCommand, LPARAM lParam);
  // The rack was activated: realize the current palette into the card window.
  void OnActivate();

  HWND m_hwndCard = nullptr;    // the card window; the rack sends it WM_INITMENU
  HWND m_hwndDialog = nullptr;  // the floating dialog; the message loop gives it its keys
  BOOL m_bModified = FALSE;     // the card changed since it was opened or saved
};

// CardEditClass: the editor's card window.
LRESULT CALLBACK CardEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
