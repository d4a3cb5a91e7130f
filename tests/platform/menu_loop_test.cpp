// The menu loop driven by scripts: choosing with the mouse (click, drag) and with the
// keyboard (Alt, F10, mnemonics, arrows, Enter, Escape), WM_INITMENU once per loop
// before the pop-ups' WM_INITMENUPOPUP, grayed items, cancelling, and what the open
// menu looks like on the screen.
#include "menu_fixture.h"

namespace menutest {
namespace {

// Pop-up handles go to AppendMenu in its id argument, so they must fit in a UINT.
UINT AsId(HMENU m) { return UINT(reinterpret_cast<uintptr_t>(m)); }

// Each test starts with a shown window whose bar has File, Cards and About, runs a script against
// it, and then reads the message log. The places to click come from the platform's own layout, so
// they follow the menu texts.
class MenuLoop : public MenuTest {
 protected:
  // The table tests also call this themselves for every case, so it must build everything anew and
  // leave nothing from an earlier run in the members.
  void SetUp() override {
    MenuTest::SetUp();
    bar_ = CreateMenu();
    file_ = CreatePopupMenu();
    // The tab separates the item's text from its shortcut text. Only the part before it holds the
    // mnemonic, here O.
    AppendMenu(file_, MF_STRING, 104, "&Open Card...\tCtrl+O");
    AppendMenu(file_, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file_, MF_STRING | MF_GRAYED, 102, "&Close");
    AppendMenu(file_, MF_STRING | MF_CHECKED, 103, "E&xit");
    HMENU cards = CreatePopupMenu();
    HMENU birthday = CreatePopupMenu();
    AppendMenu(cards, MF_STRING, 123, "&Next Category");
    AppendMenu(birthday, MF_STRING, 1000, "Happy Day");
    AppendMenu(cards, MF_POPUP, AsId(birthday), "&Birthday");
    AppendMenu(bar_, MF_POPUP, AsId(file_), "&File");
    AppendMenu(bar_, MF_POPUP, AsId(cards), "&Cards");
    AppendMenu(bar_, MF_STRING, 106, "&About");
    main_ = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 10, 400, 300);
    SetMenu(main_, bar_);
    // Posting the quit message when the window goes is what ends the message loop in RunScript. A
    // test that installs its own handler replaces this one and has to do the same.
    Handlers()[main_] = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
      if (msg == WM_DESTROY) PostQuitMessage(0);
      return false;
    };
    Pump();
    // Pumping first and clearing afterwards keeps the messages of creating the window and setting
    // its menu out of the log, so that the tests see only what their script caused.
    Log().clear();
  }

  // How many menu pop-up windows exist.
  static int PopupWindows() {
    int n = 0;
    for (platform::user::Window* w : platform::user::AllWindows()) {
      // "#32768" is the window class Windows uses for menu pop-ups. A window without a class is
      // skipped.
      if (w->cls && w->cls->name == "#32768") ++n;
    }
    return n;
  }

  HMENU bar_ = nullptr;
  HMENU file_ = nullptr;
  HWND main_ = nullptr;
};

TEST_F(MenuLoop, MouseChoosesByClicksAndByDragging) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    // The WM_COMMAND ids in order; an empty list means that the script must choose nothing.
    std::vector<WPARAM> commands;
  };
  // The click points are worked out here, before the loop builds a new window for each case. They
  // stay right because SetUp puts the same window and the same menus in the same place each time.
  const Case cases[] = {
      {"click the bar, click an item", {At("click", BarEntry(main_, 0)), At("click", PopupEntry(main_, 0, 0))}, {104}},
      {"drag from the bar to an item",
       {At("drag", BarEntry(main_, 0)) + " " + std::to_string(PopupEntry(main_, 0, 3).x) + " " +
        std::to_string(PopupEntry(main_, 0, 3).y)},
       {103}},
      {"a grayed item is not chosen", {At("click", BarEntry(main_, 0)), At("click", PopupEntry(main_, 0, 2)), "key Escape", "key Escape"}, {}},
      {"a click outside cancels", {At("click", BarEntry(main_, 0)), "click 300 250"}, {}},
      {"a second click on the open entry closes it", {At("click", BarEntry(main_, 0)), At("click", BarEntry(main_, 0)), "key Down"}, {}},
      {"a command on the bar", {At("click", BarEntry(main_, 2))}, {106}},
      {"a cascade opens under the mouse",
       {At("click", BarEntry(main_, 1)), At("click", PopupEntry(main_, 1, 1)), "key Down", "key Enter"},
       {1000}},
  };
  for (const Case& c : cases) {
    // A fresh window, menu and log for each case, so an earlier command or an open pop-up can't
    // count towards this one.
    SetUp();
    RunScript(c.script);
    EXPECT_EQ(Commands(main_), c.commands) << c.what;
    EXPECT_EQ(PopupWindows(), 0) << c.what;
    for (const Logged& l : Log()) {
      if (l.hwnd == main_ && l.msg == WM_COMMAND) {
        // A command from a menu has lParam 0; one from a control would carry the control's handle
        // there.
        EXPECT_EQ(l.lParam, 0) << c.what;
      }
    }
    TearDown();
  }
}

