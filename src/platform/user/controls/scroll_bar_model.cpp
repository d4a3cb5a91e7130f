/*
 * Works out where the arrows, page areas and thumb of a bar lie, paints them from that layout, and
 * runs a nested message loop while the mouse holds one of them. Compute turns a position into
 * pixels and PosForThumb turns pixels back into a position; hit testing and drawing read the same
 * layout, so they agree on each part's place. The loop does not change the bar's position itself:
 * it reports codes through notify, then asks info and layout again to see what the program did
 * with them.
 */
#include "platform/user/controls/scroll_bar_model.h"

#include "platform/user/controls/control_support.h"

#include <win16/user.h>

#include <algorithm>

namespace platform::user::controls {
namespace {

// The repeat timer lives on the capture window for the length of a press.
constexpr UINT kRepeatTimer = 0xF1FE;

int Along(const ScrollLayout& l, POINT p) { return l.vertical ? p.y : p.x; }

// Only arrows and page areas are looked up here; the tracking loop sends the thumb's codes itself,
// because they carry a position.
UINT CodeOf(ScrollPart part) {
  switch (part) {
    case ScrollPart::LineUp: return SB_LINEUP;
    case ScrollPart::PageUp: return SB_PAGEUP;
    case ScrollPart::PageDown: return SB_PAGEDOWN;
    case ScrollPart::LineDown: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
  }
}

bool IsMouseMove(UINT m) { return m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE; }
bool IsButtonUp(UINT m) { return m == WM_LBUTTONUP || m == WM_NCLBUTTONUP; }

// A box with a black outline and a raised face, as arrows and the thumb are drawn.
void Box(HDC dc, const RECT& r, bool pressed) {
  OutlineSys(dc, r, COLOR_WINDOWFRAME);
  RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (pressed) {
    FillSys(dc, in, COLOR_BTNFACE);
    // Shadow along the top and left edges only is what makes the face look pushed in.
    FillSys(dc, RECT{in.left, in.top, in.right, in.top + 1}, COLOR_BTNSHADOW);
    FillSys(dc, RECT{in.left, in.top, in.left + 1, in.bottom}, COLOR_BTNSHADOW);
  } else {
    RaisedFace(dc, in, 1, 2);
  }
}

}  // namespace

// The empty range is tested first because std::clamp is undefined when its upper bound is below
// the lower one.
int ScrollInfo::Clamp(int p) const {
  if (EmptyRange()) return min;
  return std::clamp(p, min, max);
}

// Example: a vertical bar 16 wide and 116 long from 0, range 0 to 100, position 50. The arrows
// take 16 each, so the track is 16 to 100, first is 15, last is 101 - 16 = 85, and the thumb
// starts at 15 + 50 * 70 / 100 = 50.
ScrollLayout ScrollLayout::Compute(const RECT& bar, bool vertical, const ScrollInfo& info,
                                   int thumbPos) {
  ScrollLayout l;
  l.bar = bar;
  l.vertical = vertical;
  const int start = vertical ? bar.top : bar.left;
  const int end = vertical ? bar.bottom : bar.right;
  const int breadth = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  const int length = std::max(0, end - start);
  // On a short bar the arrows share the length: 16 wide but 20 long gives two arrows of 10 and an
  // empty track.
  l.arrow = std::max(0, std::min(breadth, length / 2));
  l.trackStart = start + l.arrow;
  l.trackEnd = end - l.arrow;
  // The thumb is square and shares its outline with the arrows at either end.
  l.thumbLength = breadth;
  const int first = l.trackStart - 1;
  const int last = l.trackEnd + 1 - l.thumbLength;
  // The thumb needs at least one pixel of travel. The range test also keeps the divisor below
  // above zero.
  l.hasThumb = !info.EmptyRange() && last > first && info.disabledArrows != ESB_DISABLE_BOTH;
  if (l.hasThumb) {
    const int p = info.Clamp(thumbPos) - info.min;
    l.thumbStart = first + MulDiv(p, last - first, info.max - info.min);
  }
  return l;
}

// The order of the tests matters. At either end the thumb overlaps an arrow by one pixel, and the
// arrow wins there. With the thumb at 50 and 16 long, 49 is PageUp, 50 to 65 is Thumb and 66 is
// PageDown. Without a thumb the track belongs to no part, so a press on it does nothing.
ScrollPart ScrollLayout::PartAt(POINT p) const {
  if (!Inside(bar, p)) return ScrollPart::None;
  const int a = Along(*this, p);
  if (a < trackStart) return ScrollPart::LineUp;
  if (a >= trackEnd) return ScrollPart::LineDown;
  if (!hasThumb) return ScrollPart::None;
  if (a < thumbStart) return ScrollPart::PageUp;
  if (a < thumbStart + thumbLength) return ScrollPart::Thumb;
  return ScrollPart::PageDown;
}

RECT ScrollLayout::PartRect(ScrollPart part) const {
  int from = 0, to = 0;
  const int start = vertical ? bar.top : bar.left;
  const int end = vertical ? bar.bottom : bar.right;
  switch (part) {
    case ScrollPart::LineUp: from = start; to = trackStart; break;
    case ScrollPart::LineDown: from = trackEnd; to = end; break;
    // With the thumb at its first place, thumbStart is one less than trackStart and this rectangle
    // comes out reversed, so callers must check it before use.
    case ScrollPart::PageUp: from = trackStart; to = hasThumb ? thumbStart : trackStart; break;
    case ScrollPart::PageDown:
      from = hasThumb ? thumbStart + thumbLength : trackEnd;
      to = trackEnd;
      break;
    case ScrollPart::Thumb:
      from = thumbStart;
      to = hasThumb ? thumbStart + thumbLength : thumbStart;
      break;
    default: return RECT{};
  }
  return vertical ? RECT{bar.left, from, bar.right, to} : RECT{from, bar.top, to, bar.bottom};
}

// The inverse of the thumb placement in Compute. With first 15, span 70 and range 0 to 100, an
// edge at 50 gives offset 35 and position 50. Clamping the offset lets a drag past either end stop
// at min or max.
int ScrollLayout::PosForThumb(int along, const ScrollInfo& info) const {
  const int first = trackStart - 1;
  const int span = (trackEnd + 1 - thumbLength) - first;
  if (span <= 0 || info.EmptyRange()) return info.min;
  const int offset = std::clamp(along - first, 0, span);
  return info.Clamp(info.min + MulDiv(offset, info.max - info.min, span));
}

// The layout must already be computed for the position to show, since paint.thumbPos is not read
// here. The thumb is drawn last so that its outline lies over the edge of a neighbouring arrow.
void DrawScrollBar(HDC dc, const ScrollLayout& l, const ScrollInfo& info, const ScrollPaint& p) {
  const RECT& b = l.bar;
  if (b.right <= b.left || b.bottom <= b.top) return;
  // The track between the arrows, with the bar's outline along both long sides.
  RECT track = l.vertical ? RECT{b.left, l.trackStart, b.right, l.trackEnd}
                          : RECT{l.trackStart, b.top, l.trackEnd, b.bottom};
  FillBrush(dc, track, p.track ? p.track : GetSysColorBrush(COLOR_SCROLLBAR));
  if (l.vertical) {
    FillSys(dc, RECT{b.left, track.top, b.left + 1, track.bottom}, COLOR_WINDOWFRAME);
    FillSys(dc, RECT{b.right - 1, track.top, b.right, track.bottom}, COLOR_WINDOWFRAME);
  } else {
    FillSys(dc, RECT{track.left, b.top, track.right, b.top + 1}, COLOR_WINDOWFRAME);
    FillSys(dc, RECT{track.left, b.bottom - 1, track.right, b.bottom}, COLOR_WINDOWFRAME);
  }
  // A pressed page area is shown inverted.
  if (p.pressed == ScrollPart::PageUp || p.pressed == ScrollPart::PageDown) {
    RECT page = l.PartRect(p.pressed);
    // Shrinking across the bar keeps the outline on the long sides from being inverted too.
    if (l.vertical) InflateRect(&page, -1, 0);
    else InflateRect(&page, 0, -1);
    if (page.right > page.left && page.bottom > page.top) InvertRect(dc, &page);
  }
  const struct {
    ScrollPart part;
    int direction;  // of the arrow glyph: 0 up, 1 down, 2 left, 3 right
    UINT disableFlag;
  } arrows[] = {{ScrollPart::LineUp, l.vertical ? 0 : 2, ESB_DISABLE_LTUP},
                {ScrollPart::LineDown, l.vertical ? 1 : 3, ESB_DISABLE_RTDN}};
  for (const auto& a : arrows) {
    RECT r = l.PartRect(a.part);
    if (r.right <= r.left || r.bottom <= r.top) continue;
    const bool pressed = p.pressed == a.part;
    Box(dc, r, pressed);
    RECT glyph{r.left + 1, r.top + 1, r.right - 2, r.bottom - 2};
    // The glyph moves with the pushed face, one pixel right and down.
    if (pressed) OffsetRect(&glyph, 1, 1);
    const bool on = p.enabled && !(info.disabledArrows & a.disableFlag);
    ArrowGlyph(dc, glyph, a.direction, on ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
  }
  if (l.hasThumb && p.enabled) Box(dc, l.PartRect(ScrollPart::Thumb), false);
}

// Every callback in the tracker must be set, as they are called without a test. A press on no
// part, or on a disabled arrow, returns without any notification.
void TrackScrollBar(const ScrollTracker& t, POINT start) {
  ScrollInfo info = t.info();
  ScrollLayout layout = t.layout(info.pos);
  const ScrollPart part = layout.PartAt(start);
  if (part == ScrollPart::None) return;
  if ((part == ScrollPart::LineUp && (info.disabledArrows & ESB_DISABLE_LTUP)) ||
      (part == ScrollPart::LineDown && (info.disabledArrows & ESB_DISABLE_RTDN)))
    return;
  const HWND capture = t.capture;
  // Capture brings in moves from outside the bar and is also the loop's condition: when another
  // window takes it, tracking ends.
  SetCapture(capture);
  ScrollPaint paint;
  paint.pressed = part == ScrollPart::Thumb ? ScrollPart::None : part;
  paint.thumbPos = info.pos;
  // Distance from the thumb's leading edge to the mouse, kept for the whole drag so the thumb does
  // not jump. Thumb at 50 pressed at 57 gives 7; a mouse at 60 then puts the edge at 53.
  const int grab = Along(layout, start) - layout.thumbStart;
  int dragPos = info.pos;
  POINT last = start;
  bool held = true;  // the mouse is still over the part pressed
  const WindowGuard alive(capture);  // the bar may go with any notification
  if (part != ScrollPart::Thumb) {
    t.notify(CodeOf(part), 0);
    SetTimer(capture, kRepeatTimer, kScrollFirstRepeatMs, nullptr);
  }
  if (alive) t.redraw(paint);

  MSG msg;
  while (alive && GetCapture() == capture) {
    // Messages for all windows of the thread are fetched, so others still paint and run their
    // timers during a press.
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(int(msg.wParam));  // for the loop that called us
      break;
    }
    if (got < 0) break;
    if (IsButtonUp(msg.message)) break;
    if (IsMouseMove(msg.message)) {
      last = t.toLocal(msg.pt);
      info = t.info();
      if (part == ScrollPart::Thumb) {
        // The drag keeps its own position, because a program may ignore SB_THUMBTRACK and leave
        // info.pos alone until the thumb is let go.
        layout = t.layout(dragPos);
        const int pos = layout.PosForThumb(Along(layout, last) - grab, info);
        // Several pixels can stand for one position, so only a real change is reported.
        if (pos != dragPos) {
          dragPos = pos;
          t.notify(SB_THUMBTRACK, dragPos);
          paint.thumbPos = dragPos;
          if (alive) t.redraw(paint);
        }
      } else {
        layout = t.layout(info.pos);
        // Sliding off the part releases it visually and sliding back presses it again; the timer
        // runs on in between.
        const bool over = layout.PartAt(last) == part;
        if (over != held) {
          held = over;
          paint.pressed = over ? part : ScrollPart::None;
          paint.thumbPos = info.pos;
          t.redraw(paint);
        }
      }
      continue;
    }
    if (msg.message == WM_TIMER && msg.hwnd == capture && msg.wParam == kRepeatTimer) {
      // Setting a timer with the same window and id replaces it, which switches from the long
      // first delay to the short repeat.
      SetTimer(capture, kRepeatTimer, kScrollRepeatMs, nullptr);
      info = t.info();
      layout = t.layout(info.pos);
      // A page area stops repeating once the thumb has come under the mouse.
      held = layout.PartAt(last) == part;
      if (held) t.notify(CodeOf(part), 0);
      if (!alive) break;
      // Read again because the notification usually makes the program move the thumb.
      info = t.info();
      paint.pressed = held ? part : ScrollPart::None;
      paint.thumbPos = info.pos;
      t.redraw(paint);
      continue;
    }
    // Keys do nothing while the mouse holds the bar; everything else goes on.
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (alive) {
    KillTimer(capture, kRepeatTimer);
    // Capture that has passed to another window is left with it.
    if (GetCapture() == capture) ReleaseCapture();
  }
  // Each way out of the loop comes here, so a drag cut short by lost capture still reports its
  // last position.
  if (part == ScrollPart::Thumb) t.notify(SB_THUMBPOSITION, dragPos);
  t.notify(SB_ENDSCROLL, 0);
  if (alive) {
    paint.pressed = ScrollPart::None;
    // The thumb is redrawn where the program's position says, so it goes back if the program did
    // not accept the drag.
    paint.thumbPos = t.info().pos;
    t.redraw(paint);
  }
}

}  // namespace platform::user::controls
