// "Pick Area": display sizes and scroll bars, scrolling codes, dragging the selection,
// switching between Actual Size and Scale to Fit, OK and Cancel.
#include "app_fixture.h"

#include "common/Dib.h"
#include "personalize/PickArea.h"

#include <win16/controls.h>
#include <win16/dialogs.h>

#include <functional>
#include <optional>
#include <vector>

namespace apptest {
namespace {

// Each time the program waits inside the dialog, the next step runs.
class StepHost : public platform::user::Host {
 public:
  // Actions to run inside the dialog, one for each wait. The last one has to press OK or Cancel,
  // since nothing else here ends the dialog.
  std::vector<std::function<void()>> steps;
  void Idle(std::optional<DWORD>, bool) override {
    // The index moves on before the step runs, so a wait nested inside a step would start the next
    // step, not the same one again.
    if (next_ < steps.size()) steps[next_++]();
  }
  void Poll() override {}
  void CursorChanged(int, bool) override {}

 private:
  size_t next_ = 0;
};

class PickAreaTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartWindowing();
    platform::user::SetHost(&host_);
  }
  static HWND Dialog() { return FindWindow(nullptr, "Pick Area"); }
  static HWND Control() { return GetDlgItem(Dialog(), IDC_PICKAREA_PICTURE); }
  // Whether the control shows its bar: the client area is narrower (or lower) than
  // the window inside its border.
  static bool HasBar(int nBar) {
    RECT rw, rc;
    GetWindowRect(Control(), &rw);
    GetClientRect(Control(), &rc);
    // A horizontal bar takes away height and a vertical one width, hence the crossed comparison.
    // The 2 allows one pixel of border on each side.
    return nBar == SB_HORZ ? rc.bottom < rw.bottom - rw.top - 2 : rc.right < rw.right - rw.left - 2;
  }
  static void Drag(int x, int y) {
    // The three messages are sent, not posted, so the selection has already moved when Drag
    // returns.
    SendMessage(Control(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    SendMessage(Control(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessage(Control(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  // The command is posted, so it is handled after the current step has returned to the dialog's
  // loop. Its effect can be examined in the next step at the earliest.
  static void Press(int id) { PostMessage(Dialog(), WM_COMMAND, WPARAM(id), 0); }
  BOOL Run(const CDib& picture, int aw, int ah) {
    // These marker values show afterwards whether PickArea wrote its outputs.
    x_ = y_ = -999;
    scaled_ = -1;
    return PickArea(nullptr, Instance(), &picture, aw, ah, &x_, &y_, &scaled_);
  }
  static std::unique_ptr<CDib> Picture(int w, int h) {
    auto dib = std::make_unique<CDib>();
    dib->Create({0, 0, w, h}, 24, nullptr);
    return dib;
  }
  StepHost host_;
  int x_ = 0, y_ = 0;
  BOOL scaled_ = 0;
};

TEST_F(PickAreaTest, ASmallPictureHasNoBarsAndThePointMayLieOutsideIt) {
  auto pic = Picture(60, 40);
  bool hbar = true, vbar = true, actual = false;
  // The controls exist only while the dialog runs, so the step copies their state into locals that
  // are checked after Run returns.
  host_.steps = {[&] {
                   hbar = HasBar(SB_HORZ);
                   vbar = HasBar(SB_VERT);
                   actual = IsDlgButtonChecked(Dialog(), IDC_PICKAREA_ACTUAL) != 0;
                   // A click without a move leaves the selection where it is.
                   SendMessage(Control(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
                   SendMessage(Control(), WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
                   Press(IDOK);
                 }};
  EXPECT_TRUE(Run(*pic, 100, 80));
  EXPECT_FALSE(hbar);
  EXPECT_FALSE(vbar);
  EXPECT_TRUE(actual);
  EXPECT_EQ(x_, 0);
  EXPECT_EQ(y_, 0);
  EXPECT_FALSE(scaled_);

  // Assigning in place restarts the step index and keeps the address that was registered with
  // SetHost.
  host_ = StepHost();
  host_.steps = {[&] {
    Drag(200, 150);
    Press(IDOK);
  }};
  EXPECT_TRUE(Run(*pic, 100, 80));
  EXPECT_EQ(x_, 200);  // past the picture's edge
  EXPECT_EQ(y_, 150);
}

TEST_F(PickAreaTest, ScrollCodesMoveWithinTheRangeAndAddToThePickedPoint) {
  auto pic = Picture(1000, 700);
  int maxH = 0, maxV = 0;
  std::vector<int> positions;
  // The scroll code travels in wParam and the thumb position in the low word of lParam. Each call
  // stores the resulting position, so the order of calls fixes the indices checked below.
  auto scroll = [&](int bar, WPARAM code, int thumb = 0) {
    SendMessage(Control(), bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, code, MAKELPARAM(thumb, 0));
    positions.push_back(GetScrollPos(Control(), bar));
  };
  host_.steps = {[&] {
    EXPECT_TRUE(HasBar(SB_HORZ));
    EXPECT_TRUE(HasBar(SB_VERT));
    int lo = 0;
    GetScrollRange(Control(), SB_HORZ, &lo, &maxH);
    GetScrollRange(Control(), SB_VERT, &lo, &maxV);
    scroll(SB_HORZ, SB_LINEDOWN);       // 1
    scroll(SB_HORZ, SB_PAGEDOWN);       // 11
    scroll(SB_HORZ, SB_LINEUP);         // 10
    scroll(SB_HORZ, SB_PAGEUP);         // 0
    scroll(SB_HORZ, SB_LINEUP);         // stays 0
    scroll(SB_HORZ, SB_BOTTOM);         // the maximum
    scroll(SB_HORZ, SB_TOP);            // 0
    scroll(SB_HORZ, SB_THUMBTRACK, 77);
    // 5000 lies beyond the range, so the position must stop at the maximum; the page up that
    // follows starts from there.
    scroll(SB_VERT, SB_THUMBPOSITION, 5000);  // kept inside the range
    scroll(SB_VERT, SB_PAGEUP);
    // The drag is in client coordinates, with the view scrolled by 77 across and maxV - 10 down at
    // this moment. The picked point must add these, for example 30 + 77 = 107 across.
    Drag(30, 40);
    Press(IDOK);
  }};
  ASSERT_TRUE(Run(*pic, 100, 80));
  // The maxima are the display size less the client size.
  EXPECT_GT(maxH, 1000 - 600);
  // Together the two bounds say that the client area is narrower than 600 pixels but not empty,
  // without tying the test to an exact size.
  EXPECT_LT(maxH, 1000);
  ASSERT_EQ(positions.size(), 10u);
  EXPECT_EQ(positions[0], 1);
  EXPECT_EQ(positions[1], 11);
  EXPECT_EQ(positions[2], 10);
  EXPECT_EQ(positions[3], 0);
  EXPECT_EQ(positions[4], 0);
  EXPECT_EQ(positions[5], maxH);
  EXPECT_EQ(positions[6], 0);
  EXPECT_EQ(positions[7], 77);
  EXPECT_EQ(positions[8], maxV);
  EXPECT_EQ(positions[9], maxV - 10);
  EXPECT_EQ(x_, 30 + 77);
  EXPECT_EQ(y_, 40 + maxV - 10);
}

TEST_F(PickAreaTest, ScaleToFitAndBackKeepsTheSelectionAndRedoesTheBars) {
  auto pic = Picture(1000, 700);
  std::vector<bool> bars;
  host_.steps = {[&] {
                   Drag(25, 35);
                   bars.push_back(HasBar(SB_HORZ));
                   // CheckRadioButton changes the marks on the buttons but sends no command, so
                   // the press is posted separately to make the dialog act.
                   CheckRadioButton(Dialog(), IDC_PICKAREA_ACTUAL, IDC_PICKAREA_FIT, IDC_PICKAREA_FIT);
                   Press(IDC_PICKAREA_FIT);
                 },
                 [&] {
                   // 1000 x 700 over 100 x 80: 114 x 80, no bars.
                   bars.push_back(HasBar(SB_HORZ));
                   // Scaling takes the larger of the two ratios, so that the picture still covers
                   // the area: 80 / 700 beats 100 / 1000, and 1000 * 80 / 700 gives 114.
                   bars.push_back(HasBar(SB_VERT));
                   CheckRadioButton(Dialog(), IDC_PICKAREA_ACTUAL, IDC_PICKAREA_FIT, IDC_PICKAREA_ACTUAL);
                   Press(IDC_PICKAREA_ACTUAL);
                 },
                 [&] {
                   bars.push_back(HasBar(SB_HORZ));
                   CheckRadioButton(Dialog(), IDC_PICKAREA_ACTUAL, IDC_PICKAREA_FIT, IDC_PICKAREA_FIT);
                   Press(IDC_PICKAREA_FIT);
                 },
                 [&] { Press(IDOK); }};
  ASSERT_TRUE(Run(*pic, 100, 80));
  // In order: the horizontal bar at actual size, both bars when fitted, and the horizontal bar
  // back at actual size.
  EXPECT_EQ(bars, (std::vector<bool>{true, false, false, true}));
  EXPECT_TRUE(scaled_);
  // The position comes through three changes of size untouched, and is not converted to the
  // unscaled picture's pixels.
  EXPECT_EQ(x_, 25);
  EXPECT_EQ(y_, 35);
}

TEST_F(PickAreaTest, CancelReturnsFalseAndLeavesTheOutputsAlone) {
  auto pic = Picture(60, 40);
  host_.steps = {[&] {
    Drag(10, 10);
    Press(IDCANCEL);
  }};
  EXPECT_FALSE(Run(*pic, 100, 80));
  // The selection was dragged before the cancel, so a marker value still standing here proves the
  // new position was discarded.
  EXPECT_EQ(x_, -999);
  EXPECT_EQ(scaled_, -1);
}

}  // namespace
}  // namespace apptest
