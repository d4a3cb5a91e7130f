// The non-client area in Windows 3.1 style: an outer line, the thick (sizing) or
// dialog frame band, the border line, the caption with its system-menu box and
// minimize/maximize buttons, the menu bar (drawn by the menu code).
//
// Metrics follow the rules of Windows 3.1: a dialog frame (WS_EX_DLGMODALFRAME, or
// WS_DLGFRAME without WS_BORDER) is SM_CXDLGFRAME wide, border lines included, and wins
// over a thick frame and WS_BORDER; a thick frame is SM_CXFRAME wide plus the border
// line inside it; WS_BORDER alone is one line; a caption adds SM_CYCAPTION less the line
// it shares with the edge above it.
#include "platform/user/nonclient.h"

#include "platform/user/control_hooks.h"
#include "platform/user/menu_hooks.h"
#include "platform/user/painting.h"
#include "platform/gdi/surface.h"

#include <win16/gdi.h>

#include <algorithm>

namespace platform::user {
namespace {

// Works out, paints and hit-tests the parts of a window outside its client area. Frame and border
// widths derived from the style bits feed the client rectangle, the caption parts, the drawing and
// the hit test, so a change to a width must suit all four. Caption parts and the menu bar are in
// window coordinates, with 0,0 at the window's top-left corner; HitTest takes a screen point and
// converts it. The menu bar's lower edge comes from the stored client rectangle, so that must be
// up to date before drawing or hit-testing.
bool DialogFrame(DWORD style, DWORD exStyle) {
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the masked compare keeps an ordinary
  // captioned window from counting as a dialog frame; only WS_DLGFRAME alone does, or the extended
  // style whatever the other bits are.
  return (exStyle & WS_EX_DLGMODALFRAME) || (style & (WS_DLGFRAME | WS_BORDER)) == WS_DLGFRAME;
}

RECT Rect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }
// Crossed-over rectangles count as empty too, as a window narrower than its own parts can produce
// them.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
bool Inside(const RECT& r, POINT p) {
  // Right and bottom are exclusive, so two rectangles that share an edge never both claim a pixel.
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void Fill(HDC dc, const RECT& r, int color) {
  if (!Empty(r)) FillRect(dc, &r, GetSysColorBrush(color));
}

// A one-pixel rectangle outline.
void Outline(HDC dc, const RECT& r, int color) {
  Fill(dc, Rect(r.left, r.top, r.right, r.top + 1), color);
  Fill(dc, Rect(r.left, r.bottom - 1, r.right, r.bottom), color);
  Fill(dc, Rect(r.left, r.top, r.left + 1, r.bottom), color);
  Fill(dc, Rect(r.right - 1, r.top, r.right, r.bottom), color);
}

// A raised grey button face: white top-left, dark grey bottom-right (two lines deep).
void RaisedBox(HDC dc, const RECT& r) {
  Fill(dc, r, COLOR_BTNFACE);
  // The highlights stop one pixel short and the shadows come after them, so the top-right and
  // bottom-left corner pixels end up dark.
  Fill(dc, Rect(r.left, r.top, r.right - 1, r.top + 1), COLOR_BTNHIGHLIGHT);
  Fill(dc, Rect(r.left, r.top, r.left + 1, r.bottom - 1), COLOR_BTNHIGHLIGHT);
  Fill(dc, Rect(r.left, r.bottom - 1, r.right, r.bottom), COLOR_BTNSHADOW);
  Fill(dc, Rect(r.right - 1, r.top, r.right, r.bottom), COLOR_BTNSHADOW);
  Fill(dc, Rect(r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1), COLOR_BTNSHADOW);
  Fill(dc, Rect(r.right - 2, r.top + 1, r.right - 1, r.bottom - 1), COLOR_BTNSHADOW);
}

// A solid triangle pointing up (or down) centred in r, `rows` rows high.
void Triangle(HDC dc, const RECT& r, bool up, int rows, int dy = 0) {
  const int cx = (r.left + r.right) / 2;
  // dy shifts the triangle from the centre, which lets two of them share one box.
  const int top = (r.top + r.bottom - rows) / 2 + dy;
  for (int i = 0; i < rows; ++i) {
    // Each row is 2 * half + 1 pixels wide: with 5 rows pointing up the widths run 1, 3, 5, 7, 9,
    // and pointing down they run the other way.
    const int half = up ? i : rows - 1 - i;
    Fill(dc, Rect(cx - half, top + i, cx + half + 1, top + i + 1), COLOR_BTNTEXT);
  }
}

struct CaptionParts {
  RECT caption{};  // the whole caption band (without the line under it)
  RECT sysMenu{};
  RECT minBox{};
  RECT maxBox{};
  RECT title{};    // where the text goes
};

// Single source of the caption geometry for both drawing and hit-testing, so what is clicked
// matches what is seen. A part the window lacks stays all zero, which Empty reports and Inside
// never matches; without a caption, or when minimized, that holds for every part.
CaptionParts PartsOf(Window* w) {
  CaptionParts p;
  if (!HasCaption(w->style) || (w->style & WS_MINIMIZE)) return p;
  const int edge = FrameWidth(w->style, w->exStyle) + BorderWidth(w->style, w->exStyle);
  const int width = w->rect.right - w->rect.left;
  // Two less than SM_CYCAPTION: with SM_CYCAPTION 20 and SM_CYBORDER 1 the band is 18 high, the
  // line under it makes 19, and that is what InsetsFor adds to the top.
  const int height = GetSystemMetrics(SM_CYCAPTION) - 2;
  p.caption = Rect(edge, edge, width - edge, edge + height);
  p.title = p.caption;
  const int box = GetSystemMetrics(SM_CXSIZE);
  if (w->style & WS_SYSMENU) {
    p.sysMenu = Rect(p.caption.left, p.caption.top, p.caption.left + box, p.caption.bottom);
    p.title.left = p.sysMenu.right + 1;
  }
  // The buttons are placed from the right edge inwards, each leaving one column for its dividing
  // line. With the caption ending at 196 and boxes 18 wide, maximize takes 178 to 196, its line is
  // column 177, minimize takes 159 to 177, and the title ends at 158.
  int right = p.caption.right;
  if (w->style & WS_MAXIMIZEBOX) {
    p.maxBox = Rect(right - box, p.caption.top, right, p.caption.bottom);
    right = p.maxBox.left - 1;
  }
  if (w->style & WS_MINIMIZEBOX) {
    p.minBox = Rect(right - box, p.caption.top, right, p.caption.bottom);
    right = p.minBox.left - 1;
  }
  p.title.right = right;
  return p;
}

void DrawCaption(Window* w, HDC dc) {
  CaptionParts p = PartsOf(w);
  if (Empty(p.caption)) return;
  const int fill = w->active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
  Fill(dc, p.caption, fill);
  // The line under the caption.
  Fill(dc, Rect(p.caption.left, p.caption.bottom, p.caption.right, p.caption.bottom + 1),
       COLOR_WINDOWFRAME);
  if (!Empty(p.sysMenu)) {
    // A grey box holding a bar, the "space bar" of the system menu.
    Fill(dc, p.sysMenu, COLOR_BTNFACE);
    Fill(dc, Rect(p.sysMenu.right, p.sysMenu.top, p.sysMenu.right + 1, p.sysMenu.bottom),
         COLOR_WINDOWFRAME);
    const int cy = (p.sysMenu.top + p.sysMenu.bottom) / 2;
    RECT bar = Rect(p.sysMenu.left + 3, cy - 2, p.sysMenu.right - 3, cy + 1);
    // Painted back to front: the shadow one pixel down and right, the dark bar over it, then the
    // light inside, which leaves a one-pixel rim.
    Fill(dc, Rect(bar.left + 1, bar.top + 1, bar.right + 1, bar.bottom + 1), COLOR_BTNSHADOW);
    Fill(dc, bar, COLOR_WINDOWFRAME);
    Fill(dc, Rect(bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1), COLOR_WINDOW);
  }
  const bool zoomed = (w->style & WS_MAXIMIZE) != 0;
  if (!Empty(p.maxBox)) {
    Fill(dc, Rect(p.maxBox.left - 1, p.maxBox.top, p.maxBox.left, p.maxBox.bottom),
         COLOR_WINDOWFRAME);
    RaisedBox(dc, p.maxBox);
    if (zoomed) {  // restore: up and down
      // In a box 18 high the upper triangle covers rows 4 to 7 and the lower one rows 10 to 13, so
      // two rows stay free between them.
      Triangle(dc, p.maxBox, true, 4, -3);
      Triangle(dc, p.maxBox, false, 4, 3);
    } else {
      Triangle(dc, p.maxBox, true, 5);
    }
  }
  if (!Empty(p.minBox)) {
    Fill(dc, Rect(p.minBox.left - 1, p.minBox.top, p.minBox.left, p.minBox.bottom),
         COLOR_WINDOWFRAME);
    RaisedBox(dc, p.minBox);
    Triangle(dc, p.minBox, false, 5);
  }
  if (!w->text.empty() && !Empty(p.title)) {
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(w->active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT t = p.title;
    DrawText(dc, w->text.c_str(), int(w->text.size()), &t,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
  }
}

void DrawIconic(Window* w, HDC dc) {
  const RECT r = Rect(0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
  RaisedBox(dc, r);
  Outline(dc, r, COLOR_WINDOWFRAME);
}

}  // namespace

int FrameWidth(DWORD style, DWORD exStyle) {
  if (DialogFrame(style, exStyle)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  return 0;
}

int BorderWidth(DWORD style, DWORD exStyle) {
  if (DialogFrame(style, exStyle)) return 0;  // its lines are inside SM_CXDLGFRAME
  // A thick frame gets its inner line even without WS_BORDER.
  return (style & (WS_THICKFRAME | WS_BORDER)) ? GetSystemMetrics(SM_CXBORDER) : 0;
}

// Both bits must be set; testing for nonzero would also accept WS_BORDER or WS_DLGFRAME alone.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

FrameInsets InsetsFor(DWORD style, DWORD exStyle, int menuBarHeight) {
  const int edge = FrameWidth(style, exStyle) + BorderWidth(style, exStyle);
  FrameInsets in{edge, edge, edge, edge};
  if (HasCaption(style)) in.top += GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
  in.top += menuBarHeight;
  return in;
}

// Computes the client area for an outer rectangle r, which need not be the window's current one,
// and answers in r's coordinates. A minimized window gets an empty rectangle at r's top-left
// corner.
RECT ClientRectFor(Window* w, const RECT& r) {
  if (w->style & WS_MINIMIZE) return RECT{r.left, r.top, r.left, r.top};
  int menu = 0;
  // Child windows get no menu bar. The hook may be unset, and then the bar takes no height; it is
  // passed the outer width, not the width inside the frame.
  if (!w->IsChild() && w->menu && Menus().barHeight)
    menu = Menus().barHeight(w->handle, w->menu, r.right - r.left);
  FrameInsets in = InsetsFor(w->style, w->exStyle, menu);
  RECT c{r.left + in.left, r.top + in.top, r.right - in.right, r.bottom - in.bottom};
  // A window smaller than its insets gets an empty client area, never an inverted one.
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  ExcludeScrollBars(w, r, c);
  return c;
}

RECT CaptionRect(Window* w) { return PartsOf(w).caption; }
RECT SysMenuBoxRect(Window* w) { return PartsOf(w).sysMenu; }
RECT MinBoxRect(Window* w) { return PartsOf(w).minBox; }
RECT MaxBoxRect(Window* w) { return PartsOf(w).maxBox; }

RECT MenuBarRect(Window* w) {
  if (w->IsChild() || !w->menu || (w->style & WS_MINIMIZE)) return RECT{};
  const int edge = FrameWidth(w->style, w->exStyle) + BorderWidth(w->style, w->exStyle);
  int top = edge;
  if (HasCaption(w->style)) top += GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
  // The bar ends where the client area begins, so its height is the one already laid out and the
  // menu code is not asked again.
  const RECT clientInWindow{w->client.left - w->rect.left, w->client.top - w->rect.top, 0, 0};
  RECT bar{edge, top, (w->rect.right - w->rect.left) - edge, clientInWindow.top};
  return Empty(bar) ? RECT{} : bar;
}

void DrawFrame(Window* w) {
  if (!IsShown(w)) return;
  const RECT wr = WindowScreenRect(w);
  // Leaving out the client area keeps the frame's fills from painting over the window's contents.
  Region area = VisibleRegion(w, true, false).Subtract(Region(ClientScreenRect(w)));
  if (area.IsEmpty()) return;
  // The origin is the window's corner, so everything below draws in window coordinates. Each way
  // out after this must delete the DC.
  HDC dc = gdi::CreateScreenDC(w->handle, POINT{wr.left, wr.top}, area.Rects());
  if (!dc) return;
  const int width = wr.right - wr.left;
  const int height = wr.bottom - wr.top;
  const RECT all = Rect(0, 0, width, height);
  if (w->style & WS_MINIMIZE) {
    DrawIconic(w, dc);
    gdi::DeleteScreenDC(dc);
    return;
  }
  const int frame = FrameWidth(w->style, w->exStyle);
  const int border = BorderWidth(w->style, w->exStyle);
  if (frame > 0) {
    const bool dialog = DialogFrame(w->style, w->exStyle);
    // Dialog frames take the caption colours, thick frames the border colours. The active flag is
    // read while drawing, so a change of activation shows only after another DrawFrame.
    int band = dialog ? (w->active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)
                      : (w->active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    Fill(dc, Rect(0, 0, width, frame), band);
    Fill(dc, Rect(0, height - frame, width, height), band);
    Fill(dc, Rect(0, 0, frame, height), band);
    Fill(dc, Rect(width - frame, 0, width, height), band);
    Outline(dc, all, COLOR_WINDOWFRAME);
    // A dialog frame has its inner line within its own width.
    if (dialog) {
      // With a frame 4 wide this line is pixel 3, the last of the band; BorderWidth is 0 here, so
      // the caption starts right after it.
      Outline(dc, Rect(frame - 1, frame - 1, width - frame + 1, height - frame + 1),
              COLOR_WINDOWFRAME);
    }
    if (!dialog) {
      // The notches that mark where the corner sizing areas begin.
      const int n = GetSystemMetrics(SM_CYCAPTION) + frame - 1;
      for (int x : {n, width - n - 1}) {
        Fill(dc, Rect(x, 0, x + 1, frame), COLOR_WINDOWFRAME);
        Fill(dc, Rect(x, height - frame, x + 1, height), COLOR_WINDOWFRAME);
      }
      for (int y : {n, height - n - 1}) {
        Fill(dc, Rect(0, y, frame, y + 1), COLOR_WINDOWFRAME);
        Fill(dc, Rect(width - frame, y, width, y + 1), COLOR_WINDOWFRAME);
      }
    }
  }
  // With a thick frame this is the line inside the band; with WS_BORDER alone the frame is 0 and
  // it runs along the window's outer edge.
  if (border > 0) Outline(dc, Rect(frame, frame, width - frame, height - frame), COLOR_WINDOWFRAME);
  DrawCaption(w, dc);
  DrawScrollBars(w, dc);
  RECT bar = MenuBarRect(w);
  if (!Empty(bar) && Menus().drawBar) Menus().drawBar(w->handle, w->menu, dc, bar);
  gdi::DeleteScreenDC(dc);
}

// Takes a screen point and returns the HT code of the first part that holds it, so the order of
// the tests decides wherever areas meet.
int HitTest(Window* w, POINT pt) {
  const RECT wr = WindowScreenRect(w);
  if (!Inside(wr, pt)) return HTNOWHERE;
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  if (Inside(ClientScreenRect(w), pt)) return HTCLIENT;
  const POINT p{pt.x - wr.left, pt.y - wr.top};  // window coordinates
  if (const int bar = HitTestScrollBars(w, p); bar != HTNOWHERE) return bar;
  const int width = wr.right - wr.left;
  const int height = wr.bottom - wr.top;
  const int frame = FrameWidth(w->style, w->exStyle);
  const int border = BorderWidth(w->style, w->exStyle);
  if (frame > 0 || border > 0) {
    const int edge = frame + border;
    const bool onEdge = p.x < edge || p.y < edge || p.x >= width - edge || p.y >= height - edge;
    if (onEdge) {
      // Only a thick frame yields sizing codes; a dialog frame wins over WS_THICKFRAME here just
      // as it does in FrameWidth.
      if (!(w->style & WS_THICKFRAME) || DialogFrame(w->style, w->exStyle)) return HTBORDER;
      // Corners are L-shaped: they reach along both edges, well beyond the frame's width. With an
      // edge of 5 and a corner of 24 in a large window, the point 2,20 is HTTOPLEFT while 2,60 is
      // HTLEFT.
      const int corner = GetSystemMetrics(SM_CYCAPTION) + frame;
      const bool left = p.x < corner, right = p.x >= width - corner;
      const bool top = p.y < corner, bottom = p.y >= height - corner;
      if (p.y < edge) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
      if (p.y >= height - edge) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
      if (p.x < edge) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
      // The other three edges have been ruled out, so the point is on the right one.
      return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    }
  }
  CaptionParts parts = PartsOf(w);
  if (Inside(parts.sysMenu, p)) return HTSYSMENU;
  if (Inside(parts.minBox, p)) return HTMINBUTTON;
  if (Inside(parts.maxBox, p)) return HTMAXBUTTON;
  RECT cap = parts.caption;
  cap.bottom += 1;  // the line under the caption belongs to it
  if (Inside(cap, p)) return HTCAPTION;
  if (Inside(MenuBarRect(w), p)) return HTMENU;
  return HTNOWHERE;
}

}  // namespace platform::user
