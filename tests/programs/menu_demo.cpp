// menu_demo: a main window with a class menu, an accelerator table, the clipboard and
// the file dialogs, for tests/e2e/menu_*.sh and commdlg_*.sh. What happens shows as
// debug lines (`debug text="..."` while a script runs):
//
//   initmenu / initmenupopup N      before the menu and each pop-up opens
//   command N                       every WM_COMMAND
//   open ok PATH INDEX / open cancel        command 201: GetOpenFileName
//   save ok PATH INDEX / save cancel        command 202: GetSaveFileName
//   paste TEXT (N bytes) / paste none   command 302 after 301 put "Hello\r\nWorld" there
//
// The window is at 0,0, 640 x 480; "E&xit" (205) ends the program with exit code 0.
#include <win16/platform.h>
#include <win16/win16.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

HINSTANCE g_instance;
HACCEL g_accel;

void Debug(const std::string& text) { OutputDebugString(text.c_str()); }

// Both names are looked up later: the window class names DEMO_MENU and LoadAccelerators asks for
// DEMO_ACCEL, so this must run before either. The "\tCtrl+C" in an item is only label text; the
// key itself works through the accelerator table, which sends the same id, 301.
void RegisterResources() {
  using resources::Item;
  using resources::Popup;
  using resources::Separator;
  resources::RegisterMenu(
      "DEMO_MENU",
      resources::Menu{{Popup("&File", {Item("&Open...", 201), Item("&Save As...", 202), Separator(),
                                       Item("Check &Me", 203), Item("&Disabled", 204, MF_GRAYED),
                                       Separator(), Item("E&xit", 205)}),
                       Popup("&Edit", {Item("&Copy\tCtrl+C", 301), Item("&Paste\tCtrl+V", 302),
                                       Popup("&More", {Item("&Deep", 303)})}),
                       Item("&About", 402)}});
  // Alt+P is listed twice, with 501 and 502, so the "command N" line shows which entry the lookup
  // took. 501 to 504 have no menu item and no handler beyond that line.
  resources::RegisterAccelerators("DEMO_ACCEL",
                                  resources::AcceleratorTable{{
                                      {FVIRTKEY | FCONTROL, 'C', 301},
                                      {FVIRTKEY | FCONTROL, 'V', 302},
                                      {FVIRTKEY | FALT, 'P', 501},
                                      {FVIRTKEY, VK_TAB, 503},
                                      {FVIRTKEY | FSHIFT, VK_TAB, 504},
                                      {FVIRTKEY | FALT, 'P', 502},
                                  }});
}

// Both dialogs share one setup, and the call returns only once the dialog is closed. A FALSE
// result is reported as "cancel", whatever the reason for it.
void ChooseFile(HWND hwnd, bool save) {
  char file[128] = "";
  OPENFILENAME o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = hwnd;
  o.hInstance = g_instance;
  // Pairs of label and pattern, each ended by a NUL; the literal's own terminator adds the second
  // NUL that ends the list. The index counts pairs from 1, so saving starts on "Mac executable".
  o.lpstrFilter = save ? "Windows EXE\0*.exe\0Mac executable\0*.MAC\0" : "Bitmap\0*.bmp\0All files\0*.*\0";
  o.nFilterIndex = save ? 2 : 1;
  o.lpstrFile = file;
  o.nMaxFile = sizeof file;
  o.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL ok = save ? GetSaveFileName(&o) : GetOpenFileName(&o);
  const std::string kind = save ? "save" : "open";
  if (ok) {
    Debug(kind + " ok " + file + " " + std::to_string(o.nFilterIndex));
  } else {
    Debug(kind + " cancel");
  }
}

void Copy(HWND hwnd) {
  if (!OpenClipboard(hwnd)) return;
  // Emptying also makes hwnd the clipboard's owner, so it comes before SetClipboardData.
  EmptyClipboard();
  const char text[] = "Hello\r\nWorld";
  // The size includes the terminating NUL that CF_TEXT needs: 5 + 2 + 5 + 1 = 13 bytes.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  std::memcpy(GlobalLock(h), text, sizeof text);
  GlobalUnlock(h);
  // From here the block belongs to the clipboard, so it is unlocked first and not freed here.
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
}

void Paste(HWND hwnd) {
  // The clipboard is opened only if text is there, so this early return has nothing to close.
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(hwnd)) {
    Debug("paste none");
    return;
  }
  HANDLE h = GetClipboardData(CF_TEXT);
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  // Copied while the block is locked; the handle stays the clipboard's and is not freed. After
  // Copy the size is 12, as the NUL is not counted.
  const std::string text = p ? p : "";
  Debug("paste " + text + " (" + std::to_string(text.size()) + " bytes)");
  if (p) GlobalUnlock(h);
  CloseClipboard();
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITMENU:
      Debug("initmenu");
      return 0;
    case WM_INITMENUPOPUP:
      // The low word is the pop-up's position in its parent menu: 0 for File, 1 for Edit, and 2
      // for More inside Edit.
      Debug("initmenupopup " + std::to_string(LOWORD(lParam)));
      return 0;
    case WM_COMMAND:
      // Logged before the command is carried out, so "command 201" precedes its "open ..." line.
      Debug("command " + std::to_string(wParam));
      switch (wParam) {
        case 201: ChooseFile(hwnd, false); break;
        case 202: ChooseFile(hwnd, true); break;
        case 203: {
          HMENU m = GetMenu(hwnd);
          // The menu itself holds the state, so each choice flips the mark without a separate
          // flag.
          const UINT state = GetMenuState(m, 203, MF_BYCOMMAND);
          CheckMenuItem(m, 203, MF_BYCOMMAND | ((state & MF_CHECKED) ? MF_UNCHECKED : MF_CHECKED));
          break;
        }
        // WM_DESTROY arrives during this call and posts the quit message that ends the loop with
        // 0.
        case 205: DestroyWindow(hwnd); break;
        case 301: Copy(hwnd); break;
        case 302: Paste(hwnd); break;
        default: break;
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow) {
  g_instance = hInstance;
  RegisterResources();
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = hInstance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszMenuName = "DEMO_MENU";
  wc.lpszClassName = "MenuDemo";
  if (!RegisterClass(&wc)) return 1;
  g_accel = LoadAccelerators(hInstance, "DEMO_ACCEL");
  HWND hwnd = CreateWindow("MenuDemo", "Menu Demo", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                           nullptr, hInstance, nullptr);
  if (!hwnd || !g_accel) return 1;
  ShowWindow(hwnd, nCmdShow);
  UpdateWindow(hwnd);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    // A matched key has already been sent as WM_COMMAND, so it must skip translation, or Ctrl+C
    // would also produce a character message.
    if (TranslateAccelerator(hwnd, g_accel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return int(msg.wParam);
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunWindowsProgram(argc, argv, "menu_demo", WinMain);
}