TEST_F(MenuLoop, KeyboardSelectsOpensMovesChoosesAndBacksOut) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::vector<WPARAM> commands;
  };
  // In the first row, Alt selects File, Down opens it on command 104, the next Down passes the
  // separator to the grayed 102, and the last reaches 103. In the rows that expect no command, the
  // final Enter would choose something if the menu were still active or an enabled item selected.
  const Case cases[] = {
      {"Alt, Down opens, Down skips the separator to the grayed item, Down, Enter",
       {"key Alt", "key Down", "key Down", "key Down", "key Enter"}, {103}},
      {"Alt+mnemonic opens the pop-up, a letter chooses", {"key Alt+F", "key X"}, {103}},
      {"letters typed as characters choose too", {"key Alt+F", "type o"}, {104}},
      {"the grayed item's letter chooses nothing", {"key Alt+F", "key C", "key Enter", "key Escape", "key Escape"}, {}},
      {"Right walks the bar, Enter opens, Enter chooses", {"key Alt", "key Right", "key Enter", "key Enter"}, {123}},
      {"F10 works as Alt does", {"key F10", "key Right", "key Right", "key Enter"}, {106}},
      {"a mnemonic opens a cascade with its first item", {"key Alt+C", "key B", "key Enter"}, {1000}},
      {"Escape closes the pop-up and leaves the bar selected",
       {"key Alt+F", "key Escape", "key Right", "key Down", "key Enter"}, {123}},
      {"Left from the first pop-up goes round to the last entry", {"key Alt+F", "key Left", "key Enter"}, {106}},
      {"Left closes a cascade", {"key Alt+C", "key B", "key Left", "key Up", "key Enter"}, {123}},
      {"Up goes round to the last item", {"key Alt+F", "key Up", "key Enter"}, {103}},
      {"Alt+letter of a bar command chooses it", {"key Alt+A"}, {106}},
      {"a letter no entry has", {"key Alt+Q", "key Enter"}, {}},
      {"Escape on the bar ends the menu", {"key Alt", "key Escape", "key Down", "key Enter"}, {}},
      {"Alt ends the menu", {"key Alt+F", "key Alt", "key Enter"}, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    RunScript(c.keys);
    EXPECT_EQ(Commands(main_), c.commands) << c.what;
    // Whether the script chose or cancelled, no pop-up window may be left.
    EXPECT_EQ(PopupWindows(), 0) << c.what;
    TearDown();
  }
}

TEST_F(MenuLoop, InitMenuComesOncePerLoopBeforeEachPopup) {
  // Alt+F opens File, Right moves to Cards, Right again to About, which has no pop-up, and Left
  // back to Cards. Two Escapes end that loop, and the click on Cards starts a second one.
  RunScript({"key Alt+F", "key Right", "key Right", "key Left", "key Escape", "key Escape",
             At("click", BarEntry(main_, 1)), "key Escape", "key Escape"});
  // Only these two messages are compared, so others that arrive between them don't matter.
  const std::vector<UINT> got = Sequence(main_, {WM_INITMENU, WM_INITMENUPOPUP});
  const std::vector<UINT> expected = {WM_INITMENU,      WM_INITMENUPOPUP,  // File
                                      WM_INITMENUPOPUP,                    // Cards
                                      WM_INITMENUPOPUP,                    // Cards again after About
                                      WM_INITMENU,      WM_INITMENUPOPUP};
  EXPECT_EQ(got, expected);
  std::vector<std::pair<WPARAM, LPARAM>> popups;
  for (const Logged& l : Log()) {
    if (l.hwnd == main_ && l.msg == WM_INITMENU) {
      // WM_INITMENU names the bar itself, even when a pop-up is opened straight away.
      EXPECT_EQ(l.wParam, WPARAM(HandleToWord(bar_)));
    }
    // wParam is the pop-up's handle; lParam has its position in the low word and the system menu
    // flag in the high word.
    if (l.hwnd == main_ && l.msg == WM_INITMENUPOPUP) popups.emplace_back(l.wParam, l.lParam);
  }
  ASSERT_FALSE(popups.empty());
  EXPECT_EQ(popups[0].first, WPARAM(HandleToWord(file_)));
  EXPECT_EQ(popups[0].second, MAKELPARAM(0, 0)) << "its index on the bar, not a system menu";
  EXPECT_EQ(popups[1].second, MAKELPARAM(1, 0));
}

