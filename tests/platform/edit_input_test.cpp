// The EDIT control from the keyboard and the mouse: selecting by keys, by dragging,
// by double clicks and Shift+click; typing over a selection; the clipboard keys; Enter
// in a dialog with and without ES_WANTRETURN; and the text editor's use of an edit
// from start to end.
#include "edit_test_fixture.h"

#include "platform/kernel/clock.h"

#include <win16/clipboard.h>

#include <algorithm>
#include <cstring>

namespace edittest {
namespace {

class EditInput : public EditTest {
 protected:
  // A key with modifiers by virtual-key code.
  static void Chord(UINT vk, std::initializer_list<UINT> mods = {}) {
    for (UINT m : mods) platform::user::InjectKey(m, true);
    platform::user::InjectKey(vk, true);
    platform::user::InjectKey(vk, false);
    for (auto it = std::rbegin(mods); it != std::rend(mods); ++it) platform::user::InjectKey(*it, false);
  }
  // The screen point of the boundary before character `pos` of a left-aligned line 0.
  static POINT Boundary(HWND e, int pos, int line = 0) {
    RECT r{};
    SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    const int start = int(SendMessage(e, EM_LINEINDEX, WPARAM(line), 0));
    const std::string text = TextOf(e).substr(size_t(start), size_t(pos - start));
    return ScreenPoint(e, r.left + Extent(e, text), r.top + line * LineHeight(e) + LineHeight(e) / 2);
  }
  static POINT CaretAt() {
    POINT p{};
    GetCaretPos(&p);
    return p;
  }
  static std::string Clipboard() {
    std::string out;
    if (!OpenClipboard(nullptr)) return "(not open)";
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
      const char* p = static_cast<const char*>(GlobalLock(h));
      out = p ? p : "";
      GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
  }
  static void PutOnClipboard(const std::string& s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(s.size() + 1));
    std::memcpy(GlobalLock(h), s.c_str(), s.size() + 1);
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
  }
};

TEST_F(EditInput, KeysMoveAndSelect) {
  HWND e = Make(ES_MULTILINE | ES_AUTOVSCROLL, "four two three\r\nfour", 10, 10, 250, 60);
  SetFocus(e);
  SetSel(e, 0, 0);
  struct Step {
    UINT vk;
    std::initializer_list<UINT> mods;
    std::pair<int, int> sel;
  };
  const Step steps[] = {
      {VK_RIGHT, {VK_SHIFT}, {0, 1}},
      {VK_RIGHT, {VK_SHIFT, VK_CONTROL}, {0, 5}},   // to the start of the next word
      {VK_END, {VK_SHIFT}, {0, 14}},
      {VK_RIGHT, {VK_SHIFT}, {0, 16}},              // over the CR LF at once
      {VK_LEFT, {}, {0, 0}},                        // a selection collapses to its start
      {VK_END, {VK_CONTROL}, {20, 20}},
      {VK_LEFT, {VK_SHIFT, VK_CONTROL}, {16, 20}},
      {VK_HOME, {VK_SHIFT, VK_CONTROL}, {0, 20}},   // the anchor stays at 20
      {VK_RIGHT, {}, {20, 20}},                     // collapses to its end
      {VK_UP, {VK_SHIFT}, {4, 20}},                 // up keeps the pixel column
      {VK_HOME, {}, {0, 0}},
  };
  for (const Step& s : steps) {
    Chord(s.vk, s.mods);
    Pump();
    EXPECT_EQ(Sel(e), s.sel) << "key " << s.vk;
  }
  EXPECT_TRUE(Codes().size() == 1 && Codes()[0] == EN_SETFOCUS) << "moving changes nothing";
}

TEST_F(EditInput, UpAndDownKeepTheirColumnAcrossAShortLine) {
  HWND e = Make(ES_MULTILINE | ES_AUTOVSCROLL, "abcdefgh\r\nab\r\nabcdefgh", 10, 10, 250, 60);
  SetFocus(e);
  SetSel(e, 6, 6);
  Keys({"Down"});
  EXPECT_EQ(Sel(e), std::make_pair(12, 12)) << "the short line's end";
  Keys({"Down"});
  EXPECT_EQ(Sel(e), std::make_pair(20, 20)) << "back at the sixth character";
  Keys({"Up", "Up"});
  EXPECT_EQ(Sel(e), std::make_pair(6, 6));
}

TEST_F(EditInput, TypingReplacesTheSelectionAndBackspaceAndDeleteTakeCharacters) {
  HWND e = Make(ES_AUTOHSCROLL | WS_BORDER, "Dear Sir", 10, 10, 200, 24);
  SetFocus(e);
  SetSel(e, 5, 8);
  Type("Madam");
  Pump();
  EXPECT_EQ(TextOf(e), "Dear Madam");
  EXPECT_EQ(Sel(e), std::make_pair(10, 10));
  Chord(VK_HOME);
  Chord(VK_DELETE);
  Chord(VK_END);
  Type("\b\b");
  Pump();
  EXPECT_EQ(TextOf(e), "ear Mad");
  SetSel(e, 0, 4);
  Chord(VK_DELETE);
  Pump();
  EXPECT_EQ(TextOf(e), "Mad");
  Chord('Z', {VK_CONTROL});
  Pump();
  EXPECT_EQ(TextOf(e), "ear Mad") << "Ctrl+Z undoes";
  Chord(VK_BACK, {VK_MENU});
  Pump();
  EXPECT_EQ(TextOf(e), "Mad") << "Alt+Backspace undoes the undo";
}

TEST_F(EditInput, TheMouseSelectsByPressDragDoubleClickAndShiftClick) {
  HWND e = Make(ES_AUTOHSCROLL | WS_BORDER, "Greetings from the sea", 10, 10, 260, 24);
  Pump();
  // A press sets the focus and the caret; a drag selects with the mouse captured.
  POINT a = Boundary(e, 2), b = Boundary(e, 9);
  Press(a.x, a.y);
  Pump();
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(GetCapture(), e);
  EXPECT_EQ(Sel(e), std::make_pair(2, 2));
  platform::user::InjectMouseMove(b.x, b.y);
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(2, 9));
  // Past the left edge the selection goes to the start.
  POINT out = ScreenPoint(e, -30, 5);
  platform::user::InjectMouseMove(out.x, out.y);
  Release(out.x, out.y);
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(0, 2));
  EXPECT_EQ(GetCapture(), nullptr);

  // A double click takes the word ("from").
  const POINT mid = Boundary(e, 12);
  platform::user::ForgetLastClick();
  for (int i = 0; i < 2; ++i) {
    platform::user::InjectMouseButton(platform::user::MouseButton::Left, true, mid.x + 2, mid.y);
    platform::user::InjectMouseButton(platform::user::MouseButton::Left, false, mid.x + 2, mid.y);
  }
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(10, 14)) << "\"from\"";

  // Shift+click extends from the anchor.
  SetSel(e, 4, 4);
  const POINT in = Boundary(e, 16);
  platform::user::InjectKey(VK_SHIFT, true);
  Click(in.x, in.y);
  platform::user::InjectKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(4, 16));
}

