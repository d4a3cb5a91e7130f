// LISTBOX: the item messages, single selection by mouse and keys with its
// notifications, scrolling, and LB_DIR over a DOS drive.
#include "dialog_test_fixture.h"
#include "kernel_test_support.h"

namespace dlgtest {
namespace {

using namespace resources;

// Three lists with different styles share one dialog: 1 sorts and notifies, 2 does neither, and 3
// is the tall one used for keys and scrolling. Tests fill them with Send and Fill, inject input,
// pump the dialog, and compare the list's answers with the recorded commands. DirListing builds on
// this fixture and reuses list 2.
class ListBoxes : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Dialog t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 300;
    t.cy = 200;
    t.items = {ListBox(1, 0, 0, 80, 40, WS_TABSTOP | LBS_SORT),   // notifies (LBS_NOTIFY)
               Control("", 2, "LISTBOX", WS_BORDER | WS_VSCROLL, 100, 0, 80, 40),  // silent
               ListBox(3, 200, 0, 80, 64, WS_TABSTOP)};
    dlg = Open("LISTS", t);
    ASSERT_NE(dlg, nullptr);
    Commands().clear();
  }
  // The lParam is typed as a string for convenience. Other arguments, such as a RECT to fill or a
  // number for the item data, are cast to the same pointer type, and LB_GETTEXT writes through it
  // into the caller's buffer.
  LRESULT Send(int id, UINT msg, WPARAM w = 0, const char* s = nullptr) {
    return SendDlgItemMessage(dlg, id, msg, w, reinterpret_cast<LPARAM>(s));
  }
  std::vector<std::string> Items(int id) {
    std::vector<std::string> out;
    for (LRESULT i = 0; i < Send(id, LB_GETCOUNT); ++i) {
      char buffer[64];
      // The buffer holds 63 characters and the terminator, so items read through here must stay
      // shorter than that. Each read also checks that the copied length agrees with LB_GETTEXTLEN.
      EXPECT_EQ(Send(id, LB_GETTEXT, WPARAM(i), buffer), Send(id, LB_GETTEXTLEN, WPARAM(i)));
      out.push_back(buffer);
    }
    return out;
  }
  int SelChanges(int id) {
    int n = 0;
    // The comparison yields 0 or 1, so the sum is the number of matching commands.
    for (const Command& c : Commands()) n += c.id == id && c.code == LBN_SELCHANGE;
    return n;
  }
  void Fill(int id, int count) {
    for (int i = 0; i < count; ++i) {
      char name[16];
      // Two digits keep alphabetical and numerical order the same up to item99, which matters in
      // the sorted list 1. A second call starts at item00 again and so adds duplicates.
      std::snprintf(name, sizeof(name), "item%02d", i);
      Send(id, LB_ADDSTRING, 0, name);
    }
  }
  HWND dlg = nullptr;
};

