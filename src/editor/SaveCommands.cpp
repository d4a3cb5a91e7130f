// The editor's save commands (210 for Windows, 209 for the Macintosh, 100 "Save As"),
// its preview (211, 300), and the progress window of a card being written.
#include "editor/CardEdit.h"

#include "card/BaseData.h"
#include "card/EditorCommands.h"
#include "card/EditorControls.h"
#include "shell/FileChooser.h"
#include "shell/ProgressWnd.h"

#include <win16/kernel.h>

#include <cctype>
#include <string>

const char kSaveFilter[] = "Windows EXE\0*.exe\0Mac executable\0*.MAC\0";
const char kNotWrittenText[] = "Your card has NOT been written.  You may be out of disk space.";
const char kMacDriveText[] = "A Mac file must be written to a removable drive";
const char kMacDriveCaption[] = "ERROR";
const char kOverwriteFormat[] = "Warning file %s exists, do you want to overwrite it?";
const char kOverwriteCaption[] = "Warning";
const char kPreviewCommand[] = "template /e ";

namespace {
// How long the full progress bar stays on screen once the card is written.
constexpr DWORD kWriteHoldMs = 500;
}  // namespace

void CCardEdit::SaveCard(WORD nCommand) {
  if (!m_pCurrent) return;
  for (;;) {
    // Each round starts from the last save.
    WORD nFormat = m_nSaveFormat;
    char szPath[EDITOR_PATH_SIZE];
    lstrcpyn(szPath, m_szSavePath, sizeof szPath);
    if (nCommand == IDC_SAVE_WIN) nFormat = EDITOR_SAVE_WINDOWS;
    if (nCommand == IDC_SAVE_MAC) nFormat = EDITOR_SAVE_MACINTOSH;

    if (m_hwndDialog) EnableWindow(m_hwndDialog, FALSE);
    const int nChosen = ChooseFileToSave(szPath, sizeof szPath, kSaveFilter, nFormat, m_hwndCard,
                                         m_hInstance, 0, 0);
    if (m_hwndDialog) EnableWindow(m_hwndDialog, TRUE);
    if (nChosen < 0) return;
    // The filter the user left selected decides the format.
    nFormat = WORD(nChosen);
    const int nDrive = std::isalpha(static_cast<unsigned char>(szPath[0]))
                           ? std::toupper(static_cast<unsigned char>(szPath[0])) - 'A'
                           : -1;
    if (nFormat == EDITOR_SAVE_MACINTOSH && (nDrive < 0 || GetDriveType(nDrive) != DRIVE_REMOVABLE)) {
      MessageBox(m_hwndCard, kMacDriveText, kMacDriveCaption, MB_OK);
      return;
    }
    OFSTRUCT of;
    if (OpenFile(szPath, &of, OF_EXIST) != HFILE_ERROR) {
      std::string text(sizeof kOverwriteFormat + lstrlen(szPath), '\0');
      wsprintf(text.data(), kOverwriteFormat, szPath);
      const int nAnswer = MessageBox(m_hwndCard, text.c_str(), kOverwriteCaption, MB_YESNOCANCEL);
      if (nAnswer == IDCANCEL) return;
      if (nAnswer == IDNO) continue;
    }
    // Pending edits of the current item (a typed text) reach its element.
    GoToItem(m_pCurrent, m_nCurrentItem);
    if (WriteCard(szPath, nFormat)) {
      m_bModified = 0;
    } else {
      // The file at the chosen path is as it was: the card went into a new file that
      // never took its name.
      MessageBox(m_hwndCard, kNotWrittenText, nullptr, MB_OK);
    }
    m_nSaveFormat = nFormat;
    lstrcpyn(m_szSavePath, szPath, sizeof m_szSavePath);
    return;
  }
}

void CCardEdit::PreviewCard() {
  if (!m_pCurrent) return;
  // The card as it stands, without committing the current item's pending edits.
  if (!WriteCard(m_szPreviewPath, EDITOR_SAVE_PLAIN)) {
    MessageBox(m_hwndCard, kNotWrittenText, nullptr, MB_OK);
    return;
  }
  WinExec((std::string(kPreviewCommand) + m_szPreviewPath).c_str(), SW_SHOW);
}

// ---- Writing on screen ---------------------------------------------------------------

void CCardEdit::OnWriteBegin(LPCSTR pszText, LONG lTotal) {
  m_writingText = pszText;
  if (!m_hwndCard) return;
  m_pProgress = std::make_unique<CProgressWnd>(m_writingText.c_str());
  if (!m_pProgress->Create(m_hInstance, m_hwndCard, lTotal)) m_pProgress.reset();
}

void CCardEdit::OnWriteProgress(LONG lPosition) {
  if (m_pProgress) m_pProgress->SetPosition(lPosition);
}

void CCardEdit::OnWriteEnd(BOOL bWritten) {
  if (m_pProgress) {
    if (bWritten) {
      // The full bar stays on screen a moment, without looking at messages.
      const DWORD lStart = GetTickCount();
      while (GetTickCount() - lStart < kWriteHoldMs) {
      }
    }
    if (m_pProgress->m_hwnd) DestroyWindow(m_pProgress->m_hwnd);
    m_pProgress.reset();
  }
  if (m_hwndCard) {
    InvalidateRect(m_hwndCard, nullptr, FALSE);
    UpdateWindow(m_hwndCard);
  }
}