TEST_F(EditInput, AHeldDragPastTheBottomScrollsALineAtATime) {
  const int lh = LineHeight(Make(ES_MULTILINE, "", 0, 0, 10, 10, 300));
  HWND e = Make(ES_MULTILINE | ES_AUTOVSCROLL, "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9", 10, 10,
                100, 3 * lh);
  const POINT top = ScreenPoint(e, 1, lh / 2), below = ScreenPoint(e, 1, 3 * lh + 40);
  Press(top.x, top.y);
  platform::user::InjectMouseMove(below.x, below.y);
  Pump();
  auto first = [&] { return int(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0)); };
  EXPECT_EQ(first(), 1) << "one line past the bottom, however far the mouse went";
  EXPECT_EQ(Sel(e), std::make_pair(0, 9));
  for (int expected : {2, 3, 4}) {
    platform::clock::Advance(100);
    Pump();
    EXPECT_EQ(first(), expected) << "held still, a line each 100 ms";
  }
  Release(below.x, below.y);
  Pump();
  platform::clock::Advance(500);
  Pump();
  EXPECT_EQ(first(), 4) << "released: no more scrolling";
  EXPECT_EQ(Sel(e), std::make_pair(0, 18));
}

TEST_F(EditInput, ClipboardRoundTripKeepsCrLf) {
  HWND from = Make(ES_MULTILINE | ES_AUTOVSCROLL, "one\r\ntwo", 10, 10, 120, 60);
  HWND to = Make(ES_MULTILINE | ES_AUTOVSCROLL, "", 140, 10, 120, 60, 201);
  HWND single = Make(ES_AUTOHSCROLL, "", 10, 80, 120, 20, 202);
  SetSel(from, 0, -1);
  SendMessage(from, WM_COPY, 0, 0);
  EXPECT_EQ(Clipboard(), "one\r\ntwo");
  SendMessage(to, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(to), "one\r\ntwo");
  EXPECT_EQ(SendMessage(to, EM_GETLINECOUNT, 0, 0), 2);
  SendMessage(single, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(single), "one") << "one line goes into a single-line edit";

  // Cut takes the text away; paste is undone on its own.
  SetSel(to, 0, 3);
  SendMessage(to, WM_CUT, 0, 0);
  EXPECT_EQ(TextOf(to), "\r\ntwo");
  EXPECT_EQ(Clipboard(), "one");
  SendMessage(to, WM_UNDO, 0, 0);
  EXPECT_EQ(TextOf(to), "one\r\ntwo");

  // The keys: Ctrl+Insert and Ctrl+C copy, Shift+Insert and Ctrl+V paste, Shift+Delete
  // and Ctrl+X cut.
  SetFocus(to);
  SetSel(to, 5, 8);
  Chord(VK_INSERT, {VK_CONTROL});
  Pump();
  EXPECT_EQ(Clipboard(), "two");
  SetSel(to, 0, 0);
  Chord(VK_INSERT, {VK_SHIFT});
  Pump();
  EXPECT_EQ(TextOf(to), "twoone\r\ntwo");
  SetSel(to, 0, 3);
  Chord(VK_DELETE, {VK_SHIFT});
  Pump();
  EXPECT_EQ(TextOf(to), "one\r\ntwo");
  SetSel(to, 0, 3);
  Chord('X', {VK_CONTROL});
  Pump();
  SetSel(to, 2, 2);
  Chord('V', {VK_CONTROL});
  Pump();
  EXPECT_EQ(TextOf(to), "\r\nonetwo");
  SetSel(to, 5, 8);
  Chord('C', {VK_CONTROL});
  Pump();
  EXPECT_EQ(Clipboard(), "two");

  // Lone line feeds from elsewhere become CR LF.
  PutOnClipboard("a\nb");
  SetWindowText(to, "");
  SendMessage(to, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(to), "a\r\nb");

  // A password edit gives nothing to the clipboard; a read-only one takes nothing.
  HWND secret = Make(ES_PASSWORD | ES_AUTOHSCROLL, "hidden", 10, 110, 120, 20, 203);
  SetSel(secret, 0, -1);
  SendMessage(secret, WM_COPY, 0, 0);
  SendMessage(secret, WM_CUT, 0, 0);
  EXPECT_EQ(Clipboard(), "a\nb");
  EXPECT_EQ(TextOf(secret), "hidden");
  EXPECT_EQ(SendMessage(secret, EM_GETPASSWORDCHAR, 0, 0), '*');
  HWND fixed = Make(ES_READONLY | ES_AUTOHSCROLL, "fixed", 140, 110, 120, 20, 204);
  SendMessage(fixed, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(fixed), "fixed");
}

