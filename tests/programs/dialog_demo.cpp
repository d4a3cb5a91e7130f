// dialog_demo: a modeless dialog with every standard control over a plain main window,
// for the end-to-end tests of dialogs, controls and message boxes (tests/e2e/dialog_*.sh).
//
//   command 200  message box "Save the changes?" (Yes/No/Cancel, question icon)
//   command 201  modal dialog "Ask" (OK, Cancel)
//   command 202  message box without a caption (OK, stop icon)
//
// Every answer, and every button the dialog hears, is written into the static with id
// 120 ("answer=...", "modal=N", "clicked=ID"), which the `windows` dump shows. Closing
// the main window ends the program with exit code 0.
#include <win16/platform.h>
#include <win16/win16.h>

#include <cstdio>

namespace {

using namespace resources;

// Runs a small program whose visible state can be read as text. WinMain registers the dialog
// templates and the window class, creates the main window and then the modeless dialog it owns,
// and loops until the main window is destroyed. Notifications from the controls go to EveryProc
// and commands to MainProc; both report by writing one line into the status static through Status,
// each line replacing the one before.
HINSTANCE g_instance;
// Null until CreateDialog returns, so the WM_INITDIALOG step in EveryProc has to work with its own
// `dlg`.
HWND g_dialog;

constexpr int kStatus = 120;

void Status(const char* text) { SetDlgItemText(g_dialog, kStatus, text); }

void RegisterTemplates() {
  Dialog every;
  every.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  every.x = 20;
  every.y = 20;
  every.cx = 260;
  every.cy = 170;
  every.caption = "Every Control";
  every.fontSize = 8;
  every.fontFace = "MS Sans Serif";
  // The order matters: it is the Tab order, and a label's mnemonic leads to the control after it,
  // as "&Type:" does to the combo box. WS_GROUP on 104 opens the radio group and on 106 ends it,
  // which keeps the arrow keys between 104 and 105.
  every.items = {
      LText("&Cards:", 100, 106, 8, 60, 8),
      CText("Centred", 101, 8, 100, 80, 8),
      RText("Right", 102, 180, 100, 70, 8),
      GroupBox("Size", 103, 8, 6, 90, 50),
      AutoRadioButton("&Actual Size", 104, 14, 18, 70, 10, WS_GROUP),
      AutoRadioButton("&Scale to Fit", 105, 14, 30, 70, 10),
      AutoCheckBox("&Bold", 106, 14, 62, 70, 10, WS_GROUP),
      ListBox(107, 106, 18, 70, 50, WS_TABSTOP | LBS_SORT),
      LText("&Type:", 115, 184, 8, 60, 8),
      ComboBox(108, 184, 18, 70, 60, CBS_DROPDOWNLIST | WS_VSCROLL),
      ScrollBar(109, 8, 80, 168, 10, WS_TABSTOP),
      ScrollBar(110, 240, 40, 10, 50, SBS_VERT),
      Control("", 111, "STATIC", SS_BLACKFRAME, 184, 40, 20, 20),
      Control("", 112, "STATIC", SS_GRAYRECT, 210, 40, 20, 20),
      IconStatic("", 113, 184, 64),
      LText("ready", kStatus, 8, 116, 240, 8, SS_NOPREFIX),
      DefPushButton("OK", IDOK, 80, 150, 50, 14),
      PushButton("Cancel", IDCANCEL, 140, 150, 50, 14),
      PushButton("&Help", 114, 200, 150, 50, 14, WS_DISABLED),
  };
  RegisterDialog("EVERY_CONTROL", every);

  Dialog ask;
  ask.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  ask.x = 60;
  ask.y = 60;
  ask.cx = 140;
  ask.cy = 50;
  ask.caption = "Ask";
  ask.fontSize = 8;
  ask.fontFace = "MS Sans Serif";
  // The text has id -1 because no code addresses it.
  ask.items = {LText("Go on?", -1, 8, 8, 120, 8), DefPushButton("OK", IDOK, 16, 28, 50, 14),
               PushButton("Cancel", IDCANCEL, 74, 28, 50, 14)};
  // Registered by number; the DialogBox call in MainProc has to use the same 300.
  RegisterDialog(MAKEINTRESOURCE(300), ask);
}

// The id of the button goes through EndDialog and becomes the result of DialogBox, so OK (1) shows
// as "modal=1" and Cancel (2) as "modal=2".
BOOL CALLBACK AskProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
    EndDialog(dlg, int(wParam));
    return TRUE;
  }
  return FALSE;
}

