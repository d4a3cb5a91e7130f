// One windowing session ends with everything it made: the next one (in the same
// process, as every test and every restart of the display runs) starts from nothing.
#include "user_fixture.h"

#include "platform/user/controls/control_support.h"
#include "platform/user/script_answers.h"
#include "platform/user/timers.h"
#include "platform/user/window.h"

#include <cstring>

namespace usertest {
namespace {

class UserSession : public UserTest {
 protected:
  static void Restart() {
    platform::user::ShutdownWindowing();
    platform::user::InitializeWindowing(kWidth, kHeight);
    RegisterLogged("Logged", 0, 4);
  }
  static HGLOBAL Text(const char* s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(std::strlen(s) + 1));
    std::strcpy(static_cast<char*>(GlobalLock(h)), s);
    GlobalUnlock(h);
    return h;
  }
};

TEST_F(UserSession, NothingOfAnEndedSessionReachesTheNext) {
  HWND first = Top(WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 100, 100);
  HWND second = Top(WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 100, 100);
  RECT r{};
  GetWindowRect(second, &r);
  ASSERT_NE(r.left, 0) << "the second default position is cascaded";
  HMENU menu = CreateMenu();
  AppendMenu(menu, MF_STRING, 1, "&One");
  ACCEL accel{FVIRTKEY | FCONTROL, 'A', 7};
  HACCEL table = CreateAcceleratorTable(&accel, 1);
  ASSERT_TRUE(OpenClipboard(first));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Text("kept?"));
  CloseClipboard();
  SetTimer(first, 1, 100, nullptr);
  PostMessage(first, WM_USER, 0, 0);
  platform::user::QueueMessageAnswer("cancel");
  CreateCaret(first, nullptr, 2, 10);
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  platform::user::SetUnattended(true);
  SendMessage(first, WM_SYSKEYDOWN, VK_MENU, LPARAM(1) << 29);  // Alt held, no key after it

  Restart();

  EXPECT_EQ(GetMenuItemCount(menu), -1);
  EXPECT_FALSE(DestroyAcceleratorTable(table));
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(platform::user::NextTimerDue().has_value());
  EXPECT_FALSE(platform::user::TakeMessageAnswer().has_value());
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_FALSE(platform::user::Unattended());
  HWND again = Top(WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 100, 100);
  GetWindowRect(again, &r);
  EXPECT_EQ(r.left, 0) << "the cascade starts again";
  EXPECT_EQ(r.top, 0);
  ASSERT_EQ(again, first) << "the handle is given out again";
  Log().clear();
  SendMessage(again, WM_SYSKEYUP, VK_MENU, LPARAM(0xE0000001));
  EXPECT_TRUE(Sequence(again, {WM_SYSCOMMAND}).empty()) << "an Alt of the old window opens no menu";
}

// The same handle in the next session names a new window, and its serial is new: a
// control's state (or any table keyed by handle and serial) from before is not its.
TEST_F(UserSession, AnOldWindowsStateIsNotHandedToANewOneWithItsHandle) {
  HWND old = CreateWindow("BUTTON", "x", WS_POPUP | BS_AUTOCHECKBOX, 0, 0, 50, 20, nullptr, nullptr,
                          nullptr, nullptr);
  SendMessage(old, BM_SETCHECK, 1, 0);
  const unsigned oldSerial = platform::user::FromHandle(old)->serial;
  platform::user::controls::StateTable<int> states;
  states.Create(old) = 7;
  ASSERT_NE(states.Get(old), nullptr);
  HWND top = Top(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  ASSERT_TRUE(DeleteMenu(GetSystemMenu(top, FALSE), SC_CLOSE, MF_BYCOMMAND));

  Restart();

  HWND now = CreateWindow("BUTTON", "x", WS_POPUP | BS_AUTOCHECKBOX, 0, 0, 50, 20, nullptr, nullptr,
                          nullptr, nullptr);
  ASSERT_EQ(now, old) << "handles are given out again from the start";
  EXPECT_GT(platform::user::FromHandle(now)->serial, oldSerial);
  EXPECT_EQ(states.Get(now), nullptr);
  EXPECT_EQ(SendMessage(now, BM_GETCHECK, 0, 0), 0);
  // A system menu changed for the old window is not the new one's.
  HWND newTop = Top(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  ASSERT_EQ(newTop, top);
  EXPECT_NE(GetMenuState(GetSystemMenu(newTop, FALSE), SC_CLOSE, MF_BYCOMMAND), UINT(-1));
}

}  // namespace
}  // namespace usertest