TEST_F(ListBoxes, ItemMessages) {
  for (const char* s : {"pear", "Apple", "banana"}) Send(1, LB_ADDSTRING, 0, s);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"Apple", "banana", "pear"}))
      << "LBS_SORT ignores case";
  EXPECT_EQ(Send(1, LB_ADDSTRING, 0, "cherry"), 2) << "the index it went to";
  EXPECT_EQ(Send(1, LB_INSERTSTRING, 0, "zz"), 0) << "inserting does not sort";
  // Index -1 appends, even in a sorted list: five items are there, so the new one gets index 5.
  EXPECT_EQ(Send(1, LB_INSERTSTRING, WPARAM(-1), "end"), 5);
  EXPECT_EQ(Send(1, LB_INSERTSTRING, 9), LB_ERR);
  EXPECT_EQ(Items(1), (std::vector<std::string>{"zz", "Apple", "banana", "cherry", "pear", "end"}));

  // The search starts after the given index, so -1 begins at item 0. "z" from 4 looks at "end" in
  // 5, then wraps and finds "zz" in 0. LB_FINDSTRING matches a beginning and LB_FINDSTRINGEXACT
  // the whole text, both ignoring case.
  struct Find {
    UINT msg;
    int start;
    const char* text;
    LRESULT found;
  } finds[] = {{LB_FINDSTRING, -1, "B", 2},    {LB_FINDSTRING, -1, "ch", 3},
               {LB_FINDSTRING, 4, "z", 0},     // wraps round to the start
               {LB_FINDSTRING, -1, "x", LB_ERR}, {LB_FINDSTRINGEXACT, -1, "PEAR", 4},
               {LB_FINDSTRINGEXACT, -1, "pea", LB_ERR}};
  for (const Find& f : finds)
    EXPECT_EQ(Send(1, f.msg, WPARAM(f.start), f.text), f.found) << f.text;

  // Item 4 is "pear". Deleting "Apple" at 1 moves it to 3, and the selection follows; deleting 3
  // then removes the selected item itself and leaves zz, banana, cherry, end.
  EXPECT_EQ(Send(1, LB_SETCURSEL, 4), 4);
  EXPECT_EQ(Send(1, LB_DELETESTRING, 1), 5) << "the count that is left";
  EXPECT_EQ(Send(1, LB_GETCURSEL), 3) << "the selection moves with its item";
  EXPECT_EQ(Send(1, LB_DELETESTRING, 3), 4);
  EXPECT_EQ(Send(1, LB_GETCURSEL), LB_ERR) << "deleting the selected item drops the selection";
  EXPECT_EQ(Send(1, LB_DELETESTRING, 7), LB_ERR);
  EXPECT_EQ(Send(1, LB_SELECTSTRING, WPARAM(-1), "CH"), 2);
  EXPECT_EQ(Send(1, LB_GETCURSEL), 2);
  // Clearing the selection answers LB_ERR even though it works, so the next line asks for the
  // selection to confirm it.
  EXPECT_EQ(Send(1, LB_SETCURSEL, WPARAM(-1)), LB_ERR);
  EXPECT_EQ(Send(1, LB_GETCURSEL), LB_ERR);
  EXPECT_EQ(Send(1, LB_GETTEXT, 9), LB_ERR);
  EXPECT_EQ(SelChanges(1), 0) << "the program's own changes are not notified";
  Send(1, LB_SETITEMDATA, 1, reinterpret_cast<const char*>(uintptr_t(77)));
  EXPECT_EQ(Send(1, LB_GETITEMDATA, 1), 77);
  EXPECT_EQ(Send(1, LB_RESETCONTENT), LB_OKAY);
  EXPECT_EQ(Send(1, LB_GETCOUNT), 0);
}

TEST_F(ListBoxes, AListIsFullAtTheLargestSixteenBitIndex) {
  // Redrawing is switched off so that the 32767 additions do not each repaint the list.
  SendMessage(GetDlgItem(dlg, 2), WM_SETREDRAW, FALSE, 0);
  // ASSERT stops at the first wrong index; EXPECT could report thousands of failures. The last
  // item gets index 32766, which makes the count 32767.
  for (int i = 0; i < 0x7FFF; ++i) ASSERT_EQ(Send(2, LB_ADDSTRING, 0, "x"), i);
  EXPECT_EQ(Send(2, LB_ADDSTRING, 0, "one too many"), LB_ERRSPACE);
  EXPECT_EQ(Send(2, LB_INSERTSTRING, 0, "one too many"), LB_ERRSPACE);
  EXPECT_EQ(Send(2, LB_GETCOUNT), 0x7FFF);
  EXPECT_EQ(Send(2, LB_FINDSTRINGEXACT, WPARAM(-1), "x"), 0);
}

