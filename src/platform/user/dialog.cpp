// Dialogs from templates: the dialog class and DefDlgProc, modeless and modal dialogs,
// and dialog units.
//
// A template's positions are dialog units of its font: x units are a quarter of the
// font's average character width, y units an eighth of its height (the system font
// when the template names none). Windows 3.1 made a template's font bold; so do we.
#include "platform/user/control_hooks.h"
#include "platform/user/controls/control_classes.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/host.h"
#include "platform/user/message_queue.h"
#include "platform/user/session_state.h"
#include "platform/user/window_class.h"

#include <win16/gdi.h>
#include <win16/user.h>

#include <algorithm>
#include <map>

namespace platform::user {
namespace {

// Builds dialogs from templates and runs them. CreateDialogFromTemplate turns dialog units into
// pixels, makes the window and its controls, records a DialogInfo in this table and sends
// WM_INITDIALOG; RunModalDialog then loops until EndDialog marks the entry ended. DefDlgProc
// offers a message to the program's procedure first and leaves the rest to DefaultDialogAction,
// which falls back to DefWindowProc. Calls that run program code can destroy the dialog, so its
// entry is looked up again through DialogOf. WM_NCDESTROY drops the entry and the font it owns.
struct DialogTable {
  std::map<HWND, DialogInfo> byWindow;
};

std::map<HWND, DialogInfo>& Dialogs() { return SessionState<DialogTable>::Get().byWindow; }

DialogInfo& NewInfo(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  DialogInfo& info = Dialogs()[hwnd];
  info = DialogInfo();
  // DialogOf compares this serial, so an entry left under a reused handle is not taken for the new
  // window's.
  info.serial = w ? w->serial : 0;
  return info;
}

void ForgetInfo(HWND hwnd) {
  auto it = Dialogs().find(hwnd);
  if (it == Dialogs().end()) return;
  // Only a font made for the template is deleted; one set by the program stays the program's.
  if (it->second.ownsFont && it->second.font) DeleteObject(it->second.font);
  Dialogs().erase(it);
}

// The messages whose result is the dialog procedure's own return value.
bool ReturnsProcValue(UINT msg) {
  return msg == WM_CTLCOLOR || msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM ||
         msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON || msg == WM_INITDIALOG;
}

// Average width and height of a font, as base units.
void BaseUnitsOf(HFONT font, int& x, int& y) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? font : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The old font goes back first, so the DC is not released with the dialog's font still selected.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  x = std::max(1, tm.tmAveCharWidth);
  y = std::max(1, tm.tmHeight);
}

HFONT CreateTemplateFont(const resources::Dialog& t) {
  // Null here means the system font: BaseUnitsOf then measures that one, and no WM_SETFONT is
  // sent.
  if (t.fontSize <= 0 || t.fontFace.empty()) return nullptr;
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  // The negative height asks for a character height rather than a cell height. 8 points at 96 dpi
  // give MulDiv(8, 96, 72) = 11, so -11.
  return CreateFont(-MulDiv(t.fontSize, dpi, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    VARIABLE_PITCH | FF_SWISS, t.fontFace.c_str());
}

// The size is scaled apart from the position, so controls of equal size in the template stay equal
// in pixels wherever rounding puts their corners. With base units 8 and 16, (10, 10, 50, 14)
// becomes left 20, top 20, right 120, bottom 48.
RECT ToPixels(int x, int y, int cx, int cy, int baseX, int baseY) {
  RECT r{MulDiv(x, baseX, 4), MulDiv(y, baseY, 8), 0, 0};
  r.right = r.left + MulDiv(cx, baseX, 4);
  r.bottom = r.top + MulDiv(cy, baseY, 8);
  return r;
}

// The default push button when the program named none: the first one of that style
// that is shown, else the first of that style.
int StyledDefaultId(HWND dialog) {
  int hidden = 0;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!(SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) continue;
    if (IsWindowVisible(c)) return GetDlgCtrlID(c);
    // Remembers just the first hidden one, in case no visible default button follows. 0 means
    // none.
    if (!hidden) hidden = GetDlgCtrlID(c);
  }
  return hidden;
}

// The control the focus goes back to when the dialog is activated again.
HWND FocusTarget(HWND dialog, const DialogInfo& info) {
  HWND saved = info.savedFocus;
  // The saved control may have been destroyed, disabled, hidden or moved elsewhere since, so it is
  // tested before use; otherwise the first tab stop takes the focus.
  if (saved && IsWindow(saved) && IsChild(dialog, saved) && IsWindowEnabled(saved) &&
      IsWindowVisible(saved))
    return saved;
  return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

LRESULT OnNextDlgCtl(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  HWND target = nullptr;
  // A nonzero low word makes wParam the control's handle; otherwise wParam only gives the
  // direction, and nonzero means the previous tab stop.
  if (LOWORD(lParam)) {
    target = reinterpret_cast<HWND>(wParam);
  } else {
    HWND focus = GetFocus();
    // A focus outside the dialog is no starting point, so the search starts afresh.
    if (focus && !IsChild(hwnd, focus)) focus = nullptr;
    target = GetNextDlgTabItem(hwnd, focus, wParam != 0);
  }
  if (target && IsChild(hwnd, target)) DialogSetFocus(hwnd, target);
  return 0;
}

LRESULT OnSetDefId(HWND hwnd, DialogInfo& info, int id) {
  const int oldId = info.defId ? info.defId : StyledDefaultId(hwnd);
  if (HWND old = oldId ? GetDlgItem(hwnd, oldId) : nullptr) {
    // The old default is demoted before the new one is promoted, so two buttons do not wear the
    // default border together. The dialog code is asked first because the id may belong to a
    // control that is not a push button.
    if (SendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
      SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  info.defId = id;
  if (HWND now = GetDlgItem(hwnd, id)) {
    if (SendMessage(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)
      SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
  return TRUE;
}

// What a dialog does with a message its procedure left alone.
LRESULT DefaultDialogAction(HWND hwnd, DialogInfo* info, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;  // without a procedure: the focus goes to the first control
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      auto brush = reinterpret_cast<HBRUSH>(
          SendMessage(hwnd, WM_CTLCOLOR, wParam, MAKELPARAM(HandleToWord(hwnd), CTLCOLOR_DLG)));
      // The fallback goes straight to DefWindowProc, since the dialog's own procedure has already
      // been asked through the message above.
      if (!brush) brush = reinterpret_cast<HBRUSH>(DefWindowProc(
                      hwnd, WM_CTLCOLOR, wParam, MAKELPARAM(HandleToWord(hwnd), CTLCOLOR_DLG)));
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(dc, &rc, brush);
      return 1;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      // Closing acts as a click on Cancel, and the command is posted even when there is no such
      // button. Ending the dialog is left to whoever handles IDCANCEL.
      PostMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(HandleToWord(cancel), BN_CLICKED));
      return 0;
    }
    case WM_SETFONT:
      if (info) {
        if (info->ownsFont && info->font && info->font != reinterpret_cast<HFONT>(wParam))
          DeleteObject(info->font);
        // Worked out before the font is overwritten. The template's own font, sent during
        // creation, equals info->font and stays owned; a different one from the program ends the
        // ownership after the old font is deleted.
        info->ownsFont = info->ownsFont && info->font == reinterpret_cast<HFONT>(wParam);
        info->font = reinterpret_cast<HFONT>(wParam);
      }
      return 0;
    case WM_GETFONT:
      return info ? reinterpret_cast<LRESULT>(info->font) : 0;
    case WM_ACTIVATE:
      if (!info) break;
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Saved on deactivation so that FocusTarget can give it back on the next activation.
        if (focus && IsChild(hwnd, focus)) info->savedFocus = focus;
      } else if (HWND target = FocusTarget(hwnd, *info)) {
        DialogSetFocus(hwnd, target);
      }
      return 0;
    case WM_SETFOCUS:
      if (info) {
        if (HWND target = FocusTarget(hwnd, *info)) DialogSetFocus(hwnd, target);
      }
      return 0;
    case WM_NEXTDLGCTL:
      return OnNextDlgCtl(hwnd, wParam, lParam);
    case DM_GETDEFID: {
      const int id = !info ? 0 : info->defId ? info->defId : StyledDefaultId(hwnd);
      // The flag in the high word tells a real id from the plain 0 that means no default button.
      return id ? MAKELRESULT(WORD(id), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      return info ? OnSetDefId(hwnd, *info, int(WORD(wParam))) : FALSE;
    case WM_NCDESTROY: {
      // The default handling runs while the entry still exists; only then are the entry and its
      // font dropped.
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      ForgetInfo(hwnd);
      return r;
    }
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(hwnd, msg, wParam, lParam);
}

void PlaceOnScreen(RECT& r) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // min pulls the dialog back from the right edge, then max wins: on a 640 wide screen a 300 wide
  // dialog at 500 moves to 340, while a 700 wide one starts at 0, so its caption stays in reach.
  const int x = std::max(0, std::min(int(r.left), sw - w));
  const int y = std::max(0, std::min(int(r.top), sh - h));
  r = RECT{x, y, x + w, y + h};
}

}  // namespace

DialogInfo* DialogOf(HWND hwnd) {
  auto it = Dialogs().find(hwnd);
  Window* w = FromHandle(hwnd);
  if (it == Dialogs().end() || !w || w->serial != it->second.serial) return nullptr;
  return &it->second;
}

HWND CreateDialogFromTemplate(HINSTANCE instance, const resources::Dialog& t, HWND owner,
                              DLGPROC proc, LPARAM param, bool modal) {
  HFONT font = CreateTemplateFont(t);
  int baseX, baseY;
  BaseUnitsOf(font, baseX, baseY);

  // Kept hidden until the controls exist and WM_INITDIALOG has run, so the user does not see the
  // dialog being filled. The template's own flag is read again further down.
  DWORD style = t.style & ~WS_VISIBLE;
  DWORD exStyle = t.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  RECT rc = ToPixels(t.x, t.y, t.cx, t.cy, baseX, baseY);
  const int clientW = rc.right - rc.left, clientH = rc.bottom - rc.top;
  RECT frame{0, 0, clientW, clientH};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  // The template places the client area. frame.left and frame.top are zero or negative, so adding
  // them moves the window out by its frame: 100 with a 3 pixel frame gives 97.
  int x = rc.left + frame.left, y = rc.top + frame.top;
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  if (!(style & WS_CHILD)) {
    if (style & DS_CENTER) {
      x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
      y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    } else if (!(style & DS_ABSALIGN) && owner) {
      // Relative to the owner's client area.
      POINT o{0, 0};
      ClientToScreen(owner, &o);
      x += o.x;
      y += o.y;
    }
  }
  RECT placed{x, y, x + w, y + h};
  // A child dialog keeps its place relative to the parent, which screen limits do not apply to.
  if (!(style & WS_CHILD)) PlaceOnScreen(placed);

  const char* cls = t.className.empty() ? WC_DIALOG : t.className.c_str();
  HWND hwnd = CreateWindowEx(exStyle, cls, t.caption.c_str(), style, placed.left, placed.top, w,
                             h, owner, nullptr, instance, nullptr);
  if (!hwnd) {
    // No entry owns the font yet, so it has to be deleted here. After NewInfo, destroying the
    // window takes care of it.
    if (font) DeleteObject(font);
    return nullptr;
  }
  // Until now DialogOf found nothing for this window, so messages sent during its creation did not
  // reach the program's procedure.
  DialogInfo& info = NewInfo(hwnd);
  info.proc = proc;
  info.font = font;
  info.ownsFont = font != nullptr;
  info.baseX = baseX;
  info.baseY = baseY;
  info.modal = modal;
  // The procedure is also where a program reads it (a template class with room for it).
  if (Window* win = FromHandle(hwnd); win && win->extra.size() >= size_t(DWL_DLGPROC + 4))
    SetWindowLong(hwnd, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (font) SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const resources::DialogItem& item : t.items) {
    const RECT r = ToPixels(item.x, item.y, item.cx, item.cy, baseX, baseY);
    // WS_CHILD is forced and WS_POPUP removed, because the id passed in the menu argument is only
    // read as an id for a child window.
    HWND c = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(),
                            item.text.c_str(), (item.style | WS_CHILD) & ~WS_POPUP, r.left,
                            r.top, r.right - r.left, r.bottom - r.top, hwnd,
                            reinterpret_cast<HMENU>(uintptr_t(WORD(item.id))), instance, nullptr);
    if (!c) {
      // A control that cannot be made (an unknown class) fails the dialog.
      DestroyWindow(hwnd);
      return nullptr;
    }
    if (font) SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }

  HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  // WM_INITDIALOG may destroy the dialog or its first control, so both are guarded before it is
  // sent.
  const WindowGuard alive(hwnd), firstAlive(first);
  const LRESULT wantFocus = SendMessage(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!alive) return nullptr;
  if (wantFocus && firstAlive) {
    // Stored even while the dialog is hidden, so that FocusTarget picks this control once it is
    // shown.
    if (DialogInfo* d = DialogOf(hwnd)) d->savedFocus = first;
  }
  // A modal dialog stays hidden here, as RunModalDialog shows it after disabling the owner.
  if (!modal && (t.style & WS_VISIBLE)) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    if (!alive) return nullptr;
  }
  if (wantFocus && firstAlive && IsWindowVisible(hwnd)) DialogSetFocus(hwnd, first);
  if ((style & DS_SYSMODAL) && IsWindowVisible(hwnd)) SetSysModalWindow(hwnd);
  return hwnd;
}

int RunModalDialog(HWND dialog, HWND owner, bool* quit) {
  if (quit) *quit = false;
  DialogInfo* info = DialogOf(dialog);
  if (!info) return -1;
  HWND top = owner;
  // The owner may be a child window; its top-level window is the one to disable.
  if (Window* o = FromHandle(owner)) top = TopLevelOf(o)->handle;
  // Remembers whether this call did the disabling. An owner already disabled, as by an outer
  // dialog, must not be enabled at the end.
  const bool disabledOwner = top && IsWindowEnabled(top);
  if (disabledOwner) EnableWindow(top, FALSE);
  const HWND previousSysModal = GetSysModalWindow();
  const WindowGuard alive(dialog), topAlive(top), previousAlive(previousSysModal);
  const bool sysModal = (GetWindowLong(dialog, GWL_STYLE) & DS_SYSMODAL) != 0;
  // EndDialog may have been called during WM_INITDIALOG. The dialog is then never shown, the loop
  // is skipped and the result is returned.
  if (!info->ended) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    if ((info = DialogOf(dialog)) && !info->ended) {
      if (HWND target = FocusTarget(dialog, *info)) {
        if (GetFocus() != target) DialogSetFocus(dialog, target);
      }
    }
    if (sysModal && alive) SetSysModalWindow(dialog);
  }
  // Stays the answer when the dialog is destroyed without EndDialog or a quit message breaks the
  // loop.
  int result = IDCANCEL;
  while ((info = DialogOf(dialog)) && !info->ended) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // The owner hears that the dialog waits (unless the template asks otherwise).
      if (top && !(GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG))
        SendMessage(top, WM_ENTERIDLE, MSGF_DIALOGBOX, MAKELPARAM(HandleToWord(dialog), 0));
      // The owner's idle handler may have ended the dialog; waiting in GetMessage then could block
      // for good.
      if (!(info = DialogOf(dialog)) || info->ended) break;
    }
    // Read before GetMessage, which takes the quit request off the queue.
    const bool quitWasPosted = QuitPending();
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // WM_QUIT ends the dialog and stays for the loop outside. Without a backend
      // GetMessage also says so when nothing can ever arrive; nothing was posted then.
      if (got == 0 && (CurrentHost() || quitWasPosted)) PostQuitMessage(int(msg.wParam));
      if (quit) *quit = true;
      break;
    }
    // Tab, arrows, Enter and Escape are handled here; a message treated as such must not be
    // dispatched a second time.
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // Read before DestroyWindow below, which erases the entry.
  if ((info = DialogOf(dialog)) && info->ended) result = info->result;
  // The owner is enabled before the dialog goes, since a disabled window cannot take over the
  // activation and another program's window might come forward.
  if (disabledOwner && topAlive) EnableWindow(top, TRUE);
  if (sysModal) SetSysModalWindow(previousAlive ? previousSysModal : nullptr);
  if (alive) {
    // The owner becomes active again before the dialog goes.
    if (topAlive) SetActiveWindow(top);
    DestroyWindow(dialog);
  }
  return result;
}

