// The program's start, message loop and end (WinMain of mirabel.exe): one instance,
// video support, window classes, program folder, the rack, the running marker.
#include "shell/startup/MirabelMain.h"

#include "rack/CardSelectionWnd.h"
#include "shell/startup/MessageLoop.h"
#include "shell/startup/Startup.h"
#include "shell/startup/WindowClasses.h"
#include "shell/startup/resources.h"

#include <memory>

namespace {

// Process-wide state, set once at start-up.
HINSTANCE g_hInstance = nullptr;
char g_szProgramPath[kPathBufferSize];
char g_szStartFile[kPathBufferSize];
HACCEL g_hAccel = nullptr;
HBRUSH g_hbrButtonFace = nullptr;

// The start-up failure after the brush exists: the brush goes with it.
int FailStartup() {
  const int nExit = StartupFailure();
  if (g_hbrButtonFace) DeleteObject(g_hbrButtonFace);
  g_hbrButtonFace = nullptr;
  return nExit;
}

}  // namespace

int PASCAL MirabelWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int) {
  if (hPrevInstance) return 0;
  g_hInstance = hInstance;
  RegisterProgramResources();

  if (!CheckVideoSupport()) return 0;
  if (!RegisterWindowClasses(hInstance, &g_hAccel, &g_hbrButtonFace)) return FailStartup();

  const int nInstallationType = ReadProgramSettings(g_szProgramPath, g_szStartFile, lpszCmdLine);
  switch (CheckProgramFolder(g_szProgramPath, nInstallationType)) {
    case FolderCheck::Found:
      break;
    case FolderCheck::UserGaveUp:
      DeleteObject(g_hbrButtonFace);
      return 0;
    case FolderCheck::Missing:
      return FailStartup();
  }

  auto pRack = std::make_unique<CCardSelectionWnd>();
  if (!pRack->Create(hInstance)) return FailStartup();
  if (!pRack->Load(g_szProgramPath, g_szStartFile)) {
    DestroyWindow(pRack->m_hwnd);
    // The rack posts the quit message as its window goes; a quit message waiting in
    // the queue would close the failure message at once.
    MSG msg;
    PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    pRack.reset();
    return FailStartup();
  }
  WriteRunningMarker();

  RunMessageLoop(pRack.get(), g_hAccel);

  DeleteRunningMarker();
  pRack.reset();
  DeleteObject(g_hbrButtonFace);
  return 0;
}

