// Window objects: extra bytes holding pointers, styles and subclassing, frame metrics,
// coordinates, maximizing, relations, and the window tree the script prints.
#include "user_fixture.h"

#include "platform/backend/window_dump.h"
#include "platform/user/window.h"

#include <memory>

namespace usertest {
namespace {

// Exercises window objects through the public calls: data stored in windows and classes,
// procedures, frame geometry, coordinates, text, and creation that fails. Most checks write
// through one call and read back through another, so that two views of the same window must agree.
// The logging procedure of the fixture shows which messages a call sent. Expected rectangles are
// worked out from the creation arguments plus borders and caption, so a change in the frame
// metrics shows up in several tests.
class UserWindows : public UserTest {};

TEST_F(UserWindows, FourExtraBytesHoldAPointer) {
  HWND w = Top(WS_POPUP, 0, 0, 10, 10);  // "Logged" declares cbWndExtra = 4
  auto object = std::make_unique<int>(42);
  // The call returns the value it replaces, which is 0 in a new window. A pointer can be wider
  // than the four declared bytes, yet it has to come back whole.
  EXPECT_EQ(SetWindowLong(w, 0, reinterpret_cast<LONG_PTR>(object.get())), 0);
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLong(w, 0)), object.get());
  // The bytes themselves show the low half, as GetWindowWord always saw them.
  const auto bits = reinterpret_cast<uintptr_t>(object.get());
  EXPECT_EQ(GetWindowWord(w, 0), WORD(bits));
  EXPECT_EQ(GetWindowWord(w, 2), WORD(bits >> 16));
  // Writing a word over the slot leaves a 32-bit value.
  SetWindowWord(w, 0, 0x1234);
  // The cast through LONG extends the sign: if the low half was 80005678, the slot now reads as
  // 80001234 with all higher bits set.
  EXPECT_EQ(GetWindowLong(w, 0), LONG_PTR(LONG((bits & 0xFFFF0000u) | 0x1234)));
  // Offsets outside the declared bytes are refused.
  EXPECT_EQ(SetWindowLong(w, 1, 5), 0);
  // Four bytes from offset 1 would end at 5, one past the declared four; a word at offset 4 starts
  // beyond them.
  EXPECT_EQ(GetWindowLong(w, 1), 0);
  EXPECT_EQ(SetWindowWord(w, 4, 5), 0);
  EXPECT_EQ(GetWindowLong(w, -100), 0);
}

LRESULT CALLBACK Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Must hold the replaced procedure before Subclass gets a message that it passes on.
WNDPROC g_previous;
// Answers WM_USER itself and hands the rest to g_previous, so the two kinds of message tell
// whether the new procedure is in place and whether the chain to the old one works.
LRESULT CALLBACK Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) return 99;
  return CallWindowProc(g_previous, hwnd, msg, wParam, lParam);
}

