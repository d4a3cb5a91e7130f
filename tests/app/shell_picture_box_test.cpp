// The picture box: its size and place from the system metrics, the "&Ok" button, the
// picture it paints, the keys and the button that close it, and a missing picture.
#include "app_fixture.h"

#include "platform/user/input.h"
#include "shell/PictureBox.h"

namespace apptest {
namespace {

// Opens the box through ShowAboutBox or ShowPictureBox and then examines it from outside: its
// geometry, styles, pixels and reaction to injected input. SetUp must first write the one-colour
// 320 by 200 picture, since the expected sizes and the sampled colour both come from it. The show
// calls return while the box is still open, so the tests find it by its class name and pump
// messages to let it paint or react.
class ShellPictureBox : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartWindowing();
    MakeDirs(root_ + "/c/ART");
    WriteFile(root_ + "/c/ART/winabout.bmp", SolidBmp(320, 200, 0, 128, 255));
  }
  static HWND Box() { return FindWindow("AboutClass", nullptr); }
  static void Key(UINT vk) {
    // Both halves of the keystroke are injected before messages are pumped; a check made before
    // the pump could run ahead of the box's reaction.
    platform::user::InjectKey(vk, true);
    platform::user::InjectKey(vk, false);
    Pump();
  }
};

TEST_F(ShellPictureBox, TheAboutBoxIsSizedAndPlacedFromTheMetrics) {
  ShowAboutBox(nullptr, Instance());
  const HWND box = Box();
  ASSERT_NE(box, nullptr);
  char title[64];
  GetWindowText(box, title, sizeof title);
  EXPECT_STREQ(title, "About Mirabel!");

  const int width = 320 + 2 * GetSystemMetrics(SM_CXDLGFRAME);
  // The 52 rows below the picture hold the button: it starts 13 rows under the picture (213 -
  // 200), is 26 high and leaves 13 beneath it.
  const int height = 200 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION) + 52;
  RECT rc;
  GetWindowRect(box, &rc);
  EXPECT_EQ(rc.right - rc.left, width);
  EXPECT_EQ(rc.bottom - rc.top, height);
  EXPECT_EQ(rc.left, (kWidth - width) / 2);
  // One third of the free height goes above the box and two thirds below, so it sits higher than
  // the middle.
  EXPECT_EQ(rc.top, (kHeight - height) / 3);

  const DWORD exStyle = DWORD(GetWindowLong(box, GWL_EXSTYLE));
  // The mask limits the check to these two bits, as the system may set other extended styles
  // itself.
  EXPECT_EQ(exStyle & (WS_EX_TOPMOST | WS_EX_DLGMODALFRAME), DWORD(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME));
  EXPECT_EQ(DWORD(GetWindowLong(box, GWL_STYLE)) & WS_OVERLAPPEDWINDOW, DWORD(WS_OVERLAPPEDWINDOW));
  EXPECT_TRUE(IsWindowVisible(box));
  EXPECT_EQ(GetParent(box), nullptr);
  EXPECT_EQ(GetSysModalWindow(), box);
  EXPECT_EQ(GetFocus(), box);

  const HWND ok = GetDlgItem(box, 1);
  ASSERT_NE(ok, nullptr);
  char cls[16], text[16];
  GetClassName(ok, cls, sizeof cls);
  GetWindowText(ok, text, sizeof text);
  EXPECT_STREQ(cls, "BUTTON");
  EXPECT_STREQ(text, "&Ok");
  RECT button;
  GetWindowRect(ok, &button);
  // GetWindowRect answers in screen coordinates, so the corner is converted before it is compared.
  // The 85 centres the button under the picture: (320 - 150) / 2.
  POINT corner{button.left, button.top};
  ScreenToClient(box, &corner);
  EXPECT_EQ(corner.x, 85);
  EXPECT_EQ(corner.y, 213);
  EXPECT_EQ(button.right - button.left, 150);
  EXPECT_EQ(button.bottom - button.top, 26);

  // The picture stands 1:1 at the client area's top-left corner (the frame and its
  // border line leave the client area a little narrower than the picture).
  Pump();
  POINT origin{0, 0};
  ClientToScreen(box, &origin);
  RECT client;
  GetClientRect(box, &client);
  // Makes sure that row 200, sampled below, still lies inside the client area.
  ASSERT_GE(client.bottom, 200 + 26);
  // The right-hand sample uses the client width, not column 319, which the frame may cut off.
  for (POINT p : {POINT{0, 0}, POINT{int(client.right) - 1, 199}, POINT{160, 100}})
    EXPECT_EQ(Pixel(origin.x + p.x, origin.y + p.y), 0x0080FFu) << p.x << "," << p.y;
  // The first row under the picture must not have its colour, which would mean it was stretched or
  // tiled downwards. The button starts only at row 213.
  EXPECT_NE(Pixel(origin.x + 100, origin.y + 200), 0x0080FFu);
}

TEST_F(ShellPictureBox, EnterClosesTheBoxOtherKeysDoNothing) {
  ShowPictureBox(nullptr, Instance(), "Warning", "ART\\winabout.bmp");
  const HWND box = Box();
  ASSERT_NE(box, nullptr);
  // Space and Escape are here because ordinary dialogs act on them; this box must stay open.
  for (UINT vk : {UINT('A'), UINT(VK_ESCAPE), UINT(VK_SPACE), UINT(VK_TAB), UINT('1')}) {
    Key(vk);
    EXPECT_TRUE(IsWindow(box)) << "key " << vk;
  }
  Key(VK_RETURN);
  EXPECT_FALSE(IsWindow(box));
  // A system-modal window left registered would keep input from all other windows.
  EXPECT_EQ(GetSysModalWindow(), nullptr);
}

TEST_F(ShellPictureBox, TheOkButtonClosesTheBox) {
  ShowAboutBox(nullptr, Instance());
  const HWND box = Box();
  ASSERT_NE(box, nullptr);
  Pump();
  RECT button;
  GetWindowRect(GetDlgItem(box, 1), &button);
  const int x = (button.left + button.right) / 2, y = (button.top + button.bottom) / 2;
  platform::user::InjectMouseMove(x, y);
  platform::user::InjectMouseButton(platform::user::MouseButton::Left, true, x, y);
  platform::user::InjectMouseButton(platform::user::MouseButton::Left, false, x, y);
  Pump();
  EXPECT_FALSE(IsWindow(box));
}

TEST_F(ShellPictureBox, APictureThatCannotBeLoadedShowsNothing) {
  WriteFile(root_ + "/c/ART/broken.bmp", "BM not a picture");
  // Two ways to fail: no file at all, and a file that begins like a bitmap but has no usable
  // contents.
  for (const char* path : {"ART\\missing.bmp", "ART\\broken.bmp"}) {
    ShowPictureBox(nullptr, Instance(), "Nothing", path);
    EXPECT_EQ(Box(), nullptr) << path;
  }
  // A box that is open keeps its picture when a later one fails.
  ShowAboutBox(nullptr, Instance());
  // The pointer is compared, so the failed call must neither clear nor replace the picture the
  // open box paints from.
  const CDib* picture = GetPictureBoxPicture();
  ShowPictureBox(nullptr, Instance(), "Nothing", "ART\\missing.bmp");
  EXPECT_EQ(GetPictureBoxPicture(), picture);
}

}  // namespace
}  // namespace apptest
