// MessageBox: a modal dialog in the Windows 3.1 manner: an icon, the text wrapped to
// fit, a row of buttons, sized to its content and centred on the screen.
//
// Keyboard: Enter presses the default button (MB_DEFBUTTONn) or the focused one, Tab
// moves between the buttons, Escape (and closing) is Cancel when the box has a Cancel
// button, and the buttons' mnemonics press them.
//
// While a script runs, the box does not wait: it is made, shown and drawn once, the
// event line `messagebox caption=... text=... buttons=... answer=...` is printed, and
// it closes at once with the script's queued answer (`answer message ...`), or with
// its default button when none is queued or the answer names a button the box does
// not have. No script command runs while it is up, so a screenshot cannot show it.
// Without a window manager (a tool without a display) only the line is printed (to
// standard error outside a script) and the default button is the answer.
#include "platform/kernel/script_events.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/script_answers.h"
#include "platform/user/session_state.h"
#include "platform/user/window.h"
#include "platform/user/windowing.h"

#include <win16/gdi.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform::user {
namespace {

// Boxes answered by their default button one after another, with no answer queued,
// before an unattended run is taken to be stuck.
constexpr int kMaxUnansweredBoxes = 1000;

struct Unanswered {
  int inARow = 0;
};

struct ButtonKind {
  int id;
  const char* label;
  const char* answer;  // the name in event lines and script answers
};
constexpr ButtonKind kOk{IDOK, "OK", "ok"};
constexpr ButtonKind kCancel{IDCANCEL, "Cancel", "cancel"};
constexpr ButtonKind kAbort{IDABORT, "&Abort", "abort"};
constexpr ButtonKind kRetry{IDRETRY, "&Retry", "retry"};
constexpr ButtonKind kIgnore{IDIGNORE, "&Ignore", "ignore"};
constexpr ButtonKind kYes{IDYES, "&Yes", "yes"};
constexpr ButtonKind kNo{IDNO, "&No", "no"};

struct BoxType {
  UINT type;
  const char* name;  // buttons=... of the event line
  std::vector<ButtonKind> buttons;
};
const std::vector<BoxType>& BoxTypes() {
  static const std::vector<BoxType> types = {
      {MB_OK, "ok", {kOk}},
      {MB_OKCANCEL, "okcancel", {kOk, kCancel}},
      {MB_ABORTRETRYIGNORE, "abortretryignore", {kAbort, kRetry, kIgnore}},
      {MB_YESNOCANCEL, "yesnocancel", {kYes, kNo, kCancel}},
      {MB_YESNO, "yesno", {kYes, kNo}},
      {MB_RETRYCANCEL, "retrycancel", {kRetry, kCancel}},
  };
  return types;
}

const BoxType& TypeOf(UINT style) {
  for (const BoxType& t : BoxTypes()) {
    if (t.type == (style & MB_TYPEMASK)) return t;
  }
  return BoxTypes().front();
}

int DefaultIndex(UINT style, const BoxType& t) {
  const int i = int((style & MB_DEFMASK) >> 8);
  return i < int(t.buttons.size()) ? i : 0;
}

LPCSTR IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

constexpr int kTextId = 0xFFFF;  // the text and the icon are statics without ids of their own
constexpr int kIconId = 0xFFFE;

struct Box {
  std::string text;
  UINT style = 0;
  const BoxType* type = nullptr;
  bool scripted = false;
  int scriptAnswer = 0;  // the id the box ends with at once (scripted)
};

// Lays the box out around its text: icon and text side by side, the buttons below.
void Layout(HWND dlg, const Box& box) {
  const int defaultIndex = DefaultIndex(box.style, *box.type);
  HFONT font = reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
  HDC dc = GetDC(dlg);
  HGDIOBJ oldFont = SelectObject(dc, font ? font : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int cx = std::max(1, tm.tmAveCharWidth), cy = std::max(1, tm.tmHeight);
  // The text wraps at five eighths of the screen's width.
  const int maxText = GetSystemMetrics(SM_CXSCREEN) * 5 / 8;
  RECT tr{0, 0, maxText, 0};
  DrawText(dc, box.text.c_str(), int(box.text.size()), &tr,
           DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_CALCRECT);
  int labelWidth = 0;
  for (const ButtonKind& b : box.type->buttons) {
    RECT lr{0, 0, 0, 0};
    DrawText(dc, b.label, -1, &lr, DT_SINGLELINE | DT_CALCRECT);
    labelWidth = std::max(labelWidth, int(lr.right - lr.left));
  }
  SelectObject(dc, oldFont);
  ReleaseDC(dlg, dc);

  const int margin = cx * 2;
  LPCSTR iconName = IconOf(box.style);
  const int iconSize = iconName ? GetSystemMetrics(SM_CXICON) : 0;
  const int textW = std::max(int(tr.right - tr.left), cx);
  const int textH = std::max(int(tr.bottom - tr.top), cy);
  const int textX = margin + (iconName ? iconSize + margin : 0);
  const int bodyH = std::max(textH, iconSize);
  const int textY = margin + (bodyH - textH) / 2;
  const int buttonW = std::max(labelWidth + 2 * cx, cx * 8);
  const int buttonH = cy * 3 / 2 + 2;
  const int gap = cx * 2;
  const int count = int(box.type->buttons.size());
  const int rowW = count * buttonW + (count - 1) * gap;
  const int clientW = std::max(textX + textW + margin, rowW + 2 * margin);
  const int buttonY = margin + bodyH + margin;
  const int clientH = buttonY + buttonH + margin * 3 / 4;

  if (iconName) {
    HWND icon = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, margin,
                             margin + (bodyH - iconSize) / 2, iconSize, iconSize, dlg,
                             reinterpret_cast<HMENU>(uintptr_t(kIconId)), nullptr, nullptr);
    SendMessage(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, iconName)), 0);
  }
  HWND text = CreateWindow("STATIC", box.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                           textX, textY, textW, textH, dlg,
                           reinterpret_cast<HMENU>(uintptr_t(kTextId)), nullptr, nullptr);
  SendMessage(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  int x = (clientW - rowW) / 2;
  for (int i = 0; i < count; ++i) {
    const ButtonKind& b = box.type->buttons[size_t(i)];
    const DWORD kind = i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    HWND button = CreateWindow("BUTTON", b.label,
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | kind,
                               x, buttonY, buttonW, buttonH, dlg,
                               reinterpret_cast<HMENU>(uintptr_t(b.id)), nullptr, nullptr);
    SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    x += buttonW + gap;
  }
  SendMessage(dlg, DM_SETDEFID, WPARAM(box.type->buttons[size_t(defaultIndex)].id), 0);

  RECT frame{0, 0, clientW, clientH};
  AdjustWindowRectEx(&frame, DWORD(GetWindowLong(dlg, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLong(dlg, GWL_EXSTYLE)));
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  SetWindowPos(dlg, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      const Box& box = *reinterpret_cast<const Box*>(lParam);
      SetWindowLong(dlg, DWL_USER, lParam);
      Layout(dlg, box);
      HWND def = GetDlgItem(dlg, box.type->buttons[size_t(DefaultIndex(box.style, *box.type))].id);
      if (box.scripted) {
        // Seen for a moment, then answered.
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
        EndDialog(dlg, box.scriptAnswer);
        return FALSE;
      }
      if (def) SetFocus(def);
      if (DialogInfo* info = DialogOf(dlg)) info->savedFocus = def;
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      const auto* box = reinterpret_cast<const Box*>(GetWindowLong(dlg, DWL_USER));
      if (!box) return FALSE;
      const int id = int(WORD(wParam));
      for (const ButtonKind& b : box->type->buttons) {
        if (b.id == id) {
          EndDialog(dlg, id);
          return TRUE;
        }
      }
      return FALSE;  // Escape without a Cancel button does nothing
    }
    default:
      return FALSE;
  }
}

