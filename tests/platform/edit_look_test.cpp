// What an edit looks like on the screen: lines where DrawText would put them, the
// selection in the highlight colours (kept without the focus only with ES_NOHIDESEL),
// password characters, grey text when disabled, and the caret with its blinking.
// With MIRABEL_SCREENSHOT_DIR set the screens are written there as PNG files.
#include "edit_test_fixture.h"

#include "platform/kernel/clock.h"

#include <algorithm>

namespace edittest {
namespace {

// Reads the screen back pixel by pixel to judge how edits are drawn: two areas are compared point
// for point, or the pixels of one exact colour are counted. Client positions are turned into
// screen positions before a pixel is read. A change to an edit is followed by a Pump so that its
// painting is done before the check; hiding and showing the caret is the exception and is checked
// at once. The blink test also installs a host and moves the clock itself.
class EditLook : public EditTest {
 protected:
  // Whether the w x h pixels at screen (ax, ay) and (bx, by) are the same.
  static bool SamePixels(int ax, int ay, int bx, int by, int w, int h) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // A single differing pixel decides, so borders and background count as much as the text.
        if (Pixel(ax + x, ay + y) != Pixel(bx + x, by + y)) return false;
      }
    }
    return true;
  }
  // The right and bottom edges are outside the area, as usual for a RECT, and the colour must
  // match exactly.
  static int CountOf(uint32_t color, const RECT& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += Pixel(x, y) == color;
    }
    return n;
  }
  // The whole window with its border, in screen coordinates even for a child, so offsets from its
  // edges start on the border and not in the client area.
  static RECT ScreenRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
  }
  // These values have blue in the low byte, the reverse of a COLORREF, where the same navy would
  // be 0x800000. A system colour has to be taken apart and rebuilt with Rgb before it is compared
  // with a pixel.
  static constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0, kNavy = 0x000080;
};

// The tests count on this wrapping in an edit 230 pixels wide: one needs at least three lines,
// another at least two.
const char* const kMessage = "Happy birthday to you, my dear friend! Many happy returns of the day.";

TEST_F(EditLook, LinesStandWhereDrawTextPutsThem) {
  for (DWORD align : {ES_LEFT, ES_CENTER, ES_RIGHT}) {
    HWND e = Make(ES_MULTILINE | align, kMessage, 10, 10, 230, 100);
    Pump();
    // The same text drawn by DrawText into a white box beside the edit.
    const UINT format = DT_WORDBREAK | (align == ES_CENTER ? DT_CENTER : align == ES_RIGHT ? DT_RIGHT : 0);
    HDC dc = GetDC(dlg);
    // As wide and high as the edit (480 - 250 = 230, 110 - 10 = 100), or the two texts would wrap
    // differently. The edit ends at x = 240, so the two do not overlap.
    RECT box{250, 10, 480, 110};
    // Whatever the previous alignment left in the box is wiped here, and the white has to match
    // the edit's background for the comparison to hold.
    FillRect(dc, &box, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, kMessage, -1, &box, format);
    SelectObject(dc, old);
    ReleaseDC(dlg, dc);
    POINT edit{10, 10}, drawn{250, 10};
    ClientToScreen(dlg, &edit);
    ClientToScreen(dlg, &drawn);
    EXPECT_TRUE(SamePixels(edit.x, edit.y, drawn.x, drawn.y, 230, 100)) << "alignment " << align;
    // Two blank areas would also be equal; this makes sure there is text in them.
    EXPECT_GT(CountOf(kBlack, RECT{edit.x, edit.y, edit.x + 230, edit.y + 100}), 100) << "text was drawn";
    DestroyWindow(e);
    Pump();
  }
}

TEST_F(EditLook, CentredLinesPutTheCaretAtTheirCentredStart) {
  const int w = 230;
  HWND e = Make(ES_MULTILINE | ES_CENTER, kMessage, 10, 10, w, 100);
  // The caret belongs to the window with the focus, so GetCaretPos can answer for this edit only
  // from here on.
  SetFocus(e);
  const std::vector<int> starts = LineStarts(e);
  ASSERT_GE(starts.size(), 3u) << "the message wraps";
  const std::string text = TextOf(e);
  for (size_t i = 0; i < starts.size(); ++i) {
    // A line runs up to the start of the next one, the last line up to the end of the text.
    const size_t end = i + 1 < starts.size() ? size_t(starts[i + 1]) : text.size();
    std::string line = text.substr(size_t(starts[i]), end - size_t(starts[i]));
    while (!line.empty() && line.back() == ' ') line.pop_back();  // blanks at a wrap hang
    SetSel(e, starts[i], starts[i]);
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_EQ(caret.x, (w - Extent(e, line)) / 2) << "line " << i << " \"" << line << "\"";
    EXPECT_EQ(caret.y, int(i) * LineHeight(e)) << "line " << i;
  }
}

