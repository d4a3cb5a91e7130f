// The EDIT control driven by its messages: the selection and its 16-bit packing, the
// text and its handle, the modified flag, undo, limits, line queries, the styles that
// change what goes in, and the notifications the parent hears.
#include "edit_test_fixture.h"

#include <cstring>

namespace edittest {
namespace {

// Drives edits by messages and by typed keys, then asks the same edit for its text, selection or
// lines, and the fixture's command record for the notifications sent to the parent. Sent messages
// take effect before the call returns, while typed input is followed by a Pump before the result
// is read. Many tests run a table of rows. Some make a fresh edit for each row; others keep one
// edit, so that a row starts where the one before it ended and their order matters.
class EditMessages : public EditTest {};

TEST_F(EditMessages, SetSelPacksStartAndEndAndTakesMinusOne) {
  HWND e = Make(ES_MULTILINE, "Hello\r\nWorld");  // 12 characters
  struct Row {
    int start, end;
    std::pair<int, int> sel;
  };
  // In 16 bits -1 and 65535 are both 0xFFFF, so the first two rows must agree. The CR is character
  // 5 and the LF character 6, which puts position 6 between them.
  const Row rows[] = {
      {0, -1, {0, 12}},      // an end of -1 goes to the end
      {0, 65535, {0, 12}},   // as the editor's Select All sends it
      {3, 1, {1, 3}},        // EM_GETSEL gives the smaller first
      {6, 6, {5, 5}},        // inside the CR LF: before it
      {2, 100, {2, 12}},     // past the end: the end
  };
  for (const Row& r : rows) {
    SetSel(e, r.start, r.end);
    EXPECT_EQ(Sel(e), r.sel) << r.start << "," << r.end;
  }
  // A start of -1 takes the selection away; the caret stays at its end of it.
  SetSel(e, 1, 4);
  SetSel(e, -1, 0);
  EXPECT_EQ(Sel(e), std::make_pair(4, 4));
  // The end given is where the caret stands: Shift+Right extends from there.
  SetFocus(e);
  // The anchor is 4 and the caret 1, so Shift+Right moves the caret to 2 and leaves 2 to 4. With
  // the caret at 4 the result would be 1 to 5.
  SetSel(e, 4, 1);
  Keys({"Shift+Right"});
  EXPECT_EQ(Sel(e), std::make_pair(2, 4));
  EXPECT_EQ(Codes(), (std::vector<int>{EN_SETFOCUS})) << "selecting changes no text";
}

TEST_F(EditMessages, TextComesBackWithCrLfThroughGetTextAndTheHandle) {
  HWND e = Make(ES_MULTILINE | ES_AUTOVSCROLL, "one\ntwo\rthree");
  EXPECT_EQ(TextOf(e), "one\r\ntwo\r\nthree");
  // 3 + 2 + 3 + 2 + 5: each lone LF or CR has become two characters.
  EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 15);
  char small[5];
  // Five bytes hold four characters and the terminating null. The cut may fall between CR and LF.
  EXPECT_EQ(SendMessage(e, WM_GETTEXT, sizeof(small), reinterpret_cast<LPARAM>(small)), 4);
  EXPECT_STREQ(small, "one\r");

  // Copies the text out while the block is locked and does not free it, since it still belongs to
  // the edit. A null handle is reported and gives an empty string; ASSERT cannot be used in a
  // lambda that returns a value.
  auto viaHandle = [&] {
    HGLOBAL h = reinterpret_cast<HGLOBAL>(SendMessage(e, EM_GETHANDLE, 0, 0));
    EXPECT_NE(h, nullptr);
    if (!h) return std::string();
    const char* p = static_cast<const char*>(GlobalLock(h));
    std::string s = p ? p : "";
    GlobalUnlock(h);
    return s;
  };
  EXPECT_EQ(viaHandle(), "one\r\ntwo\r\nthree");
  SetFocus(e);
  SetSel(e, 15, 15);
  Type("\rfour\nfive");
  Pump();
  EXPECT_EQ(viaHandle(), "one\r\ntwo\r\nthree\r\nfour\r\nfive") << "typed breaks are CR LF too";

  // A single-line edit keeps what it is given.
  HWND single = Make(0, "a\r\nb", 10, 80, 100, 20, 201);
  EXPECT_EQ(TextOf(single), "a\r\nb");
}

TEST_F(EditMessages, ModifiedFlagFollowsChangesNotSelection) {
  HWND e = Make(ES_MULTILINE, "text");
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
  SetSel(e, 0, -1);
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
  // A replacement sent by the program sets the flag just as typing does; WM_SETTEXT further down
  // clears it instead.
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("new"));
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  SendMessage(e, EM_SETMODIFY, FALSE, 0);
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
  SetFocus(e);
  Type("x");
  Pump();
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("fresh"));
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0)) << "new text starts unmodified";
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0)) << "and with nothing to undo";
}