BOOL CALLBACK EveryProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      for (const char* s : {"Happy Birthday", "Thank You", "Get Well", "Congratulations", "Love",
                            "Holidays", "Anniversary"})
        SendDlgItemMessage(dlg, 107, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      // The list box sorts, so index 1 counts in sorted order: after "Anniversary" comes
      // "Congratulations", not the second string added.
      SendDlgItemMessage(dlg, 107, LB_SETCURSEL, 1, 0);
      for (const char* s : {"Runable EXE Card", "Mac Card"})
        SendDlgItemMessage(dlg, 108, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessage(dlg, 108, CB_SETCURSEL, 0, 0);
      // The range comes before the position, because a position is held within the range in force
      // when it is set.
      SetScrollRange(GetDlgItem(dlg, 109), SB_CTL, 0, 10, FALSE);
      SetScrollPos(GetDlgItem(dlg, 109), SB_CTL, 3, FALSE);
      SetScrollRange(GetDlgItem(dlg, 110), SB_CTL, 0, 4, FALSE);
      CheckRadioButton(dlg, 104, 105, 104);
      SendDlgItemMessage(dlg, 113, STM_SETICON,
                         reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_ASTERISK)), 0);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = int(WORD(wParam));
      // Commands are packed the 16-bit way: the id fills wParam, and the notification code is the
      // high word of lParam. The cast through short keeps negative codes negative.
      const int code = int(short(HIWORD(lParam)));
      char text[64];
      if (id == 107 && code == LBN_SELCHANGE) {
        char item[64] = "";
        const LRESULT sel = SendDlgItemMessage(dlg, 107, LB_GETCURSEL, 0, 0);
        SendDlgItemMessage(dlg, 107, LB_GETTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(item));
        std::snprintf(text, sizeof(text), "list=%s", item);
        Status(text);
      } else if (id == 108 && code == CBN_SELCHANGE) {
        std::snprintf(text, sizeof(text), "combo=%d",
                      int(SendDlgItemMessage(dlg, 108, CB_GETCURSEL, 0, 0)));
        Status(text);
      } else if (code == BN_CLICKED && id != kStatus) {
        // OK and Cancel land here too: the dialog stays open and only reports "clicked=1" or
        // "clicked=2".
        std::snprintf(text, sizeof(text), "clicked=%d", id);
        Status(text);
      }
      return TRUE;
    }
    case WM_HSCROLL: {
      HWND bar = GetDlgItem(dlg, 109);
      // Only the horizontal bar 109 sends this message; the vertical 110 would send WM_VSCROLL.
      int pos = GetScrollPos(bar, SB_CTL);
      if (wParam == SB_LINEDOWN) ++pos;
      if (wParam == SB_LINEUP) --pos;
      if (wParam == SB_PAGEDOWN) pos += 5;
      if (wParam == SB_PAGEUP) pos -= 5;
      // The thumb position comes in the low word of lParam, the 16-bit packing again.
      if (wParam == SB_THUMBPOSITION) pos = short(LOWORD(lParam));
      SetScrollPos(bar, SB_CTL, pos, TRUE);
      char text[32];
      // Reads the position back instead of printing `pos`, since the bar limits it to 0 to 10: a
      // page down from 8 asks for 13 and shows "scroll=10".
      std::snprintf(text, sizeof(text), "scroll=%d", GetScrollPos(bar, SB_CTL));
      Status(text);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

const char* AnswerName(int id) {
  switch (id) {
    case IDYES: return "yes";
    case IDNO: return "no";
    case IDCANCEL: return "cancel";
    case IDOK: return "ok";
    default: return "other";
  }
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND: {
      char text[64];
      if (wParam == 200) {
        // Returns only once the box is answered, so the status line changes after the box has
        // gone.
        const int a = MessageBox(hwnd, "Save the changes?", "Demo", MB_YESNOCANCEL | MB_ICONQUESTION);
        std::snprintf(text, sizeof(text), "answer=%s", AnswerName(a));
        Status(text);
      } else if (wParam == 201) {
        const int r = DialogBox(g_instance, MAKEINTRESOURCE(300), hwnd, AskProc);
        std::snprintf(text, sizeof(text), "modal=%d", r);
        Status(text);
      } else if (wParam == 202) {
        const int a = MessageBox(hwnd, "Something failed.", nullptr, MB_OK | MB_ICONSTOP);
        std::snprintf(text, sizeof(text), "answer=%s", AnswerName(a));
        Status(text);
      }
      return 0;
    }
    case WM_DESTROY:
      // The 0 travels in wParam of WM_QUIT and becomes the result of WinMain.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow) {
  g_instance = hInstance;
  RegisterTemplates();
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = hInstance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A system colour stands in for a brush as its index plus one, so that index 0 differs from no
  // brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "DialogDemo";
  if (!RegisterClass(&wc)) return 1;
  HWND main = CreateWindow("DialogDemo", "Dialog Demo", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                           nullptr, nullptr, hInstance, nullptr);
  if (!main) return 1;
  ShowWindow(main, nCmdShow);
  // Needs the template registered under this name and the main window as owner; the template's
  // WS_VISIBLE shows the dialog without a ShowWindow call.
  g_dialog = CreateDialog(hInstance, "EVERY_CONTROL", main, EveryProc);
  if (!g_dialog) return 1;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    // Gives the modeless dialog its Tab, arrow and mnemonic keys. A message it handled is already
    // dispatched, so passing it on would deliver it twice.
    if (IsDialogMessage(g_dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return int(msg.wParam);
}

int main(int argc, char** argv) {
  return platform::RunWindowsProgram(argc, argv, "dialog_demo", WinMain);
}
