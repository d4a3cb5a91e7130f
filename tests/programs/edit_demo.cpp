// edit_demo: two edits in a plain main window, for the end-to-end test of the EDIT
// control (tests/e2e/edit_headless.sh).
//
//   id 999  a multi-line, centred edit kept like the card editor's text item: over
//           the window, topmost, ES_NOHIDESEL and ES_WANTRETURN, Arial of 20 pixels;
//           it starts with "Old text" all selected, unmodified, and with the focus
//   id 101  a single-line edit with a border
//
//   command 300 / 301  writes the state of edit 999 / 101 into the static with id 120:
//                      "text=... sel=START,END modified=0|1 undo=0|1 lines=N changes=N"
//                      (the text through EM_GETHANDLE, CR written as \r and LF as \n;
//                      changes counts the EN_CHANGE notifications of that edit)
//
// Closing the main window ends the program with exit code 0.
#include <win16/platform.h>
#include <win16/win16.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kMessage = 999;
constexpr int kLine = 101;
constexpr int kStatus = 120;

HWND g_main;
int g_changes[2];

int Slot(int id) { return id == kMessage ? 0 : 1; }

void ShowState(int id) {
  HWND e = GetDlgItem(g_main, id);
  std::string text;
  HGLOBAL h = reinterpret_cast<HGLOBAL>(SendMessage(e, EM_GETHANDLE, 0, 0));
  if (const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr) {
    for (; *p; ++p) {
      if (*p == '\r') text += "\\r";
      else if (*p == '\n') text += "\\n";
      else text += *p;
    }
    GlobalUnlock(h);
  }
  const DWORD sel = DWORD(SendMessage(e, EM_GETSEL, 0, 0));
  char tail[160];
  std::snprintf(tail, sizeof(tail), " sel=%u,%u modified=%d undo=%d lines=%d changes=%d",
                unsigned(LOWORD(sel)), unsigned(HIWORD(sel)), int(SendMessage(e, EM_GETMODIFY, 0, 0)),
                int(SendMessage(e, EM_CANUNDO, 0, 0)), int(SendMessage(e, EM_GETLINECOUNT, 0, 0)),
                g_changes[Slot(id)]);
  SetDlgItemText(g_main, kStatus, ("text=" + text + tail).c_str());
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND: {
      const int id = int(WORD(wParam));
      if ((id == kMessage || id == kLine) && short(HIWORD(lParam)) == EN_CHANGE) ++g_changes[Slot(id)];
      if (id == 300) ShowState(kMessage);
      if (id == 301) ShowState(kLine);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow) {
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = hInstance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "EditDemo";
  if (!RegisterClass(&wc)) return 1;
  g_main = CreateWindow("EditDemo", "Edit Demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640,
                        480, nullptr, nullptr, hInstance, nullptr);
  if (!g_main) return 1;
  HWND message = CreateWindowEx(WS_EX_TOPMOST, "EDIT", "Old text",
                                WS_CHILD | ES_MULTILINE | ES_CENTER | ES_NOHIDESEL | ES_WANTRETURN, 100,
                                40, 300, 100, g_main, reinterpret_cast<HMENU>(kMessage), hInstance,
                                nullptr);
  HWND line = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 100, 200,
                           300, 24, g_main, reinterpret_cast<HMENU>(kLine), hInstance, nullptr);
  HWND status = CreateWindow("STATIC", "ready", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 10, 300, 610, 20,
                             g_main, reinterpret_cast<HMENU>(kStatus), hInstance, nullptr);
  if (!message || !line || !status) return 1;
  HFONT font = CreateFont(-20, 0, 0, 0, 0, 0, 0, 0, ANSI_CHARSET, OUT_RASTER_PRECIS,
                          CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
  SendMessage(message, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ShowWindow(g_main, nCmdShow);
  SetFocus(message);
  SendMessage(message, EM_SETSEL, 0, MAKELPARAM(0, 65535));
  SendMessage(message, EM_SETMODIFY, FALSE, 0);
  ShowWindow(message, SW_SHOW);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  DeleteObject(font);
  return int(msg.wParam);
}

int main(int argc, char** argv) {
  return platform::RunWindowsProgram(argc, argv, "edit_demo", WinMain);
}