TEST_F(EditMessages, NotificationsComeInOrder) {
  HWND e = Make(ES_MULTILINE, "");
  EXPECT_TRUE(Codes().empty()) << "creation is silent";
  SetFocus(e);
  Type("ab");
  Pump();
  SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("set"));
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 3));
  SendMessage(e, WM_CLEAR, 0, 0);
  SendMessage(e, WM_CLEAR, 0, 0);  // nothing selected: nothing happens
  SetFocus(dlg);
  // Between the two focus codes stand four pairs: one for each typed letter, one for WM_SETTEXT
  // and one for the first WM_CLEAR. EM_SETSEL and the second WM_CLEAR add none.
  EXPECT_EQ(Codes(), (std::vector<int>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE,
                                       EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_KILLFOCUS}));
}

TEST_F(EditMessages, UndoTakesBackTheLastChangeAndUndoingAgainRedoes) {
  HWND e = Make(ES_MULTILINE, "hello world");
  SetFocus(e);
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string after;       // the text after the change
    std::string afterUndo;   // and after EM_UNDO
    std::pair<int, int> sel; // the selection after the undo
  };
  // Every step counts on finding "hello world". In the second one the first two backspaces take
  // the exclamation marks and the third takes the "d", and a single undo brings back the "d"
  // alone, selected as 10 to 11.
  const Step steps[] = {
      {"typing over a selection", [&] { SetSel(e, 6, 11); Type("you"); Pump(); },
       "hello you", "hello world", {6, 11}},
      {"a typing run with backspaces", [&] { SetSel(e, 11, 11); Type("!!\b\b\b"); Pump(); },
       "hello worl", "hello world", {10, 11}},
      {"a paste-like replacement", [&] {
         SetSel(e, 0, 5);
         SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("goodbye"));
       }, "goodbye world", "hello world", {0, 5}},
      {"a clear", [&] { SetSel(e, 5, 11); SendMessage(e, WM_CLEAR, 0, 0); },
       "hello", "hello world", {5, 11}},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(TextOf(e), s.after) << s.what;
    ASSERT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0)) << s.what;
    EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0)) << s.what;
    EXPECT_EQ(TextOf(e), s.afterUndo) << s.what;
    EXPECT_EQ(Sel(e), s.sel) << s.what << ": the text put back is selected";
    EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0)) << s.what;
    EXPECT_EQ(TextOf(e), s.after) << s.what << ": undone twice is redone";
    // The undo before this one acted as a redo; a third puts the starting text back for the next
    // step.
    SendMessage(e, EM_UNDO, 0, 0);
  }
  // A move of the caret ends a typing run: only what came after it is undone.
  SetSel(e, 0, 0);
  Type("ab");
  Pump();
  // The caret goes from 2 to 1, between "a" and "b", so the "c" lands there and begins a run of
  // its own.
  Keys({"Left"});
  Type("c");
  Pump();
  EXPECT_EQ(TextOf(e), "acbhello world");
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(TextOf(e), "abhello world");
  SendMessage(e, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessage(e, EM_UNDO, 0, 0));
}

TEST_F(EditMessages, LimitsCutWhatGoesInAndSayEnMaxText) {
  struct Row {
    const char* what;
    DWORD style;
    int w, h;
    int limit;  // 0: none set
    std::string typed;
    std::function<bool(HWND)> ok;
  };
  // In the last row two lines fit into 40 pixels. The first Enter is taken and the other three are
  // refused, but the digits still go in, which gives "1", a break and "2345".
  const Row rows[] = {
      {"EM_LIMITTEXT", ES_AUTOHSCROLL, 200, 20, 3, "abcdef",
       [](HWND e) { return TextOf(e) == "abc"; }},
      {"a single line without ES_AUTOHSCROLL stops at its width", 0, 40, 20, 0, "WWWWWWWWWWWW",
       [](HWND e) { return TextOf(e).size() > 0 && TextOf(e).size() < 12; }},
      {"a multi-line edit without ES_AUTOVSCROLL stops at its height", ES_MULTILINE, 200, 40, 0,
       "1\r2\r3\r4\r5", [](HWND e) {
         return SendMessage(e, EM_GETLINECOUNT, 0, 0) == 2 && TextOf(e) == "1\r\n2345";
       }},
  };
  for (const Row& r : rows) {
    // The record is shared by all edits of the test; without this a row could pass on the
    // EN_MAXTEXT of the row before.
    Commands().clear();
    HWND e = Make(r.style, "", 10, 10, r.w, r.h);
    if (r.limit) SendMessage(e, EM_LIMITTEXT, WPARAM(r.limit), 0);
    SetFocus(e);
    Type(r.typed);
    Pump();
    EXPECT_TRUE(r.ok(e)) << r.what << ": " << TextOf(e);
    // How many keys are refused differs from row to row, so one notification is enough.
    EXPECT_GE(Count(EN_MAXTEXT), 1) << r.what;
    DestroyWindow(e);
  }
  // The limit holds for pastes too (cut to the room left), not for WM_SETTEXT.
  HWND e = Make(ES_AUTOHSCROLL, "");
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("123456789"));
  EXPECT_EQ(TextOf(e), "12345");
  SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("123456789"));
  EXPECT_EQ(TextOf(e), "123456789");
  // More than an edit can hold is refused whole, with EN_ERRSPACE.
  const std::string tooLong(70000, 'x');
  Commands().clear();
  EXPECT_FALSE(SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(tooLong.c_str())));
  EXPECT_EQ(TextOf(e), "123456789");
  EXPECT_EQ(Codes(), (std::vector<int>{EN_ERRSPACE}));
}

