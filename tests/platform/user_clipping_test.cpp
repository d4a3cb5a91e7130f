// What a window's DC may touch: its children, its siblings, other top-level windows,
// the update region in WM_PAINT; and which DC a class gives (own, parent's, common).
#include "user_fixture.h"

namespace usertest {
namespace {

class UserClipping : public UserTest {
 protected:
  // The rectangle is in client coordinates and overshoots by 100 pixels on each side. Whatever
  // turns the colour outside the client area therefore shows how far the DC's clipping lets
  // drawing go.
  static void FillClient(HWND w, COLORREF color) {
    HDC dc = GetDC(w);
    RECT r;
    GetClientRect(w, &r);
    r.left -= 100;  // reach beyond the window too: the DC must clip
    r.top -= 100;
    r.right += 100;
    r.bottom += 100;
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(w, dc);
  }
  // The screen pixel at a point of a window's client area.
  static uint32_t At(HWND w, int x, int y) {
    // Reads the finished screen, not the window, so a point covered by another window returns that
    // window's colour.
    POINT p{x, y};
    ClientToScreen(w, &p);
    return Pixel(p.x, p.y);
  }
};

// Screen pixels hold red in the high byte and blue in the low one. A COLORREF is the other way
// round, so these constants are for comparing pixels and not for brushes.
const uint32_t kBlue = 0x0000FF;
const uint32_t kWhite = 0xFFFFFF;

TEST_F(UserClipping, AParentDrawsOverItsChildrenUnlessItClipsThem) {
  struct Case {
    DWORD parentStyle;
    uint32_t insideChild;
  };
  for (const Case& c : {Case{0, kBlue}, Case{WS_CLIPCHILDREN, kWhite}}) {
    HWND parent = Top(WS_POPUP | WS_VISIBLE | c.parentStyle, 50, 50, 200, 200);
    HWND child = Child(parent, WS_VISIBLE, 20, 20, 50, 50);
    // Lets both windows paint their white background first; a paint arriving after the fill would
    // hide its result.
    Pump();
    FillClient(parent, RGB(0, 0, 255));
    EXPECT_EQ(At(child, 10, 10), c.insideChild) << "style " << std::hex << c.parentStyle;
    EXPECT_EQ(At(parent, 150, 150), kBlue);
    // The next case uses the same place on the screen, so this window has to be gone first.
    DestroyWindow(parent);
    Pump();
  }
}

TEST_F(UserClipping, ASiblingBelowClipsOnlyWithClipSiblings) {
  struct Case {
    DWORD lowerStyle;
    uint32_t inOverlap;
  };
  for (const Case& c : {Case{0, kBlue}, Case{WS_CLIPSIBLINGS, kWhite}}) {
    HWND parent = Top(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    // Children created later go below the earlier ones.
    HWND upper = Child(parent, WS_VISIBLE, 10, 10, 100, 100, 1);
    // In the parent, upper covers 10 to 110 and lower 60 to 160, so they share 60 to 110. Point 80
    // of upper is 90, inside the overlap; point 80 of lower is 140, outside it.
    HWND lower = Child(parent, WS_VISIBLE | c.lowerStyle, 60, 60, 100, 100, 2);
    ASSERT_EQ(GetWindow(upper, GW_HWNDNEXT), lower);
    Pump();
    FillClient(lower, RGB(0, 0, 255));
    EXPECT_EQ(At(upper, 80, 80), c.inOverlap);
    EXPECT_EQ(At(lower, 80, 80), kBlue);
    DestroyWindow(parent);
    Pump();
  }
}

TEST_F(UserClipping, TopLevelWindowsAlwaysClipEachOther) {
  HWND below = Top(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  // The windows share 100 to 200, so point (10, 10) of this one is at (110, 110) on the screen,
  // inside both. Neither has WS_CLIPSIBLINGS.
  HWND above = Top(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  Pump();
  FillClient(below, RGB(0, 0, 255));
  EXPECT_EQ(At(below, 50, 50), kBlue);
  EXPECT_EQ(At(above, 10, 10), kWhite);
  // Raising the lower window repaints it over the other.
  SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump();
  FillClient(below, RGB(0, 0, 255));
  EXPECT_EQ(At(above, 10, 10), kBlue);
}

TEST_F(UserClipping, AWindowDCReachesTheFrameButNotTheChildrenItClips) {
  HWND w = Top(WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | WS_VISIBLE, 100, 100, 200, 150);
  HWND child = Child(w, WS_VISIBLE, 0, 0, 30, 30);
  Pump();
  // The origin of this DC is the corner of the window, not of the client area, so a 200 x 150
  // rectangle covers the frame as well.
  HDC dc = GetWindowDC(w);
  RECT all{0, 0, 200, 150};
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &all, b);
  DeleteObject(b);
  ReleaseDC(w, dc);
  EXPECT_EQ(Pixel(150, 105), kBlue) << "the caption";
  EXPECT_EQ(Pixel(100, 200), kBlue) << "the border";
  EXPECT_EQ(At(w, 100, 100), kBlue) << "the client area";
  EXPECT_EQ(At(child, 5, 5), kWhite);
  // The window starts at x = 100, so this is the first column to its left and must keep the
  // desktop colour.
  EXPECT_EQ(Pixel(99, 105), 0xC0C0C0u) << "outside the window";
}

TEST_F(UserClipping, AHiddenWindowDrawsNothing) {
  HWND w = Top(WS_POPUP, 0, 0, 100, 100);
  Pump();
  // The window would cover (50, 50) if shown. GetDC is still called for it, but nothing may reach
  // the screen.
  FillClient(w, RGB(0, 0, 255));
  EXPECT_EQ(Pixel(50, 50), 0xC0C0C0u) << "the desktop";
}

TEST_F(UserClipping, WmPaintDrawsOnlyInTheUpdateRegion) {
  HWND w = Top(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  Pump();
  // Installed after the first Pump, so the window is already white. Returning false passes other
  // messages on to DefWindowProc.
  Handlers()[w] = [](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
    HDC dc = BeginPaint(h, &ps);
    RECT all{0, 0, 200, 200};
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &all, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    r = 0;
    return true;
  };
  const RECT part{10, 10, 20, 20};
  // FALSE asks for no background erase, so only the handler's fill can change these pixels.
  InvalidateRect(w, &part, FALSE);
  Pump();
  EXPECT_EQ(At(w, 15, 15), kBlue);
  EXPECT_EQ(At(w, 50, 50), kWhite);
}

TEST_F(UserClipping, OwnDCKeepsItsStateACommonDCStartsFresh) {
  RegisterLogged("Own", CS_OWNDC, 0);
  struct Case {
    const char* cls;
    bool sameDC;
    COLORREF colourAfter;
  };
  // An own DC comes back as the same handle with its text colour kept. A class without that style
  // gets a different handle with the default black.
  for (const Case& c : {Case{"Own", true, RGB(1, 2, 3)}, Case{"Logged", false, RGB(0, 0, 0)}}) {
    HWND w = Top(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, c.cls);
    HDC first = GetDC(w);
    SetTextColor(first, RGB(1, 2, 3));
    ReleaseDC(w, first);
    HDC second = GetDC(w);
    EXPECT_EQ(second == first, c.sameDC) << c.cls;
    EXPECT_EQ(GetTextColor(second), c.colourAfter) << c.cls;
    ReleaseDC(w, second);
    DestroyWindow(w);
  }
}

TEST_F(UserClipping, OwnDCFollowsItsWindow) {
  RegisterLogged("Own", CS_OWNDC, 0);
  HWND w = Top(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, "Own");
  HDC dc = GetDC(w);  // kept beyond the move, as CS_OWNDC programs do
  // For a CS_OWNDC class this does not end the DC, so the handle is still valid for the fill after
  // the move.
  ReleaseDC(w, dc);
  MoveWindow(w, 300, 200, 50, 50, TRUE);
  Pump();
  RECT r{0, 0, 10, 10};
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
  // The same client rectangle now lands at (300, 200) on the screen. A DC still tied to the old
  // place would colour (5, 5) instead.
  FillRect(dc, &r, b);
  DeleteObject(b);
  EXPECT_EQ(Pixel(305, 205), kBlue);
  EXPECT_EQ(Pixel(5, 5), 0xC0C0C0u);
}

TEST_F(UserClipping, ParentDCReachesOutsideTheChild) {
  RegisterLogged("ParentDC", CS_PARENTDC, 0);
  struct Case {
    const char* cls;
    uint32_t outside;  // a parent pixel just right of the child
  };
  for (const Case& c : {Case{"ParentDC", kBlue}, Case{"Logged", kWhite}}) {
    HWND parent = Top(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND child = Child(parent, WS_VISIBLE, 10, 10, 40, 40, 1, c.cls);
    Pump();
    FillClient(child, RGB(0, 0, 255));
    // The child ends at x = 50 in the parent, so 60 is outside it but within the overshoot of
    // FillClient. Only a DC clipped to the parent can colour that point.
    EXPECT_EQ(At(parent, 60, 20), c.outside) << c.cls;
    DestroyWindow(parent);
    Pump();
  }
}

}  // namespace
}  // namespace usertest
