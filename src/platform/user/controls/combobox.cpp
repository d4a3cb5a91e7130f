// COMBOBOX: a selection field with a list. CBS_DROPDOWNLIST shows the selected item in
// a field and drops its list below on a click, F4 or Alt+Down; CBS_DROPDOWN puts an
// edit field beside the drop button; CBS_SIMPLE keeps the list always shown under
// the edit field. The list is a "ComboLBox" window: a child for CBS_SIMPLE, else a
// pop-up that stays hidden until dropped, so it may reach outside the dialog.
//
// The edit field is an EDIT control when that class is registered; without it the
// field only shows the selection (as the drop-down list does).
//
// The parent hears CBN_SELCHANGE when the user changes the selection (also while the
// list is dropped), CBN_DROPDOWN before the list shows, CBN_SELENDOK and CBN_CLOSEUP
// when an item was picked, CBN_CLOSEUP when the list closes otherwise, CBN_SETFOCUS
// and CBN_KILLFOCUS, CBN_DBLCLK (simple combo boxes), CBN_EDITCHANGE/CBN_EDITUPDATE.
#include "platform/user/controls/combo_list.h"
#include "platform/user/controls/control_classes.h"
#include "platform/user/controls/control_support.h"
#include "platform/user/session_state.h"
#include "platform/user/window_class.h"

#include <win16/dialogs.h>

#include <algorithm>

namespace platform::user::controls {
namespace {

constexpr int kListId = 1000;  // the ids of a combo box's list and edit field
constexpr int kEditId = 1001;

struct ComboState {
  HWND list = nullptr;
  HWND edit = nullptr;
  int fieldHeight = 0;
  int droppedHeight = 0;  // the whole height the template gave, list included
  bool dropped = false;
  bool focus = false;
  bool extendedUI = false;
  bool dropTracking = false;  // the click that dropped the list is still held
  bool fillingField = false;  // the combo box itself is setting the edit's text
  HFONT font = nullptr;
};

StateTable<ComboState>& States() { return SessionState<StateTable<ComboState>>::Get(); }

DWORD Kind(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)) & 3; }
bool Simple(HWND hwnd) { return Kind(hwnd) == CBS_SIMPLE; }

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

RECT FieldRect(HWND hwnd, const ComboState& s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  RECT f{0, 0, rc.right, s.fieldHeight};
  if (!Simple(hwnd)) f.right = std::max(0, int(rc.right) - ButtonWidth());
  return f;
}

RECT ButtonRect(HWND hwnd, const ComboState& s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (Simple(hwnd)) return RECT{};
  return RECT{std::max(0, int(rc.right) - ButtonWidth()), 0, rc.right, s.fieldHeight};
}

int Selection(const ComboState& s) { return int(SendMessage(s.list, LB_GETCURSEL, 0, 0)); }

std::string ItemText(const ComboState& s, int i) {
  const LRESULT n = SendMessage(s.list, LB_GETTEXTLEN, WPARAM(i), 0);
  if (n < 0) return {};
  std::string t(size_t(n) + 1, '\0');
  SendMessage(s.list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(t.data()));
  t.resize(size_t(n));
  return t;
}

// The field shows the selection: the edit's text follows it, the drawn field repaints.
void SelectionShown(HWND hwnd, ComboState& s) {
  if (s.edit) {
    const int i = Selection(s);
    // The field following the list is no edit by the user: no CBN_EDITCHANGE for it.
    s.fillingField = true;
    SetWindowText(s.edit, i >= 0 ? ItemText(s, i).c_str() : "");
    if (ComboState* alive = States().Get(hwnd)) alive->fillingField = false;
  }
  RECT f = FieldRect(hwnd, s);
  InvalidateRect(hwnd, &f, FALSE);
}

