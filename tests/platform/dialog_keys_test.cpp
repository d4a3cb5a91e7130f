// The dialog manager: Tab order, radio groups with the arrows, mnemonics, Enter and the
// default push button, Escape, and the modal loop.
#include "dialog_test_fixture.h"

namespace dlgtest {
namespace {

using namespace resources;

// Control ids for the one template that nearly all tests here share. They stay clear of IDOK and
// IDCANCEL, which the template uses for its own buttons, and of 50, which single tests give to an
// additional control.
constexpr int kApply = 10, kGroup = 20, kSmall = 21, kMedium = 22, kLarge = 23, kBold = 30,
              kLabel = 40, kList = 41;

// Works on its own copy of the item. Only the first radio button keeps its tab stop, so Tab enters
// the group at one place and the arrows do the rest.
DialogItem NoTab(DialogItem item) {
  item.style &= ~WS_TABSTOP;
  return item;
}

// The order of the items is the Tab order and is part of what the tests check. WS_GROUP on Small
// and again on Bold encloses the three radio buttons in one group. The label must stand directly
// before the list box, because its mnemonic passes the focus to the control that follows.
Dialog KeysTemplate() {
  Dialog t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
  t.x = 10;
  t.y = 10;
  t.cx = 200;
  t.cy = 120;
  t.caption = "Keys";
  t.fontSize = 8;
  t.fontFace = "MS Sans Serif";
  t.items = {
      PushButton("&Apply", kApply, 140, 6, 50, 14),
      DefPushButton("OK", IDOK, 140, 24, 50, 14),
      PushButton("Cancel", IDCANCEL, 140, 42, 50, 14),
      GroupBox("Size", kGroup, 4, 4, 120, 50),
      AutoRadioButton("&Small", kSmall, 10, 14, 60, 10, WS_GROUP),
      NoTab(AutoRadioButton("&Medium", kMedium, 10, 26, 60, 10)),
      NoTab(AutoRadioButton("La&rge", kLarge, 10, 38, 60, 10)),
      AutoCheckBox("&Bold", kBold, 10, 60, 60, 10, WS_GROUP),
      LText("&List:", kLabel, 10, 74, 40, 8),
      ListBox(kList, 10, 84, 100, 30, WS_TABSTOP),
  };
  return t;
}

// Opens the shared template for each test. Keys go through PumpDialog, so the dialog manager sees
// them before the focused control does; the results are read from the focus, the button states and
// the recorded commands.
class DialogKeys : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dlg = Open("KEYS", KeysTemplate());
    ASSERT_NE(dlg, nullptr);
  }
  // The key is fully handled when this returns, so a test can check the outcome on the next line.
  void Press(const std::string& chord) {
    Key(chord);
    PumpDialog(dlg);
  }
  int FocusId() { return GetFocus() ? GetDlgCtrlID(GetFocus()) : 0; }
  // A TRUE lParam says that wParam is a window handle. The message lets the dialog move the
  // default button's look along with the focus, which a bare SetFocus would bypass. Commands
  // caused by the move are dropped, so a test sees only what follows.
  void FocusOn(int id) {
    SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, id)), TRUE);
    PumpDialog(dlg);
    Commands().clear();
  }
  HWND Item(int id) { return GetDlgItem(dlg, id); }
  // Drawn with the default button's second black border line.
  bool LooksDefault(int id) {
    // Painting has to be finished before a pixel is read.
    PumpDialog(dlg);
    RECT r;
    GetWindowRect(Item(id), &r);
    // One pixel in from the left edge, at half height, so that neither the outermost line nor a
    // corner is tested.
    return Pixel(r.left + 1, (r.top + r.bottom) / 2) == Rgb(0, 0, 0);
  }
  HWND dlg = nullptr;
};

