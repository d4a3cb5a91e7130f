// COMBOBOX: the drop-down list (dropping, picking with the mouse and the keys, closing
// when the focus leaves) and the simple combo box.
#include "dialog_test_fixture.h"

namespace dlgtest {
namespace {

using namespace resources;

// Each test gets a fresh dialog with a sorted drop-down list (1), a push button (2) that can take
// the focus away, and a simple combo box (3). Input is injected, the dialog's queue is pumped, and
// then the control's state is compared with the WM_COMMAND codes that Commands() recorded. The
// combo's id equals IDOK and the button's equals IDCANCEL, which matters when reading the recorded
// ids.
class Combos : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Dialog t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 300;
    t.cy = 200;
    t.items = {ComboBox(1, 10, 10, 80, 60, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL),
               PushButton("Other", 2, 200, 10, 40, 14),
               ComboBox(3, 100, 10, 80, 60, WS_VSCROLL)};  // CBS_SIMPLE
    dlg = Open("COMBOS", t);
    ASSERT_NE(dlg, nullptr);
    combo = GetDlgItem(dlg, 1);
    // Added out of order on purpose: CBS_SORT makes them Bitmap 0, Mac Card 1 and Runable EXE Card
    // 2, and the tests rely on these indices.
    for (const char* s : {"Mac Card", "Bitmap", "Runable EXE Card"})
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    Commands().clear();
  }
  // Keeps the codes in the order they arrived. Focus notifications are left out because they
  // depend on where the focus was before, not on what the list did.
  std::vector<int> Codes(int id) {
    std::vector<int> out;
    for (const Command& c : Commands()) {
      if (c.id == id && c.code != CBN_SETFOCUS && c.code != CBN_KILLFOCUS) out.push_back(c.code);
    }
    return out;
  }
  bool Dropped() { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  LRESULT Sel() { return SendMessage(combo, CB_GETCURSEL, 0, 0); }
  void Pump() { PumpDialog(dlg); }
  HWND dlg = nullptr, combo = nullptr;
};

TEST_F(Combos, TheFieldShowsTheSelectionAndTheWindowIsOnlyTheField) {
  char text[64];
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(GetWindowText(combo, text, sizeof(text)), 0);
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 2, 0), 2);
  GetWindowText(combo, text, sizeof(text));
  EXPECT_STREQ(text, "Runable EXE Card") << "sorted: Bitmap, Mac Card, Runable EXE Card";
  SendMessage(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Bitmap");
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 1, 0), 8);
  // Start index -1 searches from the first item, and the lower-case text shows that an exact match
  // still ignores case.
  EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("mac card")), 1);
  RECT r;
  GetWindowRect(combo, &r);
  // The 60 units of height in the template do not count towards the window: closed, it is one row
  // plus 6 pixels.
  EXPECT_EQ(r.bottom - r.top, SendMessage(combo, CB_GETITEMHEIGHT, 0, 0) + 6);
  EXPECT_TRUE(Codes(1).empty()) << "the program's own changes are not notified";
}

