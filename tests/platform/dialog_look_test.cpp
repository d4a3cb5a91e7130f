// What a dialog with every control and a message box look like on the screen: chosen
// pixels of the Windows 3.1 look. With MIRABEL_SCREENSHOT_DIR set the screens are
// also written there as PNG files, to be looked at.
#include "dialog_test_fixture.h"

#include "platform/backend/png_writer.h"

#include <cstdlib>

namespace dlgtest {
namespace {

using namespace resources;

// Does nothing unless the variable is set, so an ordinary run writes no pictures. A failed write
// is a non-fatal expectation, so the pixel checks that follow still run.
void Save(const char* name) {
  const char* dir = std::getenv("MIRABEL_SCREENSHOT_DIR");
  if (!dir) return;
  std::string error;
  EXPECT_TRUE(platform::backend::WritePng(platform::gdi::Screen(), std::string(dir) + "/" + name, error))
      << error;
}

// Positions and sizes are in dialog units, not pixels, so the test asks GetWindowRect where a
// control ended up instead of using these numbers. The ids must stay in step with the ones the
// test sends messages to.
Dialog EveryControl() {
  Dialog t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.x = 20;
  t.y = 20;
  t.cx = 260;
  t.cy = 170;
  t.caption = "Every Control";
  t.fontSize = 8;
  t.fontFace = "MS Sans Serif";
  // WS_GROUP on 104 opens the radio group and WS_GROUP on 106 closes it, which leaves 104 and 105
  // together, the same range CheckRadioButton is given in the test.
  t.items = {
      LText("&Name of the card:", 100, 8, 8, 80, 8),
      CText("Centred", 101, 90, 8, 60, 8),
      RText("Right", 102, 150, 8, 40, 8),
      GroupBox("Size", 103, 8, 22, 90, 50),
      AutoRadioButton("&Actual Size", 104, 14, 34, 70, 10, WS_GROUP),
      AutoRadioButton("&Scale to Fit", 105, 14, 46, 70, 10),
      AutoCheckBox("&Bold", 106, 14, 58, 70, 10, WS_GROUP),
      ListBox(107, 106, 22, 70, 50, WS_TABSTOP),
      ComboBox(108, 184, 22, 70, 60, CBS_DROPDOWNLIST | WS_VSCROLL),
      ScrollBar(109, 8, 80, 168, 10, WS_TABSTOP),
      ScrollBar(110, 184, 40, 10, 50, SBS_VERT),
      Control("", 111, "STATIC", SS_BLACKFRAME, 200, 40, 20, 20),
      Control("", 112, "STATIC", SS_GRAYRECT, 226, 40, 20, 20),
      IconStatic("", 113, 200, 66),
      DefPushButton("OK", IDOK, 80, 150, 50, 14),
      PushButton("Cancel", IDCANCEL, 140, 150, 50, 14),
      PushButton("&Help", 114, 200, 150, 50, 14, WS_DISABLED),
  };
  return t;
}

TEST_F(DialogTest, ADialogWithEveryControl) {
  HWND dlg = Open("EVERY_CONTROL", EveryControl());
  ASSERT_NE(dlg, nullptr);
  for (const char* s : {"Happy Birthday", "Thank You", "Get Well", "Congratulations", "Love",
                        "Holidays", "Anniversary"})
    SendDlgItemMessage(dlg, 107, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // The index counts from 0, so this selects the second row, the one whose colour is checked
  // below.
  SendDlgItemMessage(dlg, 107, LB_SETCURSEL, 1, 0);
  for (const char* s : {"Runable EXE Card", "Mac Card"})
    SendDlgItemMessage(dlg, 108, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendDlgItemMessage(dlg, 108, CB_SETCURSEL, 0, 0);
  // The range is set without a redraw and the position with one, so the bar is not redrawn with
  // the new range and the old position.
  SetScrollRange(GetDlgItem(dlg, 109), SB_CTL, 0, 10, FALSE);
  SetScrollPos(GetDlgItem(dlg, 109), SB_CTL, 3, TRUE);
  CheckRadioButton(dlg, 104, 105, 104);
  CheckDlgButton(dlg, 106, 1);
  // The template gives this static no icon name, so its icon is set here; a null instance asks for
  // one of the system's icons.
  SendDlgItemMessage(dlg, 113, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_ASTERISK)), 0);
  // Paint messages left by the changes above are handled here, so the saved picture and the pixels
  // read below show the final state.
  PumpDialog(dlg);
  Save("every_control.png");

  // Reads a pixel relative to a control. A negative offset counts back from the right or bottom
  // edge, which lies just outside the window, so -1 is the last column and at(108, -14, 3) is 14
  // pixels in from the right and 3 down.
  auto at = [&](int id, int dx, int dy) {
    RECT r;
    GetWindowRect(GetDlgItem(dlg, id), &r);
    return Pixel(dx >= 0 ? r.left + dx : r.right + dx, dy >= 0 ? r.top + dy : r.bottom + dy);
  };
  RECT frame;
  GetWindowRect(dlg, &frame);
  const uint32_t black = Rgb(0, 0, 0), white = Rgb(255, 255, 255), grey = Rgb(192, 192, 192),
                 navy = Rgb(0, 0, 128);
  EXPECT_EQ(Pixel(frame.left + 50, frame.top + 12), navy) << "active caption";
  EXPECT_EQ(Pixel(frame.left + 20, frame.bottom - 20), grey) << "dialog background";
  // Both buttons are read at the same spot, one pixel in from the left: the default button is
  // still black there, while a plain one already shows its highlight.
  EXPECT_EQ(at(IDOK, 1, 10), black) << "the default button's second border line";
  EXPECT_EQ(at(IDCANCEL, 1, 10), white) << "a plain button's highlight";
  EXPECT_EQ(at(107, 0, 10), black) << "list border";
  // The offset is 21. After the one-pixel border the first row covers 1 to 13 and the second 14 to
  // 26, so the point lies inside the selected row.
  EXPECT_EQ(at(107, 4, 1 + 16 + 4), navy) << "the selected second item (13-pixel rows, bold 8pt)";
  EXPECT_EQ(at(108, -14, 3), grey) << "the combo box's drop button";
  EXPECT_EQ(at(108, -1, 10), black) << "its outline";
  EXPECT_EQ(at(108, 1, 10), white) << "the field";
  EXPECT_EQ(at(111, 0, 5), black) << "black frame";
  EXPECT_EQ(at(112, 5, 5), grey) << "grey rectangle";
  EXPECT_EQ(at(113, 16, 16), Rgb(0, 0, 255)) << "the information icon's blue i";
}

TEST_F(DialogTest, AMessageBoxWaitsForItsButtons) {
  // MessageBox does not return until the box is answered, so whatever is done to the open box is
  // queued on this host first and run when the message queue is empty.
  StepHost host;
  platform::user::SetHost(&host);
  HWND owner = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480);
  Pump();
  // Filled while the box is open and checked after it has gone. ownerEnabled starts as true, so
  // the check on it fails if the step never runs.
  struct Seen {
    RECT box{};
    uint32_t caption = 0, iconRed = 0, background = 0;
    std::string defaultLabel;
    bool ownerEnabled = true;
  } seen;
  host.Then([&] {
    HWND box = GetActiveWindow();
    GetWindowRect(box, &seen.box);
    seen.caption = Pixel(seen.box.left + 40, seen.box.top + 12);
    seen.background = Pixel(seen.box.left + 8, seen.box.bottom - 8);
    seen.ownerEnabled = IsWindowEnabled(owner) != FALSE;
    HWND focus = GetFocus();
    seen.defaultLabel = focus ? Text(focus) : "";
    Save("message_box.png");
    // Sent last, so the values and the picture above are taken while the focus is still on the
    // second button.
    Key("Tab");
  });
  // A step of its own: it runs once the queue is empty again, when the Tab has already moved the
  // focus.
  host.Then([&] { Key("Enter"); });
  const int answer = MessageBox(owner,
                                "The card has been changed. Do you want to save the changes "
                                "before you return to the rack?",
                                "Mirabel", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_EQ(answer, IDCANCEL) << "Tab from No to Cancel, then Enter";
  EXPECT_EQ(seen.defaultLabel, "&No");
  EXPECT_FALSE(seen.ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  const int w = seen.box.right - seen.box.left, h = seen.box.bottom - seen.box.top;
  // The owner covers 640 by 480 from the origin, so these offsets centre the box over it. An odd
  // remainder is dropped: a width of 301 would give 169.
  EXPECT_EQ(seen.box.left, (640 - w) / 2) << "centred";
  EXPECT_EQ(seen.box.top, (480 - h) / 2);
  // The limit works out at 500 pixels (400 + 100).
  EXPECT_LT(w, 640 * 5 / 8 + 100) << "the text wraps";
  EXPECT_EQ(seen.caption, Rgb(0, 0, 128));
  EXPECT_EQ(seen.background, Rgb(192, 192, 192));
}

}  // namespace
}  // namespace dlgtest
