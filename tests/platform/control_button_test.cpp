// BUTTON and STATIC: pressing with the mouse and the space bar, what each kind does
// with a click, the BN_CLICKED packing, radio groups, states, and the pixels of the
// Windows 3.1 look.
#include "dialog_test_fixture.h"

namespace dlgtest {
namespace {

using namespace resources;

// Buttons of each kind sit in one dialog and are worked by injected mouse and keyboard input or by
// direct messages. Injected input waits in a queue, so a test pumps the dialog before it looks at
// check state, capture, recorded commands or screen pixels. Notifications to the dialog are
// collected in Commands, which is emptied once the dialog is open so that each test counts just
// its own. Statics get a separate dialog, built inside their test.
class Buttons : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Dialog t;
    t.style = WS_POPUP | WS_VISIBLE;  // no frame: client (0, 0) is the screen's
    t.cx = 400;
    t.cy = 200;
    // WS_GROUP starts a radio group that runs to the next control with that style: 6 and 7 belong
    // together, then 8 and 9, and 10 begins another.
    t.items = {
        PushButton("Push", 1, 0, 0, 40, 16),
        DefPushButton("Default", 2, 0, 20, 40, 16),
        AutoCheckBox("Auto", 3, 60, 0, 40, 10),
        CheckBox("Plain", 4, 60, 12, 40, 10),
        Control("Three", 5, "BUTTON", BS_AUTO3STATE | WS_TABSTOP, 60, 24, 40, 10),
        AutoRadioButton("A1", 6, 120, 0, 40, 10, WS_GROUP),
        AutoRadioButton("A2", 7, 120, 12, 40, 10),
        AutoRadioButton("B1", 8, 120, 30, 40, 10, WS_GROUP),
        AutoRadioButton("B2", 9, 120, 42, 40, 10),
        RadioButton("Manual", 10, 120, 60, 40, 10, WS_GROUP),
        GroupBox("Group", 11, 200, 0, 80, 60),
    };
    dlg = Open("BUTTONS", t);
    ASSERT_NE(dlg, nullptr);
    Commands().clear();
  }
  HWND Item(int id) { return GetDlgItem(dlg, id); }
  void Pump() { PumpDialog(dlg); }
  UINT Check(int id) { return UINT(SendMessage(Item(id), BM_GETCHECK, 0, 0)); }
  // BM_GETSTATE packs check state, pushed and focus into one value, so the pushed bit has to be
  // masked out.
  bool Pushed(int id) { return (SendMessage(Item(id), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }
  HWND dlg = nullptr;
};

TEST_F(Buttons, AMouseClickCountsOnlyWhenReleasedOverTheButton) {
  HWND b = Item(1);
  const POINT in = CenterOf(b);
  Press(in.x, in.y);
  Pump();
  EXPECT_TRUE(Pushed(1));
  EXPECT_EQ(GetCapture(), b);
  EXPECT_EQ(GetFocus(), b);
  // 200 pixels to the right is well off the button. It still gets the move because it captured the
  // mouse on the press.
  platform::user::InjectMouseMove(in.x + 200, in.y);
  Pump();
  EXPECT_FALSE(Pushed(1)) << "drawn out again while the mouse is away";
  platform::user::InjectMouseMove(in.x, in.y);
  Pump();
  EXPECT_TRUE(Pushed(1));
  Release(in.x, in.y);
  Pump();
  EXPECT_FALSE(Pushed(1));
  EXPECT_EQ(GetCapture(), nullptr);
  // Win16 packing: wParam the id, lParam MAKELONG(control, BN_CLICKED).
  EXPECT_EQ(Commands(), (std::vector<Command>{{1, BN_CLICKED, b}}));

  Commands().clear();
  // Press, move and release are all queued before one pump, so the button has to handle them in
  // order without a pause between.
  Press(in.x, in.y);
  platform::user::InjectMouseMove(in.x + 200, in.y);
  Release(in.x + 200, in.y);
  Pump();
  EXPECT_TRUE(Commands().empty()) << "let go elsewhere: no click";
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Buttons, EachKindDoesItsOwnThingWithAClick) {
  struct Case {
    int id;
    // The values tell the kinds apart: 1, 0, 1 is a toggle, 1, 2, 0 goes round three states, and
    // all zeros means the button never changes its own check.
    std::vector<UINT> checks;  // BM_GETCHECK after each of three space presses
  } cases[] = {
      {1, {0, 0, 0}},  // push button
      {3, {1, 0, 1}},  // automatic check box toggles
      {4, {0, 0, 0}},  // a plain check box leaves it to the program
      {5, {1, 2, 0}},  // automatic three states go round
      {6, {1, 1, 1}},  // an automatic radio button stays checked
      {10, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The space bar goes to the window with the focus. Commands are cleared after the focus moves,
    // so anything that move sends is not counted as a press.
    SetFocus(Item(c.id));
    Commands().clear();
    for (size_t i = 0; i < c.checks.size(); ++i) {
      Key("Space");
      Pump();
      EXPECT_EQ(Check(c.id), c.checks[i]) << "button " << c.id << " press " << i;
    }
    EXPECT_EQ(Commands().size(), 3u) << "every press notifies, button " << c.id;
    for (const Command& cmd : Commands()) EXPECT_EQ(cmd, (Command{c.id, BN_CLICKED, Item(c.id)}));
  }
}

TEST_F(Buttons, AnAutomaticRadioButtonUnchecksOnlyItsOwnGroup) {
  // Checked by message and not by a click, to have a mark in the second group that clicks in the
  // first must leave alone.
  SendMessage(Item(8), BM_SETCHECK, 1, 0);
  ClickOn(Item(6));
  Pump();
  EXPECT_EQ(Check(6), 1u);
  ClickOn(Item(7));
  Pump();
  EXPECT_EQ(Check(6), 0u);
  EXPECT_EQ(Check(7), 1u);
  EXPECT_EQ(Check(8), 1u) << "another group";
}

TEST_F(Buttons, AGroupBoxLetsClicksThroughToTheButtonsItFrames) {
  // The frame covers x 300 to 500 and y 100 to 180. The radio button made next has its middle at
  // (370, 140), inside both windows, so the click reaches it just if the frame lets it pass.
  HWND box = CreateWindow("BUTTON", "Frame", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 300, 100, 200, 80,
                          dlg, reinterpret_cast<HMENU>(40), nullptr, nullptr);
  SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // above everything
  HWND radio = CreateWindow("BUTTON", "Inside", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 320,
                            130, 100, 20, dlg, reinterpret_cast<HMENU>(41), nullptr, nullptr);
  ClickOn(radio);
  Pump();
  EXPECT_EQ(SendMessage(radio, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(Commands(), (std::vector<Command>{{41, BN_CLICKED, radio}}));
}

TEST_F(Buttons, StatesAndStyles) {
  // Check states belong to check boxes and radio buttons only.
  SendMessage(Item(1), BM_SETCHECK, 1, 0);
  EXPECT_EQ(Check(1), 0u);
  SendMessage(Item(4), BM_SETCHECK, 2, 0);
  EXPECT_EQ(Check(4), 1u) << "a two-state box takes any non-zero as checked";
  SendMessage(Item(5), BM_SETCHECK, 2, 0);
  // Here 2 is kept as the third state, where the two-state box above turned it into 1.
  EXPECT_EQ(Check(5), 2u);
  SetFocus(Item(3));
  EXPECT_EQ(SendMessage(Item(3), BM_GETSTATE, 0, 0) & BST_FOCUS, BST_FOCUS);
  // Gives the pressed look without mouse or capture, and without a click.
  SendMessage(Item(3), BM_SETSTATE, TRUE, 0);
  EXPECT_TRUE(Pushed(3));
  // The dialog manager asks for these codes to find the default button and the radio buttons. A
  // group box answers as a static, since it can't be pressed.
  struct Code {
    int id;
    LRESULT dlgCode;
  } codes[] = {{1, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
               {2, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
               {3, DLGC_BUTTON},
               {6, DLGC_BUTTON | DLGC_RADIOBUTTON},
               {11, DLGC_STATIC}};
  for (const Code& c : codes) EXPECT_EQ(SendMessage(Item(c.id), WM_GETDLGCODE, 0, 0), c.dlgCode) << c.id;
  // Changing the style changes the answer too, which is how the default can move from one button
  // to another.
  SendMessage(Item(1), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(Item(1), WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // A group box takes no clicks.
  ClickOn(Item(11));
  Pump();
  EXPECT_TRUE(Commands().empty());
}

TEST_F(Buttons, PushButtonsLookAsTheyDid) {
  // The focus on a check box: the focused push button would be drawn as the default.
  SetFocus(Item(3));
  Pump();
  RECT push, def;
  GetWindowRect(Item(1), &push);
  GetWindowRect(Item(2), &def);
  const uint32_t black = Rgb(0, 0, 0), white = Rgb(255, 255, 255), grey = Rgb(192, 192, 192),
                 shadow = Rgb(128, 128, 128);
  // Edges are sampled at half height, away from the rounded corners. The default button has a
  // second black line inside its outline, which moves its highlight from left + 1 to left + 2.
  const int py = (push.top + push.bottom) / 2, dy = (def.top + def.bottom) / 2;
  struct Px {
    const char* what;
    int x, y;
    uint32_t colour;
  } pixels[] = {
      {"outline", push.left, py, black},
      {"highlight inside the outline", push.left + 1, py, white},
      {"shadow on the right", push.right - 2, py, shadow},
      {"rounded corner", push.left, push.top, grey},
      {"default: two black lines", def.left + 1, dy, black},
      {"default: then the highlight", def.left + 2, dy, white},
      {"face", push.left + 5, push.top + 4, grey},
  };
  for (const Px& p : pixels) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.what;
  // Pressed in: the highlight gives way to a shadow line.
  SendMessage(Item(1), BM_SETSTATE, TRUE, 0);
  // The new state shows on the screen after the repaint, so the dialog is pumped before the pixel
  // is read.
  Pump();
  EXPECT_EQ(Pixel(push.left + 1, py), shadow);
}

class Statics : public DialogTest {};

TEST_F(Statics, KindsPaintTheirColoursAndAskTheParentForText) {
  Dialog t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 200;
  t.cy = 100;
  t.items = {
      Control("", 1, "STATIC", SS_BLACKRECT, 0, 0, 20, 10),
      Control("", 2, "STATIC", SS_WHITERECT, 20, 0, 20, 10),
      Control("", 3, "STATIC", SS_BLACKFRAME, 40, 0, 20, 10),
      LText("Text", 4, 0, 20, 60, 10),
      IconStatic("", 5, 80, 20),
  };
  HWND dlg = Open("STATICS", t);
  ASSERT_NE(dlg, nullptr);
  struct Px {
    int id;
    // Pixels from the control's top left corner, unlike the template's sizes, which are in dialog
    // units. For the frame, (0, 5) lies on the line and (5, 5) inside it, where the dialog's grey
    // shows.
    int dx, dy;
    uint32_t colour;
  } pixels[] = {
      {1, 5, 5, Rgb(0, 0, 0)},       {2, 5, 5, Rgb(255, 255, 255)},
      {3, 0, 5, Rgb(0, 0, 0)},       {3, 5, 5, Rgb(192, 192, 192)},  // a frame shows through
  };
  for (const Px& p : pixels) {
    RECT r;
    GetWindowRect(GetDlgItem(dlg, p.id), &r);
    EXPECT_EQ(Pixel(r.left + p.dx, r.top + p.dy), p.colour) << p.id;
  }
  EXPECT_EQ(SendDlgItemMessage(dlg, 4, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  SetDlgItemText(dlg, 4, "Changed");
  char text[32];
  GetDlgItemText(dlg, 4, text, sizeof(text));
  EXPECT_STREQ(text, "Changed");
  // An icon static takes the icon's size and draws it.
  HWND icon = GetDlgItem(dlg, 5);
  // The static was made without an icon name. Setting the icon resizes the control, so its
  // rectangle is read afterwards, and the pump lets the icon be painted before its pixels are
  // checked.
  SendMessage(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_HAND)), 0);
  PumpDialog(dlg);
  RECT r;
  GetWindowRect(icon, &r);
  EXPECT_EQ(r.right - r.left, 32);
  EXPECT_EQ(r.bottom - r.top, 32);
  EXPECT_EQ(Pixel(r.left + 16, r.top + 6), Rgb(255, 0, 0)) << "the stop sign's red";
  EXPECT_EQ(Pixel(r.left, r.top), Rgb(192, 192, 192)) << "transparent corner";
}

}  // namespace
}  // namespace dlgtest