TEST_F(DialogKeys, TabAndShiftTabWalkTheTabStopsAndWrap) {
  EXPECT_EQ(FocusId(), kApply) << "WM_INITDIALOG returned TRUE: the first tab stop";
  // Six tab stops, and the sixth Tab is back at the first. The group box, the label and the two
  // other radio buttons are skipped.
  const int forward[] = {IDOK, IDCANCEL, kSmall, kBold, kList, kApply};
  for (int id : forward) {
    Press("Tab");
    EXPECT_EQ(FocusId(), id);
  }
  // The forward walk ended on Apply, so the first step back already wraps to the list.
  const int backward[] = {kList, kBold, kSmall, IDCANCEL, IDOK, kApply};
  for (int id : backward) {
    Press("Shift+Tab");
    EXPECT_EQ(FocusId(), id);
  }
  // Disabled and hidden controls are passed over.
  EnableWindow(Item(IDCANCEL), FALSE);
  ShowWindow(Item(kSmall), SW_HIDE);
  FocusOn(IDOK);
  // From OK, Cancel is disabled and Small is hidden. Medium and Large do not step in for Small, as
  // they have no tab stop of their own, so Bold is next.
  Press("Tab");
  EXPECT_EQ(FocusId(), kBold);
  EXPECT_TRUE(Commands().empty()) << "Tab sends no commands";
}

TEST_F(DialogKeys, ArrowsMoveInsideTheRadioGroupAndCheckAsTheyGo) {
  FocusOn(kSmall);
  // Every step continues from the previous focus. Down from Large wraps to Small and Up from Small
  // wraps to Large; Left acts like Up and Right like Down.
  struct Step {
    const char* key;
    int focus;
  } steps[] = {{"Down", kMedium}, {"Down", kLarge}, {"Down", kSmall},
               {"Up", kLarge},    {"Left", kMedium}, {"Right", kLarge}};
  for (const Step& s : steps) {
    Commands().clear();
    Press(s.key);
    EXPECT_EQ(FocusId(), s.focus) << s.key;
    // Moving the focus also moves the check mark: exactly one button of the three is checked after
    // each key.
    for (int id : {kSmall, kMedium, kLarge})
      EXPECT_EQ(IsDlgButtonChecked(dlg, id), id == s.focus ? 1u : 0u) << s.key << " " << id;
    ASSERT_EQ(Commands().size(), 1u) << s.key;
    EXPECT_EQ(Commands()[0], (Command{s.focus, BN_CLICKED, Item(s.focus)}));
  }
  // The check box starts a group of its own: the arrows stay on it.
  FocusOn(kBold);
  Press("Down");
  EXPECT_EQ(FocusId(), kBold);
}

TEST_F(DialogKeys, MnemonicsPressButtonsOrFocusWhatFollowsALabel) {
  struct Case {
    const char* key;
    int focusBefore;
    int focusAfter;
    std::vector<int> clicked;  // BN_CLICKED heard, in order
    int checked;               // the button checked afterwards (0: none)
  } cases[] = {
      {"Alt+M", kApply, kMedium, {kMedium}, kMedium},
      {"Alt+B", kApply, kBold, {kBold}, kBold},
      {"Alt+A", kList, kList, {kApply}, 0},  // a push button is pressed, the focus stays
      {"Alt+L", kApply, kList, {}, 0},       // a label hands the focus on
      {"m", kApply, kMedium, {kMedium}, kMedium},  // a button wants no characters
      {"b", kList, kList, {}, 0},                  // a list box takes its own letters
  };
  for (const Case& c : cases) {
    // Checks left by an earlier case would spoil the next one, so all four are cleared first.
    // FocusOn comes afterwards because it also empties the recorded commands.
    for (int id : {kSmall, kMedium, kLarge, kBold}) CheckDlgButton(dlg, id, 0);
    FocusOn(c.focusBefore);
    Press(c.key);
    EXPECT_EQ(FocusId(), c.focusAfter) << c.key;
    std::vector<int> clicked;
    for (const Command& cmd : Commands()) {
      // Only clicks count here; focus changes and list notifications may be recorded as well.
      if (cmd.code == BN_CLICKED) clicked.push_back(cmd.id);
    }
    EXPECT_EQ(clicked, c.clicked) << c.key;
    for (int id : {kSmall, kMedium, kLarge, kBold})
      EXPECT_EQ(IsDlgButtonChecked(dlg, id), id == c.checked ? 1u : 0u) << c.key << " " << id;
  }
}

