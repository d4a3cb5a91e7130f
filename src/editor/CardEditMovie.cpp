// The card editor's camera and movie items: making the camera, the commands that go to
// it or to the current movie element, the movie chooser, and the progress window of a
// movie's conversion.
#include "editor/CardEdit.h"

#include "card/CardTypes.h"
#include "card/EditorCommands.h"
#include "card/EditorControls.h"
#include "card/MovieData.h"
#include "shell/FileChooser.h"
#include "shell/ProgressWnd.h"

#include <win16/menus.h>

namespace {
// Equals WM_QUERYENDSESSION; here it arrives as a command number and is answered through pnResult.
constexpr WORD kQueryEndSession = 17;
}  // namespace

// Open calls this before it sets up the menus, because it grays or enables the camera items by
// whether m_pCapture is null.
void CCardEdit::CreateCamera() {
  m_pCamera.reset();
  m_pCapture = nullptr;
  const HMENU hMenu = m_hwndRack ? GetMenu(m_hwndRack) : nullptr;
  auto camera = std::make_unique<CCapture>(m_hwndCard, hMenu, m_hInstance);
  // Returning here destroys the local capture object and leaves both members null, so the camera
  // commands below do nothing.
  if (!camera->m_bAvailable) return;  // no camera: its items stay grayed
  m_pCamera = std::move(camera);
  m_pCapture = m_pCamera.get();
}

// TRUE means the command is used up, even when there is no movie item or camera to act on it;
// OnCommand then returns *pnResult, which it set to 0 beforehand.
BOOL CCardEdit::OnCameraOrMovieCommand(WORD nCommand, LPARAM lParam, WORD* pnResult) {
  auto* pMovie = m_pCurrent && m_pCurrent->m_nType == ATOM_MOVIE ? static_cast<CMovieData*>(m_pCurrent) : nullptr;
  switch (nCommand) {
    case IDC_RECORD:
    case IDC_STOP:
    case IDC_MOVIE_CHANGE:
    case IDC_PLAY:
    case IDC_MOVIE_CHOOSE:
      if (pMovie) pMovie->OnMovieCommand(nCommand);
      return TRUE;
    case CMD_PLAY:
      if (pMovie) pMovie->OnMovieCommand(IDC_PLAY);
      return TRUE;
    case CMD_CHANGE:
    case CMD_CHOOSE:
      // FALSE passes the command back to OnCommand's own switch: on a picture item, CMD_CHANGE
      // goes on there as IDC_CHANGE.
      if (!pMovie) return FALSE;
      pMovie->OnMovieCommand(nCommand == CMD_CHANGE ? IDC_MOVIE_CHANGE : IDC_MOVIE_CHOOSE);
      return TRUE;
    case CMD_SOUND_SETTINGS:
      if (m_pCapture) m_pCapture->AudioFormatDialog();
      return TRUE;
    case CMD_VIDEO_FORMAT:
      if (m_pCapture) m_pCapture->VideoFormatDialog();
      return TRUE;
    case CMD_VIDEO_SOURCE:
      if (m_pCapture) m_pCapture->VideoSourceDialog();
      return TRUE;
    case CMD_CAPTURE_783:
    case CMD_CAPTURE_785:
      if (m_pCapture && m_pCapture->m_hwndCapture) SendMessage(m_pCapture->m_hwndCapture, WM_COMMAND, nCommand, lParam);
      return TRUE;
    // Without a camera the answer is TRUE, so nothing here holds up the end of the session.
    case kQueryEndSession:
      *pnResult = m_pCapture ? WORD(m_pCapture->QueryEndSession()) : WORD(TRUE);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CCardEdit::ChooseMovieFile(LPSTR pszPath, UINT cbPath) {
  // The terminator written next needs at least one byte of room.
  if (cbPath == 0) return FALSE;
  pszPath[0] = '\0';
  return ChooseFileToOpen(pszPath, cbPath, kMovieFilter, 1, m_hwndCard, m_hInstance, OFN_FILEMUSTEXIST, 0) >= 0;
}

void CCardEdit::OnConvertBegin(LPCSTR pszText, LONG lTotal) {
  m_pConvertProgress.reset();
  if (!m_hwndCard) return;
  m_pConvertProgress = std::make_unique<CProgressWnd>(pszText);
  // If the window cannot be made the pointer goes back to null, and OnConvertProgress and
  // OnConvertEnd then do nothing.
  if (!m_pConvertProgress->Create(m_hInstance, m_hwndCard, lTotal)) m_pConvertProgress.reset();
}

void CCardEdit::OnConvertProgress(LONG lPosition) {
  if (m_pConvertProgress) m_pConvertProgress->SetPosition(lPosition);
}

void CCardEdit::OnConvertEnd() {
  if (m_pConvertProgress && m_pConvertProgress->m_hwnd) DestroyWindow(m_pConvertProgress->m_hwnd);
  m_pConvertProgress.reset();
}