void RegisterDialogClass() {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = DialogClassProc;
  // Makes room for the message result and the procedure; a template's own class may lack it, so
  // the code checks the size before writing.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = WC_DIALOG;
  RegisterSystemClass(wc);
}

void RegisterStandardClasses() {
  controls::RegisterButtonClass();
  controls::RegisterStaticClass();
  controls::RegisterScrollBarClass();
  controls::RegisterListBoxClass();
  controls::RegisterComboBoxClass();
  controls::RegisterEditClass();
  RegisterDialogClass();
}

}  // namespace platform::user

using namespace platform::user;

LRESULT WINAPI DefDlgProc(HWND hwndDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  DialogInfo* info = DialogOf(hwndDlg);
  if (info && info->proc) {
    DLGPROC proc = info->proc;
    // Cleared before each call, so a result stored for an earlier message is not returned for this
    // one.
    if (Window* w = FromHandle(hwndDlg); w && w->extra.size() >= size_t(DWL_MSGRESULT + 4))
      SetWindowLong(hwndDlg, DWL_MSGRESULT, 0);
    const WindowGuard alive(hwndDlg);
    const BOOL handled = proc(hwndDlg, uMsg, wParam, lParam);
    if (!alive) return handled;
    // For WM_INITDIALOG even FALSE is returned as it is, because it means the procedure has set
    // the focus itself. For the other listed messages 0 falls through to the default action.
    if (ReturnsProcValue(uMsg) && (handled || uMsg == WM_INITDIALOG)) return handled;
    if (handled) return GetWindowLong(hwndDlg, DWL_MSGRESULT);
    // The procedure may have changed or dropped the entry while it ran.
    info = DialogOf(hwndDlg);
  }
  return DefaultDialogAction(hwndDlg, info, uMsg, wParam, lParam);
}