TEST_F(DialogTest, AnAmpersandTypedIntoAnEditIsNoMnemonic) {
  Dialog t = KeysTemplate();
  t.items = {PushButton("&Apply", kApply, 140, 6, 50, 14), EditText(50, 10, 10, 100, 12)};
  HWND d = Open("EDITMNEMONIC", t);
  ASSERT_NE(d, nullptr);
  // The edit's content looks like a mnemonic for G, but it is the user's text, so Alt+G must
  // neither move the focus nor send a command.
  SetDlgItemText(d, 50, "&Go");
  SendMessage(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(d, kApply)), TRUE);
  PumpDialog(d);
  Commands().clear();
  Key("Alt+G");
  PumpDialog(d);
  EXPECT_EQ(GetFocus(), GetDlgItem(d, kApply));
  EXPECT_TRUE(Commands().empty());
  Key("Alt+A");  // the button's own mnemonic still works
  PumpDialog(d);
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0].id, kApply);
}

TEST_F(DialogKeys, EnterPressesTheDefaultOrTheFocusedPushButton) {
  // The answer packs two values: the button's id in the low word and DC_HASDEFID in the high word.
  EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  // A radio button is no push button, so Enter goes past it to the dialog's default.
  FocusOn(kSmall);
  Press("Enter");
  EXPECT_EQ(Commands(), (std::vector<Command>{{IDOK, BN_CLICKED, Item(IDOK)}}));

  // A focused push button is pressed by Enter and drawn as the default meanwhile.
  FocusOn(kApply);
  EXPECT_TRUE(LooksDefault(kApply));
  EXPECT_FALSE(LooksDefault(IDOK));
  Press("Enter");
  EXPECT_EQ(Commands(), (std::vector<Command>{{kApply, BN_CLICKED, Item(kApply)}}));
  // Focusing Apply lent it only the look and the Enter key; the stored default id is still OK.
  EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  FocusOn(kBold);
  EXPECT_TRUE(LooksDefault(IDOK)) << "the default button takes the look back";
  EXPECT_FALSE(LooksDefault(kApply));

  // This changes the default itself, while the focus is on the check box. Apply therefore keeps
  // the look without being focused.
  SendMessage(dlg, DM_SETDEFID, kApply, 0);
  EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(kApply, DC_HASDEFID));
  EXPECT_TRUE(LooksDefault(kApply));
  EXPECT_FALSE(LooksDefault(IDOK));
  Commands().clear();
  Press("Enter");
  EXPECT_EQ(Commands(), (std::vector<Command>{{kApply, BN_CLICKED, Item(kApply)}}));

  // A disabled default button is not pressed.
  EnableWindow(Item(kApply), FALSE);
  Commands().clear();
  // Enter does not fall back to OK, the former default, and sends nothing at all.
  Press("Enter");
  EXPECT_TRUE(Commands().empty());
}

TEST_F(DialogTest, TheFirstShownDefaultPushButtonIsTheDefault) {
  // Two buttons styled as the default, the first hidden (a dialog that shows one or
  // the other as its items change).
  Dialog t = KeysTemplate();
  // Appended last, so OK comes first among the two default-styled buttons and wins while it is
  // shown.
  t.items.push_back(DefPushButton("&Previous", 50, 80, 100, 50, 14));
  HWND dlg = Open("TWO_DEFAULTS", t);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
  ShowWindow(GetDlgItem(dlg, IDOK), SW_HIDE);
  // Hiding OK is enough to change the answer, without any DM_SETDEFID: the hidden button is passed
  // over in favour of 50.
  EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(50, DC_HASDEFID));
  // The focus has to leave the push buttons first, since a focused one would take Enter for
  // itself.
  SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, kSmall)), TRUE);
  PumpDialog(dlg);
  Commands().clear();
  Key("Enter");
  PumpDialog(dlg);
  EXPECT_EQ(Commands(), (std::vector<Command>{{50, BN_CLICKED, GetDlgItem(dlg, 50)}}));
}

TEST_F(DialogKeys, EscapeAndClosingAreCancel) {
  FocusOn(kSmall);
  Press("Escape");
  EXPECT_EQ(Commands(), (std::vector<Command>{{IDCANCEL, BN_CLICKED, Item(IDCANCEL)}}));
  Commands().clear();
  // WM_CLOSE arrives as the same command as Escape, with the Cancel button's id and handle, so a
  // procedure needs one branch for both.
  SendMessage(dlg, WM_CLOSE, 0, 0);
  PumpDialog(dlg);
  EXPECT_EQ(Commands(), (std::vector<Command>{{IDCANCEL, BN_CLICKED, Item(IDCANCEL)}}));
  EXPECT_TRUE(IsWindow(dlg)) << "closing only asks; the procedure decides";
}