TEST_F(EditMessages, LineQueries) {
  HWND e = Make(ES_MULTILINE | ES_AUTOHSCROLL, "first\r\nsecond line\r\n\r\nlast");
  // "first" and its CR LF take 7 characters, "second line" and its break 13 more, the empty line
  // just the 2 of its break: 0, 7, 20, 22.
  EXPECT_EQ(LineStarts(e), (std::vector<int>{0, 7, 20, 22}));
  struct Row {
    int pos, line, length;
  };
  const Row rows[] = {{0, 0, 5}, {5, 0, 5}, {7, 1, 11}, {19, 1, 11}, {20, 2, 0}, {25, 3, 4}};
  for (const Row& r : rows) {
    EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, WPARAM(r.pos), 0), r.line) << r.pos;
    EXPECT_EQ(SendMessage(e, EM_LINELENGTH, WPARAM(r.pos), 0), r.length) << r.pos;
  }
  // There are four lines, 0 to 3, so 4 is the first index that fails.
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 4, 0), -1);
  SetSel(e, 9, 9);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, WPARAM(-1), 0), 7) << "-1: the caret's line";
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, WPARAM(-1), 0), 1);
  SetSel(e, 2, 10);
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, WPARAM(-1), 0), 2 + 8) << "what the selection leaves";

  char buffer[16] = {};
  // EM_GETLINE reads the room from the first word of the buffer and then writes the text over it,
  // so the size has to be stored again before the second call. The text is not null-terminated,
  // which is why the strings below are built with a count.
  const WORD size = 4;
  std::memcpy(buffer, &size, sizeof(size));
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 4);
  EXPECT_EQ(std::string(buffer, 4), "seco") << "cut to the size in the buffer's first word";
  const WORD bigger = 15;
  std::memcpy(buffer, &bigger, sizeof(bigger));
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 11);
  EXPECT_EQ(std::string(buffer, 11), "second line");
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 9, reinterpret_cast<LPARAM>(buffer)), 0);
}

TEST_F(EditMessages, ScrollingKeepsTheCaretInViewAndCountsLines) {
  // A throwaway edit gives the line height, so that the real one can be made exactly three lines
  // high.
  const int lh = LineHeight(Make(ES_MULTILINE, "", 0, 0, 10, 10, 300));
  HWND e = Make(ES_MULTILINE | ES_AUTOVSCROLL, "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7", 10, 10, 100, 3 * lh);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SetSel(e, 21, 21);  // line 7
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 5) << "the caret's line at the bottom";
  SendMessage(e, EM_SETSEL, TRUE, MAKELPARAM(0, 0));  // wParam TRUE: no scrolling
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
  // The low word is a signed number of lines: -2 takes the top from 5 to 3.
  EXPECT_TRUE(SendMessage(e, EM_LINESCROLL, 0, MAKELPARAM(WORD(-2), 0)));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  // The low word of the answer is the number of lines moved, negative for upwards. One line down
  // goes from 3 to 4, and a page of three lines up goes from 4 to 1.
  EXPECT_EQ(SendMessage(e, EM_SCROLL, SB_LINEDOWN, 0), MAKELRESULT(1, TRUE));
  EXPECT_EQ(SendMessage(e, EM_SCROLL, SB_PAGEUP, 0), MAKELRESULT(WORD(-3), TRUE));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 1);

  RECT r{};
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.bottom - r.top, 3 * lh) << "without a border the whole client area";
  // With room for one line, the caret's line is at the bottom and the top at once.
  const RECT narrow{0, 0, 100, lh};
  SendMessage(e, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&narrow));
  SetSel(e, 21, 21);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 7) << "one line shows now";
}

