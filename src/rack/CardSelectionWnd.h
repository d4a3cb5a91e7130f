// CCardSelectionWnd: the rack, the program's main window.
//
// This is the rack's start-up shell only: the window that fills the screen, the check
// that the program folder has categories, the card fonts, and the Exit and About
// commands. The shelf, the card grid, the menus and personalize mode are not built
// yet; the rack never has a card editor.
#pragma once

#include <win16/win16.h>

class CCardEdit;

class CCardSelectionWnd {
 public:
  CCardSelectionWnd();
  virtual ~CCardSelectionWnd();
  CCardSelectionWnd(const CCardSelectionWnd&) = delete;
  CCardSelectionWnd& operator=(const CCardSelectionWnd&) = delete;

  // Makes the rack window (maximized, not yet shown).
  BOOL Create(HINSTANCE hInstance);
  // Installs the card fonts, checks for category folders and shows the window.
  // FALSE when the program folder has no category folder.
  BOOL Load(LPCSTR pszProgramPath, LPCSTR pszStartFile);

  // The card editor while personalize mode is on, else null.
  CCardEdit* GetCardEditor() const { return m_pEditor; }

  LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND m_hwnd = nullptr;
  LPCSTR m_pszProgramPath = nullptr;  // not owned; ends in a backslash
  LPCSTR m_pszStartCard = nullptr;    // not owned; null unless that file exists
  CCardEdit* m_pEditor = nullptr;
  HINSTANCE m_hInstance = nullptr;

 private:
  BOOL m_bFontsInstalled = FALSE;
};

// The one rack of the process (null while there is none).
CCardSelectionWnd* GetRack();

// RackClass: the rack window.
LRESULT CALLBACK RackWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
