// CMovieData in personalize mode: its buttons, recording with the camera, choosing a
// movie file, and playing the temporary movie in place through the media device.
#include "card/MovieData.h"

#include "card/Capture.h"
#include "card/CardEditState.h"
#include "card/EditDialog.h"
#include "card/EditorCommands.h"
#include "card/EditorControls.h"

#include <win16/menus.h>
#include <win16/mmsystem.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

// Runs a movie element while it is being personalized. A recording or a chosen file goes through
// ConvertIntoTemporaryMovie, which lays it over the card and replaces the temporary movie; Play
// then shows that movie in a child window at the element's rectangle. The dialog's buttons are
// switched to match the step reached. Playback state lives in m_bMciOpen, m_bMciPlaying and
// m_hwndMovie, and both Play and EndEdit go through ClosePlayback first, so one device alias
// serves every playback.
const char kMovieDeviceAlias[] = "Dummy";
// The literal's implicit terminator adds the second zero byte that ends the filter list.
const char kMovieFilter[] = "Movies\0*.avi\0";

namespace {

constexpr int kPlaybackWindowId = 99;

void ShowButton(const CCardEditState* pEditor, int nId, BOOL bShow) {
  if (pEditor->m_hwndDialog) {
    if (const HWND h = GetDlgItem(pEditor->m_hwndDialog, nId)) ShowWindow(h, bShow ? SW_SHOW : SW_HIDE);
  }
}

void EnableButton(const CCardEditState* pEditor, int nId, BOOL bEnable) {
  if (pEditor->m_hwndDialog) {
    if (const HWND h = GetDlgItem(pEditor->m_hwndDialog, nId)) EnableWindow(h, bEnable);
  }
}

// A file that isn't there just makes the deletion fail, and the result is ignored, so callers need
// not test for existence.
void DeleteFileNamed(LPCSTR pszPath) {
  OFSTRUCT of;
  if (pszPath) OpenFile(pszPath, &of, OF_DELETE);
}

BOOL Mci(LPCSTR pszCommand, LPSTR pszAnswer = nullptr, UINT cbAnswer = 0, HWND hwndNotify = nullptr) {
  return mciSendString(pszCommand, pszAnswer, cbAnswer, hwndNotify) == 0;
}

}  // namespace

// The length is in milliseconds and the frame period in microseconds, hence the factor 1000. With
// the default period, 10000 ms gives 10000000 / 166666 = 60 frames, rounded down. The product is
// formed in 64 bits because it leaves the 32-bit range from about 2147484 ms; a zero or negative
// value gives 0.
LONG CMovieData::RecordFrameCount() const {
  if (m_lMicroSecPerFrame <= 0 || m_lRecordLength <= 0) return 0;
  return LONG(int64_t(m_lRecordLength) * 1000 / m_lMicroSecPerFrame);
}

void CMovieData::RecordingFileName(LPSTR pszName, UINT cbName) const {
  std::snprintf(pszName, cbName, "c:\\ugly.avi");
  if (m_pszTempMovie && m_pszTempMovie[0]) pszName[0] = m_pszTempMovie[0];
}

BOOL CMovieData::EndEdit(WORD) {
  if (m_pEditor && m_pEditor->m_pCapture) m_pEditor->m_pCapture->StopPreview();
  ClosePlayback();
  return TRUE;
}

void CMovieData::ConvertIntoTemporaryMovie(LPCSTR pszSource, WORD nFrames) {
  if (!m_pszTempMovie) return;
  // The old movie goes before the background is composed. If that composition fails, no temporary
  // movie is left and PackMovie saves the element without one.
  DeleteFileNamed(m_pszTempMovie.get());
  std::unique_ptr<CDib> pBackground = m_pEditor->ComposeUpdate(m_rect);
  m_pFirstFrame.reset();
  m_pLastFrame.reset();
  if (pBackground) {
    TransformVideo(pszSource, m_pszTempMovie.get(), pBackground.get(), m_pMask.get(), &m_pFirstFrame,
                   &m_pLastFrame, nFrames);
  }
}

