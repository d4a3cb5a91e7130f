// capCreateCaptureWindow and capGetDriverDescription.
#include "media/avicap/CaptureDriver.h"
#include "media/avicap/CaptureWindow.h"

#include <win16/user.h>

#include <algorithm>
#include <cstring>

using media::capture::CCaptureWindow;

HWND WINAPI capCreateCaptureWindow(LPCSTR lpszWindowName, DWORD dwStyle, int x, int y, int nWidth,
                                   int nHeight, HWND hwndParent, int nID) {
  WNDCLASS wc = {};
  // The class is registered by the first call that does not find it; later calls reuse it.
  if (!GetClassInfo(nullptr, CCaptureWindow::kClassName, &wc)) {
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = CCaptureWindow::WndProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = CCaptureWindow::kClassName;
    if (!RegisterClass(&wc)) return nullptr;
  }
  return CreateWindow(CCaptureWindow::kClassName, lpszWindowName ? lpszWindowName : "", dwStyle, x, y, nWidth,
                      nHeight, hwndParent, reinterpret_cast<HMENU>(intptr_t(nID)), nullptr, nullptr);
}

BOOL WINAPI capGetDriverDescription(UINT wDriverIndex, LPSTR lpszName, int cbName, LPSTR lpszVer, int cbVer) {
  // The list is built afresh on each call, so an index means the position at this moment; one past
  // the end leaves both buffers untouched.
  const auto drivers = media::capture::Drivers();
  if (wDriverIndex >= drivers.size()) return FALSE;
  auto copy = [](const std::string& s, LPSTR out, int size) {
    if (!out || size <= 0) return;
    // Cuts the text to leave room for the terminator: "Mirabel" with size 5 becomes "Mira" and a
    // zero byte.
    const size_t n = std::min<size_t>(s.size(), size_t(size) - 1);
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
  };
  copy(drivers[wDriverIndex].name, lpszName, cbName);
  copy(drivers[wDriverIndex].version, lpszVer, cbVer);
  return TRUE;
}
