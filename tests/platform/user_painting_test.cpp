// Invalidation, update regions, the erase flag, when WM_PAINT comes, and children.
#include "user_fixture.h"

namespace usertest {
namespace {

// Invalidates parts of windows and checks which paint messages follow, what BeginPaint reports and
// which pixels end up on the screen. Shown pumps and clears the log, so a test starts with nothing
// left to paint and sees only its own invalidations. RecordPaints installs a handler that paints
// nothing but keeps each PAINTSTRUCT for later checks. Invalidating alone paints nothing: WM_PAINT
// comes with a Pump, or at once through UpdateWindow.
class UserPainting : public UserTest {
 protected:
  // A shown popup (no frame) at 100,100 with its first paint done.
  HWND Shown(DWORD extraStyle = 0) {
    HWND w = Top(WS_POPUP | WS_VISIBLE | extraStyle, 100, 100, 200, 150);
    Pump();
    Log().clear();
    return w;
  }
  // Records what BeginPaint gave the window's WM_PAINT.
  void RecordPaints(HWND w, std::vector<PAINTSTRUCT>& paints, bool eraseHandled = true) {
    // The vector is held by reference, so it must outlive every paint of this window; the flag is
    // copied.
    Handlers()[w] = [&paints, eraseHandled](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
      if (msg == WM_ERASEBKGND && !eraseHandled) {
        // Zero tells BeginPaint that the background is still not erased, so it leaves fErase set
        // for the painting code.
        r = 0;
        return true;
      }
      if (msg != WM_PAINT) return false;
      PAINTSTRUCT ps;
      // BeginPaint empties the update region. A handler that takes WM_PAINT without it leaves the
      // region as it was.
      BeginPaint(h, &ps);
      // The copy is kept for its rectangle and erase flag; its device context is no longer usable
      // after EndPaint.
      paints.push_back(ps);
      EndPaint(h, &ps);
      return true;
    };
  }
};

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(UserPainting, TheUpdateRegionIsTheUnionOfWhatWasInvalidated) {
  HWND w = Shown();
  std::vector<PAINTSTRUCT> paints;
  RecordPaints(w, paints);
  const RECT a{10, 10, 30, 30}, b{50, 40, 70, 60};
  InvalidateRect(w, &a, FALSE);
  HRGN second = CreateRectRgnIndirect(&b);
  InvalidateRgn(w, second, FALSE);
  // InvalidateRgn does not take the region over, so the caller deletes it, and may do so before
  // the paint comes.
  DeleteObject(second);
  RECT bounds;
  EXPECT_TRUE(GetUpdateRect(w, &bounds, FALSE));
  // The bounds enclose both rectangles: left and top from a, right and bottom from b.
  EXPECT_TRUE(Same(bounds, RECT{10, 10, 70, 60}));
  // GetUpdateRgn fills a region that already exists, so an empty one is made first. Two separate
  // rectangles make it a complex region.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(w, rgn, FALSE), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(rgn, 15, 15));
  EXPECT_TRUE(PtInRegion(rgn, 65, 55));
  EXPECT_FALSE(PtInRegion(rgn, 40, 20)) << "inside the bounds, outside both rectangles";
  DeleteObject(rgn);
  Pump();
  ASSERT_EQ(paints.size(), 1u) << "two invalidations make one WM_PAINT";
  EXPECT_TRUE(Same(paints[0].rcPaint, RECT{10, 10, 70, 60}));
  EXPECT_FALSE(paints[0].fErase);
  EXPECT_TRUE(Sequence(w, {WM_ERASEBKGND}).empty()) << "no erase was asked for";
  EXPECT_FALSE(GetUpdateRect(w, &bounds, FALSE));
}

TEST_F(UserPainting, OneErasingInvalidationErasesTheWholeUpdateOnce) {
  struct Case {
    const char* name;
    bool eraseHandled;  // DefWindowProc erases, or the window returns 0 from WM_ERASEBKGND
    bool expectErase;   // PAINTSTRUCT.fErase
  };
  const Case cases[] = {{"erased by DefWindowProc", true, false},
                        {"left to WM_PAINT", false, true}};
  for (const Case& c : cases) {
    HWND w = Shown();
    std::vector<PAINTSTRUCT> paints;
    RecordPaints(w, paints, c.eraseHandled);
    // Only the first invalidation asks for an erase. The second, with FALSE, does not take that
    // request back, and both areas share one WM_ERASEBKGND.
    const RECT a{0, 0, 20, 20}, b{100, 100, 120, 120};
    InvalidateRect(w, &a, TRUE);
    InvalidateRect(w, &b, FALSE);
    Pump();
    EXPECT_EQ(Sequence(w, {WM_ERASEBKGND}).size(), 1u) << c.name;
    ASSERT_EQ(paints.size(), 1u) << c.name;
    EXPECT_EQ(bool(paints[0].fErase), c.expectErase) << c.name;
    // The handler refers to this turn's vector, so the window has to go before the vector does.
    DestroyWindow(w);
  }
}

TEST_F(UserPainting, WmPaintComesOnlyWhenNoPostedMessageWaits) {
  HWND w = Shown();
  SetTimer(w, 5, 100, nullptr);
  // The timer is due before the window is invalidated and before anything is posted, yet WM_TIMER
  // comes out last: the order follows the kind of message, not its age.
  platform::clock::Advance(100);
  InvalidateRect(w, nullptr, FALSE);
  PostMessage(w, WM_USER, 0, 0);
  PostMessage(w, WM_USER + 1, 0, 0);
  std::vector<UINT> order;
  MSG m;
  // Stops at four messages or as soon as the queue is empty, so a missing message fails the
  // comparison instead of hanging the test.
  while (order.size() < 4 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    // Taking WM_PAINT from the queue does not validate the window; handling it does. Without the
    // dispatch WM_PAINT would come again in place of WM_TIMER.
    DispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_PAINT, WM_TIMER}));
}

