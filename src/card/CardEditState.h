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

// Why the last WriteCard failed.
enum CardWriteFailure : WORD {
  CARD_WRITE_OK = 0,
  CARD_WRITE_NO_PLAYER,      // the player program (or the Macintosh template) cannot be read
  CARD_WRITE_CANNOT_CREATE,  // the output cannot be made where it was asked for
  CARD_WRITE_DISK,           // a write came up short (the disk is full) or did not reach the disk
  CARD_WRITE_ELEMENT,        // the background or an element could not write its blocks
  CARD_WRITE_NO_CARD,        // no card is loaded, or the format is not one this program writes
};
// Words for a CardWriteFailure, for the command-line tool's messages.
const char* DescribeWriteFailure(CardWriteFailure nFailure);

#define EDITOR_SAVE_WINDOWS 1    // a runnable card
#define EDITOR_SAVE_MACINTOSH 2  // a Macintosh card
#define EDITOR_SAVE_PLAIN 3      // a plain card file (the preview)

extern const char kWritingTextFormat[];  // "Writing %s.  Please wait..."
extern const char kPlayerProgram[];      // "template.exe"

namespace platform {
class ReplacingFile;
}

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

  // Writes the card as it now stands to a new file at pszPath: format 1 a runnable
  // card (the player "template.exe" of the current directory in front, the trailer
  // after; the file is marked executable), 2 a Macintosh card (written as the data
  // part "!DOUBLE-.CLI" at the root of pszPath's drive with "macplppc.bin" in front,
  // then the disk's other files and the stub at pszPath, card/MacExport.h), 3 a plain
  // card file. The file is written
  // beside the target and takes its name only once whole and on the disk: on any
  // failure the target is as it was and nothing is left of the new file. The card
  // file being edited is never touched. FALSE on failure (m_nWriteFailure says why).
  BOOL WriteCard(LPCSTR pszPath, WORD nFormat);
  // While a card is written, for an element that appends to the output by its name
  // (m_pszCurrentFile names the file being written): closes the handle it was given,
  // and opens the file again for writing. FALSE when that fails.
  BOOL CloseOutputFile(HFILE* phFile);
  BOOL ReopenOutputFile(HFILE* phFile);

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

  // ---- What personalizing asks the user (the editor's chooser and "Pick Area") ------
  // Defined with the picture items' editing; by default every question is cancelled
  // and an error goes to a message box.
  // The picture file for Choose, into pszPath (cbPath bytes): FALSE when cancelled.
  virtual BOOL ChoosePictureFile(LPSTR pszPath, UINT cbPath);
  // Where pPicture goes in an area of nWidth x nHeight: the point of the shown picture
  // that lands on the area's top-left corner, and whether it is scaled to fit. FALSE
  // when cancelled.
  virtual BOOL PickPictureArea(const CDib* pPicture, int nWidth, int nHeight, int* pnX,
                               int* pnY, BOOL* pbScaled);
  // A chosen picture is refused, with the program's words and caption.
  virtual void ShowPictureError(LPCSTR pszText, LPCSTR pszCaption);

  // ---- What writing shows (the progress window; nothing by default) ---------------
  virtual void OnWriteBegin(LPCSTR pszText, LONG lTotal) {}
  virtual void OnWriteProgress(LONG lPosition) {}
  // The write ended (bWritten: the file is in place).
  virtual void OnWriteEnd(BOOL bWritten) {}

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
  CardWriteFailure m_nWriteFailure = CARD_WRITE_OK;  // why the last WriteCard failed

 private:
  BOOL WriteCardTo(platform::ReplacingFile& out, HFILE hPlayer, WORD nFormat);
  BOOL WriteFail(CardWriteFailure nFailure);

  platform::ReplacingFile* m_pOutput = nullptr;  // the file being written, during WriteCard
  HFILE m_hOutput = HFILE_ERROR;                 // its handle in use (reopened or not)

  BOOL BuildElements(CCardFile& card);
  void BuildEditableList();
};