TEST_F(ListBoxes, KeysMoveTheSelectionAndNotify) {
  Fill(3, 20);
  SetFocus(GetDlgItem(dlg, 3));
  RECT c;
  GetClientRect(GetDlgItem(dlg, 3), &c);
  const LRESULT rows = c.bottom / Send(3, LB_GETITEMHEIGHT);  // the rows it shows
  // With more than two rows, PgDn from item 0 lands on item 2 or later, so it cannot be mistaken
  // for a single Down.
  ASSERT_GT(rows, 2);
  // Each step starts where the last one ended. Nothing is selected at first, so the first Down
  // selects item 0. PgDn from the top goes to the last visible row: item 7 if eight rows show.
  struct Step {
    const char* key;
    LRESULT sel;
  } steps[] = {{"Down", 0}, {"Down", 1}, {"End", 19}, {"Up", 18},
               {"Home", 0}, {"PgDn", rows - 1}, {"PgUp", 0}};
  for (const Step& s : steps) {
    Commands().clear();
    Key(s.key);
    PumpDialog(dlg);
    EXPECT_EQ(Send(3, LB_GETCURSEL), s.sel) << s.key;
    EXPECT_EQ(SelChanges(3), 1) << s.key;
  }
  Key("End");
  PumpDialog(dlg);
  // The last 20 - rows is the highest top index that still fills the list: with eight rows, 12
  // shows items 12 to 19. The scroll bar's position has to agree with it.
  EXPECT_EQ(Send(3, LB_GETTOPINDEX), 20 - rows) << "scrolled so the selection shows";
  EXPECT_EQ(GetScrollPos(GetDlgItem(dlg, 3), SB_VERT), 20 - rows);
  Commands().clear();
  Key("Home");
  // Home moves from 19 to 0 and notifies; Up at item 0 changes nothing and must stay silent, so
  // two keys give one notification.
  Key("Up");
  PumpDialog(dlg);
  EXPECT_EQ(SelChanges(3), 1) << "nothing above the first item";
}

TEST_F(ListBoxes, LettersFindTheNextItemStartingWithThem) {
  for (const char* s : {"alpha", "beta", "bravo", "charlie"}) Send(3, LB_ADDSTRING, 0, s);
  SetFocus(GetDlgItem(dlg, 3));
  // With no selection "b" finds beta, then bravo after it, and then wraps past charlie and alpha
  // back to beta.
  for (LRESULT expect : {1, 2, 1}) {
    Key("b");
    PumpDialog(dlg);
    EXPECT_EQ(Send(3, LB_GETCURSEL), expect);
  }
  Key("x");
  PumpDialog(dlg);
  EXPECT_EQ(Send(3, LB_GETCURSEL), 1) << "no item starts with x";
}

TEST_F(ListBoxes, MouseSelectsAndDoubleClicks) {
  Fill(1, 5);
  Fill(2, 5);
  RECT item;
  Send(1, LB_GETITEMRECT, 2, reinterpret_cast<const char*>(&item));
  HWND list = GetDlgItem(dlg, 1);
  POINT p{item.left + 5, (item.top + item.bottom) / 2};
  ClientToScreen(list, &p);
  Click(p.x, p.y);
  PumpDialog(dlg);
  EXPECT_EQ(Send(1, LB_GETCURSEL), 2);
  EXPECT_EQ(GetFocus(), list);
  // The whole vector is compared, so any additional notification would fail the test too.
  EXPECT_EQ(Commands(), (std::vector<Command>{{1, LBN_SELCHANGE, list}}));
  Commands().clear();
  // Pressing again at the same point straight after the first click makes a double click, which
  // reports LBN_DBLCLK alone and no second LBN_SELCHANGE.
  platform::user::InjectMouseButton(platform::user::MouseButton::Left, true, p.x, p.y);
  platform::user::InjectMouseButton(platform::user::MouseButton::Left, false, p.x, p.y);
  PumpDialog(dlg);
  EXPECT_EQ(Commands(), (std::vector<Command>{{1, LBN_DBLCLK, list}}));
  // Without LBS_NOTIFY the parent hears of no selection.
  Commands().clear();
  POINT q{5, 5};
  ClientToScreen(GetDlgItem(dlg, 2), &q);
  Click(q.x, q.y);
  PumpDialog(dlg);
  // The click does select the first item; only the message to the parent is missing.
  EXPECT_EQ(Send(2, LB_GETCURSEL), 0);
  EXPECT_EQ(SelChanges(2), 0);
}

