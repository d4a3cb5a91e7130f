// CCardEditState: the card editor's document side, which the elements and the loading
// loop work with: the open card, its raw index, the element chain, the current item,
// and the windows, hint buffer and flags that the elements reach through m_pEditor.
//
// The card editor window (CCardEdit) derives from it and supplies what loading shows
// on screen (the progress window, the warning picture, the messages) through the
// virtual hooks; without a window (the command-line tool) the same loading and
// composition run and the hooks keep quiet.
#pragma once

#include "card/CardFile.h"

#include <win16/win16.h>

#include <memory>

class CBaseData;
class CCapture;
class CDib;

// What became of the last LoadCard.
enum CardLoadResult : WORD {
  CARD_LOAD_NONE = 0,       // not loaded yet
  CARD_LOAD_OK,             // the card can be edited
  CARD_LOAD_FORMAT_ERROR,   // no card found (the format error)
  CARD_LOAD_NOT_EDITABLE,   // fewer than two editable elements (the warning picture)
  CARD_LOAD_ELEMENT_FAILED, // a record failed to load (the disk error message)
};

extern const char kLoadingTextFormat[];   // "Loading %s.  Please wait..."
extern const char kNotEditableTitle[];    // "Warning"
extern const char kNotEditablePicture[];  // "ART\noeditbl.bmp"
extern const char kLoadFailureText[];     // the disk error message
extern const char kLoadFailureCaption[];  // "Error"
extern const char kLoadAtomFailureFormat[];  // the debugger line of a failing record

#define EDITOR_HINT_SIZE 256
#define EDITOR_PATH_SIZE 256

class CCardEditState {
 public:
  CCardEditState();
  // Deletes whatever is left: elements, raw image, background, the open file.
  virtual ~CCardEditState();
  CCardEditState(const CCardEditState&) = delete;
  CCardEditState& operator=(const CCardEditState&) = delete;

  // Locates and reads the card of m_szCardPath, reads its background and builds the
  // element chain and the editable list. FALSE with the reason in m_nLoadResult (the
  // hooks have shown it).
  BOOL LoadCard(DWORD lStartOffset);

  // A new picture of rc composed as the card shows at the current item, in the
  // current palette; null without memory (or without a current item).
  std::unique_ptr<CDib> ComposeUpdate(const RECT& rc);

  // The palette of the item's display element's palette owner; 0 when it has none.
  static HPALETTE ItemPalette(CBaseData* pElement);
  // The item after (or before) pElement's item nItem along the editable list: FALSE,
  // leaving the outputs alone, when there is none.
  static BOOL NextItem(CBaseData* pElement, WORD nItem, CBaseData** ppNext, WORD* pnNext);
  static BOOL PreviousItem(CBaseData* pElement, WORD nItem, CBaseData** ppPrev, WORD* pnPrev);

  // Deletes every element of the chain, from the first.
  void DeleteElements();
  // Closes the card file when it is open.
  void CloseCardFile();

  // ---- What loading shows (the editor's windows; nothing by default) ----------------
  virtual void OnLoadBegin(LPCSTR pszText, LONG lTotal) {}
  virtual void OnLoadProgress(LONG lPosition) {}
  // The progress is full: the editor holds it on screen a moment, then removes it.
  virtual void OnLoadEnd() {}
  // Between records: keep the program responsive.
  virtual void DispatchWaitingMessages() {}
  // The card cannot be edited, for the reason given.
  virtual void ReportLoadFailure(CardLoadResult nResult) {}

  // The movie file for a movie item's Choose, into pszPath (cbPath bytes): FALSE when
  // cancelled (always, without a window).
  virtual BOOL ChooseMovieFile(LPSTR pszPath, UINT cbPath) { return FALSE; }

  // ---- What converting a movie shows (the progress window; nothing by default) -------
  virtual void OnConvertBegin(LPCSTR pszText, LONG lTotal) {}
  virtual void OnConvertProgress(LONG lPosition) {}
  virtual void OnConvertEnd() {}

  // ---- Fields --------------------------------------------------------------------------
  WORD m_nAtoms = 0;                    // records read from the card
  HWND m_hwndCard = nullptr;            // the card window
  HWND m_hwndBackdrop = nullptr;
  HINSTANCE m_hInstance = nullptr;
  HWND m_hwndDialog = nullptr;          // the floating dialog
  char m_szHint[EDITOR_HINT_SIZE] = {}; // the balloon's default text
  HFONT m_hFont = nullptr;              // the balloon font
  HWND m_hwndRack = nullptr;            // owner of the menu bar
  CCapture* m_pCapture = nullptr;       // the camera; null without one
  WORD m_bModified = 0;
  WORD m_bTobboHidden = 0;
  LPCSTR m_pszCurrentFile = nullptr;    // the file being read or written
  WORD m_nSaveFormat = 3;               // 1 Windows, 2 Macintosh, 3 none yet
  std::unique_ptr<CDib> m_pBackground;  // the card's background picture
  HGLOBAL m_hCardImage = nullptr;       // the raw image of the card index
  DWORD m_lCardImageSize = 0;
  BYTE* m_pCardImage = nullptr;
  char m_szSavePath[EDITOR_PATH_SIZE] = {};
  char m_szCardPath[EDITOR_PATH_SIZE] = {};
  CBaseData* m_pCurrent = nullptr;      // the element being edited
  WORD m_nCurrentItem = 0;
  CBaseData* m_pFirst = nullptr;        // the element chain, owned
  CBaseData* m_pLast = nullptr;
  CBaseData* m_pFirstEditable = nullptr;
  CBaseData* m_pLastEditable = nullptr;
  WORD m_bSwap = 0;
  HFILE m_hCardFile = HFILE_ERROR;

  // Where the card was found (set by LoadCard as far as it got).
  CardContainer m_nContainer = CARD_CONTAINER_NONE;
  char m_szCardFile[EDITOR_PATH_SIZE] = {};  // the file the card is read from
  DWORD m_lCardStart = 0;
  CardLoadResult m_nLoadResult = CARD_LOAD_NONE;
  WORD m_nEditable = 0;                      // elements on the editable list

 private:
  BOOL BuildElements(CCardFile& card);
  void BuildEditableList();
};
