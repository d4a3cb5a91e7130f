// LISTBOX: a single-selection list of strings (sorted with LBS_SORT), scrolled with
// the window's own vertical scroll bar, worked with the mouse, the arrows, Page Up,
// Page Down, Home, End and the first letters of the items. With LBS_NOTIFY the parent
// hears LBN_SELCHANGE when the user changes the selection and LBN_DBLCLK on a double
// click. "ComboLBox" is the same list serving a combo box: it never takes the focus,
// always reports to its combo box, and tells it when an item was picked.
#include "platform/user/controls/combo_list.h"
#include "platform/user/controls/control_classes.h"
#include "platform/user/controls/control_support.h"
#include "platform/user/controls/dir_listing.h"
#include "platform/user/session_state.h"
#include "platform/user/window_class.h"

#include <win16/dialogs.h>
#include <win16/kernel.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform::user::controls {
namespace {

struct Item {
  std::string text;
  DWORD data = 0;
};

// sel and caret are separate: clearing the selection leaves caret where it was, so the arrow keys
// still have a place to start from. An empty list has sel -1, caret 0 and top 0.
struct ListState {
  std::vector<Item> items;
  int sel = -1;    // the selected item, -1 for none
  int caret = 0;   // the item with the focus frame
  int top = 0;     // the first item shown
  int itemHeight = 0;
  HFONT font = nullptr;
  bool focus = false;
  bool tracking = false;  // the mouse holds the list
  bool redraw = true;     // WM_SETREDRAW
  bool wantsBar = false;  // made with WS_VSCROLL
  // Set while FitHeight resizes the window itself, so that the WM_SIZE this causes is not taken
  // for a new height asked for by the program.
  bool sizing = false;
  int fullHeight = 0;     // the window height asked for, before fitting it to the rows
  int fittedHeight = 0;   // the height fitting gave it
  HWND combo = nullptr;   // ComboLBox: the combo box served
};

// One state per window, made in OnNcCreate and erased at WM_NCDESTROY. Handlers that call out to
// code which may destroy the window take Hold first and ask Get again afterwards; null means the
// state is gone.
StateTable<ListState>& States() { return SessionState<StateTable<ListState>>::Get(); }

DWORD StyleOf(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }
int Count(const ListState& s) { return int(s.items.size()); }
// Indices travel in 16-bit wParams: (WPARAM)-1 and 0xFFFF both mean -1.
int Index(WPARAM w) { return int(short(WORD(w))); }

// Compares without regard to case, byte by byte. An empty prefix matches every text. The casts to
// unsigned char are needed because toupper is undefined for negative values, which ANSI letters
// above 127 would give where char is signed.
bool StartsWith(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

// Never returns less than 1, as the result is used as a divisor for rows. The old font goes back
// into the DC before the DC is released.
int MeasureItemHeight(HWND hwnd, HFONT font) {
  HDC dc = GetDC(hwnd);
  if (!dc) return 16;
  HGDIOBJ old = SelectObject(dc, FontOr(font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return std::max(1, tm.tmHeight);
}

// Counts whole rows only: a client height of 50 with items of 16 gives 3. A window lower than one
// item still counts as one row, so paging and scrolling keep moving.
int VisibleRows(HWND hwnd, const ListState& s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max(1, (rc.bottom - rc.top) / std::max(1, s.itemHeight));
}

// The largest top that still fills the window: 10 items in 4 rows give 6. It is 0 when everything
// fits.
int MaxTop(HWND hwnd, const ListState& s) {
  return std::max(0, Count(s) - VisibleRows(hwnd, s));
}

// A combo box's list reports whatever its LBS_NOTIFY style says. The receiver runs before this
// returns and may change or destroy the list, so callers notify as their last step or hold the
// state across the call.
void Notify(HWND hwnd, const ListState& s, int code) {
  if (s.combo) {
    SendMessage(s.combo, WM_COMMAND, WPARAM(GetDlgCtrlID(hwnd)),
                MAKELPARAM(HandleToWord(hwnd), WORD(code)));
    return;
  }
  if (StyleOf(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, code);
}

void Invalidate(HWND hwnd, const ListState& s) {
  if (s.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// With items out of view the range is 0 to MaxTop, so a scroll position is simply a top index.
// When all fit, LBS_DISABLENOSCROLL keeps the bar in view but greyed, which needs the non-empty
// range 0 to 1; otherwise the empty range takes it away.
void UpdateScrollBar(HWND hwnd, ListState& s) {
  if (!s.wantsBar || !s.redraw) return;
  const int max = MaxTop(hwnd, s);
  if (max > 0) {
    SetScrollRange(hwnd, SB_VERT, 0, max, FALSE);
    SetScrollPos(hwnd, SB_VERT, s.top, TRUE);
    if (StyleOf(hwnd) & LBS_DISABLENOSCROLL) EnableScrollBar(hwnd, SB_VERT, ESB_ENABLE_BOTH);
  } else if (StyleOf(hwnd) & LBS_DISABLENOSCROLL) {
    SetScrollRange(hwnd, SB_VERT, 0, 1, FALSE);
    SetScrollPos(hwnd, SB_VERT, 0, FALSE);
    EnableScrollBar(hwnd, SB_VERT, ESB_DISABLE_BOTH);
  } else {
    SetScrollRange(hwnd, SB_VERT, 0, 0, TRUE);  // hides the bar
  }
}

// Callers may pass any number, such as top - 1 at the first item; the clamp turns that into no
// change, and then nothing is repainted.
void SetTop(HWND hwnd, ListState& s, int top) {
  top = std::clamp(top, 0, MaxTop(hwnd, s));
  if (top == s.top) return;
  s.top = top;
  Invalidate(hwnd, s);
  UpdateScrollBar(hwnd, s);
}

// Scrolls no further than needed: an item above the window becomes the first row, one below it the
// last full row. With top 2 and 4 rows, index 7 gives top 7 - 4 + 1 = 4, showing items 4 to 7.
void EnsureVisible(HWND hwnd, ListState& s, int index) {
  if (index < 0) return;
  const int rows = VisibleRows(hwnd, s);
  if (index < s.top) SetTop(hwnd, s, index);
  else if (index >= s.top + rows) SetTop(hwnd, s, index - rows + 1);
}

// An index past the end means the last item, which in an empty list comes out as -1, no selection.
// Choosing the item already selected repaints and reports nothing. The notification comes last
// because its receiver may alter the list; messages from the program pass notify as false.
void Select(HWND hwnd, ListState& s, int index, bool notify) {
  if (index >= Count(s)) index = Count(s) - 1;
  const bool changed = index != s.sel;
  s.sel = index;
  if (index >= 0) s.caret = index;
  EnsureVisible(hwnd, s, index);
  if (changed) Invalidate(hwnd, s);
  if (changed && notify) Notify(hwnd, s, LBN_SELCHANGE);
}

// Gives -1 outside the client area and also in the blank space below the last item. With top 3 and
// items 16 high, y = 40 is item 3 + 2 = 5.
int ItemAt(HWND hwnd, const ListState& s, POINT p) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (!Inside(rc, p)) return -1;
  const int i = s.top + p.y / std::max(1, s.itemHeight);
  return i < Count(s) ? i : -1;
}

// Indices are 16-bit numbers: a list holds at most this many items.
constexpr int kMaxItems = 0x7FFF;

int InsertAt(HWND hwnd, ListState& s, int index, const char* text) {
  if (Count(s) >= kMaxItems) {
    Notify(hwnd, s, LBN_ERRSPACE);
    return LB_ERRSPACE;
  }
  // Any index outside the list appends, which is how -1 in LB_INSERTSTRING comes to mean the end.
  if (index < 0 || index > Count(s)) index = Count(s);
  s.items.insert(s.items.begin() + index, Item{text ? text : "", 0});
  // The selection and the caret stay with their items: inserting at 2 while item 2 is selected
  // makes sel 3. Count already includes the new item here, so the first item put into an empty
  // list leaves the caret at 0.
  if (s.sel >= index) ++s.sel;
  if (s.caret >= index && Count(s) > 1) ++s.caret;
  UpdateScrollBar(hwnd, s);
  Invalidate(hwnd, s);
  return index;
}

// A binary search, so the items must already be in lstrcmpi order. upper_bound puts a new text
// after those equal to it, which keeps equal items in the order they were added.
int SortedPlace(const ListState& s, const char* text) {
  auto it = std::upper_bound(s.items.begin(), s.items.end(), std::string(text ? text : ""),
                             [](const std::string& t, const Item& item) {
                               return lstrcmpi(t.c_str(), item.text.c_str()) < 0;
                             });
  return int(it - s.items.begin());
}

// Looks at every item once, beginning after start, wrapping round, and trying start itself last:
// with 5 items and start 3 the order is 4, 0, 1, 2, 3. A start of -1, or one outside the list,
// begins at item 0.
int Find(const ListState& s, int start, const char* prefix, bool exact) {
  const int n = Count(s);
  if (n == 0 || !prefix) return LB_ERR;
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    const std::string& t = s.items[size_t(i)].text;
    if (exact ? lstrcmpi(t.c_str(), prefix) == 0 : StartsWith(t, prefix)) return i;
  }
  return LB_ERR;
}

// index must be a valid item; LB_DELETESTRING checks it. Deleting the selected item leaves no
// selection and sends no LBN_SELCHANGE, while a selection further down moves up one to stay on its
// item.
void Delete(HWND hwnd, ListState& s, int index) {
  s.items.erase(s.items.begin() + index);
  if (s.sel == index) s.sel = -1;
  else if (s.sel > index) --s.sel;
  if (s.caret >= Count(s)) s.caret = std::max(0, Count(s) - 1);
  s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
  UpdateScrollBar(hwnd, s);
  Invalidate(hwnd, s);
}

// Makes the window's client height a whole number of items, as lists of the time did.
void FitHeight(HWND hwnd, ListState& s) {
  // The sizing test stops a second fitting from starting inside the SetWindowPos below.
  if ((StyleOf(hwnd) & LBS_NOINTEGRALHEIGHT) || s.sizing || s.itemHeight <= 0) return;
  RECT rc, wr;
  GetClientRect(hwnd, &rc);
  GetWindowRect(hwnd, &wr);
  // Fitted from the height asked for, not from an earlier fitting (the font may change).
  const int frame = (wr.bottom - wr.top) - (rc.bottom - rc.top);
  // Asked for 120 with a frame of 2 and items of 16, the client is 118; 118 % 16 = 6 is cut off,
  // giving a height of 114 and exactly 7 rows. A client too low for even one item is left as it
  // is.
  const int client = s.fullHeight - frame;
  if (client < s.itemHeight) return;
  const int height = s.fullHeight - client % s.itemHeight;
  s.fittedHeight = height;
  if (height == wr.bottom - wr.top) return;
  s.sizing = true;
  // SetWindowPos sends messages, during which the window may be destroyed, so sizing is reset
  // through the held state and not through s.
  const auto alive = States().Hold(hwnd);
  SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (ListState* again = alive.Get()) again->sizing = false;
}

void Paint(HWND hwnd, ListState& s, HDC dc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH back = ControlColor(hwnd, dc, CTLCOLOR_LISTBOX);
  FillBrush(dc, rc, back);
  // Read after ControlColor, so that a text colour set on dc during that call is the one used. A
  // disabled list ignores it and takes the system's grey.
  const COLORREF textColor = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(s.font));
  SetBkMode(dc, TRANSPARENT);
  const UINT format = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER |
                      ((StyleOf(hwnd) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0);
  const int rows = VisibleRows(hwnd, s) + 1;  // and the part-row at the bottom
  for (int i = s.top; i < Count(s) && i < s.top + rows; ++i) {
    RECT r{rc.left, rc.top + (i - s.top) * s.itemHeight, rc.right, 0};
    r.bottom = r.top + s.itemHeight;
    const bool selected = i == s.sel;
    if (selected) FillSys(dc, r, COLOR_HIGHLIGHT);
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
    RECT t = r;
    t.left += 2;
    const std::string& text = s.items[size_t(i)].text;
    DrawText(dc, text.c_str(), int(text.size()), &t, format);
    if (s.focus && i == s.caret && !s.combo) DrawFocusRect(dc, &r);
  }
  // An empty list with the focus shows the frame on its first row.
  if (s.focus && Count(s) == 0 && !s.combo) {
    RECT r{rc.left, rc.top, rc.right, rc.top + s.itemHeight};
    DrawFocusRect(dc, &r);
  }
  SelectObject(dc, oldFont);
}

// With LBS_WANTKEYBOARDINPUT the parent is asked first: -2 means it dealt with the key, 0 or more
// is the item to select, and -1 leaves the key to the list. A list without a parent goes on as if
// the answer were -1.
LRESULT OnKey(HWND hwnd, ListState& s, WPARAM vk) {
  if ((StyleOf(hwnd) & LBS_WANTKEYBOARDINPUT) && !s.combo) {
    HWND parent = GetParent(hwnd);
    const LRESULT r = parent ? SendMessage(parent, WM_VKEYTOITEM, vk,
                                           MAKELPARAM(HandleToWord(hwnd), WORD(s.caret)))
                             : -1;
    if (r == -2) return 0;
    if (r >= 0) {
      Select(hwnd, s, int(r), true);
      return 0;
    }
  }
  const int rows = VisibleRows(hwnd, s);
  // Steps count from the selection or, without one, from the caret. Down is the exception: with
  // nothing selected it goes to the first item.
  const int from = s.sel >= 0 ? s.sel : s.caret;
  int to = from;
  switch (vk) {
    case VK_UP: to = from - 1; break;
    case VK_DOWN: to = s.sel < 0 ? 0 : from + 1; break;
    // A page is one row less than the window shows, so one item stays in view as a guide; in a
    // window of one or two rows it is a single item.
    case VK_PRIOR: to = from - std::max(1, rows - 1); break;
    case VK_NEXT: to = from + std::max(1, rows - 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = Count(s) - 1; break;
    default: return 0;
  }
  // Must come before the clamp, whose upper bound would be -1 in an empty list, below its lower
  // bound.
  if (Count(s) == 0) return 0;
  Select(hwnd, s, std::clamp(to, 0, Count(s) - 1), true);
  return 0;
}

LRESULT OnChar(HWND hwnd, ListState& s, WPARAM ch) {
  // Control characters such as Enter, Escape and Backspace also arrive as WM_CHAR and are not
  // searched for.
  if (ch < ' ' || Count(s) == 0) return 0;
  if ((StyleOf(hwnd) & LBS_WANTKEYBOARDINPUT) && !s.combo) {
    HWND parent = GetParent(hwnd);
    const LRESULT r = parent ? SendMessage(parent, WM_CHARTOITEM, ch,
                                           MAKELPARAM(HandleToWord(hwnd), WORD(s.caret)))
                             : -1;
    if (r == -2) return 0;
    if (r >= 0) {
      Select(hwnd, s, int(r), true);
      return 0;
    }
  }
  const char prefix[2] = {char(ch), '\0'};
  // The search begins after the selected item, so pressing the same letter again steps through the
  // items that start with it and wraps round to the first. If no other item matches, the selection
  // stays.
  const int i = Find(s, s.sel >= 0 ? s.sel : -1, prefix, false);
  if (i >= 0) Select(hwnd, s, i, true);
  return 0;
}

LRESULT OnScroll(HWND hwnd, ListState& s, WPARAM code, LPARAM lParam) {
  const int rows = VisibleRows(hwnd, s);
  switch (code) {
    case SB_LINEUP: SetTop(hwnd, s, s.top - 1); break;
    case SB_LINEDOWN: SetTop(hwnd, s, s.top + 1); break;
    case SB_PAGEUP: SetTop(hwnd, s, s.top - std::max(1, rows - 1)); break;
    case SB_PAGEDOWN: SetTop(hwnd, s, s.top + std::max(1, rows - 1)); break;
    case SB_THUMBTRACK:
    // The 16-bit message layout: the scroll code is the whole of wParam and the thumb position is
    // the low word of lParam. The position needs no conversion, since the bar's range is set in
    // items.
    case SB_THUMBPOSITION: SetTop(hwnd, s, short(LOWORD(lParam))); break;
    case SB_TOP: SetTop(hwnd, s, 0); break;
    case SB_BOTTOM: SetTop(hwnd, s, MaxTop(hwnd, s)); break;
    default: break;
  }
  return 0;
}

LRESULT OnListMessage(HWND hwnd, ListState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  // n and i are taken before the message acts. A case that changes the number of items has to call
  // Count again for its answer, as LB_DELETESTRING does.
  const int n = Count(s);
  const int i = Index(wParam);
  auto text = [lParam] { return reinterpret_cast<LPCSTR>(lParam); };
  switch (msg) {
    case LB_ADDSTRING:
      // Only LB_ADDSTRING sorts; LB_INSERTSTRING puts the text where it is told even with
      // LBS_SORT.
      return InsertAt(hwnd, s, (StyleOf(hwnd) & LBS_SORT) ? SortedPlace(s, text()) : n, text());
    case LB_INSERTSTRING:
      if (i > n) return LB_ERR;
      return InsertAt(hwnd, s, i, text());
    case LB_DELETESTRING:
      if (i < 0 || i >= n) return LB_ERR;
      Delete(hwnd, s, i);
      return Count(s);
    case LB_RESETCONTENT:
      s.items.clear();
      s.sel = -1;
      s.caret = 0;
      s.top = 0;
      UpdateScrollBar(hwnd, s);
      Invalidate(hwnd, s);
      return LB_OKAY;
    case LB_GETCOUNT:
      return n;
    case LB_GETCURSEL:
      return s.sel >= 0 ? s.sel : LB_ERR;
    case LB_SETCURSEL:
      // Clearing the selection answers LB_ERR although it succeeds, as Windows does, so this
      // result alone does not tell a caller that something failed.
      if (i < 0) {
        Select(hwnd, s, -1, false);
        return LB_ERR;
      }
      if (i >= n) return LB_ERR;
      Select(hwnd, s, i, false);
      return i;
    case LB_GETSEL:
      if (i < 0 || i >= n) return LB_ERR;
      return i == s.sel ? 1 : 0;
    case LB_SETSEL:
    case LB_GETSELITEMS:
      return LB_ERR;  // multiple selection is not kept
    case LB_GETSELCOUNT:
      return LB_ERR;
    case LB_GETTEXT: {
      if (i < 0 || i >= n || !lParam) return LB_ERR;
      const std::string& t = s.items[size_t(i)].text;
      // The message carries no buffer size: the caller must have room for the text and its
      // terminating zero, and learns the length from LB_GETTEXTLEN.
      std::memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
      return LRESULT(t.size());
    }
    case LB_GETTEXTLEN:
      if (i < 0 || i >= n) return LB_ERR;
      return LRESULT(s.items[size_t(i)].text.size());
    case LB_FINDSTRING:
      return Find(s, i, text(), false);
    case LB_FINDSTRINGEXACT:
      return Find(s, i, text(), true);
    case LB_SELECTSTRING: {
      // A search that finds nothing leaves the present selection alone. A successful one is not
      // reported to the parent, as the program asked for it.
      const int found = Find(s, i, text(), false);
      if (found >= 0) Select(hwnd, s, found, false);
      return found;
    }
    case LB_DIR: {
      // Each entry goes in through LB_ADDSTRING, so LBS_SORT applies to it. The answer is the
      // index of the last entry added, or LB_ERR if the listing failed or was empty.
      const DirListing list = ListForDir(UINT(wParam), text());
      if (!list.ok) return LB_ERR;
      int last = LB_ERR;
      for (const std::string& e : list.entries)
        last = int(OnListMessage(hwnd, s, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str())));
      return last;
    }
    case LB_GETTOPINDEX:
      return s.top;
    case LB_SETTOPINDEX:
      // The max lets 0 through for an empty list, so a program may reset the top without checking
      // the count first.
      if (i < 0 || i >= std::max(1, n)) return LB_ERR;
      SetTop(hwnd, s, i);
      return LB_OKAY;
    case LB_GETITEMRECT: {
      // An item scrolled out of view still gets a rectangle, outside the client area: with top 3
      // and items 16 high, item 1 runs from -32 to -16.
      if (i < 0 || i >= n || !lParam) return LB_ERR;
      RECT rc;
      GetClientRect(hwnd, &rc);
      auto* r = reinterpret_cast<RECT*>(lParam);
      *r = RECT{rc.left, (i - s.top) * s.itemHeight, rc.right, (i - s.top + 1) * s.itemHeight};
      return LB_OKAY;
    }
    case LB_GETITEMDATA:
      if (i < 0 || i >= n) return LB_ERR;
      return LRESULT(s.items[size_t(i)].data);
    case LB_SETITEMDATA:
      if (i < 0 || i >= n) return LB_ERR;
      s.items[size_t(i)].data = DWORD(lParam);
      return LB_OKAY;
    case LB_GETCARETINDEX:
      return s.caret;
    case LB_SETCARETINDEX:
      if (i < 0 || i >= n) return LB_ERR;
      s.caret = i;
      EnsureVisible(hwnd, s, i);
      Invalidate(hwnd, s);
      return LB_OKAY;
    case LB_GETITEMHEIGHT:
      return s.itemHeight;
    case LB_SETITEMHEIGHT:
      // Only heights from 1 to 255 are taken; refusing 0 keeps the divisions by itemHeight
      // meaningful.
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      s.itemHeight = LOWORD(lParam);
      UpdateScrollBar(hwnd, s);
      Invalidate(hwnd, s);
      return LB_OKAY;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// ---- One handler per message -------------------------------------------------------------

LRESULT OnNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The state is made here because WM_NCCREATE comes before WM_CREATE and the first WM_SIZE, which
  // need it. Messages that arrive earlier go to DefWindowProc.
  ListState& st = States().Create(hwnd);
  auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
  st.wantsBar = cs && (cs->style & WS_VSCROLL);
  Window* w = FromHandle(hwnd);
  // Only the combo list class passes its combo box as the creation parameter. For a plain LISTBOX
  // that value belongs to whoever created it, so it is not read as a window.
  if (w && w->cls && ClassIs(w->cls, kComboListClass) && cs)
    st.combo = reinterpret_cast<HWND>(cs->lpCreateParams);
  return DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
}

LRESULT OnCreate(HWND hwnd, ListState& s) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  // Both heights start equal to the window's, so FitHeight has a height to work from and OnSize
  // sees no change until the size really differs.
  s.fullHeight = s.fittedHeight = wr.bottom - wr.top;
  s.itemHeight = MeasureItemHeight(hwnd, nullptr);
  const auto alive = States().Hold(hwnd);
  FitHeight(hwnd, s);
  if (ListState* again = alive.Get()) UpdateScrollBar(hwnd, *again);
  return 0;
}

// The new font changes the item height, so the window is fitted again from fullHeight; fitting
// from the present height would lose a little more with each font change. The low word of lParam
// says whether to repaint at once.
LRESULT OnSetFont(HWND hwnd, ListState& s, WPARAM wParam, LPARAM lParam) {
  s.font = reinterpret_cast<HFONT>(wParam);
  s.itemHeight = MeasureItemHeight(hwnd, s.font);
  const auto alive = States().Hold(hwnd);
  FitHeight(hwnd, s);
  ListState* again = alive.Get();
  if (!again) return 0;
  UpdateScrollBar(hwnd, *again);
  if (LOWORD(lParam)) Invalidate(hwnd, *again);
  return 0;
}

// While redraw is off, messages still change the items, the selection and top; only painting and
// the scroll bar wait. Turning it on brings both up to date, so a program can fill a long list
// without flicker.
LRESULT OnSetRedraw(HWND hwnd, ListState& s, WPARAM wParam) {
  s.redraw = wParam != 0;
  if (s.redraw) {
    UpdateScrollBar(hwnd, s);
    Invalidate(hwnd, s);
  }
  return 0;
}

LRESULT OnSize(HWND hwnd, ListState& s) {
  if (!s.sizing) {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // The program gave it a new height (a scroll bar coming or going gives none).
    if (wr.bottom - wr.top != s.fittedHeight) s.fullHeight = s.fittedHeight = wr.bottom - wr.top;
  }
  // A taller window shows more rows and lowers MaxTop, so top may have to move back to avoid blank
  // rows at the end.
  s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
  UpdateScrollBar(hwnd, s);
  return 0;
}

LRESULT OnPaint(HWND hwnd) {
  // BeginPaint can send messages, so the state is looked up after it. EndPaint runs even if the
  // state is gone, to match BeginPaint.
  const auto alive = States().Hold(hwnd);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (ListState* s = alive.Get()) Paint(hwnd, *s, dc);
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT OnFocus(HWND hwnd, ListState& s, bool gained) {
  s.focus = gained;
  Invalidate(hwnd, s);
  Notify(hwnd, s, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
  return 0;
}

LRESULT OnLButtonDown(HWND hwnd, const ListState& s, LPARAM lParam) {
  // SetFocus and SetCapture both send messages that may end in the list being destroyed, so the
  // state is asked for again after each and s is not used past the focus test.
  const auto alive = States().Hold(hwnd);
  if (!s.combo && GetFocus() != hwnd) SetFocus(hwnd);
  if (!alive.Get()) return 0;
  SetCapture(hwnd);
  ListState* again = alive.Get();
  if (!again) return 0;
  again->tracking = true;
  const int i = ItemAt(hwnd, *again, PointOf(lParam));
  if (i >= 0) Select(hwnd, *again, i, true);
  return 0;
}

// While the mouse holds the list, the item under it is selected; dragged above or
// below the list, it scrolls one item a move.
LRESULT OnMouseMove(HWND hwnd, ListState& s, LPARAM lParam) {
  if (!s.tracking) return 0;
  POINT p = PointOf(lParam);
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (p.y < rc.top && s.top > 0) {
    SetTop(hwnd, s, s.top - 1);
    Select(hwnd, s, s.top, true);
  } else if (p.y >= rc.bottom && s.top < MaxTop(hwnd, s)) {
    SetTop(hwnd, s, s.top + 1);
    Select(hwnd, s, std::min(Count(s) - 1, s.top + VisibleRows(hwnd, s) - 1), true);
  } else {
    // Holding x inside the list lets a drag that strays to the left or right go on selecting by
    // height alone.
    p.x = std::clamp(p.x, rc.left, int(rc.right) - 1);
    const int i = ItemAt(hwnd, s, p);
    if (i >= 0) Select(hwnd, s, i, true);
  }
  return 0;
}

LRESULT OnLButtonUp(HWND hwnd, ListState& s, LPARAM lParam) {
  if (!s.tracking) return 0;
  s.tracking = false;
  const bool onItem = ItemAt(hwnd, s, PointOf(lParam)) >= 0;
  // Copied first because ReleaseCapture sends messages, after which s may no longer exist. Only a
  // combo box is told of the release, and whether it was over an item; a plain list has already
  // reported its selection.
  const HWND combo = s.combo;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (combo && IsWindow(hwnd)) {
    SendMessage(combo, WM_COMMAND, WPARAM(GetDlgCtrlID(hwnd)),
                MAKELPARAM(HandleToWord(hwnd), WORD(onItem ? kComboListPicked : kComboListLetGo)));
  }
  return 0;
}

LRESULT OnLButtonDblClk(HWND hwnd, ListState& s, LPARAM lParam) {
  const int i = ItemAt(hwnd, s, PointOf(lParam));
  if (i < 0) return 0;
  const auto alive = States().Hold(hwnd);
  // The parent hears of the changed selection before the double click, so it can already read the
  // new item when LBN_DBLCLK comes. The state is held because the first notification may close the
  // window.
  Select(hwnd, s, i, true);
  if (ListState* again = alive.Get()) Notify(hwnd, *again, LBN_DBLCLK);
  return 0;
}

LRESULT OnCancelMode(HWND hwnd, ListState& s) {
  if (s.tracking) {
    s.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  return 0;
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Handled before the lookup, since no state exists yet.
  if (msg == WM_NCCREATE) return OnNcCreate(hwnd, wParam, lParam);
  ListState* s = States().Get(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: return OnCreate(hwnd, *s);
    case WM_NCDESTROY:
      States().Erase(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT: return OnSetFont(hwnd, *s, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETREDRAW: return OnSetRedraw(hwnd, *s, wParam);
    case WM_SIZE: return OnSize(hwnd, *s);
    // Claims the background is erased, because Paint fills the whole client area itself; erasing
    // it as well would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return OnPaint(hwnd);
    case WM_ENABLE: Invalidate(hwnd, *s); return 0;
    case WM_SETFOCUS: return OnFocus(hwnd, *s, true);
    case WM_KILLFOCUS: return OnFocus(hwnd, *s, false);
    case WM_MOUSEACTIVATE:
      // A click in the dropped list must not activate it, or the combo box's window would lose the
      // activation.
      if (s->combo) return MA_NOACTIVATE;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN: return OnLButtonDown(hwnd, *s, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, *s, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(hwnd, *s, lParam);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(hwnd, *s, lParam);
    case WM_CANCELMODE: return OnCancelMode(hwnd, *s);
    case WM_KEYDOWN: return OnKey(hwnd, *s, wParam);
    case WM_CHAR: return OnChar(hwnd, *s, wParam);
    case WM_VSCROLL: return OnScroll(hwnd, *s, wParam, lParam);
    default:
      if (msg >= LB_ADDSTRING && msg <= LB_FINDSTRINGEXACT)
        return OnListMessage(hwnd, *s, msg, wParam, lParam);
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// Both classes share one window procedure and differ in behaviour through the state's combo field.
// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all; CS_SAVEBITS suits the combo list,
// which covers other windows only briefly.
void RegisterListBoxClass() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ListBoxProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "LISTBOX";
  RegisterSystemClass(wc);
  wc.lpszClassName = kComboListClass;
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  RegisterSystemClass(wc);
}

}  // namespace platform::user::controls
