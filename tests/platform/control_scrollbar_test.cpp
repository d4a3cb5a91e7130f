// Scroll bars: ranges and positions (kept inside the range), a window's own bars in its
// frame, and the SB_ codes the mouse and the keyboard send, auto-repeat included.
#include "dialog_test_fixture.h"

#include "platform/kernel/clock.h"

namespace dlgtest {
namespace {

using namespace resources;

TEST_F(DialogTest, PositionsStayInsideTheRange) {
  HWND w = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL, 10, 10, 300, 200);
  HWND bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 200, 17, w,
                          reinterpret_cast<HMENU>(5), nullptr, nullptr);
  int min = -1, max = -1;
  GetScrollRange(w, SB_VERT, &min, &max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 100) << "a window's bar starts with 0..100";
  GetScrollRange(bar, SB_CTL, &min, &max);
  EXPECT_EQ(max, 0) << "a control starts empty";
  struct Case {
    int min, max, set, expect;
  } cases[] = {{0, 10, 5, 5},    {0, 10, 11, 10}, {0, 10, -3, 0},
               {-5, 5, -7, -5},  {20, 30, 0, 20}, {3, 3, 9, 3}};
  for (HWND h : {w, bar}) {
    const int which = h == w ? SB_VERT : SB_CTL;
    for (const Case& c : cases) {
      SetScrollRange(h, which, c.min, c.max, FALSE);
      SetScrollPos(h, which, c.set, TRUE);
      EXPECT_EQ(GetScrollPos(h, which), c.expect) << c.min << ".." << c.max << " set " << c.set;
    }
    // A smaller range pulls the position in.
    SetScrollRange(h, which, 0, 100, FALSE);
    SetScrollPos(h, which, 90, FALSE);
    SetScrollRange(h, which, 0, 50, FALSE);
    EXPECT_EQ(GetScrollPos(h, which), 50);
    EXPECT_EQ(SetScrollPos(h, which, 10, FALSE), 50) << "the old position comes back";
  }
}

TEST_F(DialogTest, AWindowsBarTakesRoomInItsFrameAndGoesWithAnEmptyRange) {
  HWND w = Top(WS_POPUP | WS_BORDER | WS_VISIBLE, 10, 10, 200, 100);
  RECT c;
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 198);
  SetScrollRange(w, SB_VERT, 0, 10, TRUE);
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL) << "a real range shows the bar";
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 198 - 16) << "17 pixels, one shared with the border";
  Pump();
  // The bar: the up arrow's box at the top right, the thumb at position 0 below it.
  EXPECT_EQ(Pixel(10 + 199, 40), Rgb(0, 0, 0)) << "outer line on the border";
  EXPECT_EQ(Pixel(10 + 183, 40), Rgb(0, 0, 0)) << "inner line";
  POINT p{10 + 191, 12};
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTVSCROLL);
  SetScrollRange(w, SB_VERT, 0, 0, TRUE);
  EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 198);
  ShowScrollBar(w, SB_HORZ, TRUE);
  GetClientRect(w, &c);
  EXPECT_EQ(c.bottom, 98 - 16);
  ShowScrollBar(w, SB_BOTH, FALSE);
  GetClientRect(w, &c);
  EXPECT_EQ(c.bottom, 98);
}

class BarMouse : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Dialog t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 200;
    t.cy = 100;
    t.items = {Control("", 5, "SCROLLBAR", SBS_VERT, 0, 0, 10, 50)};  // 17 x 100 pixels
    dlg = Open("BAR", t);
    ASSERT_NE(dlg, nullptr);
    bar = GetDlgItem(dlg, 5);
    SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
    SetScrollPos(bar, SB_CTL, 5, TRUE);
    GetWindowRect(bar, &r);
    Scrolls().clear();
  }
  std::vector<UINT> Codes() {
    std::vector<UINT> out;
    for (const auto& s : Scrolls()) out.push_back(s.first);
    return out;
  }
  HWND dlg = nullptr, bar = nullptr;
  RECT r{};
};

