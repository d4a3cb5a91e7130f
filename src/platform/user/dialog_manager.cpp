// The dialog manager: the keyboard of a dialog (IsDialogMessage), moving through its
// controls, mnemonics, and which push button is drawn as the default.
//
// Keys a control asks for with WM_GETDLGCODE stay with it: DLGC_WANTTAB keeps Tab,
// DLGC_WANTARROWS the arrows, DLGC_WANTCHARS the characters (no bare mnemonics then),
// DLGC_WANTMESSAGE / DLGC_WANTALLKEYS every key including Enter and Escape.
#include "platform/user/dialog_internal.h"
#include "platform/user/window.h"

#include <win16/controls.h>
#include <win16/user.h>

#include <cctype>
#include <string>
#include <vector>

namespace platform::user {
namespace {

UINT CodeOf(HWND control, const MSG* msg) {
  return control ? UINT(SendMessage(control, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg))) : 0;
}

DWORD StyleOf(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }

bool Usable(HWND c) { return IsWindowVisible(c) && IsWindowEnabled(c); }

// The dialog's direct children in order (the order of their creation).
std::vector<HWND> Controls(HWND dialog) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

// The direct child of the dialog that holds hwnd (hwnd itself for a control; the
// combo box for its edit field).
HWND ControlHolding(HWND dialog, HWND hwnd) {
  while (hwnd && GetParent(hwnd) != dialog) {
    if (!(StyleOf(hwnd) & WS_CHILD)) return nullptr;
    hwnd = GetParent(hwnd);
  }
  return hwnd;
}

int IndexOf(const std::vector<HWND>& list, HWND hwnd) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == hwnd) return int(i);
  }
  return -1;
}

// The character after the first single '&' of a text, 0 when there is none.
char MnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

std::string TextOf(HWND hwnd) {
  char buffer[256];
  GetWindowText(hwnd, buffer, sizeof(buffer));
  return buffer;
}

// The control whose mnemonic is ch, searched from the one after `from`.
HWND FindMnemonic(HWND dialog, HWND from, char ch) {
  const char want = char(std::toupper(static_cast<unsigned char>(ch)));
  const std::vector<HWND> list = Controls(dialog);
  const int n = int(list.size());
  const int start = IndexOf(list, from);
  for (int k = 1; k <= n; ++k) {
    HWND c = list[size_t(((start < 0 ? -1 : start) + k + n) % n)];
    if (!Usable(c)) continue;
    const UINT code = CodeOf(c, nullptr);
    // Only buttons and labels carry mnemonics: an '&' typed into an edit is text.
    if (!(code & (DLGC_BUTTON | DLGC_STATIC | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON |
                  DLGC_RADIOBUTTON)))
      continue;
    if ((code & DLGC_STATIC) && (StyleOf(c) & SS_NOPREFIX) && !(code & DLGC_BUTTON)) continue;
    if (MnemonicOf(TextOf(c)) == want) return c;
  }
  return nullptr;
}

// A static's mnemonic belongs to the next control that can take the focus.
HWND AfterStatic(HWND dialog, HWND label) {
  const std::vector<HWND> list = Controls(dialog);
  const int n = int(list.size());
  const int at = IndexOf(list, label);
  for (int k = 1; k < n; ++k) {
    HWND c = list[size_t((at + k) % n)];
    if (Usable(c) && !(CodeOf(c, nullptr) & DLGC_STATIC)) return c;
  }
  return nullptr;
}

void ActivateMnemonic(HWND dialog, HWND control) {
  const UINT code = CodeOf(control, nullptr);
  if (code & DLGC_STATIC) {
    if (HWND next = AfterStatic(dialog, control)) DialogSetFocus(dialog, next);
    return;
  }
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    // A push button is pressed where it stands; the focus stays.
    SendMessage(dialog, WM_COMMAND, WPARAM(GetDlgCtrlID(control)),
                MAKELPARAM(HandleToWord(control), BN_CLICKED));
    return;
  }
  DialogSetFocus(dialog, control);
  if (code & DLGC_BUTTON) PressButton(control);
}

// Enter: the focused push button, else the default one (IDOK without one).
void PressDefault(HWND dialog, HWND focus, UINT focusCode) {
  int id = IDOK;
  HWND button = nullptr;
  if (focus && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    button = focus;
    id = GetDlgCtrlID(focus);
  } else {
    const DWORD def = DWORD(SendMessage(dialog, DM_GETDEFID, 0, 0));
    if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
    button = GetDlgItem(dialog, id);
  }
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, WPARAM(WORD(id)), MAKELPARAM(HandleToWord(button), BN_CLICKED));
}

void PressCancel(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(HandleToWord(cancel), BN_CLICKED));
}

bool IsPushButton(HWND hwnd) {
  return hwnd && (CodeOf(hwnd, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

}  // namespace

void DialogSetFocus(HWND dialog, HWND control) {
  if (!control) return;
  if (CodeOf(control, nullptr) & DLGC_HASSETSEL)
    SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));  // all of its text
  SetFocus(control);
}

