// MovieClass: the movie element's playback window. Its first window long holds the
// element; the media device's end notification closes the playback, which removes
// the window.
#include "shell/WindowProcs.h"

#include "card/MovieData.h"

#include <win16/mmsystem.h>

LRESULT CALLBACK MovieWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == MM_MCINOTIFY && (wParam == MCI_NOTIFY_SUCCESSFUL || wParam == MCI_NOTIFY_FAILURE)) {
    if (auto* pMovie = reinterpret_cast<CMovieData*>(GetWindowLong(hwnd, 0))) pMovie->ClosePlayback();
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
