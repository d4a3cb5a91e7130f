// The progress window: where it stands in its parent, its text, and the bar's white
// part for a range of totals and positions, drawn at once by SetPosition.
#include "app_fixture.h"

#include "shell/ProgressWnd.h"

namespace apptest {
namespace {

class ShellProgress : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartWindowing();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "ProgressParent";
    ASSERT_NE(RegisterClass(&wc), 0);
    parent_ = CreateWindow("ProgressParent", "", WS_POPUP | WS_VISIBLE, 20, 10, 600, 400, nullptr,
                           nullptr, Instance(), nullptr);
    ASSERT_NE(parent_, nullptr);
    Pump();
  }
  // A screen pixel at a point of the progress window's client area.
  static uint32_t At(const CProgressWnd& p, int x, int y) {
    POINT pt{x, y};
    ClientToScreen(p.m_hwnd, &pt);
    return Pixel(pt.x, pt.y);
  }
  HWND parent_ = nullptr;
};

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

TEST_F(ShellProgress, TheWindowIsCentredInItsParentWithItsRectangles) {
  static char text[] = "Loading card...";
  CProgressWnd progress(text);
  ASSERT_TRUE(progress.Create(Instance(), parent_, 1000));
  ASSERT_NE(progress.m_hwnd, nullptr);
  EXPECT_EQ(GetParent(progress.m_hwnd), parent_);
  char cls[32];
  GetClassName(progress.m_hwnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "ProgressClass");
  EXPECT_NE(GetWindowLong(progress.m_hwnd, GWL_STYLE) & WS_BORDER, 0);
  RECT rc;
  GetWindowRect(progress.m_hwnd, &rc);
  EXPECT_EQ(rc.right - rc.left, 420);
  EXPECT_EQ(rc.bottom - rc.top, 80);
  EXPECT_EQ(rc.left, 20 + (600 - 420) / 2);
  EXPECT_EQ(rc.top, 10 + (400 - 80) / 2);
  EXPECT_EQ(GetWindowLong(progress.m_hwnd, 0), reinterpret_cast<LONG_PTR>(&progress));
  EXPECT_EQ(progress.m_pszText, text);
  const RECT text_rc{1, 1, 399, 21}, bar{82, 24, 338, 52};
  EXPECT_TRUE(EqualRect(&progress.m_rcText, &text_rc));
  EXPECT_TRUE(EqualRect(&progress.m_rcBar, &bar));
  EXPECT_EQ(progress.m_lTotal, 1000);
  EXPECT_EQ(progress.m_lPosition, 0);

  // Painted at once, before any message is handled: black, white text in the text
  // band, the empty bar's white frame.
  int whiteInText = 0;
  for (int y = 1; y < 21; ++y) {
    for (int x = 1; x < 399; ++x) whiteInText += At(progress, x, y) == kWhite;
  }
  EXPECT_GT(whiteInText, 20);
  EXPECT_EQ(At(progress, 5, 5), kBlack) << "left of the centred text";
  EXPECT_EQ(At(progress, 82, 30), kWhite);
  EXPECT_EQ(At(progress, 83, 30), kBlack);
  DestroyWindow(progress.m_hwnd);
}

TEST_F(ShellProgress, TheWhitePartIsPositionTimes256OverTotal) {
  struct Case {
    LONG total, position;
    int white;  // columns of the bar's interior that are white, from its left
  };
  const Case cases[] = {
      {0, 0, -1},  // no total: the frame only, even when a position is set
      {0, 500, -1},
      {1000, 0, 0},
      {1000, 500, 128},
      {1000, 1000, 256},
      {3, 1, 85},
      {100000000, 50000000, 128},  // the product passes 32 bits
      {1000, 2000, 256},           // beyond the total: the bar stays in its frame
      {1000, -5, 0},
  };
  for (const Case& c : cases) {
    CProgressWnd progress("");
    ASSERT_TRUE(progress.Create(Instance(), parent_, c.total));
    progress.SetPosition(c.position);
    const int y = 38;  // the bar's middle row
    // The frame's left and right edges are white; so are the columns of the white part
    // (its own outline included); the rest of the inside is black.
    EXPECT_EQ(At(progress, 82, y), kWhite) << c.total << "/" << c.position;
    EXPECT_EQ(At(progress, 337, y), kWhite) << c.total << "/" << c.position;
    EXPECT_EQ(At(progress, 338, y), kBlack) << "outside the bar";
    int white = 0;
    for (int x = 83; x < 337 && At(progress, x, y) == kWhite; ++x) ++white;
    const int expected = c.white <= 1 ? 0 : std::min(c.white - 1, 254);
    EXPECT_EQ(white, expected) << c.total << "/" << c.position;
    if (c.white > 0 && c.white < 255) {
      EXPECT_EQ(At(progress, 82 + c.white, y), kBlack) << c.total << "/" << c.position;
    }
    DestroyWindow(progress.m_hwnd);
    Pump();
  }
}

TEST_F(ShellProgress, APaintAfterwardsShowsTheSameBar) {
  CProgressWnd progress("Writing card...");
  ASSERT_TRUE(progress.Create(Instance(), parent_, 1000));
  progress.SetPosition(500);
  InvalidateRect(progress.m_hwnd, nullptr, TRUE);
  Pump();
  EXPECT_EQ(At(progress, 82 + 127, 38), kWhite);
  EXPECT_EQ(At(progress, 82 + 128, 38), kBlack);
  DestroyWindow(progress.m_hwnd);
}

}  // namespace
}  // namespace apptest