TEST_F(UserPainting, ValidatedAreasAreNotPainted) {
  HWND w = Shown();
  const RECT a{0, 0, 50, 50};
  InvalidateRect(w, &a, TRUE);
  // The same rectangle is validated, so nothing of the update region is left and no WM_PAINT is
  // due.
  ValidateRect(w, &a);
  Pump();
  EXPECT_TRUE(Sequence(w, {WM_PAINT}).empty());
}

TEST_F(UserPainting, UpdateWindowPaintsAtOnce) {
  HWND w = Shown();
  InvalidateRect(w, nullptr, FALSE);
  // The paint is sent straight to the window, so it is in the log without a Pump.
  UpdateWindow(w);
  EXPECT_EQ(Sequence(w, {WM_PAINT}).size(), 1u);
  Log().clear();
  Pump();
  EXPECT_TRUE(Sequence(w, {WM_PAINT}).empty()) << "nothing was left for the queue";
}

TEST_F(UserPainting, AProcedureThatIgnoresWmPaintIsNotAskedForever) {
  HWND w = Shown();
  Handlers()[w] = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    r = 0;
    // Claims WM_PAINT as handled while the area is never validated here. If it stayed invalid, the
    // queue would make one WM_PAINT after another; exactly one is expected.
    return msg == WM_PAINT;  // neither BeginPaint nor DefWindowProc
  };
  InvalidateRect(w, nullptr, FALSE);
  Pump();
  EXPECT_EQ(Sequence(w, {WM_PAINT}).size(), 1u);
}

TEST_F(UserPainting, InvalidatingAParentReachesChildrenUnlessItClipsThem) {
  struct Case {
    DWORD parentStyle;
    bool childPainted;
  };
  for (const Case& c : {Case{0, true}, Case{WS_CLIPCHILDREN, false}}) {
    HWND parent = Shown(c.parentStyle);
    HWND child = Child(parent, WS_VISIBLE, 10, 10, 40, 40);
    Pump();
    // The new child's own first paint is dropped here, so a WM_PAINT logged for it later can only
    // come from invalidating the parent.
    Log().clear();
    InvalidateRect(parent, nullptr, FALSE);
    Pump();
    const std::vector<UINT> both = {WM_PAINT};
    std::vector<HWND> painted;
    for (const Logged& l : Log()) {
      if (l.msg == WM_PAINT) painted.push_back(l.hwnd);
    }
    if (c.childPainted) {
      EXPECT_EQ(painted, (std::vector<HWND>{parent, child})) << "parent first, then the child";
    } else {
      EXPECT_EQ(painted, (std::vector<HWND>{parent}));
    }
    DestroyWindow(parent);
  }
}

TEST_F(UserPainting, ErasingUsesTheClassBackgroundAndFramesAreDrawn) {
  RegisterLogged("Red", 0, 0, CreateSolidBrush(RGB(200, 0, 0)));
  HWND main = Top(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 50, 40, 300, 200, "Red");
  HWND child = Child(main, WS_VISIBLE, 10, 10, 50, 50);  // COLOR_WINDOW + 1: white
  Pump();
  // The point is given in client coordinates and converted, because the caption and frame shift
  // the client area away from the window's corner.
  POINT p{100, 100};
  ClientToScreen(main, &p);
  EXPECT_EQ(Pixel(p.x, p.y), Rgb(200, 0, 0));
  POINT c{5, 5};
  ClientToScreen(child, &c);
  EXPECT_EQ(Pixel(c.x, c.y), Rgb(255, 255, 255));
  // The caption of the active window is navy, the desktop grey.
  RECT r;
  GetWindowRect(main, &r);
  EXPECT_EQ(Pixel(r.left + 30, r.top + 8), Rgb(0, 0, 128));
  EXPECT_EQ(Pixel(r.left - 5, r.top + 8), Rgb(192, 192, 192));
  // Another window becomes active: this caption turns white.
  Top(WS_POPUP | WS_VISIBLE, 500, 400, 50, 50);
  Pump();
  EXPECT_EQ(Pixel(r.left + 30, r.top + 8), Rgb(255, 255, 255));
  // Hiding the window uncovers the desktop.
  ShowWindow(main, SW_HIDE);
  Pump();
  // The same screen point was red while the window was shown.
  EXPECT_EQ(Pixel(p.x, p.y), Rgb(192, 192, 192));
}

TEST_F(UserPainting, ScrollWindowMovesPixelsAndRepaintsTheUncoveredPart) {
  HWND w = Shown();
  HDC dc = GetDC(w);
  RECT band{0, 0, 200, 10};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &band, blue);
  ReleaseDC(w, dc);
  DeleteObject(blue);
  // Moves the content down by 20, which uncovers the top 20 rows over the full width of 200. That
  // strip becomes the update region.
  ScrollWindow(w, 0, 20, nullptr, nullptr);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_TRUE(Same(update, RECT{0, 0, 200, 20}));
  // Row 25 now shows what was in row 5, the middle of the ten-row band. It is checked before the
  // Pump, so the pixels were moved by the scroll itself.
  POINT p{5, 25};
  ClientToScreen(w, &p);
  EXPECT_EQ(Pixel(p.x, p.y), Rgb(0, 0, 255)) << "the band moved down by 20";
  Pump();
  POINT q{5, 5};
  ClientToScreen(w, &q);
  EXPECT_EQ(Pixel(q.x, q.y), Rgb(255, 255, 255)) << "what it left is erased";
}

}  // namespace
}  // namespace usertest
