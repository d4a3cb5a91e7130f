// CCardEdit: personalize mode. It covers the rack's client area with a black backdrop
// and a 640 x 480 card window, adds the "&Edit", "&Cards" and "C&ontrol" menus to the
// rack's menu bar, loads the card and opens the floating "Edit Item" dialog, through
// which the user walks from one editable item of the card to the next.
//
// The rack makes one, calls Create and Open, hands it every command while it exists
// and deletes it to leave personalize mode. The editor knows the rack only as a
// window: the owner of the menu bar and of the dialog.
#pragma once

#include "card/CardEditState.h"
#include "card/Capture.h"

#include <win16/dialogs.h>
#include <win16/win16.h>

#include <memory>
#include <string>
#include <vector>

class CDib;
class CProgressWnd;

class CCardEdit : public CCardEditState {
 public:
  CCardEdit();
  // Releases everything in order; copes with a partly built editor.
  ~CCardEdit() override;

  // The backdrop, the card window and the balloon font. FALSE when the card window
  // cannot be made.
  BOOL Create(HWND hwndRack, HINSTANCE hInstance);
  // Menus, the card, the floating dialog and the first item. FALSE when the card does
  // not load (the editor has told the user why).
  BOOL Open(LPCSTR pszCardPath, const CDib* pBalloon);

  // Every command the rack receives while the editor exists, and the dialog's buttons.
  WORD OnCommand(WORD nCommand, LPARAM lParam);
  // Makes an element and item the current item.
  void GoToItem(CBaseData* pElement, WORD nItem);
  void NextItem();
  void PreviousItem();
  // Hides or shows the balloon area of the dialog (228 pixels).
  void SetTobboHidden(BOOL bHide);
  // Draws the balloon picture and the hint (or the element's prompt) into the dialog.
  void DrawBalloon();
  // The rack was activated: the current palette goes into the card window.
  void OnActivate();

  // The save commands (IDC_SAVE_WIN, IDC_SAVE_MAC, CMD_SAVE_AS): the chooser, the
  // format it leaves selected, the overwrite question, then WriteCard.
  void SaveCard(WORD nCommand);
  // Writes the preview file and starts the player on it.
  void PreviewCard();

  // The card window's procedure.
  LRESULT CardWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  // The preview file ("T:\TEMPPREV.CRD" on the temporary drive).
  LPCSTR PreviewPath() const { return m_szPreviewPath; }

  HMENU m_hEditCardsMenu = nullptr;
  HMENU m_hEditEditMenu = nullptr;
  HMENU m_hControlMenu = nullptr;
  const CDib* m_pBalloon = nullptr;  // lent by the rack
  DLGPROC m_lpfnDialogProc = nullptr;  // the floating dialog's procedure

  // ---- What personalizing asks the user (src/personalize/EditorQuestions.cpp) ----
  BOOL ChoosePictureFile(LPSTR pszPath, UINT cbPath) override;
  BOOL PickPictureArea(const CDib* pPicture, int nWidth, int nHeight, int* pnX, int* pnY,
                       BOOL* pbScaled) override;

  // ---- Loading on screen ---------------------------------------------------------
  void OnLoadBegin(LPCSTR pszText, LONG lTotal) override;
  void OnLoadProgress(LONG lPosition) override;
  void OnLoadEnd() override;
  void DispatchWaitingMessages() override;
  void ReportLoadFailure(CardLoadResult nResult) override;
  // ---- Writing on screen ---------------------------------------------------------
  void OnWriteBegin(LPCSTR pszText, LONG lTotal) override;
  void OnWriteProgress(LONG lPosition) override;
  void OnWriteEnd(BOOL bWritten) override;

  // ---- The camera and the movie items (CardEditMovie.cpp) -------------------------
  // Makes the camera on the card window, or none when no driver is usable.
  void CreateCamera();
  // The camera's commands (310 to 312, 783, 785, 17) and the movie item's (205 to 208,
  // 212, and the menu's 140 to 142 on a movie item). FALSE: not such a command.
  BOOL OnCameraOrMovieCommand(WORD nCommand, LPARAM lParam, WORD* pnResult);
  BOOL ChooseMovieFile(LPSTR pszPath, UINT cbPath) override;
  void OnConvertBegin(LPCSTR pszText, LONG lTotal) override;
  void OnConvertProgress(LONG lPosition) override;
  void OnConvertEnd() override;
  std::unique_ptr<CCapture> m_pCamera;  // owns what m_pCapture shows
  std::unique_ptr<CProgressWnd> m_pConvertProgress;

 private:
  void Paint(HWND hwnd);
  void TearDownCardWindow();
  void EnableCommand(UINT nCommand, BOOL bEnable);
  void ShowControls(BOOL bShow);
  HMENU MenuBar() const;
  // Posts again the commands held back while the card loaded.
  void PostDeferredCommands();

  char m_szPreviewPath[16] = {};
  BOOL m_bMenusInserted = FALSE;
  std::string m_loadingText;
  std::string m_writingText;
  std::unique_ptr<CProgressWnd> m_pProgress;
  std::vector<MSG> m_deferredCommands;
};

extern const char kSaveFilter[];        // "Windows EXE" *.exe, "Mac executable" *.MAC
extern const char kNotWrittenText[];    // the message of a failed save or preview
extern const char kMacDriveText[];      // a Macintosh card on a fixed drive
extern const char kOverwriteFormat[];   // the overwrite question, with the path
extern const char kPreviewCommand[];    // "template /e "

// CardEditClass: the editor's card window; it finds its editor in its window bytes.
LRESULT CALLBACK CardEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