TEST_F(Combos, AClickDropsTheListAndAClickOnAnItemPicksIt) {
  ClickOn(combo);
  Pump();
  ASSERT_TRUE(Dropped());
  EXPECT_EQ(Codes(1), (std::vector<int>{CBN_DROPDOWN}));
  RECT field, list;
  GetWindowRect(combo, &field);
  SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
  EXPECT_EQ(list.top, field.bottom) << "the list drops right below the field";
  EXPECT_EQ(list.left, field.left);
  EXPECT_EQ(GetFocus(), combo);
  // The second item of the list, one row down from its top.
  const int row = int(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
  Commands().clear();
  // One pixel for the list's border, one whole row to skip item 0, and half a row to land in the
  // middle of item 1. With 16-pixel rows that is 1 + 16 + 8 = 25 pixels below the top.
  Click(list.left + 10, list.top + 1 + row + row / 2);
  Pump();
  EXPECT_FALSE(Dropped());
  EXPECT_EQ(Sel(), 1);
  EXPECT_EQ(Codes(1), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(GetFocus(), combo) << "the list never takes the focus";
}

TEST_F(Combos, KeysChangeTheSelectionAndOpenAndCloseTheList) {
  SetFocus(combo);
  Pump();
  // The steps build on each other, so their order matters: each one starts from the selection and
  // list state the previous one left. Escape closes the list but keeps 0, the item Up had moved
  // to, and does not go back to the 1 selected when F4 opened it. "m" goes from 2 back to Mac Card
  // at 1.
  struct Step {
    const char* key;
    LRESULT sel;
    bool dropped;
    std::vector<int> codes;
  } steps[] = {
      {"Down", 0, false, {CBN_SELCHANGE}},
      {"Down", 1, false, {CBN_SELCHANGE}},
      {"F4", 1, true, {CBN_DROPDOWN}},
      {"Up", 0, true, {CBN_SELCHANGE}},
      {"Escape", 0, false, {CBN_SELENDCANCEL, CBN_CLOSEUP}},  // not the dialog's Cancel
      {"Alt+Down", 0, true, {CBN_DROPDOWN}},
      {"Enter", 0, false, {CBN_SELENDOK, CBN_CLOSEUP}},
      {"End", 2, false, {CBN_SELCHANGE}},
      {"m", 1, false, {CBN_SELCHANGE}},
  };
  for (const Step& s : steps) {
    Commands().clear();
    Key(s.key);
    Pump();
    EXPECT_EQ(Sel(), s.sel) << s.key;
    EXPECT_EQ(Dropped(), s.dropped) << s.key;
    // IDOK is also 1, so if the Enter that closes the list pressed the default button as well, its
    // BN_CLICKED would appear here as an extra code.
    EXPECT_EQ(Codes(1), s.codes) << s.key;
    for (const Command& c : Commands()) EXPECT_NE(c.id, IDCANCEL) << s.key;
  }
  // Enter on a closed field is the dialog's default button again.
  Commands().clear();
  Key("Enter");
  Pump();
  ASSERT_FALSE(Commands().empty());
  EXPECT_EQ(Commands().back().id, IDOK);
}

TEST_F(Combos, TheListClosesWhenTheFocusGoesElsewhere) {
  // The combo must own the focus first, otherwise the click on the button would take nothing away
  // from it.
  SetFocus(combo);
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(Dropped());
  Commands().clear();
  ClickOn(GetDlgItem(dlg, 2));
  Pump();
  EXPECT_FALSE(Dropped());
  // Losing the focus ends the choice as a cancel, not as an accepted selection.
  EXPECT_EQ(Codes(1), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
  RECT list;
  // The rectangle can be asked for while the list is closed, which gives a point where the list
  // would be if it still showed.
  SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
  EXPECT_EQ(WindowFromPoint(POINT{list.left + 5, list.top + 5}), dlg) << "the list is hidden";
}

TEST_F(Combos, ASimpleComboBoxShowsItsListAlways) {
  HWND simple = GetDlgItem(dlg, 3);
  for (const char* s : {"one", "two"}) SendMessage(simple, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  HWND list = GetWindow(simple, GW_CHILD);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  RECT r;
  GetWindowRect(simple, &r);
  // Vertical dialog units are eighths of the 16-pixel character height, so 60 units make 120
  // pixels.
  EXPECT_EQ(r.bottom - r.top, 60 * 16 / 8) << "it keeps the template's height";
  // One and a half rows below the border is the middle of the second item, "two". The point is in
  // the list's client coordinates, hence the conversion before the click.
  POINT p{5, 1 + int(SendMessage(simple, CB_GETITEMHEIGHT, 0, 0)) * 3 / 2};
  ClientToScreen(list, &p);
  Click(p.x, p.y);
  Pump();
  EXPECT_EQ(SendMessage(simple, CB_GETCURSEL, 0, 0), 1);
  // Nothing drops or closes here, so a pick sends no CBN_DROPDOWN, CBN_SELENDOK or CBN_CLOSEUP.
  EXPECT_EQ(Codes(3), (std::vector<int>{CBN_SELCHANGE}));
}

TEST_F(Combos, ADropDownHasAnEditFieldThatFollowsTheList) {
  // Created directly, so position and size are pixels and not dialog units. For a child window the
  // menu argument carries the control id, 9.
  HWND drop = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN,
                           10, 150, 150, 100, dlg, reinterpret_cast<HMENU>(9), nullptr, nullptr);
  ASSERT_NE(drop, nullptr);
  for (const char* s : {"*.bmp", "*.txt"}) SendMessage(drop, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  HWND edit = GetWindow(drop, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  char cls[16];
  GetClassName(edit, cls, sizeof(cls));
  EXPECT_STREQ(cls, "EDIT");
  SendMessage(drop, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Text(drop), "*.txt") << "the field shows the selection";
  SetFocus(drop);
  Pump();
  EXPECT_EQ(GetFocus(), edit) << "the focus goes on to the field";
  Commands().clear();
  Key("x");
  Pump();
  // Both codes come from one keystroke, the update before the change.
  EXPECT_EQ(Codes(9), (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
  EXPECT_EQ(SendMessage(drop, CB_GETCURSEL, 0, 0), 1) << "typing leaves the list alone";
}

}  // namespace
}  // namespace dlgtest
