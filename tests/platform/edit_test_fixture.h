// Test fixture for the EDIT control: edits made in a modeless dialog (whose procedure
// records the notifications), typing, and the text, selection and lines of an edit.
#pragma once

#include "dialog_test_fixture.h"

#include "platform/backend/png_writer.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace edittest {

class EditTest : public dlgtest::DialogTest {
 protected:
  static constexpr int kEditId = 200;

  void SetUp() override {
    DialogTest::SetUp();
    resources::Dialog t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
    t.x = 10;
    t.y = 10;
    t.cx = 300;
    t.cy = 200;
    t.caption = "Edit";
    dlg = Open("EDIT_HOST", t);
    ASSERT_NE(dlg, nullptr);
  }

  // An edit in the dialog's client area at (x, y), w x h pixels.
  HWND Make(DWORD style, const char* text = "", int x = 10, int y = 10, int w = 200, int h = 60,
            int id = kEditId) {
    HWND e = CreateWindow("EDIT", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dlg,
                          reinterpret_cast<HMENU>(uintptr_t(id)), Instance(), nullptr);
    Pump();
    return e;
  }
  void Pump() { PumpDialog(dlg); }

  static void Type(const std::string& s) {
    for (char c : s) platform::user::InjectChar(BYTE(c));
  }
  void Keys(std::initializer_list<const char*> chords) {
    for (const char* k : chords) Key(k);
    Pump();
  }

  static std::string TextOf(HWND e) {
    const int n = int(SendMessage(e, WM_GETTEXTLENGTH, 0, 0));
    std::string s(size_t(n) + 1, '\0');
    s.resize(size_t(SendMessage(e, WM_GETTEXT, WPARAM(n + 1), reinterpret_cast<LPARAM>(s.data()))));
    return s;
  }
  static std::pair<int, int> Sel(HWND e) {
    const DWORD r = DWORD(SendMessage(e, EM_GETSEL, 0, 0));
    return {LOWORD(r), HIWORD(r)};
  }
  static void SetSel(HWND e, int start, int end) {
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(WORD(start), WORD(end)));
  }
  // The start of every line (EM_GETLINECOUNT, EM_LINEINDEX).
  static std::vector<int> LineStarts(HWND e) {
    std::vector<int> out;
    const int n = int(SendMessage(e, EM_GETLINECOUNT, 0, 0));
    for (int i = 0; i < n; ++i) out.push_back(int(SendMessage(e, EM_LINEINDEX, WPARAM(i), 0)));
    return out;
  }
  // The notification codes the edit sent, in order.
  static std::vector<int> Codes(int id = kEditId) {
    std::vector<int> out;
    for (const dlgtest::Command& c : Commands()) {
      if (c.id == id) out.push_back(c.code);
    }
    return out;
  }
  static int Count(int code, int id = kEditId) {
    int n = 0;
    for (int c : Codes(id)) n += c == code;
    return n;
  }
  // A point of the edit's client area in screen coordinates.
  static POINT ScreenPoint(HWND e, int x, int y) {
    POINT p{x, y};
    ClientToScreen(e, &p);
    return p;
  }
  // Pixels of a font's text: the sum of its advances.
  static int Extent(HWND e, const std::string& s) {
    HDC dc = GetDC(e);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(e, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    const int w = LOWORD(GetTextExtent(dc, s.data(), int(s.size())));
    SelectObject(dc, old);
    ReleaseDC(e, dc);
    return w;
  }
  static int LineHeight(HWND e) {
    HDC dc = GetDC(e);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(e, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(e, dc);
    return tm.tmHeight;
  }

  static void SaveScreen(const char* name) {
    const char* dir = std::getenv("MIRABEL_SCREENSHOT_DIR");
    if (!dir) return;
    std::string error;
    EXPECT_TRUE(platform::backend::WritePng(platform::gdi::Screen(), std::string(dir) + "/" + name, error))
        << error;
  }

  HWND dlg = nullptr;
};

}  // namespace edittest
