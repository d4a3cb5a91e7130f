// Message order of window creation, showing, activation, focus and destruction,
// checked against tables.
#include "user_fixture.h"

#include "platform/user/input.h"

namespace usertest {
namespace {

// Compares the messages that a window call sends with a fixed table, in order. Where one window
// matters the log is reduced with Sequence; where the order between windows matters the tests walk
// the log and compare handle and message together. Setup windows log messages too, so the log is
// cleared between the setup and the call under test. Most tables are checked without a Pump,
// because those messages are sent before the call returns; painting and injected input need one.
class UserMessages : public UserTest {};

TEST_F(UserMessages, CreatingAVisibleTopLevelWindowActivatesIt) {
  HWND w = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150);
  ASSERT_TRUE(w);
  // The activation messages sit between WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED because the
  // window is activated in the middle of being shown.
  const std::vector<UINT> expected = {
      WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
      WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_QUERYNEWPALETTE, WM_ACTIVATEAPP,
      WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_WINDOWPOSCHANGED};
  EXPECT_EQ(Sequence(w), expected);
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
  Log().clear();
  Pump();
  // WM_ERASEBKGND comes after WM_PAINT because it is sent while WM_PAINT is being handled.
  EXPECT_EQ(Sequence(w), (std::vector<UINT>{WM_NCPAINT, WM_PAINT, WM_ERASEBKGND}));
}

TEST_F(UserMessages, CreatingAVisibleChildNotifiesItsParent) {
  HWND parent = Top(WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200);
  Log().clear();
  HWND child = Child(parent, WS_VISIBLE, 5, 5, 50, 50, 42);
  EXPECT_EQ(Sequence(child), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE,
                                                WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
                                                WM_WINDOWPOSCHANGED}));
  ASSERT_EQ(Sequence(parent), (std::vector<UINT>{WM_PARENTNOTIFY}));
  // The log mixes both windows. The child's five messages from WM_NCCREATE to WM_MOVE take places
  // 0 to 4, so the parent's notice is at 5, ahead of the child's WM_SHOWWINDOW. A change in the
  // creation order moves this index.
  const Logged& n = Log()[5];
  EXPECT_EQ(n.wParam, WPARAM(WM_CREATE));
  // The parent learns the child's handle from the low word and its id, 42, from the high word.
  EXPECT_EQ(LOWORD(n.lParam), HandleToWord(child));
  EXPECT_EQ(HIWORD(n.lParam), 42);
}

TEST_F(UserMessages, HidingTheActiveWindowActivatesTheNextOne) {
  HWND back = Top(WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100);
  HWND front = Top(WS_OVERLAPPED | WS_VISIBLE, 50, 50, 200, 100);
  ASSERT_EQ(GetActiveWindow(), front);
  Log().clear();
  EXPECT_TRUE(ShowWindow(front, SW_HIDE));
  struct Step {
    HWND hwnd;
    UINT msg;
  };
  // The whole change of activation happens inside the hiding: the window behind is raised, front
  // is deactivated before back is activated, the focus follows, and only then does front get its
  // WM_WINDOWPOSCHANGED.
  const std::vector<Step> expected = {
      {front, WM_SHOWWINDOW},       {front, WM_WINDOWPOSCHANGING}, {back, WM_QUERYNEWPALETTE},
      {back, WM_WINDOWPOSCHANGING}, {back, WM_WINDOWPOSCHANGED},   {front, WM_NCACTIVATE},
      {front, WM_ACTIVATE},         {back, WM_NCACTIVATE},         {back, WM_ACTIVATE},
      {front, WM_KILLFOCUS},        {back, WM_SETFOCUS},           {front, WM_WINDOWPOSCHANGED}};
  // An assert, not an expect, because the loop indexes the log by the length of the table and
  // would run past the end of a shorter log.
  ASSERT_EQ(Log().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Log()[i].hwnd, expected[i].hwnd) << "step " << i;
    EXPECT_EQ(Log()[i].msg, expected[i].msg) << "step " << i;
  }
  EXPECT_EQ(GetActiveWindow(), back);
  EXPECT_EQ(GetFocus(), back);
  EXPECT_FALSE(IsWindowVisible(front));
}