void PressButton(HWND button) {
  const WindowGuard alive(button);
  SendMessage(button, WM_KEYDOWN, VK_SPACE, 0);
  if (alive) SendMessage(button, WM_KEYUP, VK_SPACE, LPARAM(0xC0000001));
}

bool DrawnAsDefault(HWND button) {
  const bool styled = (GetWindowLong(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  HWND dialog = GetParent(button);
  if (!DialogOf(dialog)) return styled;
  HWND focus = GetFocus();
  if (focus && GetParent(focus) == dialog && IsPushButton(focus)) return focus == button;
  return styled;
}

void PushButtonFocusChanged(HWND button) {
  HWND dialog = GetParent(button);
  if (!DialogOf(dialog)) return;
  // The look may move between any of the dialog's push buttons.
  for (HWND c : Controls(dialog)) {
    if (IsPushButton(c)) InvalidateRect(c, nullptr, FALSE);
  }
}

}  // namespace platform::user

using namespace platform::user;

HWND WINAPI GetNextDlgTabItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious) {
  const std::vector<HWND> list = Controls(hwndDlg);
  const int n = int(list.size());
  if (n == 0) return nullptr;
  const int at = IndexOf(list, ControlHolding(hwndDlg, hwndCtrl));
  const int step = fPrevious ? -1 : 1;
  int i = at >= 0 ? at : (fPrevious ? 0 : n - 1);
  for (int k = 0; k < n; ++k) {
    i = (i + step + n) % n;
    HWND c = list[size_t(i)];
    if (Usable(c) && (StyleOf(c) & WS_TABSTOP)) return c;
  }
  return at >= 0 ? list[size_t(at)] : nullptr;
}

HWND WINAPI GetNextDlgGroupItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious) {
  const std::vector<HWND> list = Controls(hwndDlg);
  const int n = int(list.size());
  const int at = IndexOf(list, ControlHolding(hwndDlg, hwndCtrl));
  if (at < 0) return nullptr;
  // The group: back to its WS_GROUP control, forward to the next one.
  int first = at;
  while (first > 0 && !(StyleOf(list[size_t(first)]) & WS_GROUP)) --first;
  int last = at;
  while (last + 1 < n && !(StyleOf(list[size_t(last + 1)]) & WS_GROUP)) ++last;
  const int size = last - first + 1;
  int i = at - first;
  for (int k = 1; k < size; ++k) {
    i = (i + (fPrevious ? -1 : 1) + size) % size;
    HWND c = list[size_t(first + i)];
    if (Usable(c)) return c;
  }
  return list[size_t(at)];
}

BOOL WINAPI IsDialogMessage(HWND hwndDlg, MSG FAR* lpmsg) {
  if (!lpmsg || !IsWindow(hwndDlg)) return FALSE;
  if (lpmsg->hwnd != hwndDlg && !IsChild(hwndDlg, lpmsg->hwnd)) return FALSE;
  const UINT m = lpmsg->message;
  if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_SYSCHAR) {
    HWND focus = lpmsg->hwnd;
    const UINT code = CodeOf(focus, lpmsg);
    const bool wantsAll = (code & DLGC_WANTMESSAGE) != 0;
    HWND control = ControlHolding(hwndDlg, focus);
    if (m == WM_KEYDOWN && !wantsAll) {
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      switch (lpmsg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          if (HWND next = GetNextDlgTabItem(hwndDlg, control, shift)) DialogSetFocus(hwndDlg, next);
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          const bool back = lpmsg->wParam == VK_LEFT || lpmsg->wParam == VK_UP;
          HWND next = control ? GetNextDlgGroupItem(hwndDlg, control, back) : nullptr;
          if (next && next != control) {
            const WindowGuard nextAlive(next);
            DialogSetFocus(hwndDlg, next);
            // A radio button reached with the arrows is clicked too.
            if (nextAlive && (CodeOf(next, nullptr) & DLGC_RADIOBUTTON)) PressButton(next);
          }
          return TRUE;
        }
        case VK_RETURN:
        case VK_EXECUTE:
          PressDefault(hwndDlg, focus, code);
          return TRUE;
        case VK_ESCAPE:
          PressCancel(hwndDlg);
          return TRUE;
        default:
          break;
      }
    } else if (m == WM_SYSCHAR || (m == WM_CHAR && !wantsAll && !(code & DLGC_WANTCHARS))) {
      const char ch = char(lpmsg->wParam);
      if (ch > ' ') {
        if (HWND target = FindMnemonic(hwndDlg, control, ch)) {
          ActivateMnemonic(hwndDlg, target);
          return TRUE;
        }
      }
      // A bare key that names nothing is dropped; Alt+key goes on to the menu code.
      if (m == WM_CHAR && ch > ' ') return TRUE;
    }
  }
  TranslateMessage(lpmsg);
  DispatchMessage(lpmsg);
  return TRUE;
}
