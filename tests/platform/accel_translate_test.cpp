// TranslateAccelerator on real key input: exact modifiers, the first entry winning,
// Tab and Shift+Tab apart, character entries, tables from the registry and from memory.
#include "user_fixture.h"

#include "platform/user/input.h"

#include <win16/menus.h>
#include <win16/resources.h>

namespace usertest {
namespace {

using platform::user::InjectChar;
using platform::user::InjectKey;

// Runs injected keys through a program-like message loop. Press queues the input and calls Loop,
// which offers each message to table_ first; the fixture's Log holds what reached the windows and
// translated_ what the table consumed. Each test sets table_ before its first Press.
class AccelTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    main_ = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    SetFocus(main_);
    Pump();
    // Creating, showing and focusing the window can log messages of its own, which must not count
    // as results.
    Log().clear();
  }

  // Presses a key with modifiers, then runs the program's loop: accelerators first.
  void Press(UINT vk, bool ctrl, bool shift, bool alt) {
    std::vector<UINT> mods;
    if (ctrl) mods.push_back(VK_CONTROL);
    if (shift) mods.push_back(VK_SHIFT);
    if (alt) mods.push_back(VK_MENU);
    for (UINT m : mods) InjectKey(m, true);
    InjectKey(vk, true);
    InjectKey(vk, false);
    // Modifiers go up in reverse order, and the whole chord is already released when Loop starts.
    // Matching therefore depends on the key state that belongs to each message, not on the state
    // at the end of the input.
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) InjectKey(*it, false);
    Loop();
  }
  void Loop() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      // A consumed message skips TranslateMessage, so it yields no character. An unconsumed
      // key-down can go on to become WM_CHAR, which comes back through this loop and can match a
      // character entry such as 'q'.
      if (TranslateAccelerator(main_, table_, &m)) {
        translated_.push_back(m.message);
        continue;
      }
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (const Logged& l : Log()) {
      if (l.hwnd != main_ || l.msg != WM_COMMAND) continue;
      // The 1 in the high word of lParam tells an accelerator's command from one chosen in a menu.
      EXPECT_EQ(l.lParam, MAKELPARAM(0, 1)) << "an accelerator's command";
      out.push_back(l.wParam);
    }
    return out;
  }

  HWND main_ = nullptr;
  HACCEL table_ = nullptr;
  std::vector<UINT> translated_;
};

// The entries of the program's main table that overlap (Alt+P twice, Tab both ways),
// and a character entry.
const ACCEL kTable[] = {
    {FVIRTKEY | FCONTROL, 'Z', 115}, {FVIRTKEY | FCONTROL, 'P', 112}, {FVIRTKEY | FALT, 'N', 123},
    {FVIRTKEY | FALT, 'P', 122},     {FVIRTKEY, VK_TAB, 123},         {FVIRTKEY | FSHIFT, VK_TAB, 122},
    {FVIRTKEY | FALT, 'P', 208},     {0, 'q', 900},                   {FVIRTKEY, VK_F5, 500},
};

TEST_F(AccelTest, KeysMatchTheirEntryExactlyAndTheFirstEntryWins) {
  table_ = CreateAcceleratorTable(kTable, int(std::size(kTable)));
  ASSERT_NE(table_, nullptr);
  struct Case {
    const char* what;
    UINT vk;
    bool ctrl, shift, alt;
    std::vector<WPARAM> commands;
  };
  // Modifiers must agree both ways: Ctrl+Shift+Z finds nothing because the Ctrl+Z entry lacks
  // FSHIFT. Alt+P fits the entries for 122 and 208, and the one earlier in kTable gives 122.
  const Case cases[] = {
      {"Ctrl+Z", 'Z', true, false, false, {115}},
      {"Z alone is typing", 'Z', false, false, false, {}},
      {"Ctrl+Shift+Z is not Ctrl+Z", 'Z', true, true, false, {}},
      {"Alt+Z is not Ctrl+Z", 'Z', false, false, true, {}},
      {"Alt+P: the earlier of two entries", 'P', false, false, true, {122}},
      {"Ctrl+P is its own entry", 'P', true, false, false, {112}},
      {"Alt+N", 'N', false, false, true, {123}},
      {"N without Alt", 'N', false, false, false, {}},
      {"Tab", VK_TAB, false, false, false, {123}},
      {"Shift+Tab", VK_TAB, false, true, false, {122}},
      {"Ctrl+Tab matches neither", VK_TAB, true, false, false, {}},
      {"a typed q is a character entry", 'Q', false, false, false, {900}},
      {"Q with Shift types another character", 'Q', false, true, false, {}},
      {"F5", VK_F5, false, false, false, {500}},
  };
  for (const Case& c : cases) {
    Log().clear();
    Press(c.vk, c.ctrl, c.shift, c.alt);
    EXPECT_EQ(Commands(), c.commands) << c.what;
  }
}