void CMovieData::OnMovieCommand(WORD nCommand) {
  CCardEditState* pEditor = m_pEditor;
  if (!pEditor) return;
  CCapture* pCamera = pEditor->m_pCapture;
  switch (nCommand) {
    case IDC_MOVIE_CHANGE:
      if (!pCamera) return;
      ShowButton(pEditor, IDC_MOVIE_CHANGE, FALSE);
      ShowButton(pEditor, IDC_PLAY, FALSE);
      ShowButton(pEditor, IDC_RECORD, TRUE);
      EnableButton(pEditor, IDC_MOVIE_CHOOSE, TRUE);
      ShowButton(pEditor, IDC_MOVIE_CHOOSE, TRUE);
      pCamera->StartPreview(m_rect);
      return;
    case IDC_RECORD: {
      if (!pCamera) return;
      ShowButton(pEditor, IDC_RECORD, FALSE);
      EnableButton(pEditor, IDC_MOVIE_CHOOSE, FALSE);
      ShowButton(pEditor, IDC_STOP, TRUE);
      // Repaints at once, so the Stop button is visible before recording starts.
      if (pEditor->m_hwndDialog) UpdateWindow(pEditor->m_hwndDialog);
      char szRecording[32];
      RecordingFileName(szRecording, sizeof szRecording);
      pCamera->Record(szRecording, m_lRecordLength, m_lMicroSecPerFrame);
      // Recording and preview end before the recorded file is converted; the raw file is deleted
      // only after the conversion has read it.
      pCamera->StopRecording();
      pCamera->StopPreview();
      // The cap keeps the cast to WORD from wrapping: 65536 frames would become 0.
      const LONG lFrames = std::min<LONG>(RecordFrameCount(), std::numeric_limits<WORD>::max());
      ConvertIntoTemporaryMovie(szRecording, WORD(lFrames));
      DeleteFileNamed(szRecording);
      // A frame time of 0 means that no still picture is kept for that end of a recording.
      // ChooseMovie keeps both frames whatever the times are.
      if (m_lFirstFrameTime == 0) m_pFirstFrame.reset();
      if (m_lLastFrameTime == 0) m_pLastFrame.reset();
      ShowButton(pEditor, IDC_RECORD, FALSE);
      ShowButton(pEditor, IDC_STOP, FALSE);
      ShowButton(pEditor, IDC_MOVIE_CHOOSE, FALSE);
      ShowButton(pEditor, IDC_MOVIE_CHANGE, TRUE);
      ShowButton(pEditor, IDC_PLAY, TRUE);
      pEditor->m_bModified = 1;
      return;
    }
    case IDC_MOVIE_CHOOSE: {
      char szFile[EDITOR_PATH_SIZE] = {};
      if (pEditor->m_hwndDialog) EnableWindow(pEditor->m_hwndDialog, FALSE);
      const BOOL bChosen = pEditor->ChooseMovieFile(szFile, sizeof szFile);
      // Enabled again before the answer is looked at, so a cancelled choice also leaves the dialog
      // usable.
      if (pEditor->m_hwndDialog) EnableWindow(pEditor->m_hwndDialog, TRUE);
      if (bChosen) ChooseMovie(szFile);
      return;
    }
    case IDC_PLAY:
      Play();
      return;
    default:
      return;
  }
}

// Needs m_pEditor to be set. The camera is optional: without one there is nothing to stop, and the
// Change button is hidden.
void CMovieData::ChooseMovie(LPCSTR pszFile) {
  CCardEditState* pEditor = m_pEditor;
  pEditor->m_bModified = 1;
  if (pEditor->m_pCapture) {
    pEditor->m_pCapture->StopRecording();
    pEditor->m_pCapture->StopPreview();
  }
  const LONG lFrames = std::min<LONG>(RecordFrameCount(), std::numeric_limits<WORD>::max());
  ConvertIntoTemporaryMovie(pszFile, WORD(lFrames));
  ShowButton(pEditor, IDC_RECORD, FALSE);
  ShowButton(pEditor, IDC_MOVIE_CHOOSE, FALSE);
  ShowButton(pEditor, IDC_MOVIE_CHANGE, pEditor->m_pCapture != nullptr);
  ShowButton(pEditor, IDC_PLAY, TRUE);
  if (pEditor->m_hwndCard) InvalidateRect(pEditor->m_hwndCard, &m_rect, FALSE);
}