TEST_F(BarMouse, ArrowsAndPageAreasSendTheirCodesThenEndScroll) {
  ASSERT_EQ(r.right - r.left, 18);
  const int x = r.left + 8;
  // The thumb of position 5 of 0..10 stands in the middle of the track (17..83).
  struct Case {
    const char* part;
    int y;
    UINT code;
  } cases[] = {{"up arrow", r.top + 5, SB_LINEUP},
               {"page up", r.top + 25, SB_PAGEUP},
               {"page down", r.bottom - 25, SB_PAGEDOWN},
               {"down arrow", r.bottom - 5, SB_LINEDOWN}};
  for (const Case& c : cases) {
    Scrolls().clear();
    Click(x, c.y);
    PumpDialog(dlg);
    EXPECT_EQ(Codes(), (std::vector<UINT>{c.code, SB_ENDSCROLL})) << c.part;
  }
  // The parent hears WM_VSCROLL with the control in the high word.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(BarMouse, ADisabledArrowSendsNothing) {
  EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_UP));
  Click(r.left + 8, r.top + 5);
  PumpDialog(dlg);
  EXPECT_TRUE(Scrolls().empty());
  Click(r.left + 8, r.bottom - 5);
  PumpDialog(dlg);
  EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL}));
  Scrolls().clear();
  EnableScrollBar(bar, SB_CTL, ESB_ENABLE_BOTH);
  Click(r.left + 8, r.top + 5);
  PumpDialog(dlg);
  EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL}));
}

TEST_F(BarMouse, HoldingAnArrowRepeatsOnTheTimer) {
  StepHost host;
  platform::user::SetHost(&host);
  const int x = r.left + 8, y = r.top + 5;
  host.Then([&] { platform::clock::Advance(350); });  // not yet
  host.Then([&] { platform::clock::Advance(100); });  // first repeat at 400 ms
  host.Then([&] { platform::clock::Advance(100); });  // then every 100 ms
  host.Then([&] { Release(x, y); });
  Press(x, y);
  PumpDialog(dlg);  // the press runs the bar's loop until the release
  EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEUP, SB_LINEUP, SB_LINEUP, SB_ENDSCROLL}));
  EXPECT_EQ(host.Left(), 0u);
}

TEST_F(BarMouse, DraggingTheThumbTracksThenSetsThePosition) {
  StepHost host;
  platform::user::SetHost(&host);
  const int x = r.left + 8;
  // The 18-pixel thumb starts between 17 (position 0) and 65 (position 10), sharing
  // its outline with the arrows' at the ends: position 5 puts it at 41..59.
  const int grab = r.top + 50;
  host.Then([&] { platform::user::InjectMouseMove(x, grab + 26); });
  host.Then([&] { platform::user::InjectMouseMove(x, grab + 200); });  // past the end
  host.Then([&] { Release(x, grab + 200); });
  Press(x, grab);
  PumpDialog(dlg);
  ASSERT_GE(Scrolls().size(), 3u);
  EXPECT_EQ(Scrolls().front(), (std::pair<UINT, int>{SB_THUMBTRACK, 10}));
  EXPECT_EQ(Scrolls()[Scrolls().size() - 2], (std::pair<UINT, int>{SB_THUMBPOSITION, 10}));
  EXPECT_EQ(Scrolls().back().first, UINT(SB_ENDSCROLL));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 5) << "the program moves the thumb itself";
}

TEST_F(BarMouse, KeysWorkAFocusedBar) {
  SetFocus(bar);
  struct Case {
    const char* key;
    UINT code;
  } cases[] = {{"Up", SB_LINEUP},   {"Down", SB_LINEDOWN}, {"PgUp", SB_PAGEUP},
               {"PgDn", SB_PAGEDOWN}, {"Home", SB_TOP},      {"End", SB_BOTTOM}};
  for (const Case& c : cases) {
    Scrolls().clear();
    // Not through the dialog manager: the bar wants its arrows anyway.
    Key(c.key);
    Pump();
    EXPECT_EQ(Codes(), (std::vector<UINT>{c.code, SB_ENDSCROLL})) << c.key;
  }
}

TEST_F(DialogTest, AWindowsOwnBarSendsToTheWindow) {
  HWND w = Top(WS_POPUP | WS_BORDER | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 100);
  SetScrollRange(w, SB_VERT, 0, 4, TRUE);
  Pump();
  Log().clear();
  Click(191, 95);  // the down arrow
  Pump();
  std::vector<WPARAM> codes;
  for (const usertest::Logged& l : Log()) {
    if (l.hwnd == w && l.msg == WM_VSCROLL) {
      codes.push_back(l.wParam);
      EXPECT_EQ(HIWORD(l.lParam), 0) << "no control: a window's own bar";
    }
  }
  EXPECT_EQ(codes, (std::vector<WPARAM>{SB_LINEDOWN, SB_ENDSCROLL}));
}

}  // namespace
}  // namespace dlgtest
