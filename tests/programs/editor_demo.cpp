// editor_demo CARD: the card editor on a plain stand-in for the rack, for the
// end-to-end scripts of the editor (tests/e2e/editor_*.sh). It registers the
// program's resources and window classes, opens the editor on CARD over a maximized
// main window with a File menu, and runs the program's kind of message loop: the
// floating dialog gets its keys first, then the main accelerator table. "&Return to
// Mirabel" (134) closes the editor, as leaving personalize mode does; the window then
// shows its File menu alone.
#include "editor/CardEdit.h"
#include "media/mci/MciDevices.h"
#include "shell/MenuCommands.h"
#include "shell/startup/WindowClasses.h"
#include "shell/startup/resources.h"

#include <win16/dialogs.h>
#include <win16/menus.h>
#include <win16/platform.h>

#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<CCardEdit> g_pEditor;

LRESULT CALLBACK StandInProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wParam) == cmd::kExit) {
        PostQuitMessage(0);
      } else if (g_pEditor && LOWORD(wParam) == cmd::kReturn) {
        g_pEditor.reset();
        OutputDebugString("editor closed\n");
      } else if (g_pEditor) {
        return g_pEditor->OnCommand(LOWORD(wParam), lParam);
      }
      return 0;
    case WM_INITMENU:
      if (g_pEditor && g_pEditor->m_hwndCard) SendMessage(g_pEditor->m_hwndCard, msg, wParam, lParam);
      return 0;
    case WM_ACTIVATE:
      if (g_pEditor && wParam != WA_INACTIVE) g_pEditor->OnActivate();
      return DefWindowProc(hwnd, msg, wParam, lParam);  // the focus comes with it
    case WM_CLOSE:
      // The editor goes before its windows do: they hold it in their window bytes.
      g_pEditor.reset();
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_DESTROY:
      g_pEditor.reset();
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

int PASCAL DemoMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpszCmdLine, int) {
  RegisterProgramResources();
  media::RegisterMciDevices();  // the movie items play through the media device
  HACCEL hAccel = nullptr;
  HBRUSH hbrFace = nullptr;
  if (!RegisterWindowClasses(hInstance, &hAccel, &hbrFace)) return 1;
  WNDCLASS wc{};
  wc.lpfnWndProc = StandInProc;
  wc.hInstance = hInstance;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "StandInRack";
  RegisterClass(&wc);
  HMENU hBar = CreateMenu();
  HMENU hFile = CreatePopupMenu();
  AppendMenu(hFile, MF_STRING, cmd::kOpenCard, "&Open Card...");
  AppendMenu(hFile, MF_STRING, cmd::kToggleTobbo, "Hide &Tobbo");
  AppendMenu(hFile, MF_STRING, cmd::kExit, "E&xit Mirabel");
  AppendMenu(hBar, MF_POPUP, UINT(reinterpret_cast<uintptr_t>(hFile)), "&File");
  const HWND hwnd = CreateWindow("StandInRack", "Vandor Zinnias", WS_OVERLAPPEDWINDOW | WS_MAXIMIZE,
                                 0, 0, 10, 10, nullptr, hBar, hInstance, nullptr);
  ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  UpdateWindow(hwnd);

  g_pEditor = std::make_unique<CCardEdit>();
  if (!g_pEditor->Create(hwnd, hInstance) || !g_pEditor->Open(lpszCmdLine, nullptr)) {
    g_pEditor.reset();
    OutputDebugString("editor refused the card\n");
  }
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    const HWND hwndDialog = g_pEditor ? g_pEditor->m_hwndDialog : nullptr;
    if (hwndDialog && IsDialogMessage(hwndDialog, &msg)) continue;
    if (TranslateAccelerator(hwnd, hAccel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  g_pEditor.reset();
  if (hbrFace) DeleteObject(hbrFace);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return platform::RunWindowsProgram(argc, argv, "editor_demo", DemoMain); }