HWND WINAPI CreateDialogParam(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner,
                              DLGPROC dlgprc, LPARAM lParamInit) {
  const resources::Dialog* t = resources::FindDialog(hInstance, lpszTemplate);
  if (!t) return nullptr;
  const resources::Dialog copy = *t;  // the procedure may register templates meanwhile
  return CreateDialogFromTemplate(hInstance, copy, hwndOwner, dlgprc, lParamInit, false);
}

HWND WINAPI CreateDialog(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner,
                         DLGPROC dlgprc) {
  return CreateDialogParam(hInstance, lpszTemplate, hwndOwner, dlgprc, 0);
}

int WINAPI DialogBoxParam(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner,
                          DLGPROC dlgprc, LPARAM lParamInit) {
  const resources::Dialog* t = resources::FindDialog(hInstance, lpszTemplate);
  if (!t) return -1;
  const resources::Dialog copy = *t;
  HWND dlg = CreateDialogFromTemplate(hInstance, copy, hwndOwner, dlgprc, lParamInit, true);
  // -1 reports that the dialog could not be made, so a program should not use it as a result of
  // its own.
  if (!dlg) return -1;
  return RunModalDialog(dlg, hwndOwner);
}

int WINAPI DialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc) {
  return DialogBoxParam(hInstance, lpszTemplate, hwndOwner, dlgprc, 0);
}