TEST_F(UserWindows, WindowLongsReachStylesProcedureAndIds) {
  HWND parent = Top(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = Child(parent, WS_VISIBLE, 0, 0, 10, 10, 77);
  EXPECT_EQ(GetWindowWord(child, GWW_ID), 77);
  EXPECT_EQ(GetDlgCtrlID(child), 77);
  EXPECT_EQ(GetDlgItem(parent, 77), child);
  EXPECT_EQ(GetWindowLong(child, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), LONG_PTR(WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(GetWindowLong(parent, GWL_STYLE) & WS_CLIPSIBLINGS, LONG_PTR(WS_CLIPSIBLINGS))
      << "top-level windows always clip siblings";
  // The swap returns the old procedure, the only link Subclass has to it.
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLong(child, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  EXPECT_EQ(g_previous, &UserTest::LoggingProc);
  EXPECT_EQ(SendMessage(child, WM_USER, 0, 0), 99);
  Log().clear();
  SendMessage(child, WM_USER + 1, 0, 0);
  EXPECT_EQ(Sequence(child), (std::vector<UINT>{WM_USER + 1})) << "passed on to the old procedure";
}

TEST_F(UserWindows, ClassExtraBytesAndWords) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.cbClsExtra = 6;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = "WithClassBytes";
  ASSERT_TRUE(RegisterClass(&wc));
  EXPECT_FALSE(RegisterClass(&wc)) << "registered twice";
  HWND w = CreateWindow("withclassbytes", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w) << "class names ignore case";
  SetClassLong(w, 2, 0x11223344);
  // The value lies in bytes 2 to 5 with its low byte first, so the word at 4 is its upper half,
  // 1122. A long at 4 would need bytes up to 7, but the class has only six.
  EXPECT_EQ(GetClassLong(w, 2), 0x11223344);
  EXPECT_EQ(GetClassWord(w, 4), 0x1122);
  EXPECT_EQ(GetClassLong(w, 4), 0) << "past the six bytes";
  EXPECT_EQ(GetClassWord(w, GCW_HBRBACKGROUND), HandleToWord(wc.hbrBackground));
  // The class can go only after its last window, so the same call fails here and succeeds after
  // DestroyWindow.
  EXPECT_FALSE(UnregisterClass("WithClassBytes", nullptr)) << "a window still uses it";
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("WithClassBytes", nullptr));
  char name[32];
  // The handle is dead by now, so no name is copied and the length is 0.
  EXPECT_EQ(GetClassName(w, name, sizeof(name)), 0);
}

TEST_F(UserWindows, FrameMetricsFollowTheStyle) {
  struct Case {
    const char* name;
    DWORD style;
    DWORD exStyle;
    int left, top;  // client origin inside the window
  };
  const int frame = GetSystemMetrics(SM_CXFRAME);
  const int dlg = GetSystemMetrics(SM_CXDLGFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  // The caption height already counts one border line. That is why a captioned popup starts its
  // client area at `caption` and not at caption + 1, and a sizing frame adds `frame` above the
  // caption but frame + 1 at the left.
  const Case cases[] = {
      {"bare popup", WS_POPUP, 0, 0, 0},
      {"border", WS_POPUP | WS_BORDER, 0, 1, 1},
      {"caption", WS_POPUP | WS_CAPTION, 0, 1, caption},
      {"overlapped window", WS_OVERLAPPEDWINDOW, 0, frame + 1, frame + caption},
      {"thick frame without WS_BORDER", WS_POPUP | WS_THICKFRAME, 0, frame + 1, frame + 1},
      {"dialog frame", WS_POPUP | WS_DLGFRAME, 0, dlg, dlg},
      // A dialog frame holds its own lines: no border line beside it, the caption above
      // sharing the frame's inner line.
      {"modal dialog", WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, dlg, dlg + caption - 1},
      {"modal frame over a sizing frame", WS_OVERLAPPEDWINDOW, WS_EX_DLGMODALFRAME, dlg,
       dlg + caption - 1},
  };
  for (const Case& c : cases) {
    HWND w = Top(c.style, 100, 100, 200, 150, "Logged", c.exStyle);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x - 100, c.left) << c.name;
    EXPECT_EQ(origin.y - 100, c.top) << c.name;
    RECT client, adjusted;
    GetClientRect(w, &client);
    // The way back: growing the client area by the frame of the same styles must give the 200 by
    // 150 the window was made with.
    adjusted = client;
    AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle);
    EXPECT_EQ(adjusted.right - adjusted.left, 200) << c.name;
    EXPECT_EQ(adjusted.bottom - adjusted.top, 150) << c.name;
    DestroyWindow(w);
  }
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), kWidth);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), kHeight);
}

TEST_F(UserWindows, MaximizedWindowsFillTheirParent) {
  HWND main = Top(WS_OVERLAPPEDWINDOW | WS_MAXIMIZE | WS_VISIBLE, 0, 0, 10, 10);
  RECT client;
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, kWidth) << "the frame lies outside the screen";
  POINT origin{0, 0};
  ClientToScreen(main, &origin);
  EXPECT_EQ(origin.x, 0);
  // With client x at 0, the left edge lies frame + 1 outside the screen. The top lies out by the
  // same amount, and the client starts frame + caption below it, which leaves caption - 1.
  EXPECT_EQ(origin.y, GetSystemMetrics(SM_CYCAPTION) - 1) << "the caption stays on screen";
  EXPECT_TRUE(IsZoomed(main));
  // A maximized child fills the client area of its parent, not the screen; having no frame, its
  // own client area is just as large.
  HWND backdrop = Child(main, WS_VISIBLE | WS_MAXIMIZE, 0, 0, 10, 10);
  RECT inner;
  GetClientRect(backdrop, &inner);
  EXPECT_EQ(inner.right, client.right);
  EXPECT_EQ(inner.bottom, client.bottom);
  // Restoring brings back the rectangle it was made with.
  ShowWindow(main, SW_RESTORE);
  RECT r;
  GetWindowRect(main, &r);
  EXPECT_EQ(r.right - r.left, 10);
  EXPECT_FALSE(IsZoomed(main));
  WINDOWPLACEMENT p{};
  ASSERT_TRUE(GetWindowPlacement(main, &p));
  EXPECT_EQ(p.showCmd, UINT(SW_SHOWNORMAL));
}