TEST_F(DialogKeys, WhatTheListWantsStaysWithIt) {
  SendDlgItemMessage(dlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  SendDlgItemMessage(dlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
  FocusOn(kList);
  // The first Down selects item 0 and the second item 1; if the dialog manager took the arrows for
  // itself, the focus would move instead.
  Press("Down");
  Press("Down");
  EXPECT_EQ(FocusId(), kList) << "the arrows work the list";
  EXPECT_EQ(SendDlgItemMessage(dlg, kList, LB_GETCURSEL, 0, 0), 1);
  Press("Tab");
  EXPECT_EQ(FocusId(), kApply) << "Tab still leaves it";
}

// DialogBox does not return until the dialog ends, so a test cannot act after calling it. The
// actions are queued on the host beforehand and run from inside the modal loop.
class ModalDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    platform::user::SetHost(&host);
    owner = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    resources::RegisterDialog(MAKEINTRESOURCE(7), KeysTemplate());
  }
  StepHost host;
  HWND owner = nullptr;
};

TEST_F(ModalDialog, RunsUntilEndDialogWithTheOwnerDisabled) {
  // The recording procedure ends the dialog on these ids; without them no step below would make
  // DialogBox return.
  EndOn() = {IDOK, IDCANCEL};
  std::vector<bool> ownerEnabled;
  HWND seen = nullptr;
  host.Then([&] {
    ownerEnabled.push_back(IsWindowEnabled(owner) != FALSE);
    // The focus is on a control, so its parent is the dialog. The handle is kept to check after
    // the loop that the window was destroyed.
    seen = GetParent(GetFocus());
    // The focus starts on Apply: this Tab goes to OK, the next step's to Cancel, and Enter then
    // presses Cancel and not the default OK.
    Key("Tab");
  });
  host.Then([&] { Key("Tab"); });  // to Cancel
  host.Then([&] { Key("Enter"); });
  const int result = DialogBox(Instance(), MAKEINTRESOURCE(7), owner, RecordingProc);
  EXPECT_EQ(result, IDCANCEL) << "Enter pressed the focused Cancel button";
  EXPECT_EQ(ownerEnabled, std::vector<bool>{false});
  EXPECT_TRUE(IsWindowEnabled(owner));
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(IsWindow(seen)) << "the dialog is gone";
  // No queued step may be left over, or the dialog ended earlier than planned.
  EXPECT_EQ(host.Left(), 0u);
}

// Ends the dialog while it is still being initialised and hands the creation parameter back as the
// result, so the 42 passed in must come out again.
BOOL CALLBACK EndAtOnce(HWND dlg, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    EndDialog(dlg, int(lParam));
    return TRUE;
  }
  return FALSE;
}

TEST_F(ModalDialog, EndsWithoutWaitingWhenEndedAtOnceAndFailsForUnknownTemplates) {
  EXPECT_EQ(DialogBoxParam(Instance(), MAKEINTRESOURCE(7), owner, EndAtOnce, 42), 42);
  // Without a template there is no dialog, which -1 reports. The owner must not stay disabled
  // after either call.
  EXPECT_EQ(DialogBox(Instance(), "NO_SUCH_DIALOG", owner, EndAtOnce), -1);
  EXPECT_TRUE(IsWindowEnabled(owner));
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
      << "the loop never had to wait";
}