TEST_F(EditMessages, ScrollBarMessagesScrollAndNotify) {
  const int lh = LineHeight(Make(ES_MULTILINE, "", 0, 0, 10, 10, 300));
  HWND e = Make(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, "0\r\n1\r\n2\r\n3\r\n4\r\n5", 10, 10, 120, 2 * lh);
  struct Row {
    WPARAM code;
    int pos;
    int first;
  };
  // Six lines with two in view, so the top line can be at most 4. The rows go on from each other:
  // 0, 1, 3, 2, 4 and back to 0.
  const Row rows[] = {{SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 3}, {SB_LINEUP, 0, 2},
                      {SB_THUMBPOSITION, 4, 4}, {SB_TOP, 0, 0}};
  for (const Row& r : rows) {
    Commands().clear();
    SendMessage(e, WM_VSCROLL, r.code, MAKELPARAM(WORD(r.pos), 0));
    EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), r.first) << "code " << r.code;
    EXPECT_EQ(Codes(), (std::vector<int>{EN_VSCROLL})) << "code " << r.code;
    EXPECT_EQ(GetScrollPos(e, SB_VERT), r.first) << "the bar follows";
  }
  Commands().clear();
  SendMessage(e, WM_VSCROLL, SB_LINEUP, 0);  // already at the top
  EXPECT_TRUE(Codes().empty()) << "no scrolling, no notification";
}

TEST_F(EditMessages, SetHandleGivesTheEditItsText) {
  HWND e = Make(ES_MULTILINE, "before");
  HGLOBAL mine = GlobalAlloc(GMEM_MOVEABLE, 16);
  // The ten characters and the literal's own null make the 11 bytes. The block is locked here and
  // again on the next line, hence two unlocks.
  std::memcpy(GlobalLock(mine), "from\nblock", 11);
  static_cast<char*>(GlobalLock(mine))[11] = 0;
  GlobalUnlock(mine);
  GlobalUnlock(mine);
  // From here on the block belongs to the edit, and the test must not free it.
  SendMessage(e, EM_SETHANDLE, reinterpret_cast<WPARAM>(mine), 0);
  EXPECT_EQ(TextOf(e), "from\r\nblock");
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  // The handle is asked for afresh, so the check does not depend on the edit still using the same
  // block.
  HGLOBAL h = reinterpret_cast<HGLOBAL>(SendMessage(e, EM_GETHANDLE, 0, 0));
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "from\r\nblock");
  GlobalUnlock(h);
  DestroyWindow(e);  // the edit frees the block it was given
}

TEST_F(EditMessages, StylesShapeWhatGoesIn) {
  struct Row {
    DWORD style;
    const char* typed;
    std::string text;
  };
  const Row rows[] = {
      {ES_UPPERCASE | ES_AUTOHSCROLL, "Card 7b", "CARD 7B"},
      {ES_LOWERCASE | ES_AUTOHSCROLL, "Card 7B", "card 7b"},
      {ES_READONLY | ES_AUTOHSCROLL, "typed", "kept"},
      {ES_AUTOHSCROLL, "a\rb\tc", "abc"},                   // no breaks or tabs in one line
      {ES_MULTILINE | ES_AUTOVSCROLL, "a\rb\tc", "a\r\nb\tc"},
  };
  for (const Row& r : rows) {
    // A read-only edit gets a text to keep, to show that typing leaves it alone; the others start
    // empty.
    HWND e = Make(r.style, (r.style & ES_READONLY) ? "kept" : "");
    SetFocus(e);
    Type(r.typed);
    Pump();
    EXPECT_EQ(TextOf(e), r.text) << r.typed;
    DestroyWindow(e);
  }
  // Read-only refuses the user's changes but not the program's.
  HWND e = Make(ES_READONLY | ES_AUTOHSCROLL, "kept");
  SetSel(e, 0, -1);
  // WM_CLEAR counts as a change by the user and is refused although the text is selected. The
  // selection stays, so EM_REPLACESEL then replaces the whole text.
  SendMessage(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(TextOf(e), "kept");
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("put"));
  EXPECT_EQ(TextOf(e), "put");
  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  // The message changes the style bit itself, so the window style tells whether the edit is
  // read-only.
  EXPECT_FALSE(GetWindowLong(e, GWL_STYLE) & ES_READONLY);
  SetFocus(e);
  Type("!");
  Pump();
  // The replacement left the caret behind "put", where the typed character goes in.
  EXPECT_EQ(TextOf(e), "put!");
}

}  // namespace
}  // namespace edittest