TEST_F(EditInput, EnterInADialogIsALineBreakOnlyWithWantReturn) {
  struct Row {
    DWORD style;
    std::vector<UINT> mods;
    bool lineBreak;
  };
  const Row rows[] = {
      {ES_MULTILINE | ES_WANTRETURN, {}, true},
      {ES_MULTILINE, {}, false},             // the default button has it
      {ES_MULTILINE, {VK_CONTROL}, true},    // Ctrl+Enter breaks the line anyway
      {ES_AUTOHSCROLL, {}, false},           // a single line never takes it
  };
  for (const Row& r : rows) {
    HWND ok = CreateWindow("BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 200, 150, 60, 20,
                           dlg, reinterpret_cast<HMENU>(IDOK), Instance(), nullptr);
    HWND e = Make(r.style | WS_TABSTOP, "ab");
    SetFocus(e);
    SetSel(e, 1, 1);
    Commands().clear();
    for (UINT m : r.mods) platform::user::InjectKey(m, true);
    Key("Enter");
    for (UINT m : r.mods) platform::user::InjectKey(m, false);
    Pump();
    const bool pressed = std::any_of(Commands().begin(), Commands().end(),
                                     [](const dlgtest::Command& c) { return c.id == IDOK; });
    EXPECT_EQ(TextOf(e) == "a\r\nb", r.lineBreak) << "style " << r.style;
    EXPECT_EQ(pressed, !r.lineBreak) << "style " << r.style;
    DestroyWindow(e);
    DestroyWindow(ok);
  }
}