TEST_F(ModalDialog, QuitEndsTheDialogAndIsPostedAgain) {
  // The modal loop takes WM_QUIT off the queue, so it has to post it again with the same exit code
  // 5; otherwise the program's outer loop would never learn that it should stop.
  host.Then([] { PostQuitMessage(5); });
  EXPECT_EQ(DialogBox(Instance(), MAKEINTRESOURCE(7), owner, RecordingProc), IDCANCEL);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

BOOL CALLBACK NoFocus(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? FALSE : FALSE; }

TEST_F(DialogTest, InitDialogReturningFalseLeavesTheFocusAlone) {
  HWND before = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(before);
  Dialog t = KeysTemplate();
  t.style &= ~WS_VISIBLE;
  HWND dlg = Open("QUIET", t, nullptr, NoFocus);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(GetFocus(), before);
  EXPECT_FALSE(IsWindowVisible(dlg)) << "a template without WS_VISIBLE stays hidden";
}

// Covers the three ways a dialog procedure answers: a result stored in DWL_MSGRESULT together with
// TRUE, a message whose return value is itself the result, and FALSE, which leaves the message to
// the dialog's own handling.
BOOL CALLBACK Answering(HWND dlg, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_USER + 50:
      SetWindowLong(dlg, DWL_MSGRESULT, 1234);
      return TRUE;
    case WM_CTLCOLOR:
      return BOOL(reinterpret_cast<uintptr_t>(GetStockObject(BLACK_BRUSH)));
    default:
      return FALSE;
  }
}

TEST_F(DialogTest, WhatTheSenderGetsFromADialogProcedure) {
  Dialog t = KeysTemplate();
  HWND dlg = Open("ANSWERS", t, nullptr, Answering);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(SendMessage(dlg, WM_USER + 50, 0, 0), 1234) << "DWL_MSGRESULT";
  // The kind of control is in the high word of lParam. The brush comes back directly from the
  // procedure, not by way of DWL_MSGRESULT.
  EXPECT_EQ(SendMessage(dlg, WM_CTLCOLOR, 0, MAKELPARAM(0, CTLCOLOR_DLG)),
            reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH)))
      << "the procedure's own value";
  EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID))
      << "what it leaves, the dialog answers";
  EXPECT_EQ(GetWindowLong(dlg, DWL_DLGPROC), reinterpret_cast<LONG_PTR>(&Answering));
}

TEST_F(DialogTest, ItemNumbersAndTexts) {
  HWND dlg = Open("NUMBERS", KeysTemplate());
  ASSERT_NE(dlg, nullptr);
  // Spaces around the number are accepted, any other trailing character is not. 4294967296 is one
  // more than 32 bits can hold; 3000000000 would fit unsigned but is above the signed limit of
  // 2147483647. Failures yield 0.
  struct Case {
    const char* text;
    BOOL sign;
    bool ok;
    int value;
  } cases[] = {{"42", FALSE, true, 42},      {"  42 ", FALSE, true, 42}, {"-7", TRUE, true, -7},
               {"-7", FALSE, false, 0},      {"12a", FALSE, false, 0},   {"", FALSE, false, 0},
               {"4294967296", FALSE, false, 0}, {"3000000000", TRUE, false, 0}};
  for (const Case& c : cases) {
    SetDlgItemText(dlg, kLabel, c.text);
    // Starts as neither TRUE nor FALSE, and counts as success below, so a failing case passes only
    // if the call really writes FALSE.
    BOOL ok = -1;
    EXPECT_EQ(int(GetDlgItemInt(dlg, kLabel, &ok, c.sign)), c.value) << c.text;
    EXPECT_EQ(ok != FALSE, c.ok) << c.text;
  }
  SetDlgItemInt(dlg, kLabel, UINT(-3), TRUE);
  EXPECT_EQ(Text(GetDlgItem(dlg, kLabel)), "-3");
  // Needs more than 16 bits: cut to a word it would read 4464.
  SetDlgItemInt(dlg, kLabel, 70000, FALSE);
  EXPECT_EQ(Text(GetDlgItem(dlg, kLabel)), "70000");
  char buffer[8];
  // The size includes the terminator, so 3 leaves room for two characters of "70000", and the
  // count returned leaves the terminator out.
  EXPECT_EQ(GetDlgItemText(dlg, kLabel, buffer, 3), 2);
  EXPECT_STREQ(buffer, "70");
  // The buffer still holds "70" from before; for an item that does not exist it must be emptied,
  // not left as it was.
  EXPECT_EQ(GetDlgItemText(dlg, 999, buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_FALSE(SetDlgItemText(dlg, 999, "x"));
  EXPECT_EQ(SendDlgItemMessage(dlg, 999, WM_GETTEXTLENGTH, 0, 0), 0);
}

}  // namespace
}  // namespace dlgtest