TEST_F(MenuLoop, AProgramMayChangeThePopupAsItOpens) {
  // This works only if the message arrives before the pop-up takes the letter: 102 is grayed in
  // SetUp, and C would choose nothing if the handler ran later.
  Handlers()[main_] = [this](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    if (msg == WM_INITMENUPOPUP && HMENU(uintptr_t(wParam)) == file_)
      EnableMenuItem(file_, 102, MF_BYCOMMAND | MF_ENABLED);
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return false;
  };
  RunScript({"key Alt+F", "key C"});
  EXPECT_EQ(Commands(main_), (std::vector<WPARAM>{102}));
}

TEST_F(MenuLoop, TheSystemMenuSendsSysCommands) {
  RunScript({"key Alt+Space", "key N"});
  // Only the last system command is compared; others may be logged on the way to it.
  EXPECT_EQ(Commands(main_, WM_SYSCOMMAND).back(), WPARAM(SC_MINIMIZE));
  bool minimized = false;
  for (const Logged& l : Log()) {
    // The command must also be carried out, which shows as a WM_SIZE with SIZE_MINIMIZED.
    if (l.hwnd == main_ && l.msg == WM_SIZE && l.wParam == SIZE_MINIMIZED) minimized = true;
  }
  EXPECT_TRUE(minimized);
}

TEST_F(MenuLoop, TheSystemMenuBoxOpensItByMouse) {
  platform::user::Window* w = platform::user::FromHandle(main_);
  const RECT box = platform::user::SysMenuBoxRect(w);
  const RECT wr = platform::user::WindowScreenRect(w);
  // The box is given relative to the window's corner, so the window's screen position is added to
  // get a point to click.
  const POINT at{wr.left + (box.left + box.right) / 2, wr.top + (box.top + box.bottom) / 2};
  // The last entry, Close, lies at the bottom of the pop-up under the box.
  auto* sys = platform::user::menus::Find(GetSystemMenu(main_, FALSE));
  ASSERT_NE(sys, nullptr);
  const auto layout = platform::user::menus::LayOutPopup(*sys);
  const RECT& last = layout.items.back();
  // Entry rectangles count from inside the pop-up. The extra 1 across and 2 down lead from the
  // lower left of the box to that inner corner.
  const POINT close{wr.left + box.left + 1 + (last.left + last.right) / 2,
                    wr.top + box.bottom + 2 + (last.top + last.bottom) / 2};
  RunScript({At("click", at), At("click", close)});
  EXPECT_EQ(Commands(main_, WM_SYSCOMMAND).back(), WPARAM(SC_CLOSE));
  EXPECT_FALSE(IsWindow(main_));
}

TEST_F(MenuLoop, TrackPopupMenuChoosesFromAMenuOfItsOwn) {
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING | MF_GRAYED, 701, "&First");
  AppendMenu(popup, MF_STRING, 702, "&Second");
  std::vector<BOOL> shown;
  Handlers()[main_] = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
    if (msg == WM_RBUTTONUP) {
      // The words of lParam are client coordinates and are read as short so that negative ones
      // keep their sign. TrackPopupMenu takes screen coordinates, hence the conversion.
      POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
      ClientToScreen(hwnd, &p);
      // The call returns only when the menu has closed, so the script's next keys go to this inner
      // loop while the handler is still running.
      shown.push_back(TrackPopupMenu(popup, TPM_LEFTALIGN, p.x, p.y, 0, hwnd, nullptr));
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return false;
  };
  // The first Down lands on the grayed item and Enter leaves the menu open; the second Down and
  // Enter choose 702. The second right click opens the menu again and Escape cancels it.
  RunScript({"rclick 200 200", "key Down", "key Enter", "key Down", "key Enter", "rclick 200 200",
             "key Escape"});
  // The result tells that the menu was shown, not that something was chosen: the cancelled one
  // returns TRUE as well.
  EXPECT_EQ(shown, (std::vector<BOOL>{TRUE, TRUE}));
  EXPECT_EQ(Commands(main_), (std::vector<WPARAM>{702}))
      << "Enter on the grayed first item does nothing, the second is chosen";
  EXPECT_EQ(Sequence(main_, {WM_INITMENU, WM_INITMENUPOPUP}),
            (std::vector<UINT>{WM_INITMENU, WM_INITMENUPOPUP, WM_INITMENU, WM_INITMENUPOPUP}));
  EXPECT_FALSE(TrackPopupMenu(CreatePopupMenu(), 0, 0, 0, 0, main_, nullptr)) << "an empty menu";
}