TEST_F(ListBoxes, TheScrollBarComesWithMoreItemsThanRows) {
  HWND list = GetDlgItem(dlg, 3);
  Fill(3, 2);
  EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
  // Two items fit without a bar. These 18 bring the total to 20, more than the list has rows.
  Fill(3, 18);
  EXPECT_TRUE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
  SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Send(3, LB_GETTOPINDEX), 1);
  SendMessage(list, WM_VSCROLL, SB_BOTTOM, 0);
  const LRESULT bottom = Send(3, LB_GETTOPINDEX);
  SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Send(3, LB_GETTOPINDEX), bottom) << "no scrolling past the last item";
  // In this message layout wParam holds only the SB_ code, and the thumb position travels in the
  // low word of lParam.
  SendMessage(list, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(3, 0));
  EXPECT_EQ(Send(3, LB_GETTOPINDEX), 3);
  Send(3, LB_RESETCONTENT);
  EXPECT_FALSE(GetWindowLong(list, GWL_STYLE) & WS_VSCROLL);
  // The list's height is a whole number of rows.
  RECT c;
  GetClientRect(list, &c);
  EXPECT_EQ(c.bottom % Send(3, LB_GETITEMHEIGHT), 0);
}

// Adds a temporary folder tree mapped as drive C: to the list dialog, so LB_DIR has known contents
// to read.
class DirListing : public ListBoxes {
 protected:
  void SetUp() override {
    ListBoxes::SetUp();
    root = kerneltest::MakeTempDir();
    kerneltest::MakeDir(root + "/c");
    kerneltest::MakeDir(root + "/c/CARDS");
    kerneltest::MakeDir(root + "/c/CARDS/OLD");
    // The last name does not fit the DOS 8.3 form and must not turn up in any listing, although
    // its ending matches *.ZNA.
    for (const char* f : {"B.ZNA", "A.ZNA", "NOTE.TXT", "long file name.zna"})
      kerneltest::WriteFile(root + "/c/CARDS/" + f, "x");
    platform::Options o;
    o.drives = {{'C', root + "/c", false}};
    std::string error;
    ASSERT_TRUE(platform::InitializeKernel(o, error)) << error;
  }
  void TearDown() override {
    // The kernel is shut down while its drive folder still exists; only then is the tree removed
    // and the dialog fixture taken down.
    platform::ShutdownKernel();
    kerneltest::RemoveTree(root);
    ListBoxes::TearDown();
  }
  // Starts from an empty list each time, so the result holds this call's entries only. The answer
  // of LB_DIR is kept in last, which therefore always belongs to the latest call.
  std::vector<std::string> Dir(UINT types, const char* pattern) {
    Send(2, LB_RESETCONTENT);
    last = Send(2, LB_DIR, types, pattern);
    return Items(2);
  }
  std::string root;
  LRESULT last = 0;
};

TEST_F(DirListing, FilesFoldersAndDrivesAsAskedFor) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Dir(DDL_READWRITE, "C:\\CARDS\\*.ZNA"), (V{"a.zna", "b.zna"}))
      << "DOS names only, in lower case";
  EXPECT_EQ(last, 1) << "the index of the last one added";
  // List 2 has no LBS_SORT, so this order is the work of LB_DIR: "[old]" comes after "note.txt" as
  // if it had no brackets. DDL_DIRECTORY adds folders to the plain files, and DDL_EXCLUSIVE in the
  // next call leaves only the folders.
  EXPECT_EQ(Dir(DDL_DIRECTORY, "C:\\CARDS\\*.*"), (V{"[..]", "a.zna", "b.zna", "note.txt", "[old]"}));
  EXPECT_EQ(Dir(DDL_DIRECTORY | DDL_EXCLUSIVE, "C:\\CARDS\\*.*"), (V{"[..]", "[old]"}));
  const V drives = Dir(DDL_DRIVES | DDL_EXCLUSIVE, "");
  // Looked up rather than compared as a whole, so the test does not depend on which other drives
  // are listed.
  EXPECT_NE(std::find(drives.begin(), drives.end(), "[-c-]"), drives.end());
  EXPECT_EQ(std::find(drives.begin(), drives.end(), "[-q-]"), drives.end()) << "not mapped";
  EXPECT_EQ(Dir(DDL_READWRITE, "C:\\NOWHERE\\*.*"), V{});
  EXPECT_EQ(last, LB_ERR) << "a folder that does not exist";
  // The folder exists this time but nothing matches; the answer is the same LB_ERR as for a
  // missing folder.
  EXPECT_EQ(Dir(DDL_READWRITE, "C:\\CARDS\\*.BMP"), V{});
  EXPECT_EQ(last, LB_ERR) << "nothing added";
}

}  // namespace
}  // namespace dlgtest
