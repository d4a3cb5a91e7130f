// Mouse and keyboard routing: double clicks, capture, system-modal windows, disabled
// windows, and the characters TranslateMessage makes of keys.
#include "user_fixture.h"

#include "platform/user/input.h"

namespace usertest {
namespace {

using platform::user::InjectKey;
using platform::user::InjectMouseButton;
using platform::user::InjectMouseMove;
using platform::user::MouseButton;

// Injects mouse and key events and checks in the shared message log which window got which
// messages. Click moves the mouse, presses, releases and then pumps, so its messages have been
// handled and logged when it returns; InputOf and Last then read the log. The log keeps growing
// until it is cleared, so a test clears it just before the step it checks. Keys are injected
// without a helper and need a Pump of their own before the log is read.
class UserInput : public UserTest {
 protected:
  // Press and release are both injected before the one pump, so a window handles the button-down
  // message when the button is already up again.
  static void Click(int x, int y, MouseButton b = MouseButton::Left) {
    InjectMouseMove(x, y);
    InjectMouseButton(b, true, x, y);
    InjectMouseButton(b, false, x, y);
    Pump();
  }
  // The mouse and key messages a window got, in order.
  static std::vector<UINT> InputOf(HWND w) {
    // WM_MOUSEMOVE is not in the list, so the move that starts each Click does not show in the
    // expected sequences.
    return Sequence(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                        WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_KEYDOWN, WM_KEYUP, WM_CHAR,
                        WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR});
  }
  // Later matches overwrite earlier ones, so the newest message wins; null means the window never
  // got it. The result points into the log: use it before the log is cleared or grows.
  static const Logged* Last(HWND w, UINT msg) {
    const Logged* found = nullptr;
    for (const Logged& l : Log()) {
      if (l.hwnd == w && l.msg == msg) found = &l;
    }
    return found;
  }
};

TEST_F(UserInput, DoubleClicksOnlyForDblClkClassesQuickAndClose) {
  struct Case {
    const char* cls;
    DWORD gapMs;
    int dx;
    MouseButton button;
    UINT second;  // the message of the second press
  };
  const Case cases[] = {
      {"LoggedDbl", 0, 0, MouseButton::Left, WM_LBUTTONDBLCLK},
      {"LoggedDbl", 400, 2, MouseButton::Left, WM_LBUTTONDBLCLK},
      {"LoggedDbl", 0, 0, MouseButton::Right, WM_RBUTTONDBLCLK},
      {"LoggedDbl", 600, 0, MouseButton::Left, WM_LBUTTONDOWN},  // slower than 500 ms
      {"LoggedDbl", 0, 5, MouseButton::Left, WM_LBUTTONDOWN},    // moved too far
      {"Logged", 0, 0, MouseButton::Left, WM_LBUTTONDOWN},       // no CS_DBLCLKS
  };
  for (const Case& c : cases) {
    HWND w = Top(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, c.cls);
    Pump();
    // Each case clicks first at 50,50, and no time passes between cases. Without this reset the
    // first click could pair with the last click of the case before.
    platform::user::ForgetLastClick();
    Click(50, 50, c.button);
    // The clock is virtual, so the gap costs no real waiting: 400 ms still pairs with the first
    // click, 600 ms does not.
    platform::clock::Advance(c.gapMs);
    Log().clear();
    Click(50 + c.dx, 50, c.button);
    // The release after a double click is an ordinary button-up, so the button alone decides which
    // message ends the sequence.
    const UINT up = c.button == MouseButton::Left ? WM_LBUTTONUP : WM_RBUTTONUP;
    EXPECT_EQ(InputOf(w), (std::vector<UINT>{c.second, up}))
        << c.cls << " gap " << c.gapMs << " dx " << c.dx;
    DestroyWindow(w);
  }
}

TEST_F(UserInput, ATripleClickIsADoubleClickAndAPress) {
  HWND w = Top(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, "LoggedDbl");
  Pump();
  Log().clear();
  Click(10, 10);
  Click(10, 10);
  Click(10, 10);
  // The double click uses up the pair, so the third press starts afresh as a plain WM_LBUTTONDOWN
  // although it is just as quick and close.
  EXPECT_EQ(Sequence(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(UserInput, CaptureTakesTheMouseWherever) {
  HWND a = Top(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Top(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  Pump();
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  Log().clear();
  // The point lies over b, which spans 200 to 299, so the move reaches a by the capture alone.
  InjectMouseMove(250, 30);
  Pump();
  const Logged* move = Last(a, WM_MOUSEMOVE);
  ASSERT_NE(move, nullptr);
  // Window a sits at 0,0 without a frame, so client and screen coordinates agree and 250 lies
  // beyond its width of 100. The cast to short keeps the sign, which matters for points left of or
  // above the capturing window.
  EXPECT_EQ(short(LOWORD(move->lParam)), 250) << "client coordinates of the capturing window";
  EXPECT_EQ(short(HIWORD(move->lParam)), 30);
  EXPECT_EQ(Last(b, WM_MOUSEMOVE), nullptr);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  Log().clear();
  InjectMouseMove(260, 40);
  Pump();
  ASSERT_NE(Last(b, WM_MOUSEMOVE), nullptr);
  // With the capture gone, b gets the move in its own coordinates: 260 - 200 = 60.
  EXPECT_EQ(short(LOWORD(Last(b, WM_MOUSEMOVE)->lParam)), 60);
}

TEST_F(UserInput, ASystemModalWindowTakesAllInput) {
  HWND other = Top(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND modal = Top(WS_POPUP | WS_VISIBLE, 200, 200, 100, 100);
  // On the screen the child covers 210 to 239 both ways, so the click at 215,215 below lands on
  // it.
  HWND inside = Child(modal, WS_VISIBLE, 10, 10, 30, 30);
  SetSysModalWindow(modal);
  SetFocus(modal);
  Pump();
  Log().clear();
  Click(50, 50);  // on the other window: refused
  EXPECT_TRUE(InputOf(other).empty());
  EXPECT_EQ(GetActiveWindow(), modal);
  EXPECT_EQ(SetFocus(other), nullptr) << "the focus cannot leave the modal window";
  Click(215, 215);  // its own child takes clicks
  EXPECT_EQ(InputOf(inside), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // Keys follow the focus, not the last click: the child was just clicked, yet the modal window
  // still has the focus and gets them.
  InjectKey('A', true);
  InjectKey('A', false);
  Pump();
  // The character comes before WM_KEYUP even though both key events were injected before the pump.
  EXPECT_EQ(InputOf(modal), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  DestroyWindow(modal);
  // Destroying the modal window also ends the modal state, so the same click at 50,50 that was
  // refused before now gets through.
  EXPECT_EQ(GetSysModalWindow(), nullptr);
  Log().clear();
  Click(50, 50);
  EXPECT_EQ(InputOf(other), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(UserInput, DisabledAndHiddenChildrenPassClicksToTheParent) {
  HWND parent = Top(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND disabled = Child(parent, WS_VISIBLE | WS_DISABLED, 10, 10, 50, 50, 1);
  HWND hidden = Child(parent, 0, 100, 10, 50, 50, 2);
  Pump();
  // WindowFromPoint passes over the disabled child, while ChildWindowFromPoint goes by position
  // only and returns even a hidden one. A point outside the parent, such as x = 300 with a width
  // of 200, gives null.
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), parent);
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{20, 20}), disabled) << "it counts every child";
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{110, 20}), hidden);
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{300, 20}), nullptr);
  Log().clear();
  Click(20, 20);
  Click(110, 20);
  EXPECT_TRUE(InputOf(disabled).empty());
  // Two clicks of two messages each, one over the disabled child and one over the hidden child.
  EXPECT_EQ(InputOf(parent).size(), 4u);
  EnableWindow(disabled, TRUE);
  Log().clear();
  Click(20, 20);
  EXPECT_EQ(InputOf(disabled), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(UserInput, AClickOnADisabledOwnerActivatesItsEnabledPopup) {
  HWND owner = Top(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND dialog = Top(WS_POPUP | WS_VISIBLE, 400, 0, 100, 100, "Logged", 0, owner);
  EnableWindow(owner, FALSE);
  // The owner is made active although it is disabled, so the later change to the dialog can only
  // come from the click. The dialog starts at x = 400, well away from that click.
  SetActiveWindow(owner);
  EXPECT_EQ(GetActiveWindow(), owner);
  Log().clear();
  Click(50, 50);
  EXPECT_TRUE(InputOf(owner).empty());
  EXPECT_EQ(GetActiveWindow(), dialog);
}

TEST_F(UserInput, KeysBecomeCharactersAsTheUsKeyboardTypesThem) {
  struct Case {
    std::vector<UINT> modifiers;
    UINT vk;
    UINT down;     // key message
    UINT charMsg;  // 0: no character
    WPARAM ch;
  };
  // Ctrl with a letter gives its place in the alphabet, so Ctrl+A is 1. F10 sends the system key
  // message even without Alt, and makes no character.
  const Case cases[] = {
      {{}, 'A', WM_KEYDOWN, WM_CHAR, 'a'},
      {{VK_SHIFT}, 'A', WM_KEYDOWN, WM_CHAR, 'A'},
      {{VK_SHIFT}, '1', WM_KEYDOWN, WM_CHAR, '!'},
      {{VK_CONTROL}, 'A', WM_KEYDOWN, WM_CHAR, 1},
      {{VK_MENU}, 'N', WM_SYSKEYDOWN, WM_SYSCHAR, 'n'},
      {{}, VK_RETURN, WM_KEYDOWN, WM_CHAR, 13},
      {{VK_SHIFT}, VK_OEM_2, WM_KEYDOWN, WM_CHAR, '?'},
      {{}, VK_LEFT, WM_KEYDOWN, 0, 0},
      {{}, VK_F10, WM_SYSKEYDOWN, 0, 0},
  };
  HWND w = Top(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(w);
  Pump();
  for (const Case& c : cases) {
    for (UINT m : c.modifiers) InjectKey(m, true);
    Pump();
    // Drops the messages of the modifiers themselves, since Shift also sends WM_KEYDOWN and Alt
    // WM_SYSKEYDOWN.
    Log().clear();
    InjectKey(c.vk, true);
    Pump();
    const Logged* down = Last(w, c.down);
    ASSERT_NE(down, nullptr) << "vk " << c.vk;
    EXPECT_EQ(down->wParam, c.vk);
    // Bit 29 tells whether Alt was held. F10 is the exception: a system key message with the bit
    // clear.
    EXPECT_EQ((down->lParam >> 29) & 1, c.down == WM_SYSKEYDOWN && c.vk != VK_F10 ? 1 : 0)
        << "the Alt context bit, vk " << c.vk;
    const Logged* ch = c.charMsg ? Last(w, c.charMsg) : nullptr;
    if (c.charMsg) {
      ASSERT_NE(ch, nullptr) << "vk " << c.vk;
      EXPECT_EQ(ch->wParam, c.ch) << "vk " << c.vk;
    } else {
      EXPECT_EQ(Last(w, WM_CHAR), nullptr);
      EXPECT_EQ(Last(w, WM_SYSCHAR), nullptr);
    }
    // A key that is down has the high bit set, which makes the short negative. The state follows
    // the messages taken from the queue, so both checks need the Pump before them.
    EXPECT_LT(GetKeyState(int(c.vk)), 0) << "down as of the message taken";
    InjectKey(c.vk, false);
    // A modifier left down would change the next case; a held Alt, for one, would turn its key
    // into a system key.
    for (UINT m : c.modifiers) InjectKey(m, false);
    Pump();
    EXPECT_GE(GetKeyState(int(c.vk)), 0);
  }
}

TEST_F(UserInput, TheCursorShapeComesFromTheClassUnderTheMouse) {
  WNDCLASS wc{};
  // DefWindowProc is the window procedure itself, so the cursor is set by the default answer to
  // WM_SETCURSOR, from the class cursor.
  wc.lpfnWndProc = DefWindowProc;
  wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
  wc.lpszClassName = "Cross";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND w = CreateWindow("Cross", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                        nullptr, nullptr);
  ASSERT_TRUE(w);
  InjectMouseMove(10, 10);
  Pump();
  // Comparing handles works because a stock cursor has one shared handle, however often it is
  // loaded.
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_CROSS));
  InjectMouseMove(300, 300);  // the desktop
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
}

}  // namespace
}  // namespace usertest