TEST_F(UserMessages, DestroyingGoesToOwnedWindowsFirstThenParentBeforeChildren) {
  HWND main = Top(WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200);
  HWND child = Child(main, WS_VISIBLE, 10, 10, 50, 50);
  HWND grandchild = Child(child, WS_VISIBLE, 1, 1, 10, 10);
  // The owner given here is a child window, but ownership goes to its top-level window. That is
  // why the popup is destroyed along with main.
  HWND popup = Top(WS_POPUP | WS_VISIBLE, 20, 20, 50, 50, "Logged", 0, child);
  ASSERT_EQ(GetWindow(popup, GW_OWNER), main) << "a popup is owned by the top-level window";
  Log().clear();
  EXPECT_TRUE(DestroyWindow(main));
  struct Step {
    HWND hwnd;
    UINT msg;
  };
  // WM_DESTROY runs from the parent down to the grandchild and WM_NCDESTROY back up, so a parent
  // is the last of its tree to go. The popup is finished completely before main gets its first
  // message.
  const std::vector<Step> expected = {
      {popup, WM_DESTROY},         {popup, WM_NCDESTROY},      {main, WM_DESTROY},
      {child, WM_DESTROY},         {grandchild, WM_DESTROY},   {grandchild, WM_NCDESTROY},
      {child, WM_NCDESTROY},       {main, WM_NCDESTROY}};
  std::vector<Logged> got;
  // Destruction also logs activation, focus and position messages; only the two kinds in the table
  // are kept.
  for (const Logged& l : Log()) {
    if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY) got.push_back(l);
  }
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i].hwnd, expected[i].hwnd) << "step " << i;
    EXPECT_EQ(got[i].msg, expected[i].msg) << "step " << i;
  }
  for (HWND h : {main, child, grandchild, popup}) EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(UserMessages, DestroyingFromInsideItsOwnProcedureIsSafe) {
  HWND w = Top(WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100);
  // A handler that returns true has dealt with the message and r becomes its result; false leaves
  // the message to the normal handling.
  Handlers()[w] = [](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_USER) return false;
    DestroyWindow(h);
    DestroyWindow(h);  // a second call on a dead window is refused
    r = 7;
    return true;
  };
  // The result still reaches the sender although the window died while handling the message.
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
  EXPECT_FALSE(IsWindow(w));
  // A message sent to a dead window reaches no handler and gives 0, not the 7 from before.
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
}

TEST_F(UserMessages, FocusMovesBetweenChildrenWithKillThenSet) {
  HWND main = Top(WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200);
  HWND a = Child(main, WS_VISIBLE, 0, 0, 50, 50, 1);
  HWND b = Child(main, WS_VISIBLE, 60, 0, 50, 50, 2);
  // SetFocus returns the window that had the focus before: main, which got it when it was
  // activated on creation.
  EXPECT_EQ(SetFocus(a), main);
  Log().clear();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(Log().size(), 2u);
  EXPECT_EQ(Log()[0].hwnd, a);
  EXPECT_EQ(Log()[0].msg, UINT(WM_KILLFOCUS));
  // Each message names the other window: the loser is told who gets the focus, the winner who had
  // it.
  EXPECT_EQ(Log()[0].wParam, WPARAM(b));
  EXPECT_EQ(Log()[1].hwnd, b);
  EXPECT_EQ(Log()[1].msg, UINT(WM_SETFOCUS));
  EXPECT_EQ(Log()[1].wParam, WPARAM(a));
  // A focused child that goes away hands the focus to its parent.
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), main);
}

TEST_F(UserMessages, SetWindowPosReportsMovesAndSizesOnlyWhenTheyHappen) {
  HWND w = Top(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  struct Case {
    int x, y, cx, cy;
    UINT flags;
    std::vector<UINT> messages;
  };
  // The cases build on each other: the window goes to 10,10, is then sized to 50 by 60 there, and
  // the last call changes nothing. With SWP_NOMOVE or SWP_NOSIZE the matching zeros are ignored.
  // WM_NCCALCSIZE comes only with a new size.
  const Case cases[] = {
      {10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER,
       {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
      {0, 0, 50, 60, SWP_NOMOVE | SWP_NOZORDER,
       {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}},
      {0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER,
       {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
  };
  for (const Case& c : cases) {
    Log().clear();
    EXPECT_TRUE(SetWindowPos(w, nullptr, c.x, c.y, c.cx, c.cy, c.flags));
    EXPECT_EQ(Sequence(w), c.messages) << "flags " << c.flags;
  }
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 10);
  // The size from the second case is added to the position from the first: 10 + 50 = 60 and 10 +
  // 60 = 70.
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 70);
}

TEST_F(UserMessages, ClickingABackWindowActivatesAndRaisesIt) {
  HWND back = Top(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND front = Top(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  Pump();
  Log().clear();
  // The windows overlap from 100,100 on, so 20,20 is a spot where only the back window lies.
  platform::user::InjectMouseMove(20, 20);
  platform::user::InjectMouseButton(platform::user::MouseButton::Left, true, 20, 20);
  Pump();
  // WM_NCHITTEST and WM_SETCURSOR appear twice, once for the move and once for the press. The
  // press itself arrives last, after the activation is complete.
  const std::vector<UINT> expected = {
      WM_NCHITTEST,         WM_SETCURSOR,        WM_MOUSEMOVE,  WM_NCHITTEST,
      WM_MOUSEACTIVATE,     WM_QUERYNEWPALETTE,  WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
      WM_NCACTIVATE,        WM_ACTIVATE,         WM_SETFOCUS,   WM_SETCURSOR,
      WM_LBUTTONDOWN};
  const std::vector<UINT> interesting = {
      WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_MOUSEACTIVATE, WM_QUERYNEWPALETTE,
      WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
      WM_LBUTTONDOWN};
  EXPECT_EQ(Sequence(back, interesting), expected);
  // This loop would pass with no WM_ACTIVATE at all; the sequence above is what proves that one
  // came.
  for (const Logged& l : Log()) {
    if (l.hwnd == back && l.msg == WM_ACTIVATE) {
      EXPECT_EQ(LOWORD(l.wParam), WA_CLICKACTIVE);
    }
  }
  EXPECT_EQ(GetActiveWindow(), back);
  // The first child of the desktop is the topmost window, so this shows that the click raised it
  // as well.
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), back);
  (void)front;
}

}  // namespace
}  // namespace usertest