TEST_F(EditInput, TabLeavesAMultiLineEditInADialog) {
  HWND e = Make(ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP, "");
  HWND other = Make(ES_AUTOHSCROLL | WS_TABSTOP, "other", 10, 100, 100, 20, 201);
  SetFocus(e);
  Key("Tab");
  Pump();
  EXPECT_EQ(GetFocus(), other);
  EXPECT_EQ(TextOf(e), "");
  EXPECT_EQ(Sel(other), std::make_pair(0, 5)) << "the dialog selects the text of the edit it enters";
}

// What the card editor does with its text item: an edit over the card window with
// the message's font, Select All, typing two lines, the Edit menu's questions, and
// the text taken through the handle at the end.
TEST_F(EditInput, TheCardEditorsTextItem) {
  HWND card = Top(WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
  HWND e = CreateWindowEx(WS_EX_TOPMOST, "EDIT", "Old text",
                          WS_CHILD | ES_MULTILINE | ES_CENTER | ES_NOHIDESEL | ES_WANTRETURN, 100, 100,
                          300, 120, card, reinterpret_cast<HMENU>(999), Instance(), nullptr);
  ASSERT_NE(e, nullptr);
  HFONT font = CreateFont(-20, 0, 0, 0, 0, 0, 0, 0, ANSI_CHARSET, OUT_RASTER_PRECIS, CLIP_DEFAULT_PRECIS,
                          PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
  SendMessage(e, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 65535));
  SendMessage(e, EM_SETMODIFY, FALSE, 0);
  ShowWindow(e, SW_SHOW);
  Pump();
  EXPECT_NE(Sel(e).first, Sel(e).second) << "Cut, Copy and Clear are enabled";
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0)) << "Undo is grayed";
  Type("Happy");
  Key("Enter");
  Type("Birthday");
  Pump();
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  const std::pair<int, int> sel = Sel(e);
  EXPECT_EQ(sel.first, sel.second) << "nothing selected after typing";
  HGLOBAL h = reinterpret_cast<HGLOBAL>(SendMessage(e, EM_GETHANDLE, 0, 0));
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "Happy\r\nBirthday");
  GlobalUnlock(h);
  // Undo takes the whole typing back, the old text returns selected.
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(TextOf(e), "Old text");
  DestroyWindow(e);
  DeleteObject(font);
}

}  // namespace
}  // namespace edittest
