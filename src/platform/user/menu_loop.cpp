// The menu loop. It runs inside the WM_SYSCOMMAND (SC_MOUSEMENU, SC_KEYMENU) of the
// window whose menu opens, or inside TrackPopupMenu, and takes every message itself:
// mouse and keys drive the menu (the mouse is captured by the owner, so every mouse
// message comes to it with its screen position), everything else is dispatched as
// usual (painting, timers). Level 0 is the menu bar (or the root pop-up); each open
// pop-up adds a level with its own top-level window.
#include "platform/user/menu_loop.h"

#include "platform/user/host.h"
#include "platform/user/input.h"
#include "platform/user/menu_draw.h"
#include "platform/user/menu_model.h"
#include "platform/user/message_queue.h"
#include "platform/user/nonclient.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"

#include <win16/gdi.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform::user::menus {
namespace {

constexpr char kPopupClass[] = "#32768";

// Each level above the first shows the pop-up of the entry selected in the level below it. A bar's
// layout field stays unused: its entries are laid out again from the current bar width whenever
// they are needed.
struct Level {
  HMENU menu = nullptr;
  int selected = -1;
  HWND window = nullptr;  // the pop-up's window; null for the menu bar
  PopupLayout layout;     // pop-ups
};

struct Hit {
  int level = -1;  // -1: outside every level
  int entry = -1;  // -1: on the level but on no entry
};

// Start comes first and Finish last, even when Start fails; between them comes a first step such
// as PressAt or KeyMnemonic, then Loop. The input handlers only change levels_ and the flags:
// setting done_ ends Loop, and Finish then posts the choice. levels_ must hold at least one level
// from Start to Finish, because the handlers take levels_.size() - 1 as the deepest one.
class Tracker {
 public:
  Tracker(HWND owner, bool bar, bool system)
      : owner_(owner), ownerAlive_(owner), bar_(bar), system_(system) {}

  // Sends WM_INITMENU and shows a root pop-up at popupAt; false when the menu went away.
  bool Start(HMENU root, POINT popupAt, bool keyboard, UINT align);
  // Takes messages until the menu is done.
  void Loop();
  // Closes the pop-ups, redraws the bar and posts the choice.
  void Finish();
  int BarSelected() const { return bar_ && !levels_.empty() ? levels_[0].selected : -1; }
  HWND Owner() const { return owner_; }
  // Null for a window whose level is not pushed yet or is already popped; PopupProc then draws
  // nothing. The pointer is good only until levels_ changes.
  const Level* LevelOfWindow(HWND hwnd) const {
    for (const Level& l : levels_) {
      if (l.window == hwnd) return &l;
    }
    return nullptr;
  }

  // The first steps, before the loop takes messages.
  void PressAt(POINT pt) { OnButton(pt, true); }
  bool KeyMnemonic(char ch);  // false: no entry has it
  // Opens no pop-up and leaves dropped_ false, so Left and Right move just the highlight until
  // Down, Up or Return opens one.
  void SelectBarOnly() { SelectEntry(0, FirstEntry(levels_[0].menu, 1)); }
  // The button is down on `where` (screen), outside the menu: releasing it there
  // leaves the menu open (the system menu box).
  void MarkPressed(const RECT& where) {
    pressed_ = true;
    launch_ = where;
  }

 private:
  // Looks the handle up afresh each time, since the owner may destroy a menu while it handles a
  // message; callers must expect null.
  Menu* MenuOf(size_t level) const { return Find(levels_[level].menu); }
  RECT BarScreenRect() const;
  RECT EntryScreenRect(size_t level, int entry) const;
  Hit HitAt(POINT pt) const;
  int FirstEntry(HMENU menu, int step) const;
  int NextEntry(size_t level, int from, int step) const;

  void SelectEntry(size_t level, int entry);
  void OpenPopupOf(size_t level, bool selectFirst);
  void CloseLevelsAbove(size_t level);
  void RedrawLevel(size_t level);
  void Choose(size_t level, int entry);
  void Cancel() { done_ = true; }
  void NotifySelect(size_t level, int entry);

