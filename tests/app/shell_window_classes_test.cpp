// The window classes of start-up: their styles, backgrounds, icons and extra bytes,
// and the failure when a class cannot be registered.
#include "app_fixture.h"

namespace apptest {
namespace {

class ShellWindowClasses : public AppTest {};

TEST_F(ShellWindowClasses, EachClassHasItsStyleBackgroundIconAndPointerBytes) {
  StartWindowing();
  ASSERT_NE(buttonFace_, nullptr);
  const HBRUSH white = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  const HBRUSH black = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  constexpr UINT kRedraw = CS_VREDRAW | CS_HREDRAW;
  struct Case {
    const char* name;
    UINT style;
    HBRUSH background;
    bool icon;
  };
  const Case cases[] = {
      {"RackClass", kRedraw | CS_DBLCLKS | CS_OWNDC, white, true},
      {"MovieClass", kRedraw | CS_DBLCLKS | CS_OWNDC, white, false},
      {"PreviewClass", kRedraw | CS_DBLCLKS | CS_OWNDC, white, false},
      {"CardEditClass", kRedraw | CS_DBLCLKS, black, false},
      {"BlankWindowClass", kRedraw, black, false},
      {"AboutClass", kRedraw, white, false},
      {"PICKAREA", kRedraw, white, false},
      {"ButtonClass", kRedraw | CS_PARENTDC, buttonFace_, false},
      {"ProgressClass", kRedraw, black, false},
  };
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  for (const Case& c : cases) {
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(Instance(), c.name, &wc)) << c.name;
    EXPECT_EQ(wc.style, c.style) << c.name;
    EXPECT_EQ(wc.hbrBackground, c.background) << c.name;
    EXPECT_EQ(wc.hIcon != nullptr, c.icon) << c.name;
    EXPECT_EQ(wc.cbClsExtra, 0) << c.name;
    EXPECT_EQ(wc.cbWndExtra, 4) << c.name;
    EXPECT_EQ(wc.hCursor, arrow) << c.name;
    EXPECT_EQ(wc.lpszMenuName, nullptr) << c.name;
  }
  // The button background is a solid brush of the button-face colour.
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(buttonFace_, sizeof(lb), &lb), int(sizeof(lb)));
  EXPECT_EQ(lb.lbStyle, UINT(BS_SOLID));
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
  EXPECT_NE(accel_, nullptr);
}

TEST_F(ShellWindowClasses, TheBackdropPassesEverythingToTheDefaultProcedure) {
  StartWindowing();
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(Instance(), "BlankWindowClass", &wc));
  EXPECT_EQ(wc.lpfnWndProc, reinterpret_cast<WNDPROC>(DefWindowProc));
}

TEST_F(ShellWindowClasses, AClassThatCannotBeRegisteredFailsStartUp) {
  StartWindowing(false);
  // Someone else holds one of the names already.
  WNDCLASS taken{};
  taken.lpfnWndProc = DefWindowProc;
  taken.hInstance = Instance();
  taken.lpszClassName = "CardEditClass";
  ASSERT_NE(RegisterClass(&taken), 0);
  HACCEL accel = nullptr;
  HBRUSH brush = nullptr;
  EXPECT_FALSE(RegisterWindowClasses(Instance(), &accel, &brush));
  // The classes before it were registered; those after it were not.
  WNDCLASS wc{};
  EXPECT_TRUE(GetClassInfo(Instance(), "PreviewClass", &wc));
  EXPECT_FALSE(GetClassInfo(Instance(), "BlankWindowClass", &wc));
  EXPECT_EQ(accel, nullptr);
}

}  // namespace
}  // namespace apptest
