// What scroll bar controls and the scroll bars of windows share: the range and
// position, the layout of arrows, page areas and thumb along a bar, their drawing in
// the Windows 3.1 style, and the mouse tracking loop that sends SB_ codes.
#pragma once

#include <win16/controls.h>
#include <win16/gdi.h>

#include <functional>

namespace platform::user::controls {

struct ScrollInfo {
  int min = 0;
  int max = 0;
  int pos = 0;
  UINT disabledArrows = 0;  // ESB_DISABLE_LTUP | ESB_DISABLE_RTDN

  bool EmptyRange() const { return max <= min; }
  // Keeps pos inside [min, max] (an empty range keeps it at min).
  int Clamp(int p) const;
};

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// Where the parts of a bar lie, along its length (x for horizontal bars, y for vertical
// ones), in the coordinates of the rectangle it was computed for.
struct ScrollLayout {
  RECT bar{};
  bool vertical = false;
  int arrow = 0;       // length of each arrow box
  int trackStart = 0;  // just after the first arrow
  int trackEnd = 0;    // just before the second
  int thumbStart = 0;  // valid when hasThumb
  int thumbLength = 0;
  bool hasThumb = false;

  static ScrollLayout Compute(const RECT& bar, bool vertical, const ScrollInfo& info,
                              int thumbPos);
  ScrollPart PartAt(POINT p) const;
  RECT PartRect(ScrollPart part) const;
  // The position the thumb stands for when its leading edge is at `along`.
  int PosForThumb(int along, const ScrollInfo& info) const;
};

struct ScrollPaint {
  ScrollPart pressed = ScrollPart::None;  // drawn pushed in
  int thumbPos = 0;                       // where the thumb is drawn (tracking moves it)
  bool enabled = true;
  HBRUSH track = nullptr;                 // the page areas' brush
};

void DrawScrollBar(HDC dc, const ScrollLayout& layout, const ScrollInfo& info,
                   const ScrollPaint& paint);

// Runs the mouse loop for a press at `start` (the coordinates of the layout): sends
// `notify(code, pos)` for the part pressed, again when it repeats on the timer, or
// SB_THUMBTRACK while the thumb is dragged and SB_THUMBPOSITION where it is let go;
// SB_ENDSCROLL last. `toLocal` turns a message's screen point into the layout's
// coordinates; `layout` and `info` are asked again after every notification (the
// program moves the thumb); `redraw` draws the bar with its pressed part.
struct ScrollTracker {
  HWND capture = nullptr;
  std::function<POINT(POINT screen)> toLocal;
  std::function<ScrollInfo()> info;
  std::function<ScrollLayout(int thumbPos)> layout;
  std::function<void(UINT code, int pos)> notify;
  std::function<void(const ScrollPaint&)> redraw;
};
void TrackScrollBar(const ScrollTracker& t, POINT start);

// Repeat timing while an arrow or page area is held.
constexpr UINT kScrollFirstRepeatMs = 400;
constexpr UINT kScrollRepeatMs = 100;

}  // namespace platform::user::controls