TEST_F(MenuLoop, QuittingWhileAMenuIsOpenEndsCleanly) {
  // Both Cards and its Birthday cascade are open when the quit arrives, so two levels have to
  // close without sending a command.
  RunScript({"key Alt+C", "key B", "quit"});
  EXPECT_FALSE(IsWindow(main_));
  EXPECT_EQ(PopupWindows(), 0);
  EXPECT_TRUE(Commands(main_).empty());
}

TEST_F(MenuLoop, AGrayedCommandOnTheBarIsNotChosen) {
  EnableMenuItem(bar_, 106, MF_BYCOMMAND | MF_GRAYED);
  // Graying changes only the menu's data; the bar on the screen is redrawn by this call.
  DrawMenuBar(main_);
  RunScript({"key Alt+A", "key Escape", At("click", BarEntry(main_, 2)), "key Escape"});
  EXPECT_TRUE(Commands(main_).empty());
}

TEST_F(MenuLoop, TheOpenMenuLooksAsItShould) {
  // A timer fires inside the menu loop; its handler looks at the screen then.
  struct Seen {
    uint32_t barSelected = 0, barOther = 0, frame = 0, itemSelected = 0, background = 0,
             separator = 0;
    bool grayText = false, blackInGrayed = false, checkMark = false;
  } seen;
  const POINT file = BarEntry(main_, 0), about = BarEntry(main_, 2);
  const POINT open = PopupEntry(main_, 0, 0), sep = PopupEntry(main_, 0, 1);
  const POINT closeItem = PopupEntry(main_, 0, 2), exitItem = PopupEntry(main_, 0, 3);
  auto* popup = platform::user::menus::Find(file_);
  const auto layout = platform::user::menus::LayOutPopup(*popup);
  // open.x is the middle of the entry, so half the width leads back to its left edge and one more
  // pixel to the frame. With a width of 120 and a middle of 81, the frame is at 20.
  const int popupLeft = open.x - layout.size.cx / 2 - 1;
  Handlers()[main_] = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_TIMER) {
      seen.barSelected = Pixel(file.x, file.y - 9);  // the row above the text
      seen.barOther = Pixel(about.x, about.y - 9);
      seen.frame = Pixel(popupLeft, open.y);
      // Three pixels in is past the frame but still left of the text, so the fill colour is read
      // and not a letter.
      seen.itemSelected = Pixel(popupLeft + 3, open.y);
      seen.background = Pixel(popupLeft + 3, closeItem.y);
      seen.separator = Pixel(popupLeft + 20, sep.y);
      // The scan starts right of the left frame and stops short of the right one, because a black
      // frame pixel would count as black text.
      for (int x = popupLeft + 10; x < popupLeft + layout.size.cx; ++x) {
        for (int y = closeItem.y - 6; y < closeItem.y + 6; ++y) {
          if (Pixel(x, y) == Rgb(128, 128, 128)) seen.grayText = true;
          if (Pixel(x, y) == Rgb(0, 0, 0)) seen.blackInGrayed = true;
        }
      }
      // Starting at 1 leaves out the black frame, which would pass for a check mark; the scan ends
      // at 13, in the margin left of the text.
      for (int x = popupLeft + 1; x < popupLeft + 14; ++x) {
        for (int y = exitItem.y - 4; y < exitItem.y + 4; ++y) {
          if (Pixel(x, y) == Rgb(0, 0, 0)) seen.checkMark = true;
        }
      }
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return false;
  };
  SetTimer(main_, 1, 100, nullptr);
  // Alt+F leaves the first entry selected, so it shows the highlight while the Close row shows the
  // plain background. The tick comes before the Escapes, while the pop-up is still on the screen.
  RunScript({"key Alt+F", "tick 1", "key Escape", "key Escape"});
  EXPECT_EQ(seen.barSelected, Rgb(0, 0, 128)) << "the open entry in the highlight colour";
  EXPECT_EQ(seen.barOther, Rgb(255, 255, 255));
  EXPECT_EQ(seen.frame, Rgb(0, 0, 0)) << "a one-pixel frame";
  EXPECT_EQ(seen.itemSelected, Rgb(0, 0, 128));
  EXPECT_EQ(seen.background, Rgb(255, 255, 255));
  EXPECT_EQ(seen.separator, Rgb(0, 0, 0));
  EXPECT_TRUE(seen.grayText);
  EXPECT_FALSE(seen.blackInGrayed);
  EXPECT_TRUE(seen.checkMark);
}

}  // namespace
}  // namespace menutest