void Layout(HWND hwnd, ComboState& s) {
  const int item = std::max(1, int(SendMessage(s.list, LB_GETITEMHEIGHT, 0, 0)));
  s.fieldHeight = item + 6;
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (Simple(hwnd)) {
    MoveWindow(s.list, 0, s.fieldHeight, rc.right,
               std::max(item, int(rc.bottom) - s.fieldHeight), TRUE);
  } else {
    // The window itself is as high as its field; the list drops below it.
    RECT wr;
    GetWindowRect(hwnd, &wr);
    if (wr.bottom - wr.top != s.fieldHeight)
      SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, s.fieldHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (s.edit) {
    RECT f = FieldRect(hwnd, s);
    MoveWindow(s.edit, f.left, f.top, f.right - f.left, f.bottom - f.top, TRUE);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

RECT DroppedRect(HWND hwnd, const ComboState& s) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  const int item = std::max(1, int(SendMessage(s.list, LB_GETITEMHEIGHT, 0, 0)));
  // Room for at least one item, and the list's border.
  const int height = std::max(item + 2, s.droppedHeight - s.fieldHeight);
  RECT r{wr.left, wr.bottom, wr.right, wr.bottom + height};
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  if (r.bottom > screen && wr.top - height >= 0) r = RECT{wr.left, wr.top - height, wr.right, wr.top};
  return r;
}

void CloseUp(HWND hwnd, ComboState& s, bool picked) {
  if (!s.dropped) return;
  s.dropped = false;
  s.dropTracking = false;
  const HWND list = s.list;
  const WindowGuard alive(hwnd);
  if (GetCapture() == hwnd) ReleaseCapture();
  ShowWindow(list, SW_HIDE);
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, picked ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (alive) NotifyParent(hwnd, CBN_CLOSEUP);
}

void DropDown(HWND hwnd, ComboState& state) {
  if (state.dropped || Simple(hwnd)) return;
  const auto alive = States().Hold(hwnd);
  NotifyParent(hwnd, CBN_DROPDOWN);
  ComboState* s = alive.Get();
  if (!s || !IsWindow(s->list)) return;
  const RECT r = DroppedRect(hwnd, *s);
  SetWindowPos(s->list, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (!(s = alive.Get())) return;
  const int sel = Selection(*s);
  if (sel >= 0) SendMessage(s->list, LB_SETCURSEL, WPARAM(sel), 0);
  if (!(s = alive.Get())) return;
  s->dropped = true;
  InvalidateRect(hwnd, nullptr, FALSE);
}

void Toggle(HWND hwnd, ComboState& s) {
  if (s.dropped) CloseUp(hwnd, s, false);
  else DropDown(hwnd, s);
}

void Paint(HWND hwnd, ComboState& s, HDC dc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillBrush(dc, rc, ControlColor(hwnd, dc, CTLCOLOR_BTN));
  RECT f = FieldRect(hwnd, s);
  if (!s.edit) {
    OutlineSys(dc, f, COLOR_WINDOWFRAME);
    RECT in{f.left + 1, f.top + 1, f.right - 1, f.bottom - 1};
    FillSys(dc, in, COLOR_WINDOW);
    const int sel = Selection(s);
    RECT text{in.left + 2, in.top + 1, in.right - 2, in.bottom - 1};
    // The focused field shows its selection highlighted, as lists do.
    const bool highlight = s.focus && !s.dropped;
    if (highlight) FillSys(dc, text, COLOR_HIGHLIGHT);
    if (sel >= 0) {
      const std::string t = ItemText(s, sel);
      HGDIOBJ old = SelectObject(dc, FontOr(s.font));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(!IsWindowEnabled(hwnd) ? COLOR_GRAYTEXT
                                   : highlight          ? COLOR_HIGHLIGHTTEXT
                                                        : COLOR_WINDOWTEXT));
      RECT tr{text.left + 1, text.top, text.right, text.bottom};
      DrawText(dc, t.c_str(), int(t.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, old);
    }
    if (s.focus) DrawFocusRect(dc, &text);
  }
  if (Simple(hwnd)) return;
  // The drop button: a raised box with an arrow over a bar; pushed in while dropped.
  RECT b = ButtonRect(hwnd, s);
  OutlineSys(dc, b, COLOR_WINDOWFRAME);
  RECT face{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
  if (s.dropped) {
    FillSys(dc, face, COLOR_BTNFACE);
    FillSys(dc, RECT{face.left, face.top, face.right, face.top + 1}, COLOR_BTNSHADOW);
    FillSys(dc, RECT{face.left, face.top, face.left + 1, face.bottom}, COLOR_BTNSHADOW);
    OffsetRect(&face, 1, 1);
  } else {
    RaisedFace(dc, face, 1, 2);
  }
  const int color = IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_BTNSHADOW;
  RECT arrow{face.left, face.top - 1, face.right - 1, face.bottom - 3};
  ArrowGlyph(dc, arrow, 1, color);
  const int cx = (face.left + face.right - 1) / 2;
  const int barY = (arrow.top + arrow.bottom) / 2 + 3;
  FillSys(dc, RECT{cx - 3, barY, cx + 4, barY + 1}, color);
}

struct Forward {
  UINT combo;
  UINT list;
  bool showsSelection;  // the field follows the list's selection afterwards
};
constexpr Forward kForwards[] = {
    {CB_ADDSTRING, LB_ADDSTRING, false},        {CB_INSERTSTRING, LB_INSERTSTRING, false},
    {CB_DELETESTRING, LB_DELETESTRING, true},   {CB_RESETCONTENT, LB_RESETCONTENT, true},
    {CB_GETCOUNT, LB_GETCOUNT, false},          {CB_GETCURSEL, LB_GETCURSEL, false},
    {CB_SETCURSEL, LB_SETCURSEL, true},         {CB_GETLBTEXT, LB_GETTEXT, false},
    {CB_GETLBTEXTLEN, LB_GETTEXTLEN, false},    {CB_FINDSTRING, LB_FINDSTRING, false},
    {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT, false},
    {CB_SELECTSTRING, LB_SELECTSTRING, true},   {CB_DIR, LB_DIR, false},
    {CB_GETITEMDATA, LB_GETITEMDATA, false},    {CB_SETITEMDATA, LB_SETITEMDATA, false},
    {CB_GETITEMHEIGHT, LB_GETITEMHEIGHT, false},
};

// Edit messages of the combo box go to its edit field.
struct EditForward {
  UINT combo;
  UINT edit;
};
constexpr EditForward kEditForwards[] = {
    {CB_LIMITTEXT, EM_LIMITTEXT}, {CB_GETEDITSEL, EM_GETSEL}, {CB_SETEDITSEL, EM_SETSEL}};

LRESULT OnCommandFromChild(HWND hwnd, ComboState& s, WPARAM, LPARAM lParam) {
  const HWND from = WordToHandle<HWND>(LOWORD(lParam));
  const int code = short(HIWORD(lParam));
  if (from == s.list) {
    switch (code) {
      case LBN_SELCHANGE:
        SelectionShown(hwnd, s);
        NotifyParent(hwnd, CBN_SELCHANGE);
        break;
      case LBN_DBLCLK: NotifyParent(hwnd, CBN_DBLCLK); break;
      case kComboListPicked: CloseUp(hwnd, s, true); break;
      default: break;
    }
  } else if (from == s.edit && s.edit) {
    switch (code) {
      case EN_CHANGE:
        if (!s.fillingField) NotifyParent(hwnd, CBN_EDITCHANGE);
        break;
      case EN_UPDATE:
        if (!s.fillingField) NotifyParent(hwnd, CBN_EDITUPDATE);
        break;
      case EN_SETFOCUS: NotifyParent(hwnd, CBN_SETFOCUS); break;
      case EN_KILLFOCUS: {
        const WindowGuard alive(hwnd);
        CloseUp(hwnd, s, false);
        if (alive) NotifyParent(hwnd, CBN_KILLFOCUS);
        break;
      }
      default: break;
    }
  }
  return 0;
}

LRESULT OnCreate(HWND hwnd, ComboState& s, const CREATESTRUCT* cs) {
  const DWORD style = cs->style;
  const HINSTANCE inst = cs->hInstance;
  const DWORD sort = (style & CBS_SORT) ? LBS_SORT : 0;
  s.droppedHeight = cs->cy;
  if (Simple(hwnd)) {
    s.list = CreateWindowEx(0, kComboListClass, "",
                            WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                                LBS_NOINTEGRALHEIGHT | sort,
                            0, 0, cs->cx, cs->cy, hwnd, reinterpret_cast<HMENU>(kListId), inst,
                            reinterpret_cast<void*>(hwnd));
  } else {
    s.list = CreateWindowEx(WS_EX_TOPMOST, kComboListClass, "",
                            WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY |
                                LBS_NOINTEGRALHEIGHT | sort,
                            0, 0, cs->cx, cs->cy, hwnd, nullptr, inst,
                            reinterpret_cast<void*>(hwnd));
  }
  if (!s.list) return -1;
  if (Kind(hwnd) != CBS_DROPDOWNLIST && FindClass("EDIT")) {
    s.edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                            0, 0, cs->cx, 10, hwnd, reinterpret_cast<HMENU>(kEditId), inst,
                            nullptr);
  }
  Layout(hwnd, s);
  return 0;
}

LRESULT OnKeyDown(HWND hwnd, ComboState& s, WPARAM vk, LPARAM lParam) {
  switch (vk) {
    case VK_F4:
      Toggle(hwnd, s);
      return 0;
    case VK_RETURN:
    case VK_ESCAPE:
      CloseUp(hwnd, s, vk == VK_RETURN);
      return 0;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      // The list moves its selection and reports it (LBN_SELCHANGE).
      SendMessage(s.list, WM_KEYDOWN, vk, lParam);
      return 0;
    default:
      return 0;
  }
}

// The messages a combo box passes to its list or edit field (see the tables above);
// false when msg is none of them.
bool Forwarded(HWND hwnd, ComboState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  for (const Forward& f : kForwards) {
    if (f.combo != msg) continue;
    const auto alive = States().Hold(hwnd);
    result = SendMessage(s.list, f.list, wParam, lParam);
    if (ComboState* again = alive.Get(); again && f.showsSelection) SelectionShown(hwnd, *again);
    return true;
  }
  for (const EditForward& f : kEditForwards) {
    if (f.combo != msg) continue;
    result = s.edit ? SendMessage(s.edit, f.edit, wParam, lParam) : CB_ERR;
    return true;
  }
  return false;
}

LRESULT OnNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  States().Create(hwnd);
  // WS_VSCROLL and WS_HSCROLL are meant for the list: the field has no bars.
  SetWindowLong(hwnd, GWL_STYLE, GetWindowLong(hwnd, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL));
  return DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
}

LRESULT OnDestroy(HWND hwnd, const ComboState& s) {
  if (!Simple(hwnd) && IsWindow(s.list)) DestroyWindow(s.list);
  return 0;
}

LRESULT OnGetDlgCode(const ComboState& s, LPARAM lParam) {
  LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  auto* m = reinterpret_cast<const MSG*>(lParam);
  // A dropped list keeps Enter and Escape for itself.
  if (s.dropped && m && m->message == WM_KEYDOWN &&
      (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
    code |= DLGC_WANTMESSAGE;
  return code;
}

LRESULT OnSetFont(HWND hwnd, ComboState& s, WPARAM wParam) {
  s.font = reinterpret_cast<HFONT>(wParam);
  const auto alive = States().Hold(hwnd);
  SendMessage(s.list, WM_SETFONT, wParam, 0);
  ComboState* again = alive.Get();
  if (again && again->edit) SendMessage(again->edit, WM_SETFONT, wParam, 0);
  if ((again = alive.Get())) Layout(hwnd, *again);
  return 0;
}

LRESULT OnPaint(HWND hwnd) {
  const auto alive = States().Hold(hwnd);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (ComboState* s = alive.Get()) Paint(hwnd, *s, dc);
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT OnEnable(HWND hwnd, const ComboState& s, WPARAM wParam) {
  const HWND edit = s.edit, list = s.list;
  if (edit) EnableWindow(edit, wParam != 0);
  EnableWindow(list, wParam != 0);
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

LRESULT OnSetFocus(HWND hwnd, ComboState& s) {
  if (s.edit) {
    SetFocus(s.edit);
    return 0;
  }
  s.focus = true;
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, CBN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(HWND hwnd, ComboState& s) {
  if (s.edit) return 0;
  const auto alive = States().Hold(hwnd);
  CloseUp(hwnd, s, false);
  ComboState* again = alive.Get();
  if (!again) return 0;
  again->focus = false;
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, CBN_KILLFOCUS);
  return 0;
}

LRESULT OnLButtonDown(HWND hwnd, ComboState& s, LPARAM lParam) {
  const POINT p = PointOf(lParam);
  const bool onButton = Inside(ButtonRect(hwnd, s), p);
  const bool onField = Inside(FieldRect(hwnd, s), p);
  const auto alive = States().Hold(hwnd);
  if (GetFocus() != hwnd && (!s.edit || GetFocus() != s.edit)) SetFocus(hwnd);
  ComboState* again = alive.Get();
  if (!again) return 0;
  if (onButton || (onField && !again->edit && !Simple(hwnd))) {
    const bool wasDropped = again->dropped;
    Toggle(hwnd, *again);
    if (!(again = alive.Get())) return 0;
    if (!wasDropped && again->dropped) {
      // Held on: dragging into the list picks the item let go on.
      again->dropTracking = true;
      SetCapture(hwnd);
    }
  }
  return 0;
}

LRESULT OnMouseMove(HWND hwnd, ComboState& s, LPARAM lParam) {
  if (!s.dropTracking) return 0;
  POINT p = PointOf(lParam);
  ClientToScreen(hwnd, &p);
  RECT lr;
  GetWindowRect(s.list, &lr);
  if (Inside(lr, p)) {
    // The list takes the press over.
    s.dropTracking = false;
    const HWND list = s.list;
    ReleaseCapture();
    ScreenToClient(list, &p);
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(p.x), WORD(p.y)));
  }
  return 0;
}

LRESULT OnLButtonUp(HWND hwnd, ComboState& s) {
  if (s.dropTracking) {
    s.dropTracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  return 0;
}

LRESULT OnSysKeyDown(HWND hwnd, ComboState& s, WPARAM wParam, LPARAM lParam) {
  if ((wParam == VK_DOWN || wParam == VK_UP) && (lParam & (1L << 29))) {
    Toggle(hwnd, s);
    return 0;
  }
  return DefWindowProc(hwnd, WM_SYSKEYDOWN, wParam, lParam);
}

LRESULT OnChar(const ComboState& s, WPARAM wParam, LPARAM lParam) {
  if (!s.edit) SendMessage(s.list, WM_CHAR, wParam, lParam);
  return 0;
}

// Without an edit field the text is the selected item's.
LRESULT OnGetText(const ComboState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (s.edit) return SendMessage(s.edit, msg, wParam, lParam);
  const int sel = Selection(s);
  const std::string t = sel >= 0 ? ItemText(s, sel) : std::string();
  if (msg == WM_GETTEXTLENGTH) return LRESULT(t.size());
  auto* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer || wParam == 0) return 0;
  const size_t n = std::min(t.size(), size_t(wParam) - 1);
  t.copy(buffer, n);
  buffer[n] = '\0';
  return LRESULT(n);
}

// Without an edit field the text selects the item that has it.
LRESULT OnSetText(HWND hwnd, ComboState& s, WPARAM wParam, LPARAM lParam) {
  if (s.edit) return SendMessage(s.edit, WM_SETTEXT, wParam, lParam);
  if (!lParam) return TRUE;
  const auto alive = States().Hold(hwnd);
  const HWND list = s.list;
  const LRESULT i = SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), lParam);
  if (i < 0) return CB_ERR;
  SendMessage(list, LB_SETCURSEL, WPARAM(i), 0);
  if (ComboState* again = alive.Get()) SelectionShown(hwnd, *again);
  return TRUE;
}

LRESULT OnShowDropDown(HWND hwnd, ComboState& s, WPARAM wParam) {
  if (wParam) DropDown(hwnd, s);
  else CloseUp(hwnd, s, false);
  return TRUE;
}

LRESULT OnGetDroppedControlRect(HWND hwnd, const ComboState& s, LPARAM lParam) {
  if (lParam) {
    auto* r = reinterpret_cast<RECT*>(lParam);
    if (Simple(hwnd)) GetWindowRect(s.list, r);
    else *r = DroppedRect(hwnd, s);
  }
  return CB_OKAY;
}

LRESULT OnSetItemHeight(HWND hwnd, const ComboState& s, WPARAM wParam, LPARAM lParam) {
  const auto alive = States().Hold(hwnd);
  const LRESULT r = SendMessage(s.list, LB_SETITEMHEIGHT, wParam, lParam);
  if (ComboState* again = alive.Get()) Layout(hwnd, *again);
  return r;
}

LRESULT CALLBACK ComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) return OnNcCreate(hwnd, wParam, lParam);
  ComboState* s = States().Get(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (LRESULT r = 0; Forwarded(hwnd, *s, msg, wParam, lParam, r)) return r;
  switch (msg) {
    case WM_CREATE: return OnCreate(hwnd, *s, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY: return OnDestroy(hwnd, *s);
    case WM_NCDESTROY:
      States().Erase(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return OnGetDlgCode(*s, lParam);
    case WM_SETFONT: return OnSetFont(hwnd, *s, wParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SIZE:
      if (Simple(hwnd) && s->list) Layout(hwnd, *s);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return OnPaint(hwnd);
    case WM_ENABLE: return OnEnable(hwnd, *s, wParam);
    case WM_SETFOCUS: return OnSetFocus(hwnd, *s);
    case WM_KILLFOCUS: return OnKillFocus(hwnd, *s);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnLButtonDown(hwnd, *s, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, *s, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(hwnd, *s);
    case WM_KEYDOWN: return OnKeyDown(hwnd, *s, wParam, lParam);
    case WM_SYSKEYDOWN: return OnSysKeyDown(hwnd, *s, wParam, lParam);
    case WM_CHAR: return OnChar(*s, wParam, lParam);
    case WM_COMMAND: return OnCommandFromChild(hwnd, *s, wParam, lParam);
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return OnGetText(*s, msg, wParam, lParam);
    case WM_SETTEXT: return OnSetText(hwnd, *s, wParam, lParam);
    case CB_SHOWDROPDOWN: return OnShowDropDown(hwnd, *s, wParam);
    case CB_GETDROPPEDSTATE: return s->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: return OnGetDroppedControlRect(hwnd, *s, lParam);
    case CB_SETITEMHEIGHT: return OnSetItemHeight(hwnd, *s, wParam, lParam);
    case CB_SETEXTENDEDUI:
      s->extendedUI = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI: return s->extendedUI ? TRUE : FALSE;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterComboBoxClass() {
  RegisterSystemClass("COMBOBOX", ComboProc, CS_DBLCLKS);
}

}  // namespace platform::user::controls
