// System metrics and colours: the values of Windows 3.1 on a VGA display with the
// default colour scheme.
#include "platform/user/session_state.h"
#include "platform/user/window.h"

#include <win16/gdi.h>
#include <win16/user.h>

#include <array>
#include <cstring>

namespace platform::user {
namespace {

struct Metric {
  int index;
  int value;
};

// Fixed metrics; the screen-dependent ones are computed below.
constexpr Metric kMetrics[] = {
    {SM_CXVSCROLL, 17},     {SM_CYHSCROLL, 17},    {SM_CYCAPTION, 20},    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},       {SM_CXDLGFRAME, 4},    {SM_CYDLGFRAME, 4},    {SM_CYVTHUMB, 17},
    {SM_CXHTHUMB, 17},      {SM_CXICON, 32},       {SM_CYICON, 32},       {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},      {SM_CYMENU, 18},       {SM_CYKANJIWINDOW, 0}, {SM_MOUSEPRESENT, 1},
    {SM_CYVSCROLL, 17},     {SM_CXHSCROLL, 17},    {SM_DEBUG, 0},         {SM_SWAPBUTTON, 0},
    {SM_CXMIN, 100},        {SM_CYMIN, 26},        {SM_CXSIZE, 18},       {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},        {SM_CYFRAME, 4},       {SM_CXMINTRACK, 100},  {SM_CYMINTRACK, 26},
    {SM_CXDOUBLECLK, 4},    {SM_CYDOUBLECLK, 4},   {SM_CXICONSPACING, 68}, {SM_CYICONSPACING, 72},
    {SM_MENUDROPALIGNMENT, 0}, {SM_PENWINDOWS, 0}, {SM_DBCSENABLED, 0},
};

// The default colour scheme, indexed by COLOR_*.
constexpr std::array<COLORREF, COLOR_BTNHIGHLIGHT + 1> kColors = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND (the desktop)
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

// The system colour brushes are GDI objects, made at first use in a session and
// handed back to GDI at its end.
struct ColorBrushes {
  std::array<HBRUSH, kColors.size()> brushes{};
  ~ColorBrushes() {
    for (HBRUSH b : brushes) {
      if (b) DeleteObject(b);
    }
  }
};

std::array<HBRUSH, kColors.size()>& Brushes() { return SessionState<ColorBrushes>::Get().brushes; }

}  // namespace

}  // namespace platform::user

using namespace platform::user;

int WINAPI GetSystemMetrics(int nIndex) {
  Window* desk = Desktop();
  const int w = desk ? desk->rect.right : 0;
  const int h = desk ? desk->rect.bottom : 0;
  switch (nIndex) {
    case SM_CXSCREEN: return w;
    case SM_CYSCREEN: return h;
    case SM_CXFULLSCREEN: return w;
    case SM_CYFULLSCREEN: return h - 20;  // less a caption
    default: break;
  }
  for (const Metric& m : kMetrics) {
    if (m.index == nIndex) return m.value;
  }
  return 0;
}

COLORREF WINAPI GetSysColor(int nIndex) {
  if (nIndex < 0 || size_t(nIndex) >= kColors.size()) return 0;
  return kColors[size_t(nIndex)];
}

HBRUSH WINAPI GetSysColorBrush(int nIndex) {
  if (nIndex < 0 || size_t(nIndex) >= kColors.size()) return nullptr;
  HBRUSH& b = Brushes()[size_t(nIndex)];
  // Made on first use, and again should the program have deleted it.
  LOGBRUSH lb{};
  alignas(8) BYTE buffer[256];
  if (b && (GetObject(b, sizeof(buffer), buffer) != int(sizeof(LOGBRUSH)) ||
            (std::memcpy(&lb, buffer, sizeof(lb)), lb.lbColor != kColors[size_t(nIndex)]))) {
    b = nullptr;
  }
  if (!b) b = CreateSolidBrush(kColors[size_t(nIndex)]);
  return b;
}