TEST_F(UserWindows, CoordinatesMapBetweenWindows) {
  HWND main = Top(WS_POPUP | WS_VISIBLE, 100, 50, 300, 300);
  HWND a = Child(main, WS_VISIBLE | WS_BORDER, 10, 20, 100, 100);
  HWND b = Child(a, WS_VISIBLE, 5, 5, 20, 20);
  POINT p{1, 2};
  ClientToScreen(b, &p);
  // From the outside in: main at 100, a at 10, the border of a 1, b at 5, the point 1, together
  // 117. Less the 100 of main this gives the 17 below.
  EXPECT_EQ(p.x, 100 + 10 + 1 + 5 + 1);
  EXPECT_EQ(p.y, 50 + 20 + 1 + 5 + 2);
  ScreenToClient(main, &p);
  EXPECT_EQ(p.x, 17);
  POINT pts[2] = {{0, 0}, {3, 4}};
  MapWindowPoints(b, main, pts, 2);
  // Main has no border, so b starts at 10 + 1 + 5 = 16 in it; the second point lies at 20 + 1 + 5
  // + 4 = 30 down.
  EXPECT_EQ(pts[0].x, 16);
  EXPECT_EQ(pts[1].y, 30);
  RECT r;
  GetWindowRect(b, &r);
  EXPECT_EQ(r.left, 116);
  EXPECT_EQ(WindowFromPoint(POINT{r.left + 1, r.top + 1}), b);
  EXPECT_TRUE(IsChild(main, b));
  EXPECT_FALSE(IsChild(b, main));
  EXPECT_EQ(GetParent(b), a);
}

TEST_F(UserWindows, TheTreeListsWindowsInZOrderWithTheirState) {
  HWND main = CreateWindow("Logged", "Main \"one\"", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10,
                           20, 300, 200, nullptr, nullptr, nullptr, nullptr);
  Child(main, WS_VISIBLE, 0, 0, 50, 20, 101);
  HWND second = Child(main, WS_VISIBLE | WS_DISABLED, 60, 0, 50, 20, 102);
  Child(second, 0, 1, 1, 5, 5, 7);
  Top(WS_POPUP, 400, 300, 50, 50);  // newest top-level: first in the list
  // Rectangles are in screen coordinates: the client area of main starts 1 right of and 20 below
  // its corner, so the child at 0,0 is printed at 11,40. Each line gives the window's own state:
  // id 7 is enabled inside a disabled parent. Quotes in a title are escaped.
  const std::vector<std::string> expected = {
      "Logged id=0 text=\"top\" rect=400,300,450,350 hidden enabled",
      "Logged id=0 text=\"Main \\\"one\\\"\" rect=10,20,310,220 visible enabled",
      "  Logged id=101 text=\"child\" rect=11,40,61,60 visible enabled",
      "  Logged id=102 text=\"child\" rect=71,40,121,60 visible disabled",
      "    Logged id=7 text=\"child\" rect=72,41,77,46 hidden enabled",
  };
  EXPECT_EQ(platform::backend::DumpWindowTree(), expected);
  EXPECT_EQ(platform::user::MainWindow(), main) << "the first top-level window made";
}

TEST_F(UserWindows, WindowTextGoesThroughMessages) {
  HWND w = Top(WS_POPUP, 0, 0, 10, 10);
  SetWindowText(w, "a longer title");
  char buf[8];
  // Eight bytes hold seven characters and the terminating zero, and the result counts only the
  // characters.
  EXPECT_EQ(GetWindowText(w, buf, sizeof(buf)), 7);
  EXPECT_STREQ(buf, "a longe");
  EXPECT_EQ(GetWindowTextLength(w), 14);
  EXPECT_EQ(FindWindow("Logged", "A LONGER TITLE"), w);
  // One message of each kind: the search by title above sent no WM_GETTEXT of its own.
  EXPECT_EQ(Sequence(w, {WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH}),
            (std::vector<UINT>{WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH}));
}

TEST_F(UserWindows, CreationFailsCleanly) {
  EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(Child(nullptr, 0, 0, 0, 1, 1), nullptr) << "a child needs a parent";
  HWND refuses = nullptr;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    // An answer of -1 to WM_CREATE calls the creation off, and CreateWindow then returns null.
    return msg == WM_CREATE ? -1 : DefWindowProc(h, msg, wp, lp);
  };
  wc.lpszClassName = "Refuses";
  ASSERT_TRUE(RegisterClass(&wc));
  refuses = CreateWindow("Refuses", "", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, nullptr, nullptr,
                         nullptr, nullptr);
  EXPECT_EQ(refuses, nullptr);
  // Top-level windows are the children of the desktop, so an empty list covers the refused window
  // too.
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), nullptr) << "nothing left behind";
}

}  // namespace
}  // namespace usertest