TEST_F(EditLook, TheSelectionIsHighlightedAndHiddenWithoutFocusUnlessNoHideSel) {
  HWND keeps = Make(ES_MULTILINE | ES_CENTER | ES_NOHIDESEL | ES_WANTRETURN | WS_BORDER,
                    "Happy birthday to you, my dear friend!\r\nMany happy returns.", 20, 20, 220, 100);
  HWND hides = Make(ES_AUTOHSCROLL | WS_BORDER, "Selected words", 20, 140, 220, 24, 201);
  for (HWND e : {keeps, hides}) {
    // Each edit has the focus while its selection is set, which leaves the focus on the second
    // one; it goes back to the first before the pixels are looked at.
    SetFocus(e);
    SetSel(e, 6, 14);
  }
  SetFocus(keeps);
  Pump();
  SaveScreen("edit_selection.png");
  const RECT rk = ScreenRect(keeps), rh = ScreenRect(hides);
  EXPECT_EQ(Pixel(rk.left, rk.top + 5), kBlack) << "the border";
  EXPECT_EQ(Pixel(rk.left + 3, rk.bottom - 4), kWhite) << "the window colour inside";
  EXPECT_GT(CountOf(kNavy, rk), 200) << "the focused selection";
  EXPECT_GT(CountOf(kWhite, RECT{rk.left, rk.top, rk.right, rk.top + 20}), 100);
  EXPECT_EQ(CountOf(kNavy, rh), 0) << "no focus, no ES_NOHIDESEL: no selection shown";

  SetFocus(hides);
  Pump();
  EXPECT_GT(CountOf(kNavy, rk), 200) << "ES_NOHIDESEL keeps it";
  EXPECT_GT(CountOf(kNavy, rh), 100);
  // Inside the band the text is in the highlight text colour: white on navy.
  POINT p = ScreenPoint(hides, 0, 0);
  // The selection 6 to 14 of "Selected words" starts with the "ed" of the first word. The strip
  // between the widths of "Select" and "Selected" is therefore all inside the highlight.
  const int selLeft = p.x + 2 + Extent(hides, "Select"), selRight = p.x + 2 + Extent(hides, "Selected");
  EXPECT_GT(CountOf(kWhite, RECT{selLeft, rh.top + 2, selRight, rh.bottom - 2}), 10);
  EXPECT_EQ(CountOf(kBlack, RECT{selLeft + 1, rh.top + 2, selRight - 1, rh.bottom - 2}), 0);
}

TEST_F(EditLook, PasswordCharactersAndDisabledText) {
  HWND secret = Make(ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER, "abc123", 20, 20, 150, 24);
  HWND stars = Make(ES_AUTOHSCROLL | WS_BORDER, "******", 20, 60, 150, 24, 201);
  Pump();
  const RECT a = ScreenRect(secret), b = ScreenRect(stars);
  SaveScreen("edit_password.png");
  // Six characters against six asterisks in edits of the same size and border, so the whole
  // windows can be compared.
  EXPECT_TRUE(SamePixels(a.left, a.top, b.left, b.top, 150, 24)) << "shown as asterisks";
  SendMessage(secret, EM_SETPASSWORDCHAR, 0, 0);
  Pump();
  EXPECT_FALSE(SamePixels(a.left, a.top, b.left, b.top, 150, 24)) << "shown plain without a password character";
  EXPECT_EQ(TextOf(secret), "abc123");

  EnableWindow(stars, FALSE);
  Pump();
  // The border is black as well and is left out by going in one pixel on each side.
  EXPECT_EQ(CountOf(kBlack, RECT{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}), 0);
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  EXPECT_GT(CountOf(Rgb(GetRValue(grey), GetGValue(grey), GetBValue(grey)), b), 10) << "grey text";
}

TEST_F(EditLook, TheParentChoosesTheColoursWithCtlColor) {
  HWND parent = Top(WS_POPUP | WS_VISIBLE, 300, 200, 300, 200);
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  std::vector<int> kinds;
  // The handler refers to locals of this test, so the parent and its edit are destroyed at the end
  // while the brush still exists.
  Handlers()[parent] = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg != WM_CTLCOLOR) return false;
    // WM_CTLCOLOR carries the kind of control in the high word of lParam.
    kinds.push_back(HIWORD(lParam));
    SetTextColor(reinterpret_cast<HDC>(wParam), RGB(255, 0, 0));
    result = reinterpret_cast<LRESULT>(yellow);
    return true;
  };
  HWND e = CreateWindow("EDIT", "Coloured", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 200, 40,
                        parent, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  Pump();
  const RECT r = ScreenRect(e);
  EXPECT_FALSE(kinds.empty());
  EXPECT_TRUE(std::all_of(kinds.begin(), kinds.end(), [](int k) { return k == CTLCOLOR_EDIT; }));
  EXPECT_EQ(Pixel(r.right - 3, r.bottom - 3), Rgb(255, 255, 0)) << "the parent's brush";
  EXPECT_GT(CountOf(Rgb(255, 0, 0), r), 20) << "the parent's text colour";
  // This edit has no border, so any black pixel would be text drawn without the parent's colour.
  EXPECT_EQ(CountOf(kBlack, r), 0);
  DestroyWindow(parent);
  DeleteObject(yellow);
}