BOOL CMovieData::Play() {
  // The alias must be free before it can be opened again.
  ClosePlayback();
  if (!m_pszTempMovie || !m_pEditor) return FALSE;
  char szCommand[300];
  std::snprintf(szCommand, sizeof szCommand, "open %s type AVIVideo alias %s", m_pszTempMovie.get(),
                kMovieDeviceAlias);
  if (!Mci(szCommand)) return FALSE;
  m_hwndMovie = CreateWindow("MovieClass", "", WS_CHILD | WS_CLIPSIBLINGS, m_rect.left, m_rect.top,
                             m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_pEditor->m_hwndCard,
                             reinterpret_cast<HMENU>(intptr_t(kPlaybackWindowId)), m_pEditor->m_hInstance, nullptr);
  if (m_hwndMovie) {
    // Keeps this element in the window's extra bytes at offset 0, so the window class must reserve
    // room for a pointer there.
    SetWindowLong(m_hwndMovie, 0, reinterpret_cast<LONG_PTR>(this));
    std::snprintf(szCommand, sizeof szCommand, "window %s handle %d state hide", kMovieDeviceAlias,
                  int(reinterpret_cast<intptr_t>(m_hwndMovie)));
    Mci(szCommand);
  }
  // Set even when no window could be created, because the device is open by now and ClosePlayback
  // acts only on this flag.
  m_bMciOpen = 1;
  // Each format must begin its arguments with a %s for the alias. The shared command buffer is
  // overwritten by every call.
  const auto send = [&](const char* pszFormat, auto... args) {
    std::snprintf(szCommand, sizeof szCommand, pszFormat, kMovieDeviceAlias, args...);
    return Mci(szCommand);
  };
  send("stop %s");
  send("setvideo %s palette handle to %d", int(reinterpret_cast<intptr_t>(GetCardPalette())));
  send("set %s seek exactly on");
  send("set %s time format ms");
  send("seek %s to start");
  // The destination is relative to the playback window, so it starts at 0, 0; a rectangle from
  // (100, 50) to (420, 290) gives "0 0 320 240".
  send("put %s destination at %u %u %u %u", 0u, 0u, unsigned(m_rect.right - m_rect.left),
       unsigned(m_rect.bottom - m_rect.top));
  char szLength[32];
  std::snprintf(szCommand, sizeof szCommand, "status %s length", kMovieDeviceAlias);
  Mci(szCommand, szLength, sizeof szLength);
  send("seek %s to start");
  std::snprintf(szCommand, sizeof szCommand, "play %s notify", kMovieDeviceAlias);
  // The notification goes to the playback window. If play fails the flag stays 0, and
  // ClosePlayback skips the stop but still closes the device.
  if (Mci(szCommand, nullptr, 0, m_hwndMovie)) m_bMciPlaying = 1;
  if (m_hwndMovie) ShowWindow(m_hwndMovie, SW_SHOW);
  return TRUE;
}

// Can be called at any time: with no device open it returns at once. The device is closed before
// the window it draws in is destroyed.
void CMovieData::ClosePlayback() {
  if (!m_bMciOpen) return;
  if (m_hwndMovie) ShowWindow(m_hwndMovie, SW_HIDE);
  char szCommand[64];
  if (m_bMciPlaying) {
    std::snprintf(szCommand, sizeof szCommand, "stop %s", kMovieDeviceAlias);
    Mci(szCommand);
    m_bMciPlaying = 0;
  }
  std::snprintf(szCommand, sizeof szCommand, "close %s", kMovieDeviceAlias);
  Mci(szCommand);
  m_bMciOpen = 0;
  if (m_hwndMovie) {
    const HWND hwnd = m_hwndMovie;
    // Cleared first, because DestroyWindow sends messages before it returns and code run by them
    // must not find the dying handle.
    m_hwndMovie = nullptr;
    DestroyWindow(hwnd);
  }
}