void WINAPI EndDialog(HWND hwndDlg, int nResult) {
  DialogInfo* info = DialogOf(hwndDlg);
  if (!info) return;
  // Only marks the end and destroys nothing, so the procedure that called it can go on using the
  // window until it returns.
  info->ended = true;
  info->result = nResult;
  // A modal dialog goes when its loop looks next; a modeless one is only hidden.
  if (!info->modal) ShowWindow(hwndDlg, SW_HIDE);
}

void WINAPI MapDialogRect(HWND hwndDlg, RECT FAR* lprc) {
  if (!lprc) return;
  int bx = 0, by = 0;
  if (DialogInfo* info = DialogOf(hwndDlg)) {
    bx = info->baseX;
    by = info->baseY;
  } else {
    // A window that is not a known dialog is measured with the system font.
    const DWORD units = GetDialogBaseUnits();
    bx = LOWORD(units);
    by = HIWORD(units);
  }
  // Edges are scaled directly, so left 4 and right 54 at a base of 8 become 8 and 108.
  lprc->left = MulDiv(lprc->left, bx, 4);
  lprc->right = MulDiv(lprc->right, bx, 4);
  lprc->top = MulDiv(lprc->top, by, 8);
  lprc->bottom = MulDiv(lprc->bottom, by, 8);
}

DWORD WINAPI GetDialogBaseUnits(void) {
  int x, y;
  BaseUnitsOf(nullptr, x, y);
  return MAKELONG(WORD(x), WORD(y));
}
