// MAIN_ACCEL through the main loop's own step: every key of the table reaches the rack
// window as its command, the first of two entries for a key wins, and keys outside
// the table (or with other modifiers) pass on untranslated.
#include "app_fixture.h"

#include "platform/user/input.h"
#include "rack/CardSelectionWnd.h"
#include "shell/startup/MessageLoop.h"

#include <vector>

namespace apptest {
namespace {

// The window procedure records here because it has no access to the fixture; Press empties the
// list before each chord.
std::vector<WORD>& Commands() {
  static std::vector<WORD> commands;
  return commands;
}

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) {
    // The low word of wParam holds the command id; the high word, which tells an accelerator from
    // a menu, is dropped.
    Commands().push_back(LOWORD(wParam));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

struct Chord {
  UINT vk;
  // The order matters for the case tables, which fill these flags by position: control, shift,
  // alt.
  bool ctrl, shift, alt;
};

class ShellAccelerators : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartWindowing();
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.cbWndExtra = 4;
    wc.lpszClassName = "RecordingRack";
    ASSERT_NE(RegisterClass(&wc), 0);
    rack_ = std::make_unique<CCardSelectionWnd>();
    // The rack object gets a plain recording window in place of its own, so translated commands
    // are written down and not carried out.
    rack_->m_hwnd = CreateWindow("RecordingRack", "rack", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                                 kHeight, nullptr, nullptr, Instance(), nullptr);
    ASSERT_NE(rack_->m_hwnd, nullptr);
    // Injected keys go to the window with the focus. Pumping and then clearing removes whatever
    // the creation and the focus change brought along.
    SetFocus(rack_->m_hwnd);
    Pump();
    Commands().clear();
  }
  void TearDown() override {
    rack_.reset();
    AppTest::TearDown();
  }

  // Presses the chord and runs its messages through the loop's steps; the commands
  // that reached the rack window, and how many key messages went on untranslated.
  std::vector<WORD> Press(const Chord& c, int* untranslated = nullptr) {
    using platform::user::InjectKey;
    Commands().clear();
    std::vector<UINT> mods;
    if (c.ctrl) mods.push_back(VK_CONTROL);
    if (c.shift) mods.push_back(VK_SHIFT);
    if (c.alt) mods.push_back(VK_MENU);
    // Modifiers go down before the key and come up after it, in reverse order, because the table
    // lookup depends on which of them are held when the key message is handled.
    for (UINT m : mods) InjectKey(m, true);
    InjectKey(c.vk, true);
    InjectKey(c.vk, false);
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) InjectKey(*it, false);
    int passed = 0;
    MSG msg;
    // The loop ends when the queue is empty; the limit of 1000 keeps messages that breed new ones
    // from hanging the test.
    for (int n = 0; n < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
      // A translated message is finished here. Passing it on would let the window see the key as
      // well as the command.
      if (PreTranslateMainMessage(rack_.get(), accel_, &msg)) continue;
      // Keys pressed with Alt arrive as WM_SYSKEYDOWN, so both kinds count. The comparison with
      // the chord's key leaves out the key-down messages of the modifiers.
      if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == c.vk)
        ++passed;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (untranslated) *untranslated = passed;
    return Commands();
  }

  std::unique_ptr<CCardSelectionWnd> rack_;
};

TEST_F(ShellAccelerators, EveryEntryGivesItsCommandAndTheFirstAltPWins) {
  // Without a loaded table no chord could be translated, and every case below would fail for the
  // same reason.
  ASSERT_NE(accel_, nullptr);
  struct Case {
    const char* name;
    Chord chord;
    WORD command;
  };
  // Different chords may share a command: Tab and Alt+N both give 123, and Ctrl+T and Alt+A both
  // give 140.
  const Case cases[] = {
      {"Ctrl+Z", {'Z', true, false, false}, 115},
      {"Ctrl+X", {'X', true, false, false}, 114},
      {"Ctrl+C", {'C', true, false, false}, 113},
      {"Ctrl+P", {'P', true, false, false}, 112},
      {"Ctrl+B", {'B', true, false, false}, 110},
      {"Ctrl+A", {'A', true, false, false}, 111},
      {"Ctrl+T", {'T', true, false, false}, 140},
      {"Alt+R", {'R', false, false, true}, 134},
      {"Alt+N", {'N', false, false, true}, 123},
      {"Alt+P", {'P', false, false, true}, 122},  // the later Alt+P (208) never wins
      {"Tab", {VK_TAB, false, false, false}, 123},
      {"Shift+Tab", {VK_TAB, false, true, false}, 122},
      {"Alt+A", {'A', false, false, true}, 140},
      {"Alt+T", {'T', false, false, true}, 204},
      {"Alt+H", {'H', false, false, true}, 142},
      {"Alt+E", {'E', false, false, true}, 205},
      {"Alt+Z", {'Z', false, false, true}, 301},
      {"Alt+V", {'V', false, false, true}, 300},
      {"Alt+X", {'X', false, false, true}, 103},
      {"Alt+W", {'W', false, false, true}, 210},
      {"Alt+M", {'M', false, false, true}, 209},
  };
  for (const Case& c : cases) {
    // The count starts at -1, so the check for 0 also proves that Press filled it in.
    int untranslated = -1;
    // The list must hold exactly one command, so the release of the key may not trigger a second.
    EXPECT_EQ(Press(c.chord, &untranslated), std::vector<WORD>{c.command}) << c.name;
    EXPECT_EQ(untranslated, 0) << c.name << ": the key went on after its translation";
  }
}

TEST_F(ShellAccelerators, KeysOutsideTheTablePassOn) {
  struct Case {
    const char* name;
    Chord chord;
  };
  // Modifiers must match exactly: Ctrl+Z is in the table, but adding Shift takes it out, and P
  // needs Ctrl or Alt to mean something.
  const Case cases[] = {
      {"P alone", {'P', false, false, false}},
      {"Ctrl+Shift+Z", {'Z', true, true, false}},
      {"Ctrl+Tab", {VK_TAB, true, false, false}},
      {"Alt+Q", {'Q', false, false, true}},
      {"Enter", {VK_RETURN, false, false, false}},
  };
  for (const Case& c : cases) {
    int untranslated = 0;
    EXPECT_TRUE(Press(c.chord, &untranslated).empty()) << c.name;
    // Exactly one key-down for the chord's own key goes on to normal dispatch; the modifiers held
    // with it are not counted.
    EXPECT_EQ(untranslated, 1) << c.name;
  }
}

TEST_F(ShellAccelerators, TheTableHoldsTwentyTwoVirtualKeyEntries) {
  const resources::AcceleratorTable& table = MainAcceleratorTable();
  // The 21 chords tested above, plus the second Alt+P that cannot be reached by pressing keys,
  // make 22.
  ASSERT_EQ(table.entries.size(), 22u);
  for (const resources::Accelerator& a : table.entries) EXPECT_TRUE(a.flags & FVIRTKEY) << a.command;
  // Entry 17 is the shadowed Play.
  EXPECT_EQ(table.entries[16].command, 208);
  // Lookup takes the first match, so the position in the table decides which Alt+P works. Moving
  // this entry ahead of the one for 122 would change what the key does.
  EXPECT_EQ(table.entries[16].key, 'P');
  EXPECT_EQ(table.entries[16].flags, FVIRTKEY | FALT);
}

}  // namespace
}  // namespace apptest