  void OnMouse(const MSG& m);
  void OnButton(POINT pt, bool down);
  void OnMove(POINT pt);
  void OnKey(UINT vk);
  void OnChar(char ch);
  void MoveOnBar(int step);

  HWND owner_;
  WindowGuard ownerAlive_;  // the loop sends to its owner, which may go
  bool bar_;
  bool system_;
  std::vector<Level> levels_;
  bool done_ = false;
  bool chosen_ = false;
  // Holds a choice only when chosen_ is set; an id of 0 alone does not mean "nothing chosen".
  UINT command_ = 0;
  bool closeOnRelease_ = false;  // a press on the bar entry whose pop-up was open
  bool pressed_ = false;         // the left button went down inside the menu loop
  bool dropped_ = false;         // bar entries open their pop-ups as they are selected
  RECT launch_{};                // where the press that opened the menu went down
};

// Not null while a menu loop runs. The entry points at the end refuse to start a second loop then,
// and PopupProc finds its level through it.
Tracker* g_tracker = nullptr;

// Right and bottom edges are outside, so adjoining rectangles never both claim a point: with left
// 0 and right 10, x = 9 is inside and x = 10 is not.
bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // A click on a pop-up must not take the activation away from the owner.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills everything
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint run even when no level is found, so the window's update region is
      // validated and WM_PAINT does not keep coming back.
      HDC dc = BeginPaint(hwnd, &ps);
      if (g_tracker) {
        if (const Level* l = g_tracker->LevelOfWindow(hwnd)) {
          if (Menu* m = Find(l->menu)) DrawPopup(dc, *m, l->layout, l->selected);
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void EnsurePopupClass() {
  if (FindClass(kPopupClass)) return;
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = PopupProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A class brush may be a system colour number plus one; the one keeps colour 0 apart from a null
  // brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_MENU + 1));
  wc.lpszClassName = kPopupClass;
  RegisterSystemClass(wc);
}

bool IsMouseMessage(UINT msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
         (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
}

// ---- Geometry ---------------------------------------------------------------------------

RECT Tracker::BarScreenRect() const {
  Window* w = FromHandle(owner_);
  if (!w) return RECT{};
  RECT bar = MenuBarRect(w);
  const RECT wr = WindowScreenRect(w);
  OffsetRect(&bar, wr.left, wr.top);
  return bar;
}

// Bar entries are placed relative to the bar, pop-up entries relative to the pop-up's client area,
// so the two kinds take different offsets to reach the screen. An index that no longer fits the
// menu gives an empty rectangle.
RECT Tracker::EntryScreenRect(size_t level, int entry) const {
  const Level& l = levels_[level];
  Menu* m = MenuOf(level);
  if (!m || entry < 0 || size_t(entry) >= m->entries.size()) return RECT{};
  if (!l.window) {
    const RECT bar = BarScreenRect();
    BarLayout layout = LayOutBar(*m, bar.right - bar.left);
    RECT r = layout.items[size_t(entry)];
    OffsetRect(&r, bar.left, bar.top);
    return r;
  }
  RECT r = l.layout.items[size_t(entry)];
  POINT origin{0, 0};
  ClientToScreen(l.window, &origin);
  OffsetRect(&r, origin.x, origin.y);
  return r;
}

Hit Tracker::HitAt(POINT pt) const {
  // The deepest level is tried first, because a cascade overlaps its parent and lies on top of it.
  for (size_t i = levels_.size(); i-- > 0;) {
    const Level& l = levels_[i];
    Menu* m = MenuOf(i);
    if (!m) continue;
    if (l.window) {
      RECT wr;
      GetWindowRect(l.window, &wr);
      if (!Inside(wr, pt)) continue;
      POINT c = pt;
      ScreenToClient(l.window, &c);
      return Hit{int(i), EntryAt(l.layout.items, *m, c)};
    }
    const RECT bar = BarScreenRect();
    if (!Inside(bar, pt)) continue;
    BarLayout layout = LayOutBar(*m, bar.right - bar.left);
    return Hit{int(i), EntryAt(layout.items, *m, POINT{pt.x - bar.left, pt.y - bar.top})};
  }
  return Hit{};
}

// A positive step searches from the front, otherwise from the back. Separators are passed over but
// grayed entries count, and a menu of nothing but separators gives -1.
int Tracker::FirstEntry(HMENU menu, int step) const {
  Menu* m = Find(menu);
  if (!m || m->entries.empty()) return -1;
  const int n = int(m->entries.size());
  for (int k = 0, i = step > 0 ? 0 : n - 1; k < n; ++k, i += step) {
    if (!m->entries[size_t(i)].IsSeparator()) return i;
  }
  return -1;
}

int Tracker::NextEntry(size_t level, int from, int step) const {
  Menu* m = MenuOf(level);
  if (!m || m->entries.empty()) return -1;
  const int n = int(m->entries.size());
  // With nothing selected the search starts just outside the list: for 5 entries, -1 steps forward
  // to 0 and 5 steps back to 4.
  int i = from < 0 ? (step > 0 ? -1 : n) : from;
  for (int k = 0; k < n; ++k) {
    // Adding n keeps the remainder from being negative: with n = 5, going back from 0 gives -1,
    // then 4. After n steps the search is at `from` again, so a lone selectable entry finds
    // itself.
    i = ((i + step) % n + n) % n;
    if (!m->entries[size_t(i)].IsSeparator()) return i;
  }
  return from;
}

// ---- State changes -------------------------------------------------------------------------

void Tracker::NotifySelect(size_t level, int entry) {
  Menu* m = MenuOf(level);
  if (!m || entry < 0 || size_t(entry) >= m->entries.size()) return;
  const Entry& e = m->entries[size_t(entry)];
  UINT flags = e.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
  if (system_) flags |= MF_SYSMENU;
  const WPARAM item = e.IsPopup() ? WPARAM(HandleToWord(e.popup)) : WPARAM(e.id);
  SendMessage(owner_, WM_MENUSELECT, item, MAKELPARAM(flags, HandleToWord(m->handle)));
}

void Tracker::RedrawLevel(size_t level) {
  const Level& l = levels_[level];
  if (l.window) {
    // UpdateWindow paints at once instead of waiting for the loop to retrieve WM_PAINT; PopupProc
    // then reads the selection from the level.
    InvalidateRect(l.window, nullptr, FALSE);
    UpdateWindow(l.window);
    return;
  }
  Window* w = FromHandle(owner_);
  Menu* m = MenuOf(level);
  if (!w || !m) return;
  const RECT bar = MenuBarRect(w);
  if (bar.right <= bar.left) return;
  HDC dc = GetWindowDC(owner_);
  if (!dc) return;
  DrawBar(dc, *m, bar, l.selected);
  ReleaseDC(owner_, dc);
}

void Tracker::SelectEntry(size_t level, int entry) {
  // An unchanged selection stops here, so moving the mouse within one entry neither redraws nor
  // sends WM_MENUSELECT again.
  if (level >= levels_.size() || levels_[level].selected == entry) return;
  // Must be set before RedrawLevel, which draws from this field. Deeper levels are left open;
  // closing them is up to the caller.
  levels_[level].selected = entry;
  RedrawLevel(level);
  NotifySelect(level, entry);
}

void Tracker::CloseLevelsAbove(size_t level) {
  while (levels_.size() > level + 1) {
    const HWND w = levels_.back().window;
    // The level goes before its window does, so messages sent during DestroyWindow find no level
    // for it. With three levels open and level 0 kept, level 2 closes first, then level 1.
    levels_.pop_back();
    if (w) DestroyWindow(w);
  }
}

void Tracker::OpenPopupOf(size_t level, bool selectFirst) {
  CloseLevelsAbove(level);
  Menu* m = MenuOf(level);
  const int entry = levels_[level].selected;
  if (!m || entry < 0 || size_t(entry) >= m->entries.size()) return;
  const Entry& e = m->entries[size_t(entry)];
  if (!e.IsPopup() || !Find(e.popup)) return;
  // Copied because the owner may change the entries while handling WM_INITMENUPOPUP, after which
  // `e` may no longer be valid.
  const HMENU popup = e.popup;
  const RECT at = EntryScreenRect(level, entry);
  const bool fromBar = levels_[level].window == nullptr;
  if (fromBar) dropped_ = true;
  SendMessage(owner_, WM_INITMENUPOPUP, WPARAM(HandleToWord(popup)),
              MAKELPARAM(entry, system_ ? 1 : 0));
  // The owner may have ended the loop, destroyed its window or destroyed the pop-up during that
  // message.
  if (done_ || !ownerAlive_ || !Find(popup)) return;
  Level next;
  next.menu = popup;
  // Measured after WM_INITMENUPOPUP, so entries the owner has just added or changed get their
  // room.
  next.layout = LayOutPopup(*Find(popup));
  const int border = GetSystemMetrics(SM_CXBORDER);
  const int w = next.layout.size.cx + 2 * border, h = next.layout.size.cy + 2 * border;
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // A bar's pop-up hangs below its entry. A cascade stands to the right of its entry and shares
  // one border width with the parent.
  int x = fromBar ? at.left : at.right - border;
  int y = fromBar ? at.bottom : at.top - border;
  // A cascade that would leave the screen flips to the left of its parent; a bar's pop-up slides
  // left instead. On a 640-wide screen with border 1, w = 100 and an entry from 500 to 600, x
  // starts at 599, 699 is too far, and x becomes 500 - 100 + 1 = 401.
  if (x + w > sw) x = fromBar ? sw - w : at.left - w + border;
  if (y + h > sh) y = fromBar ? at.top - h : sh - h;
  // Clamped last, so a pop-up larger than the screen still shows its top left corner.
  x = std::max(0, x);
  y = std::max(0, y);
  EnsurePopupClass();
  next.window = CreateWindowEx(WS_EX_TOPMOST, kPopupClass, "", WS_POPUP | WS_BORDER, x, y, w, h,
                               owner_, nullptr, nullptr, nullptr);
  if (!next.window) return;
  // Set before the window is shown, so the first painting already has the highlight; WM_MENUSELECT
  // follows once the pop-up is on the screen.
  next.selected = selectFirst ? FirstEntry(popup, 1) : -1;
  levels_.push_back(std::move(next));
  const HWND win = levels_.back().window;
  SetWindowPos(win, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(win);
  if (levels_.back().selected >= 0) NotifySelect(levels_.size() - 1, levels_.back().selected);
}

// Only records the command; Finish posts it once the pop-ups are gone. Separators and pop-up
// entries are ignored, and a grayed entry beeps and leaves the menu open.
void Tracker::Choose(size_t level, int entry) {
  Menu* m = MenuOf(level);
  if (!m || entry < 0 || size_t(entry) >= m->entries.size()) return;
  const Entry& e = m->entries[size_t(entry)];
  if (e.IsSeparator() || e.IsPopup()) return;
  if (e.Grayed()) {
    MessageBeep(0);
    return;
  }
  chosen_ = true;
  command_ = e.id;
  done_ = true;
}

// ---- Mouse ---------------------------------------------------------------------------------

void Tracker::OnMove(POINT pt) {
  const Hit hit = HitAt(pt);
  if (hit.level < 0) {
    // Away from every menu: the deepest pop-up drops its selection unless its
    // selected entry holds the pop-up that is open above it.
    const size_t last = levels_.size() - 1;
    if (levels_[last].window && levels_[last].selected >= 0) SelectEntry(last, -1);
    return;
  }
  const size_t level = size_t(hit.level);
  Menu* m = MenuOf(level);
  if (!m) return;
  if (hit.entry < 0) {
    // A gap such as a separator clears the highlight of the deepest pop-up. A level with a pop-up
    // open above it keeps its selection, as that entry holds the pop-up.
    if (level + 1 == levels_.size() && levels_[level].window) SelectEntry(level, -1);
    return;
  }
  const bool holdsOpen = level + 1 < levels_.size() && levels_[level].selected == hit.entry;
  if (holdsOpen) {
    // Back on the entry whose pop-up is open: that pop-up stays, and just the ones beyond it
    // close. With levels 0, 1 and 2 open and the mouse on the bar's selected entry, level 2 goes
    // and level 1 loses its highlight.
    CloseLevelsAbove(level + 1);
    if (levels_[level + 1].selected >= 0 && levels_[level + 1].window) SelectEntry(level + 1, -1);
    return;
  }
  SelectEntry(level, hit.entry);
  // On the bar a pop-up opens as the mouse moves onto its entry only while one is
  // open already or the button is down; in pop-ups cascades open at once.
  if (levels_[level].window || dropped_ || pressed_)
    OpenPopupOf(level, false);
  else
    CloseLevelsAbove(level);
}

void Tracker::OnButton(POINT pt, bool down) {
  const Hit hit = HitAt(pt);
  if (down) {
    pressed_ = true;
    if (hit.level < 0) {
      Cancel();  // a press outside every menu ends it (and is not passed on)
      return;
    }
    const size_t level = size_t(hit.level);
    // Decided before the selection changes below. Pressing the bar entry whose pop-up is open
    // marks it for closing; the press that opens the menu finds a single level and does not, so
    // its release leaves the pop-up open.
    closeOnRelease_ = !levels_[level].window && hit.entry >= 0 &&
                      levels_[level].selected == hit.entry && levels_.size() > 1;
    if (hit.entry < 0) return;
    if (levels_[level].selected != hit.entry) {
      SelectEntry(level, hit.entry);
      OpenPopupOf(level, false);
    } else if (levels_.size() == level + 1) {
      OpenPopupOf(level, false);
    }
    return;
  }
  const bool wasPressed = pressed_;
  pressed_ = false;
  if (hit.level < 0) {
    // A release outside ends the menu only when its press was seen or marked here and it is not
    // over launch_. Clearing launch_ afterwards makes that exception good for one release.
    if (wasPressed && !Inside(launch_, pt)) Cancel();
    launch_ = RECT{};
    return;
  }
  const size_t level = size_t(hit.level);
  if (hit.entry < 0) return;
  Menu* m = MenuOf(level);
  if (!m) return;
  const Entry& e = m->entries[size_t(hit.entry)];
  if (!levels_[level].window && closeOnRelease_ && levels_[level].selected == hit.entry) {
    closeOnRelease_ = false;
    Cancel();
    return;
  }
  closeOnRelease_ = false;
  if (!e.IsPopup()) {
    // Releasing on a grayed entry does nothing, without even the beep Choose would give.
    if (!e.Grayed()) Choose(level, hit.entry);
    return;
  }
  // Released on a pop-up's entry: it stays open, ready for the keyboard or a click.
}

void Tracker::OnMouse(const MSG& m) {
  switch (m.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: OnMove(m.pt); break;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and has to count as a press like
    // the first.
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: OnButton(m.pt, true); break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: OnButton(m.pt, false); break;
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      if (HitAt(m.pt).level < 0) Cancel();
      break;
    default: break;
  }
}

// ---- Keyboard ----------------------------------------------------------------------------

void Tracker::MoveOnBar(int step) {
  // Closing down to the bar first lets Left and Right work from inside a pop-up. Once pop-ups have
  // been dropped, the neighbour's opens too, with its first entry selected; NextEntry wraps at
  // both ends.
  CloseLevelsAbove(0);
  SelectEntry(0, NextEntry(0, levels_[0].selected, step));
  if (dropped_) OpenPopupOf(0, true);
}

bool Tracker::KeyMnemonic(char ch) {
  const size_t level = levels_.size() - 1;
  Menu* m = MenuOf(level);
  // Mnemonic gives 0 for a text without one, so a zero character would match such entries.
  if (!m || !ch) return false;
  for (size_t i = 0; i < m->entries.size(); ++i) {
    const Entry& e = m->entries[i];
    // `ch` must be lower case already, as Mnemonic returns lower case. Only the deepest level is
    // searched and the first match wins; a grayed match is selected but not chosen, and still
    // counts as found.
    if (e.IsSeparator() || Mnemonic(e.text) != ch) continue;
    SelectEntry(level, int(i));
    if (e.IsPopup()) {
      OpenPopupOf(level, true);
    } else if (!e.Grayed()) {
      Choose(level, int(i));
    }
    return true;
  }
  return false;
}

void Tracker::OnChar(char ch) {
  if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  if (!KeyMnemonic(ch)) MessageBeep(0);
}

void Tracker::OnKey(UINT vk) {
  const size_t last = levels_.size() - 1;
  const bool inPopup = levels_[last].window != nullptr;
  switch (vk) {
    case VK_MENU:
    case VK_F10:
      Cancel();
      return;
    case VK_ESCAPE:
      if (last == 0) {
        Cancel();
      } else {
        CloseLevelsAbove(last - 1);
        // Back on the bar with nothing dropped, Left and Right move the highlight without opening
        // pop-ups.
        if (last == 1 && !levels_[0].window) dropped_ = false;
      }
      return;
    case VK_LEFT:
      // Left closes a pop-up only when its parent is a pop-up too. With the bar as level 0, level
      // 2 closes back to level 1, while from level 1 the step goes to the neighbouring bar entry.
      if (last >= 2 || (last == 1 && levels_[0].window)) {
        CloseLevelsAbove(last - 1);
      } else if (bar_) {
        MoveOnBar(-1);
      }
      return;
    case VK_RIGHT: {
      if (inPopup) {
        Menu* m = MenuOf(last);
        const int sel = levels_[last].selected;
        if (m && sel >= 0 && m->entries[size_t(sel)].IsPopup()) {
          OpenPopupOf(last, true);
          return;
        }
      }
      // Reached from the bar itself or from a pop-up entry that opens nothing; MoveOnBar closes
      // whatever depth is open.
      if (bar_) MoveOnBar(1);
      return;
    }
    case VK_UP:
    case VK_DOWN:
      // On the bar, Up and Down both open the selected entry's pop-up.
      if (!inPopup) {
        OpenPopupOf(last, true);
        return;
      }
      SelectEntry(last, NextEntry(last, levels_[last].selected, vk == VK_DOWN ? 1 : -1));
      return;
    case VK_HOME:
    case VK_END:
      if (inPopup) SelectEntry(last, FirstEntry(levels_[last].menu, vk == VK_HOME ? 1 : -1));
      return;
    case VK_RETURN: {
      Menu* m = MenuOf(last);
      const int sel = levels_[last].selected;
      if (!m || sel < 0) return;
      if (m->entries[size_t(sel)].IsPopup()) {
        OpenPopupOf(last, true);
      } else {
        Choose(last, sel);
      }
      return;
    }
    default: {
      // Loop does not translate key messages, so letters are turned into characters here. Blanks
      // and control codes are dropped without a beep.
      const BYTE ch = CharOfKey(vk, false, false, false);
      if (ch > ' ') OnChar(char(ch));
      return;
    }
  }
}

// ---- The loop ---------------------------------------------------------------------------------

bool Tracker::Start(HMENU root, POINT popupAt, bool keyboard, UINT align) {
  Level first;
  first.menu = root;
  levels_.push_back(first);
  SendMessage(owner_, WM_INITMENU, WPARAM(HandleToWord(root)), 0);
  // The owner may destroy its window or the menu while handling WM_INITMENU, so both are checked
  // again before going on.
  if (!ownerAlive_ || !Find(root)) return false;
  if (bar_) return true;
  // A pop-up of its own has no entry that opens it: it shows at once.
  SendMessage(owner_, WM_INITMENUPOPUP, WPARAM(HandleToWord(root)), MAKELPARAM(0, system_ ? 1 : 0));
  if (!ownerAlive_ || !Find(root)) return false;
  Level& pop = levels_[0];
  pop.layout = LayOutPopup(*Find(root));
  const int border = GetSystemMetrics(SM_CXBORDER);
  const int w = pop.layout.size.cx + 2 * border, h = pop.layout.size.cy + 2 * border;
  int x = popupAt.x;
  // x is the left edge unless flags say otherwise: with x = 300 and w = 100, right alignment gives
  // 200 and centring gives 250.
  if (align & TPM_RIGHTALIGN) x -= w;
  else if (align & TPM_CENTERALIGN) x -= w / 2;
  // Pushed back onto the screen: on a 640-wide one, x = 620 with w = 100 becomes 540. The outer
  // max lets a pop-up that is too wide start at 0.
  x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - w));
  const int y = std::max(0, std::min(popupAt.y, GetSystemMetrics(SM_CYSCREEN) - h));
  EnsurePopupClass();
  pop.window = CreateWindowEx(WS_EX_TOPMOST, kPopupClass, "", WS_POPUP | WS_BORDER, x, y, w, h,
                              owner_, nullptr, nullptr, nullptr);
  if (!pop.window) return false;
  pop.selected = keyboard ? FirstEntry(root, 1) : -1;
  SetWindowPos(pop.window, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(pop.window);
  return true;
}

void Tracker::Loop() {
  while (!done_ && ownerAlive_) {
    // Checked on every turn, because a window procedure run by the last message may have released
    // or taken the capture.
    if (GetCapture() != owner_) SetCapture(owner_);
    MSG m;
    if (!RetrieveMessage(m, nullptr, 0, 0, true)) {
      // Without a host nothing more can arrive (tests feed their input beforehand).
      if (!CurrentHost()) break;
      // Only waits and removes nothing; the next turn takes the message.
      WaitForMessage();
      continue;
    }
    switch (m.message) {
      case WM_QUIT:
        // Retrieving WM_QUIT cleared the pending quit, so it is set again with the same exit code.
        PostQuitMessage(int(m.wParam));  // for the program's own loop
        Cancel();
        break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: OnKey(UINT(m.wParam)); break;
      case WM_CHAR:
      case WM_SYSCHAR: OnChar(char(m.wParam)); break;
      case WM_KEYUP:
      // Key releases are swallowed: passed on, the release of Alt could make the default handling
      // ask for a menu again.
      case WM_SYSKEYUP: break;
      default:
        if (IsMouseMessage(m.message)) OnMouse(m);
        else DispatchMessage(&m);
        break;
    }
  }
}

// Also runs after a failed Start, so an owner that got WM_INITMENU still gets the closing
// WM_MENUSELECT as long as it exists.
void Tracker::Finish() {
  if (GetCapture() == owner_) ReleaseCapture();
  std::vector<HWND> windows;
  for (const Level& l : levels_) {
    if (l.window) windows.push_back(l.window);
  }
  // Read before levels_ is cleared; an untouched bar needs no redrawing.
  const bool redrawBar = bar_ && !levels_.empty() && levels_[0].selected >= 0;
  // Emptied before the windows are destroyed, so anything they send meanwhile finds no level. The
  // windows then go deepest first.
  levels_.clear();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) DestroyWindow(*it);
  if (!ownerAlive_) return;
  if (redrawBar) {
    Level none;
    // Asked for again, since the owner may have changed its menu during the loop. This temporary
    // level has no selection, so RedrawLevel draws the bar without a highlight.
    none.menu = GetMenu(owner_);
    levels_.push_back(none);
    RedrawLevel(0);
    levels_.clear();
  }
  // Flags of 0xFFFF with no menu handle tell the owner that the menu has closed.
  SendMessage(owner_, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
  // Posted, not sent, so the command is handled after the loop has unwound and may itself open a
  // menu. The owner is checked again because WM_MENUSELECT may have destroyed it.
  if (chosen_ && ownerAlive_)
    PostMessage(owner_, system_ ? WM_SYSCOMMAND : WM_COMMAND, WPARAM(command_), 0);
}

// One menu loop at a time; the tracker is reachable while it runs.
class Session {
 public:
  explicit Session(Tracker& t) { g_tracker = &t; }
  ~Session() { g_tracker = nullptr; }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

// The system menu box in screen coordinates (a stand-in at the window's corner when
// the window has none).
RECT SystemMenuBox(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  if (!w) return RECT{};
  RECT box = SysMenuBoxRect(w);
  if (box.right <= box.left) box = RECT{0, 0, 0, GetSystemMetrics(SM_CYCAPTION)};
  const RECT wr = WindowScreenRect(w);
  OffsetRect(&box, wr.left, wr.top);
  return box;
}

void RunSystemMenu(HWND hwnd, bool keyboard, bool pressed) {
  HMENU sys = SystemMenuOf(hwnd, true);
  if (!sys) return;
  Tracker t(hwnd, false, true);
  Session session(t);
  const RECT box = SystemMenuBox(hwnd);
  if (t.Start(sys, POINT{box.left, box.bottom + 1}, keyboard, 0)) {
    // The button went down before this loop began, so the press is recorded by hand; its release
    // over the box then leaves the menu open.
    if (pressed) t.MarkPressed(box);
    t.Loop();
  }
  t.Finish();
}

bool HasBar(HWND hwnd) {
  Menu* m = Find(GetMenu(hwnd));
  return m && !m->entries.empty();
}

}  // namespace

void TrackBarMouse(HWND hwnd, int hit, POINT pt) {
  if (g_tracker || !IsWindow(hwnd)) return;
  if (hit == HTSYSMENU) {
    RunSystemMenu(hwnd, false, true);
    return;
  }
  if (!HasBar(hwnd)) return;
  Tracker t(hwnd, true, false);
  Session session(t);
  if (t.Start(GetMenu(hwnd), POINT{}, false, 0)) {
    t.PressAt(pt);
    // A press on a blank part of the bar selects nothing, so there is no loop to run, just the
    // closing messages.
    if (t.BarSelected() >= 0) t.Loop();
  }
  t.Finish();
}

void TrackBarKey(HWND hwnd, UINT ch) {
  if (g_tracker || !IsWindow(hwnd)) return;
  if (ch == ' ') {
    RunSystemMenu(hwnd, true, false);
    return;
  }
  if (!HasBar(hwnd)) {
    // A letter with no bar to search beeps; Alt or F10 alone stays silent.
    if (ch) MessageBeep(0);
    return;
  }
  Tracker t(hwnd, true, false);
  Session session(t);
  if (t.Start(GetMenu(hwnd), POINT{}, true, 0)) {
    bool run = true;
    if (ch == 0) {
      t.SelectBarOnly();
    } else {
      const char lower = (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : char(ch);
      run = t.KeyMnemonic(lower);
      if (!run) MessageBeep(0);
    }
    // If the mnemonic chose a command right on the bar, done_ is already set: Loop returns at once
    // and Finish posts it.
    if (run) t.Loop();
  }
  t.Finish();
}

bool TrackPopup(HMENU menu, HWND hwnd, int x, int y, UINT flags) {
  Menu* m = Find(menu);
  if (g_tracker || !m || m->entries.empty() || !IsWindow(hwnd)) return false;
  // The menu's own mark decides whether the choice goes out as WM_SYSCOMMAND or WM_COMMAND. The
  // result tells whether the pop-up was shown, not whether anything was chosen.
  Tracker t(hwnd, false, m->system);
  Session session(t);
  const bool shown = t.Start(menu, POINT{x, y}, false, flags);
  if (shown) t.Loop();
  t.Finish();
  return shown;
}

int BarSelection(HWND hwnd) {
  // Lets code that draws the bar outside the tracker keep the highlight; a window that does not
  // own the running loop gets -1.
  return g_tracker && g_tracker->Owner() == hwnd ? g_tracker->BarSelected() : -1;
}

}  // namespace platform::user::menus
