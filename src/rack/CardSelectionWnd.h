// CCardSelectionWnd: the rack, the program's main window. It fills the screen with a
// title band naming the selected category, a grid of the category's card thumbnails,
// a band of buttons and, at the bottom, the category strip on which the guide walks
// (drawn by CRackDraw). It reads the program folder once, at start-up, lets the user
// pick a category and a card, starts the card player on a card (preview) and hands a
// card to the card editor (personalize mode).
#pragma once

#include "rack/RackLayout.h"

#include <win16/win16.h>

#include <memory>
#include <string>
#include <vector>

class CCardEdit;
class CDib;
class CRackDraw;

// One card of a category: its thumbnail (null when the card has none), its file name
// in the category folder and its title.
struct CardEntry {
  std::unique_ptr<CDib> pThumbnail;
  std::string file;
  std::string title;
};

class CCardSelectionWnd {
 public:
  CCardSelectionWnd();
  virtual ~CCardSelectionWnd();
  CCardSelectionWnd(const CCardSelectionWnd&) = delete;
  CCardSelectionWnd& operator=(const CCardSelectionWnd&) = delete;

  // Makes the rack window (maximized, not yet shown).
  BOOL Create(HINSTANCE hInstance);
  // Reads the program folder and the artwork and shows the rack. FALSE when the
  // program folder has no category folder.
  BOOL Load(LPCSTR pszProgramPath, LPCSTR pszStartFile);
  // Program folder + "CATEGORY\" + the category's folder + "\" + the card's file.
  void GetCardPath(LPSTR pszBuffer, int cbBuffer) const;

  // The card editor while personalize mode is on, else null.
  CCardEdit* GetCardEditor() const { return m_pEditor; }

  LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  void EnterPersonalize(LPCSTR pszCardFile);
  void LeavePersonalize();

  // ---- Selection, paging and scrolling (also the script-free tests' way in) ----
  void SelectCategory(int n);
  void SelectCard(int n);
  void MoreCards();
  void ScrollStrip(int xNewScroll);
  void Tick();
  // Paints the part R of the client area on hdc: strip, card area, title band.
  void PaintRect(HDC hdc, const RECT& R);
  int CardCount(int nCategory) const;

  HWND m_hwnd = nullptr;
  BOOL m_bTobboHidden = FALSE;
  CDib* m_pBalloon = nullptr;  // owned; lent to every card editor
  int m_nShadowCountdown = 0;
  HWND m_hwndPreview = nullptr;
  HWND m_hwndPersonalize = nullptr;
  HMENU m_hMainMenu = nullptr;
  HMENU m_hCardsMenu = nullptr;
  LPCSTR m_pszProgramPath = nullptr;  // not owned; ends in a backslash
  LPCSTR m_pszStartCard = nullptr;    // not owned; null unless that file exists
  CCardEdit* m_pEditor = nullptr;
  int m_nIdleTicks;  // the guide's idle counter (RackDraw.h)
  BOOL m_bShadowPhase = FALSE;
  int m_nPage = 0;
  int m_nCard = -1;
  int m_nColumns = 1, m_nRows = 1;
  int m_nMarginX = 0, m_nMarginY = 0;
  int m_nPerPage = 1;
  BOOL m_bMarqueePhase = FALSE;
  int m_xTobbo = 0;
  int m_xTobboTarget = 0;
  int m_nTobboFrame = 0;
  int m_xScroll = 0;
  HWND m_hwndMoreCards = nullptr;
  HWND m_hwndExit = nullptr;
  int m_nCategory = kNoCategoryYet;
  HPALETTE m_hPalette = nullptr;
  CDib* m_pSplash = nullptr;
  HFONT m_hTitleFont = nullptr;
  std::string m_apszFolder[racklayout::kMaxCategories];
  std::string m_apszCategoryName[racklayout::kMaxCategories];
  int m_nCategories = 0;
  CDib* m_apPattern[racklayout::kMaxCategories] = {};
  CDib* m_apShadowRight[racklayout::kMaxCategories] = {};
  CDib* m_apShadowBottom[racklayout::kMaxCategories] = {};
  CDib* m_pGreyRight = nullptr;
  CDib* m_pGreyBottom = nullptr;
  std::vector<CardEntry> m_aCategoryCards[racklayout::kMaxCategories];
  HINSTANCE m_hInstance = nullptr;
  RECT m_rcTitle = {};
  RECT m_rcClient = {};
  RECT m_rcStrip = {};
  RECT m_rcButtons = {};
  RECT m_rcCards = {};
  RECT m_rcWindow = {};
  CRackDraw* m_pRackDraw = nullptr;

  // m_nCategory before the first selection: the splash picture shows.
  static constexpr int kNoCategoryYet = -2;

 private:
  void OnCommand(WORD wCommand, LPARAM lParam);
  void OnClick(POINT pt);
  void UpdateMenus();
  void RestoreRack();
  void ToggleTobbo();
  void Preview();
  void DrawShadow(int nCard, BOOL bColour);
  // Paints the strip band [xLeft, xLeft + cx) at once (clipped to the strip).
  void RepaintStrip(int xLeft, int cx, int cyFromTop);
  void LoadCategory(int i, std::vector<CDib*>& signs);
  void LoadCards(int i);
  void CreateControls();
  void PaintStrip(HDC hdc, const RECT& R);
  void PaintCards(HDC hdc);
  void PaintTitle(HDC hdc);
  BOOL m_bFontsInstalled = FALSE;
  BOOL m_bMenuAttached = FALSE;   // m_hMainMenu is the window's menu bar
  BOOL m_bCardsInserted = FALSE;  // m_hCardsMenu stands in m_hMainMenu
};

// The one rack of the process (null while there is none).
CCardSelectionWnd* GetRack();

// RackClass: the rack window.
LRESULT CALLBACK RackWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
