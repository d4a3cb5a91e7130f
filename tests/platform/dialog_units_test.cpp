// Dialog units: a template's positions and sizes become pixels through its font's
// base units; a template without a font uses the system font's.
#include "dialog_test_fixture.h"

namespace dlgtest {
namespace {

using namespace resources;

Dialog Floating(int fontSize, const char* face) {
  Dialog t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
  t.x = 107;
  t.y = 90;
  t.cx = 230;
  t.cy = 93;
  t.caption = "Edit Item";
  t.fontSize = fontSize;
  t.fontFace = face;
  t.items = {DefPushButton("&Next Item", 202, 141, 29, 78, 14)};
  return t;
}

RECT ClientRectOnScreen(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  OffsetRect(&r, o.x, o.y);
  return r;
}

RECT ChildRect(HWND dlg, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dlg, id), &r);
  POINT o{0, 0};
  ClientToScreen(dlg, &o);
  OffsetRect(&r, -o.x, -o.y);
  return r;
}

void ExpectRect(const RECT& r, int l, int t, int rt, int b, const char* what) {
  EXPECT_EQ(r.left, l) << what;
  EXPECT_EQ(r.top, t) << what;
  EXPECT_EQ(r.right, rt) << what;
  EXPECT_EQ(r.bottom, b) << what;
}

TEST_F(DialogTest, EightPointSansSerifTemplateInPixels) {
  HWND dlg = Open("FLOATING_DIALOG", Floating(8, "MS Sans Serif"));
  ASSERT_NE(dlg, nullptr);
  // The bold 8 point face of the dialogs of the time: 6 x 13 base units, so a unit is
  // 1.5 pixels across and 1.625 down (MulDiv rounds halves away from zero).
  RECT r{4, 8, 50, 14};
  MapDialogRect(dlg, &r);
  ExpectRect(r, 6, 13, 75, 23, "MapDialogRect");
  // 107, 90 -> 161, 146 on the screen (no owner); 230 x 93 -> 345 x 151.
  ExpectRect(ClientRectOnScreen(dlg), 161, 146, 161 + 345, 146 + 151, "client area");
  // 141, 29, 78 x 14 -> 212, 47, 117 x 23.
  ExpectRect(ChildRect(dlg, 202), 212, 47, 212 + 117, 47 + 23, "button");
  HFONT font = reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(SendDlgItemMessage(dlg, 202, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font))
      << "every control gets the dialog's font";
}

TEST_F(DialogTest, WithoutAFontTheSystemFontsUnitsCount) {
  const DWORD units = GetDialogBaseUnits();
  // The system font of a VGA display: 7 pixels on average, 16 high.
  EXPECT_EQ(LOWORD(units), 7);
  EXPECT_EQ(HIWORD(units), 16);
  HWND dlg = Open("PLAIN", Floating(0, ""));
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(SendMessage(dlg, WM_GETFONT, 0, 0), 0);
  // 141, 29, 78 x 14 at 7 x 16: 247, 58, 137 x 28.
  ExpectRect(ChildRect(dlg, 202), 247, 58, 247 + 137, 58 + 28, "button");
  RECT r{1, 1, 3, 3};
  MapDialogRect(dlg, &r);
  ExpectRect(r, 2, 2, 5, 6, "MapDialogRect");
}

TEST_F(DialogTest, PositionsAreRelativeToTheOwnersClientAreaUnlessAbsolute) {
  HWND owner = Top(WS_POPUP | WS_VISIBLE, 30, 20, 500, 400);
  Dialog t = Floating(8, "MS Sans Serif");
  t.x = 20;  // 30 pixels
  t.y = 30;  // 49 pixels
  HWND dlg = Open("OWNED", t, owner);
  ASSERT_NE(dlg, nullptr);
  RECT c = ClientRectOnScreen(dlg);
  EXPECT_EQ(c.left, 30 + 30);
  EXPECT_EQ(c.top, 20 + 49);
  t.style |= DS_ABSALIGN;
  HWND abs = Open("ABSOLUTE", t, owner);
  c = ClientRectOnScreen(abs);
  EXPECT_EQ(c.left, 30);
  EXPECT_EQ(c.top, 49);
  // A dialog that would stand off the screen is moved onto it.
  t.style &= ~DS_ABSALIGN;
  t.x = 400;
  HWND off = Open("OFFSCREEN", t, owner);
  RECT w;
  GetWindowRect(off, &w);
  EXPECT_EQ(w.right, kWidth);
}

TEST_F(DialogTest, AControlOfAnUnknownClassFailsTheDialog) {
  Dialog t = Floating(8, "MS Sans Serif");
  t.items.push_back(Control("", 5, "NoSuchClass", 0, 0, 0, 10, 10));
  HWND dlg = Open("BROKEN", t);
  EXPECT_EQ(dlg, nullptr);
  EXPECT_EQ(FindWindow(WC_DIALOG, "Edit Item"), nullptr) << "nothing is left behind";
}

}  // namespace
}  // namespace dlgtest