// The position where a line wraps is both the end of one line and the start of the next. The edit
// has to remember which of the two the caret stands for: End chooses the upper line, EM_SETSEL the
// lower.
TEST_F(EditLook, TheCaretStaysAtTheEndOfAWrappedLineAfterEnd) {
  HWND e = Make(ES_MULTILINE, kMessage, 10, 10, 230, 100);
  SetFocus(e);
  const std::vector<int> starts = LineStarts(e);
  ASSERT_GE(starts.size(), 2u);
  SetSel(e, 0, 0);
  Keys({"End"});
  EXPECT_EQ(Sel(e), std::make_pair(starts[1], starts[1])) << "the wrapped line ends where the next starts";
  POINT caret{};
  GetCaretPos(&caret);
  // Unlike the centred lines, the blank at the wrap is measured too, since the caret stands behind
  // it.
  const std::string first = TextOf(e).substr(0, size_t(starts[1]));
  EXPECT_EQ(caret.y, 0) << "still on the first line";
  EXPECT_EQ(caret.x, Extent(e, first)) << "after its hanging blank";
  Keys({"Home"});
  EXPECT_EQ(Sel(e), std::make_pair(0, 0)) << "Home from there: the same line's start";
  SetSel(e, starts[1], starts[1]);
  GetCaretPos(&caret);
  EXPECT_EQ(caret.x, 0) << "the same position set by EM_SETSEL starts the next line";
  EXPECT_EQ(caret.y, LineHeight(e));
}

// A host that does nothing: with one installed the caret blinks.
class QuietHost : public platform::user::Host {
 public:
  void Idle(std::optional<DWORD>, bool) override {}
  void Poll() override {}
  void CursorChanged(int, bool) override {}
};

TEST_F(EditLook, TheCaretIsInvertedPixelsThatBlink) {
  QuietHost host;
  // The host lives on the stack and must be taken out again before the test returns. The checks up
  // to there are EXPECTs, so a failing one still reaches the reset; an ASSERT would skip it.
  platform::user::SetHost(&host);
  HWND e = Make(ES_AUTOHSCROLL | WS_BORDER, "Hi", 20, 20, 150, 24);
  Pump();
  RECT fr{};
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
  // Just behind the last letter and halfway down the line, where the pixel is plain background
  // until the caret covers it.
  const POINT at = ScreenPoint(e, fr.left + Extent(e, "Hi"), fr.top + LineHeight(e) / 2);
  EXPECT_EQ(Pixel(at.x, at.y), kWhite);
  SetFocus(e);
  SetSel(e, 2, 2);
  Pump();
  EXPECT_EQ(Pixel(at.x, at.y), kBlack) << "the caret shows at once";
  EXPECT_EQ(Pixel(at.x + 1, at.y), kWhite) << "one pixel wide";
  const UINT blink = GetCaretBlinkTime();
  std::vector<uint32_t> seen;
  // The caret starts out visible, so the first interval hides it and the fourth shows it again,
  // ready for the hiding below.
  for (int i = 0; i < 4; ++i) {
    platform::clock::Advance(blink);
    Pump();
    seen.push_back(Pixel(at.x, at.y));
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{kWhite, kBlack, kWhite, kBlack}));

  // Hidden it stays away; repainting under it does not leave a stray inverted pixel.
  HideCaret(e);
  // No Pump comes before this check: HideCaret has to give the pixels back itself.
  EXPECT_EQ(Pixel(at.x, at.y), kWhite);
  InvalidateRect(e, nullptr, TRUE);
  Pump();
  ShowCaret(e);
  EXPECT_EQ(Pixel(at.x, at.y), kBlack);
  InvalidateRect(e, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Pixel(at.x, at.y), kBlack) << "painting keeps the caret";
  SetFocus(dlg);
  Pump();
  EXPECT_EQ(Pixel(at.x, at.y), kWhite) << "gone with the focus";
  platform::user::SetHost(nullptr);
}

}  // namespace
}  // namespace edittest
