// Mouse and keyboard input: raw events from the backend wait in arrival order and
// become window messages only when the program takes them, so that a capture or focus
// change made while handling one event already applies to the next, as in Windows.
#include "platform/user/input.h"

#include "platform/kernel/clock.h"
#include "platform/user/host.h"
#include "platform/user/nonclient.h"
#include "platform/user/session_state.h"
#include "platform/user/window_manager.h"

#include <win16/user.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>

namespace platform::user {
namespace {

// The keys' scan codes (PC keyboard, set 1); bit 8 marks the extended keys.
struct ScanCode {
  UINT vk;
  UINT scan;
};
// Bit 8 separates keys that share a low byte: VK_UP is 0x148 and VK_NUMPAD8 is 0x48. CookKey
// shifts the whole value into lParam, where that bit lands on bit 24, the extended-key flag.
constexpr ScanCode kScanCodes[] = {
    {VK_ESCAPE, 0x01}, {'1', 0x02},       {'2', 0x03},         {'3', 0x04},      {'4', 0x05},
    {'5', 0x06},       {'6', 0x07},       {'7', 0x08},         {'8', 0x09},      {'9', 0x0A},
    {'0', 0x0B},       {VK_OEM_MINUS, 0x0C}, {VK_OEM_PLUS, 0x0D}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F},
    {'Q', 0x10},       {'W', 0x11},       {'E', 0x12},         {'R', 0x13},      {'T', 0x14},
    {'Y', 0x15},       {'U', 0x16},       {'I', 0x17},         {'O', 0x18},      {'P', 0x19},
    {VK_OEM_4, 0x1A},  {VK_OEM_6, 0x1B},  {VK_RETURN, 0x1C},   {VK_CONTROL, 0x1D}, {'A', 0x1E},
    {'S', 0x1F},       {'D', 0x20},       {'F', 0x21},         {'G', 0x22},      {'H', 0x23},
    {'J', 0x24},       {'K', 0x25},       {'L', 0x26},         {VK_OEM_1, 0x27}, {VK_OEM_7, 0x28},
    {VK_OEM_3, 0x29},  {VK_SHIFT, 0x2A},  {VK_OEM_5, 0x2B},    {'Z', 0x2C},      {'X', 0x2D},
    {'C', 0x2E},       {'V', 0x2F},       {'B', 0x30},         {'N', 0x31},      {'M', 0x32},
    {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34}, {VK_OEM_2, 0x35}, {VK_MULTIPLY, 0x37},
    {VK_MENU, 0x38},   {VK_SPACE, 0x39},  {VK_CAPITAL, 0x3A},  {VK_F1, 0x3B},    {VK_F2, 0x3C},
    {VK_F3, 0x3D},     {VK_F4, 0x3E},     {VK_F5, 0x3F},       {VK_F6, 0x40},    {VK_F7, 0x41},
    {VK_F8, 0x42},     {VK_F9, 0x43},     {VK_F10, 0x44},      {VK_NUMLOCK, 0x45}, {VK_SCROLL, 0x46},
    {VK_NUMPAD7, 0x47}, {VK_NUMPAD8, 0x48}, {VK_NUMPAD9, 0x49}, {VK_SUBTRACT, 0x4A},
    {VK_NUMPAD4, 0x4B}, {VK_NUMPAD5, 0x4C}, {VK_NUMPAD6, 0x4D}, {VK_ADD, 0x4E},
    {VK_NUMPAD1, 0x4F}, {VK_NUMPAD2, 0x50}, {VK_NUMPAD3, 0x51}, {VK_NUMPAD0, 0x52},
    {VK_DECIMAL, 0x53}, {VK_F11, 0x57},    {VK_F12, 0x58},      {VK_HOME, 0x147}, {VK_UP, 0x148},
    {VK_PRIOR, 0x149}, {VK_LEFT, 0x14B},  {VK_RIGHT, 0x14D},   {VK_END, 0x14F},  {VK_DOWN, 0x150},
    {VK_NEXT, 0x151},  {VK_INSERT, 0x152}, {VK_DELETE, 0x153}, {VK_DIVIDE, 0x135},
};

// A key missing from the table gives 0; its message is still delivered, with an empty scan code
// field.
UINT ScanOf(UINT vk) {
  for (const ScanCode& s : kScanCodes) {
    if (s.vk == vk) return s.scan;
  }
  return 0;
}

// US keyboard: the characters of the digit and punctuation keys, plain and shifted.
struct KeyChars {
  UINT vk;
  char plain;
  char shifted;
};
// Letters and the numeric keypad's digits are not listed because CharOfKey computes them.
constexpr KeyChars kKeyChars[] = {
    {'0', '0', ')'},          {'1', '1', '!'},           {'2', '2', '@'},      {'3', '3', '#'},
    {'4', '4', '$'},          {'5', '5', '%'},           {'6', '6', '^'},      {'7', '7', '&'},
    {'8', '8', '*'},          {'9', '9', '('},           {VK_OEM_1, ';', ':'}, {VK_OEM_PLUS, '=', '+'},
    {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'},
    {VK_OEM_2, '/', '?'},     {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'}, {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},     {VK_SPACE, ' ', ' '}, {VK_MULTIPLY, '*', '*'},
    {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'}, {VK_DIVIDE, '/', '/'},
};

enum class RawKind { Move, Button, Key, Char };

// One input event as it arrived. The Inject functions fill the fields their kind needs; Push
// stamps the time and the modifiers, so a message made much later still describes the moment of
// the input.
struct RawEvent {
  RawKind kind = RawKind::Move;
  POINT pt{};
  MouseButton button = MouseButton::Left;
  bool down = false;
  UINT vk = 0;
  BYTE ch = 0;
  bool wasDown = false;  // the key's state before this event
  DWORD time = 0;
  WPARAM keyFlags = 0;   // MK_* after the event
  bool alt = false;
  bool ctrl = false;
};

// The last button press, kept so that IsDoubleClick can pair the next one with it.
struct ClickMemory {
  bool valid = false;
  HWND hwnd = nullptr;
  MouseButton button = MouseButton::Left;
  bool client = true;
  POINT pt{};
  DWORD time = 0;
};

struct State {
  std::deque<RawEvent> raw;
  std::array<BYTE, 256> async{};  // bit 7 down, bit 0 toggled
  // The keys as the program has seen them: changed when CookInput takes an event, while async
  // changes as soon as the event is injected. GetKeyState and TranslateMessage read this one, so
  // they agree with the message being handled.
  std::array<BYTE, 256> sync{};
  // Follows injected input at once, ahead of the messages still waiting in raw.
  POINT cursor{};
  // This and the next three are handles, not pointers, because the window may be destroyed while
  // it is named here; FromHandle then yields null and the entry counts as empty.
  HWND capture = nullptr;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND sysModal = nullptr;
  // Turns true with the first activation, which is the one that sends WM_ACTIVATEAPP.
  bool appActive = false;
  ClickMemory click;
};

State& S() { return SessionState<State>::Get(); }

// A setting of the system, kept from one session to the next.
UINT g_doubleClickTime = 500;

constexpr size_t kMaxRawEvents = 4096;

bool Down(const std::array<BYTE, 256>& keys, UINT vk) { return (keys[vk & 0xFF] & 0x80) != 0; }

WPARAM KeyFlags(const std::array<BYTE, 256>& keys) {
  WPARAM f = 0;
  if (Down(keys, VK_LBUTTON)) f |= MK_LBUTTON;
  if (Down(keys, VK_RBUTTON)) f |= MK_RBUTTON;
  if (Down(keys, VK_MBUTTON)) f |= MK_MBUTTON;
  if (Down(keys, VK_SHIFT)) f |= MK_SHIFT;
  if (Down(keys, VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

// Bit 0 flips on a press but not on a repeat, since the key is then already down. Press, release,
// press, release takes a byte from 0x00 through 0x81, 0x01 and 0x80 back to 0x00.
void SetKey(std::array<BYTE, 256>& keys, UINT vk, bool down) {
  BYTE& k = keys[vk & 0xFF];
  if (down && !(k & 0x80)) k ^= 0x01;  // each press toggles
  k = BYTE(down ? (k | 0x80) : (k & ~0x80));
}

UINT ButtonKey(MouseButton b) {
  return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

// Callers update async before this, so the flags include the event's own button or key: a left
// press carries MK_LBUTTON and its release does not.
void Push(RawEvent e) {
  State& s = S();
  if (s.raw.size() >= kMaxRawEvents) s.raw.pop_front();  // a stalled program loses the oldest
  e.time = clock::NowMs();
  e.keyFlags = KeyFlags(s.async);
  e.alt = Down(s.async, VK_MENU);
  e.ctrl = Down(s.async, VK_CONTROL);
  s.raw.push_back(e);
}

// Input reaches only the system-modal window and what belongs to it.
bool AllowedUnderSysModal(Window* w) {
  State& s = S();
  Window* modal = FromHandle(s.sysModal);
  if (!modal) {
    // The modal window is gone, so the restriction ends with it.
    s.sysModal = nullptr;
    return true;
  }
  if (IsDescendant(modal, w)) return true;
  // Windows the modal window owns (a message box over it) count as its own.
  Window* top = TopLevelOf(w);
  // Climbs the owner chain from the top-level window. A message box owned by a dialog that the
  // modal window owns passes on the second step.
  for (HWND o = top ? top->owner : nullptr; o;) {
    if (o == modal->handle) return true;
    Window* ow = FromHandle(o);
    o = ow ? ow->owner : nullptr;
  }
  return false;
}

// Relies on the order of the Windows message numbers, down, up, double click: WM_LBUTTONDOWN is
// 0x201, WM_LBUTTONUP 0x202 and WM_LBUTTONDBLCLK 0x203.
UINT ButtonMessage(MouseButton b, bool down, bool dbl) {
  const UINT base = b == MouseButton::Left ? WM_LBUTTONDOWN : b == MouseButton::Right ? WM_RBUTTONDOWN
                                                                                    : WM_MBUTTONDOWN;
  if (!down) return base + 1;
  return dbl ? base + 2 : base;
}

bool IsDoubleClick(const RawEvent& e, Window* target, bool client) {
  State& s = S();
  const ClickMemory& c = s.click;
  // Both presses must hit the same window with the same button, and both in the client area or
  // both outside it.
  if (!c.valid || c.hwnd != target->handle || c.button != e.button || c.client != client) return false;
  // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x00000010 is 32
  // ms. A gap equal to the limit still counts.
  if (e.time - c.time > g_doubleClickTime) return false;
  // The metric is the full width of the area around the first press, so half of it is allowed on
  // each side: a width of 4 accepts a shift of up to 2 pixels.
  const int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
  const int dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  return std::abs(e.pt.x - c.pt.x) <= dx && std::abs(e.pt.y - c.pt.y) <= dy;
}

// The enabled window a disabled owner stands for (its modal dialog, say).
Window* EnabledPopupOf(Window* owner) {
  Window* desk = Desktop();
  // The front of the desktop's list is the top of the stacking order, so the first match is the
  // uppermost popup.
  for (Window* t : desk->children) {
    if (t->owner == owner->handle && t->Visible() && t->Enabled()) return t;
  }
  return nullptr;
}

// Where a point goes when the window there answers HTTRANSPARENT: the next sibling
// under the point (a group box lets the mouse through to its buttons), else the parent.
Window* WindowBeneath(Window* w, POINT pt) {
  // For a top-level window the search ends at the desktop, which CookMouse treats as no target;
  // other top-level windows under the point are not tried.
  if (!w->IsChild()) return Desktop();
  Window* parent = w->parent;
  auto& list = parent->children;
  auto it = std::find(list.begin(), list.end(), w);
  if (it == list.end()) return parent;
  for (++it; it < list.end(); ++it) {
    const RECT r = WindowScreenRect(*it);
    if ((*it)->Visible() && pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom)
      return *it;
  }
  return parent;
}

// Makes a window message of one mouse event, or returns false when there is nothing to deliver.
// Finding the target sends messages to the program, and a handler may destroy windows, so each
// pointer needed after a send is fetched again from a WindowGuard.
bool CookMouse(const RawEvent& e, MSG& out) {
  State& s = S();
  const bool isButton = e.kind == RawKind::Button;
  const UINT baseMsg = isButton ? ButtonMessage(e.button, e.down, false) : WM_MOUSEMOVE;
  Window* target = FromHandle(s.capture);
  if (!target) s.capture = nullptr;
  // A capturing window skips the hit test and keeps this value, so it gets client messages even
  // for points outside it.
  int hit = HTCLIENT;
  if (!target) {
    target = WindowAtPoint(e.pt, true);
    while (target && target != Desktop()) {
      if (!target->Enabled()) break;  // a disabled top-level window refuses it below
      const WindowGuard asked(target);
      hit = int(SendMessage(target->handle, WM_NCHITTEST, 0, MAKELPARAM(e.pt.x, e.pt.y)));
      if (!(target = asked.Get())) return false;
      if (hit != HTTRANSPARENT) break;
      target = WindowBeneath(target, e.pt);
    }
    if (!target || target == Desktop()) {
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return false;
    }
  }
  const HWND hwnd = target->handle;
  const WindowGuard alive(target);
  if (!AllowedUnderSysModal(target)) {
    if (isButton && e.down) MessageBeep(0);
    return false;
  }
  if (!target->Enabled()) {  // only top-level windows get here disabled
    // HTERROR in place of a hit code tells the window that the mouse is over something disabled;
    // the high word names the mouse message behind it.
    SendMessage(hwnd, WM_SETCURSOR, WPARAM(hwnd), MAKELPARAM(WORD(HTERROR), baseMsg));
    if (isButton && e.down) {
      if (Window* popup = EnabledPopupOf(target)) Activate(popup, WA_ACTIVE);
    }
    return false;
  }
  bool eat = false;
  // A press under capture does not change the active window.
  if (isButton && e.down && !s.capture) {
    Window* top = TopLevelOf(target);
    if (top && top->handle != s.active) {
      const WindowGuard topAlive(top);
      LRESULT ma = SendMessage(hwnd, WM_MOUSEACTIVATE, WPARAM(top->handle), MAKELPARAM(WORD(hit), baseMsg));
      if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) {
        if ((top = topAlive.Get())) Activate(top, WA_CLICKACTIVE);
      }
      // The activation answer can also swallow the press; the window may be activated and still
      // never see the click.
      eat = ma == MA_ACTIVATEANDEAT || ma == 4 /* MA_NOACTIVATEANDEAT */;
    }
  }
  // The capture is read again because the handlers called above may have set it.
  if (!s.capture && alive)
    SendMessage(hwnd, WM_SETCURSOR, WPARAM(hwnd), MAKELPARAM(WORD(hit), baseMsg));
  // Leaving here also keeps a swallowed press out of the click memory, so it cannot become the
  // first half of a double click.
  if (!(target = alive.Get()) || eat) return false;

  const bool client = hit == HTCLIENT;
  UINT message = baseMsg;
  if (isButton && e.down) {
    // Outside the client area double clicks need no class style; inside it, a class without
    // CS_DBLCLKS gets two plain presses.
    const bool dblAllowed = !client || (target->cls && (target->cls->style & CS_DBLCLKS));
    const bool dbl = dblAllowed && IsDoubleClick(e, target, client);
    message = ButtonMessage(e.button, true, dbl);
    if (dbl) {
      s.click.valid = false;  // a third press starts again
    } else {
      s.click = ClickMemory{true, hwnd, e.button, client, e.pt, e.time};
    }
    // The parents hear of a plain press in a child's client area, with the point in the direct
    // parent's client coordinates. This sends to the program too, hence the new check of the
    // target.
    if (client && !dbl && target->IsChild()) {
      POINT pp = e.pt;
      ScreenToClient(target->parent->handle, &pp);
      NotifyParents(target, message, MAKELPARAM(pp.x, pp.y));
      if (!(target = alive.Get())) return false;
    }
  }
  out = MSG{};
  out.hwnd = hwnd;
  out.time = e.time;
  out.pt = e.pt;
  if (client) {
    POINT p = e.pt;
    ScreenToClient(hwnd, &p);
    out.message = message;
    out.wParam = e.keyFlags;
    out.lParam = MAKELPARAM(p.x, p.y);
  } else {
    // The non-client messages run in the same order as the client ones, so one offset converts
    // them: WM_LBUTTONDOWN 0x201 becomes 0x201 - 0x200 + 0xA0 = 0xA1, WM_NCLBUTTONDOWN. These
    // carry the hit code and screen coordinates.
    out.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    out.wParam = WPARAM(hit);
    out.lParam = MAKELPARAM(e.pt.x, e.pt.y);
  }
  return true;
}

bool CookKey(const RawEvent& e, MSG& out) {
  State& s = S();
  // Done before a target is sought, so GetKeyState stays right even when no window receives the
  // key.
  SetKey(s.sync, e.vk, e.down);
  Window* target = FromHandle(s.focus);
  Window* modal = FromHandle(s.sysModal);
  if (modal && (!target || !IsDescendant(modal, target))) target = modal;
  bool sys = false;
  if (!target) {
    target = FromHandle(s.active);
    sys = true;  // with no focus the active window gets every key as a system key
  }
  if (!target) return false;
  // Ctrl+Alt together make an ordinary key message, not a system one.
  if (e.alt && !e.ctrl) sys = true;
  if (e.vk == VK_F10 || e.vk == VK_MENU) sys = true;
  // Bits 0 to 15 hold a repeat count of 1 and bits 16 to 24 the scan code. Pressing VK_UP gives
  // 0x01480001; its release adds bits 30 and 31, making 0xC1480001.
  LPARAM lp = 1 | LPARAM(ScanOf(e.vk) & 0x1FF) << 16;
  if (e.alt) lp |= LPARAM(1) << 29;
  if (e.wasDown) lp |= LPARAM(1) << 30;
  if (!e.down) lp |= LPARAM(1) << 31;
  out = MSG{};
  out.hwnd = target->handle;
  out.message = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  out.wParam = e.vk;
  out.lParam = LPARAM(LONG(lp));
  out.time = e.time;
  out.pt = s.cursor;
  return true;
}

// An injected character becomes WM_CHAR directly, without a key message or TranslateMessage, and
// leaves the key states alone. Without a focus it goes to the active window, still as WM_CHAR.
bool CookChar(const RawEvent& e, MSG& out) {
  State& s = S();
  Window* target = FromHandle(s.focus);
  if (Window* modal = FromHandle(s.sysModal); modal && (!target || !IsDescendant(modal, target)))
    target = modal;
  if (!target) target = FromHandle(s.active);
  if (!target) return false;
  out = MSG{target->handle, WM_CHAR, e.ch, 1, e.time, s.cursor};
  return true;
}

// The window to activate when the active one goes away: its owner, else the topmost
// shown and enabled top-level window.
Window* NextToActivate(Window* leaving) {
  // Null means that no window qualifies; Activate then leaves the program with no active window.
  Window* desk = Desktop();
  if (Window* o = FromHandle(leaving->owner); o && IsShown(o) && o->Enabled() && !o->destroying)
    return o;
  for (Window* t : desk->children) {
    if (t == leaving || t->destroying || !t->Visible() || !t->Enabled()) continue;
    if (t->style & WS_MINIMIZE) continue;
    return t;
  }
  return nullptr;
}

}  // namespace

void InjectMouseMove(int x, int y) {
  S().cursor = POINT{x, y};
  RawEvent e;
  e.kind = RawKind::Move;
  e.pt = POINT{x, y};
  Push(e);
}

void InjectMouseButton(MouseButton button, bool down, int x, int y) {
  State& s = S();
  s.cursor = POINT{x, y};
  // Must come before Push, which derives the MK_ flags from async.
  SetKey(s.async, ButtonKey(button), down);
  RawEvent e;
  e.kind = RawKind::Button;
  e.pt = POINT{x, y};
  e.button = button;
  e.down = down;
  Push(e);
}

void InjectKey(UINT vk, bool down) {
  State& s = S();
  // Keeps the code inside the 256-entry key tables.
  vk &= 0xFF;
  RawEvent e;
  e.kind = RawKind::Key;
  e.vk = vk;
  e.down = down;
  // Read before SetKey changes it. An auto-repeated press finds the key already down, which
  // becomes bit 30 of lParam.
  e.wasDown = Down(s.async, vk);
  SetKey(s.async, vk, down);
  e.pt = s.cursor;
  Push(e);
  // The event carries the modifiers in force while the key moves: a key pressed with
  // Alt is an Alt key, even when it is the Alt key itself going up.
  RawEvent& back = s.raw.back();
  if (vk == VK_MENU) back.alt = down;
}

void InjectChar(BYTE ch) {
  RawEvent e;
  e.kind = RawKind::Char;
  e.ch = ch;
  e.pt = S().cursor;
  Push(e);
}

// Makes the next press a single click however soon it follows.
void ForgetLastClick() { S().click.valid = false; }

bool HasPendingInput() { return !S().raw.empty(); }

// Takes an event off the queue even when it yields no message. False therefore does not mean that
// the queue is empty; HasPendingInput tells that.
bool CookInput(MSG& out) {
  State& s = S();
  if (s.raw.empty()) return false;
  RawEvent e = s.raw.front();
  s.raw.pop_front();
  switch (e.kind) {
    case RawKind::Move:
      // Moves that follow one another make one message, the last position.
      while (!s.raw.empty() && s.raw.front().kind == RawKind::Move) {
        // Only neighbours merge. Of move, move, press, move, the first two become one message and
        // the last stays separate, so the press keeps its place.
        e = s.raw.front();
        s.raw.pop_front();
      }
      return CookMouse(e, out);
    case RawKind::Button:
      // Set before CookMouse, so the handlers it calls already see the button's new state.
      SetKey(s.sync, ButtonKey(e.button), e.down);
      return CookMouse(e, out);
    case RawKind::Key:
      return CookKey(e, out);
    case RawKind::Char:
      return CookChar(e, out);
  }
  return false;
}

// Packs x into the low word and y into the high one: (100, 50) gives 0x00320064.
DWORD CurrentMessagePos() { return DWORD(MAKELONG(WORD(S().cursor.x), WORD(S().cursor.y))); }

// Makes the top-level window of w the active one, or none when w is null. Each message sent may
// destroy windows or activate another, so the state is checked again between the steps.
void Activate(Window* w, int how) {
  State& s = S();
  if (w) w = TopLevelOf(w);
  if (w && (w == Desktop() || w->destroying)) return;
  const HWND target = w ? w->handle : nullptr;
  // Already active, or nothing active and nothing wanted: no messages are repeated.
  if (target == s.active && (!target || FromHandle(target))) return;
  if (w && !AllowedUnderSysModal(w)) return;
  const HWND old = FromHandle(s.active) ? s.active : nullptr;
  const WindowGuard alive(w);
  if (w) {
    SendMessage(target, WM_QUERYNEWPALETTE, 0, 0);
    if (!(w = alive.Get())) return;
    if (!w->parent->children.empty() && w->parent->children.front() != w)
      SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // Stored before any deactivation message, so a handler that calls GetActiveWindow gets the new
  // window, and the test below can notice a nested activation.
  s.active = target;
  if (old) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(HandleToWord(target), IsIconic(old)));
  }
  if (s.active != target) return;  // the program activated something else meanwhile
  if (target && !s.appActive) {
    s.appActive = true;
    SendMessage(target, WM_ACTIVATEAPP, TRUE, 0);
  }
  if (target && alive) {
    SendMessage(target, WM_NCACTIVATE, TRUE, 0);
    // The focus is not moved here; that is left to the handling of WM_ACTIVATE.
    SendMessage(target, WM_ACTIVATE, WPARAM(how), MAKELPARAM(HandleToWord(old), IsIconic(target)));
  }
  // With no active window left the focus is dropped as well, cleared before the message so that
  // GetFocus gives null inside its handler.
  if (!target && s.focus) {
    const HWND f = s.focus;
    s.focus = nullptr;
    SendMessage(f, WM_KILLFOCUS, 0, 0);
  }
}

// Removes a departing window from the input state. It needs w still linked to its children,
// because capture and focus are matched by descent: a focused edit field counts when its dialog
// leaves.
void WindowLeaving(Window* w) {
  State& s = S();
  if (Window* c = FromHandle(s.capture); c && IsDescendant(w, c)) s.capture = nullptr;
  if (s.sysModal == w->handle) s.sysModal = nullptr;
  if (s.click.hwnd == w->handle) s.click.valid = false;
  // Activation moves on first; the newly active window takes the focus with it.
  if (!w->IsChild() && s.active == w->handle) Activate(NextToActivate(w), WA_ACTIVE);
  // Still set when Activate refused the successor or returned early.
  if (s.active == w->handle) s.active = nullptr;
  // Looked up after the activation, which may already have moved the focus elsewhere.
  if (Window* f = FromHandle(s.focus); f && IsDescendant(w, f)) {
    if (w->IsChild() && w->parent && !w->parent->destroying) {
      // A departing child hands the focus to its parent, unless that parent is being destroyed
      // too.
      SetFocus(w->parent->handle);
    } else {
      const HWND old = s.focus;
      s.focus = nullptr;
      SendMessage(old, WM_KILLFOCUS, 0, 0);
    }
  }
}

BYTE CharOfKey(UINT vk, bool shift, bool ctrl, bool capsLock) {
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives its control code: Ctrl+A is 1, Ctrl+Z is 26.
    if (ctrl) return BYTE(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other out, and Caps Lock affects letters alone.
    const bool upper = shift != capsLock;
    return BYTE(upper ? vk : vk - 'A' + 'a');
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return ctrl ? 0 : BYTE('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_RETURN: return ctrl ? 10 : 13;
    case VK_BACK: return ctrl ? 127 : 8;
    case VK_TAB: return ctrl ? 0 : 9;
    case VK_ESCAPE: return 27;
    case VK_OEM_4: if (ctrl) return 27; break;
    case VK_OEM_5: if (ctrl) return 28; break;
    case VK_OEM_6: if (ctrl) return 29; break;
    default: break;
  }
  // Apart from the cases above and the space bar, a key held with Ctrl makes no character.
  if (ctrl && vk != VK_SPACE) return 0;
  for (const KeyChars& k : kKeyChars) {
    if (k.vk == vk) return BYTE(shift ? k.shifted : k.plain);
  }
  return 0;
}

}  // namespace platform::user

using namespace platform::user;

BOOL WINAPI TranslateMessage(const MSG FAR* lpmsg) {
  if (!lpmsg || (lpmsg->message != WM_KEYDOWN && lpmsg->message != WM_SYSKEYDOWN)) return FALSE;
  const State& s = S();
  const bool alt = (lpmsg->lParam & (1L << 29)) != 0;
  // Alt suppresses the Ctrl translation, so Ctrl+Alt+A gives a plain letter, not control code 1.
  const bool ctrl = Down(s.sync, VK_CONTROL) && !alt;
  const BYTE ch = CharOfKey(UINT(lpmsg->wParam), Down(s.sync, VK_SHIFT), ctrl,
                            (s.sync[VK_CAPITAL] & 1) != 0);
  if (!ch) return FALSE;
  // Posted, not sent, so the character arrives as a separate message after this one. It keeps the
  // key's lParam, scan code included.
  PostMessage(lpmsg->hwnd, lpmsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, lpmsg->lParam);
  return TRUE;
}

// Returns the window that had the focus at the call, or null when hwnd is refused; a null hwnd
// takes the focus from everyone. A window in an inactive top-level window activates that one
// first.
HWND WINAPI SetFocus(HWND hwnd) {
  State& s = S();
  const HWND before = FromHandle(s.focus) ? s.focus : nullptr;
  if (hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w || w->destroying || !AllowedUnderSysModal(w)) return nullptr;
    Window* top = TopLevelOf(w);
    if (top->handle != s.active) {
      const WindowGuard alive(w);
      Activate(top, WA_ACTIVE);
      // The activation may have been refused, diverted to another window or have destroyed this
      // one; the focus is then not forced onto it.
      if (!(w = alive.Get()) || TopLevelOf(w)->handle != s.active) return before;
    }
  }
  const WindowGuard alive(hwnd);
  // Read again because handlers run by the activation may have moved the focus, perhaps to hwnd
  // itself, which leaves nothing to do.
  const HWND old = FromHandle(s.focus) ? s.focus : nullptr;
  if (old == hwnd) return before;
  s.focus = hwnd;
  if (old) SendMessage(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
  // Skipped when the WM_KILLFOCUS handler moved the focus again or destroyed the window.
  if (hwnd && s.focus == hwnd && alive) SendMessage(hwnd, WM_SETFOCUS, WPARAM(old), 0);
  return before;
}

HWND WINAPI GetFocus(void) { return FromHandle(S().focus) ? S().focus : nullptr; }

HWND WINAPI SetActiveWindow(HWND hwnd) {
  const HWND old = GetActiveWindow();
  Window* w = FromHandle(hwnd);
  if (!w || w->IsChild()) return nullptr;
  Activate(w, WA_ACTIVE);
  return old;
}

HWND WINAPI GetActiveWindow(void) { return FromHandle(S().active) ? S().active : nullptr; }

HWND WINAPI SetCapture(HWND hwnd) {
  State& s = S();
  const HWND old = FromHandle(s.capture) ? s.capture : nullptr;
  // Null or a dead handle ends the capture.
  s.capture = FromHandle(hwnd) ? hwnd : nullptr;
  return old;
}

void WINAPI ReleaseCapture(void) { S().capture = nullptr; }

HWND WINAPI GetCapture(void) { return FromHandle(S().capture) ? S().capture : nullptr; }

HWND WINAPI SetSysModalWindow(HWND hwnd) {
  State& s = S();
  const HWND old = FromHandle(s.sysModal) ? s.sysModal : nullptr;
  s.sysModal = FromHandle(hwnd) ? hwnd : nullptr;
  return old;
}

HWND WINAPI GetSysModalWindow(void) { return FromHandle(S().sysModal) ? S().sysModal : nullptr; }

int WINAPI GetKeyState(int vkey) {
  const BYTE k = S().sync[size_t(vkey) & 0xFF];
  // The cast to short turns the down bit into the sign, which is why callers test for a value
  // below 0: down and toggled is 0x8001, or -32767.
  return int(short((k & 0x80 ? 0x8000 : 0) | (k & 0x01)));
}

int WINAPI GetAsyncKeyState(int vkey) {
  const BYTE k = S().async[size_t(vkey) & 0xFF];
  return int(short((k & 0x80 ? 0x8000 : 0) | (k & 0x01)));
}

UINT WINAPI GetDoubleClickTime(void) { return g_doubleClickTime; }

// Zero restores the default of 500 ms.
void WINAPI SetDoubleClickTime(UINT uInterval) { g_doubleClickTime = uInterval ? uInterval : 500; }

void WINAPI GetCursorPos(POINT FAR* lppt) {
  if (lppt) *lppt = S().cursor;
}

// Goes through the input queue, so the program also gets a mouse move for it, while GetCursorPos
// reports the new place at once.
void WINAPI SetCursorPos(int x, int y) { InjectMouseMove(x, y); }