int AnswerFor(const Box& box, const std::string& name) {
  for (const ButtonKind& b : box.type->buttons) {
    if (name == b.answer) return b.id;
  }
  return 0;
}

const char* AnswerName(const BoxType& t, int id) {
  for (const ButtonKind& b : t.buttons) {
    if (b.id == id) return b.answer;
  }
  return "ok";
}

// Outside the task's own windows nothing takes input: every enabled top-level window
// of the program is disabled while a task-modal box without an owner is up.
std::vector<HWND> DisableTaskWindows() {
  std::vector<HWND> disabled;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (IsWindowVisible(w) && IsWindowEnabled(w)) disabled.push_back(w);
  }
  for (HWND w : disabled) EnableWindow(w, FALSE);
  return disabled;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

int WINAPI MessageBox(HWND hwndParent, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle) {
  Box box;
  box.text = lpszText ? lpszText : "";
  box.style = fuStyle;
  box.type = &TypeOf(fuStyle);
  const std::string caption = lpszTitle ? lpszTitle : "Error";
  const int defaultId = box.type->buttons[size_t(DefaultIndex(fuStyle, *box.type))].id;
  box.scripted = Unattended() || platform::script::Active();
  if (box.scripted) {
    // Unattended, a program that asks again and again whatever it is told (a prompt
    // repeated while its default is taken) would never end: stop the run instead.
    int& unansweredInARow = SessionState<Unanswered>::Get().inARow;
    box.scriptAnswer = defaultId;
    if (std::optional<std::string> a = TakeMessageAnswer()) {
      unansweredInARow = 0;
      if (int id = AnswerFor(box, *a)) box.scriptAnswer = id;
    } else if (++unansweredInARow > kMaxUnansweredBoxes) {
      std::fprintf(stderr, "message box \"%s\" keeps coming back with no answer queued; stopping\n",
                   caption.c_str());
      unansweredInARow = 0;
      platform::script::StopRun(1);
    }
  }
  auto report = [&](int answer) {
    if (platform::script::Active()) {
      platform::script::Emit("messagebox caption=" + platform::script::Quote(caption) +
                             " text=" + platform::script::Quote(box.text) + " buttons=" +
                             box.type->name + " answer=" + AnswerName(*box.type, answer));
    }
  };
  if (!WindowingReady()) {
    const int answer = box.scripted ? box.scriptAnswer : defaultId;
    if (!platform::script::Active()) std::fprintf(stderr, "%s: %s\n", caption.c_str(), box.text.c_str());
    report(answer);
    return answer;
  }
  if (!IsWindow(hwndParent)) hwndParent = nullptr;
  if (fuStyle & (MB_ICONMASK)) MessageBeep(fuStyle & MB_ICONMASK);

  resources::Dialog t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER |
            ((fuStyle & MB_SYSTEMMODAL) ? DS_SYSMODAL : 0);
  t.caption = caption;
  t.cx = 40;
  t.cy = 20;
  std::vector<HWND> disabled;
  if ((fuStyle & MB_TASKMODAL) && !hwndParent) disabled = DisableTaskWindows();
  int result = defaultId;
  HWND dlg = CreateDialogFromTemplate(nullptr, t, hwndParent, BoxProc,
                                      reinterpret_cast<LPARAM>(&box), true);
  if (dlg) {
    bool quit = false;
    result = RunModalDialog(dlg, hwndParent, &quit);
    if (quit) result = defaultId;  // the program is ending: the box takes its default
  }
  for (HWND w : disabled) {
    if (IsWindow(w)) EnableWindow(w, TRUE);
  }
  report(result);
  return result;
}

// The platform has no sound of its own for the alert beeps.
void WINAPI MessageBeep(UINT) {}