TEST_F(AccelTest, TranslatedKeysAreNotDispatched) {
  table_ = CreateAcceleratorTable(kTable, int(std::size(kTable)));
  Press('Z', true, false, false);
  // Just the key-down of Z is consumed; its release passes through the loop like other input.
  EXPECT_EQ(translated_, (std::vector<UINT>{WM_KEYDOWN}));
  std::vector<WPARAM> keys;
  for (const Logged& l : Log()) {
    // WM_CHAR is collected too, so a control character made from Ctrl+Z would show up here.
    if (l.hwnd == main_ && (l.msg == WM_KEYDOWN || l.msg == WM_CHAR)) keys.push_back(l.wParam);
  }
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_CONTROL})) << "only the Ctrl key itself reached the window";
  translated_.clear();
  Press('P', false, false, true);
  // While Alt is held the key-down arrives as WM_SYSKEYDOWN, so the table has to accept that
  // message as well.
  EXPECT_EQ(translated_, (std::vector<UINT>{WM_SYSKEYDOWN}));
}

TEST_F(AccelTest, ReleasingAltAfterAnAltAcceleratorLeavesTheMenuClosed) {
  table_ = CreateAcceleratorTable(kTable, int(std::size(kTable)));
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_STRING, 7, "&Seven");
  SetMenu(main_, bar);
  Log().clear();
  Press('P', false, false, true);
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{122}));
  // The bar holds command 7 and not 122, so no WM_INITMENU is due for the command itself; one seen
  // here would come from the release of Alt.
  EXPECT_TRUE(Sequence(main_, {WM_INITMENU}).empty());
  // Alt alone still opens it (the loop ends at once: no more input here).
  InjectKey(VK_MENU, true);
  InjectKey(VK_MENU, false);
  Loop();
  EXPECT_EQ(Sequence(main_, {WM_INITMENU}).size(), 1u);
}

TEST_F(AccelTest, ACommandInTheMenuFollowsItsStateAfterInitMenu) {
  table_ = CreateAcceleratorTable(kTable, int(std::size(kTable)));
  HMENU bar = CreateMenu();
  HMENU edit = CreatePopupMenu();
  AppendMenu(edit, MF_STRING, 115, "&Undo\tCtrl-Z");
  AppendMenu(bar, MF_POPUP, UINT(uintptr_t(edit)), "&Edit");
  SetMenu(main_, bar);
  bool canUndo = false;
  Handlers()[main_] = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
    if (msg != WM_INITMENU) return false;
    // wParam is the menu bar, yet MF_BYCOMMAND also finds item 115 inside the popup.
    EnableMenuItem(HMENU(wParam), 115, MF_BYCOMMAND | (canUndo ? MF_ENABLED : MF_GRAYED));
    result = 0;
    return true;
  };
  struct Case {
    bool canUndo;
    std::vector<WPARAM> commands;
  };
  // The last round returns to grayed, so a state remembered from the enabled round would be
  // noticed.
  for (const Case& c : {Case{false, {}}, Case{true, {115}}, Case{false, {}}}) {
    canUndo = c.canUndo;
    Log().clear();
    Press('Z', true, false, false);
    EXPECT_EQ(Sequence(main_, {WM_INITMENU}).size(), 1u) << "the menu is brought up to date";
    EXPECT_EQ(Commands(), c.commands) << (c.canUndo ? "enabled" : "grayed");
  }
  // A command the menu does not hold is sent as it is, without WM_INITMENU.
  Log().clear();
  Press(VK_F5, false, false, false);
  EXPECT_TRUE(Sequence(main_, {WM_INITMENU}).empty());
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{500}));
}

TEST_F(AccelTest, TablesFromTheRegistryAndBadArguments) {
  resources::RegisterAccelerators("MAIN_ACCEL", resources::AcceleratorTable{{
                                                    {FVIRTKEY | FALT, 'X', 103},
                                                    {FVIRTKEY | FALT, 'X', 999},
                                                }});
  // The name differs in case from the registered one, so the lookup has to ignore case.
  table_ = LoadAccelerators(WordToHandle<HINSTANCE>(1), "Main_Accel");
  ASSERT_NE(table_, nullptr);
  Press('X', false, false, true);
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{103}));
  EXPECT_EQ(LoadAccelerators(WordToHandle<HINSTANCE>(1), "NONE_SUCH"), nullptr);
  resources::ClearProgramResources();

  MSG m{main_, WM_KEYDOWN, 'X', 0, 0, {}};
  EXPECT_EQ(TranslateAccelerator(main_, nullptr, &m), 0);
  EXPECT_EQ(TranslateAccelerator(main_, table_, nullptr), 0);
  EXPECT_EQ(TranslateAccelerator(nullptr, table_, &m), 0);
  EXPECT_EQ(CreateAcceleratorTable(kTable, 0), nullptr);
  EXPECT_EQ(CreateAcceleratorTable(nullptr, 3), nullptr);
  // The table outlives ClearProgramResources above: its handle is still valid for the first
  // destroy and is refused by the second.
  EXPECT_TRUE(DestroyAcceleratorTable(table_));
  EXPECT_FALSE(DestroyAcceleratorTable(table_));
  EXPECT_EQ(TranslateAccelerator(main_, table_, &m), 0) << "a destroyed table translates nothing";
}

}  // namespace
}  // namespace usertest
