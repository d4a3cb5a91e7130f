// STATIC: text (left, centred, right, without word wrap, simple), filled and framed
// rectangles, and icons. Text statics ask the parent for their colours with
// WM_CTLCOLOR (CTLCOLOR_STATIC); '&' marks a mnemonic unless SS_NOPREFIX is given.
#include "platform/user/controls/control_classes.h"
#include "platform/user/controls/control_support.h"
#include "platform/user/resources.h"
#include "platform/user/session_state.h"
#include "platform/user/window_class.h"

#include <win16/dialogs.h>
#include <win16/resources.h>

namespace platform::user::controls {
namespace {

// Plain handles that this struct does not free: fonts and icons are still there after the control
// is gone, and whoever made them must delete them.
struct StaticState {
  HFONT font = nullptr;
  HICON icon = nullptr;
};

StateTable<StaticState>& States() { return SessionState<StateTable<StaticState>>::Get(); }

// Built afresh for each WM_PAINT and passed to the painter of the control's kind; it is not kept
// afterwards.
struct Paint {
  HWND hwnd;
  HDC dc;
  RECT rc;
  StaticState& state;
  DWORD style;
};

void PaintText(Paint& p, UINT format) {
  HBRUSH back = ControlColor(p.hwnd, p.dc, CTLCOLOR_STATIC);
  // The fill comes before the test for empty text because WM_ERASEBKGND paints nothing; otherwise
  // clearing the text would leave the old words on screen.
  FillBrush(p.dc, p.rc, back);
  const std::string text = TextOf(p.hwnd);
  if (text.empty()) return;
  if (p.style & SS_NOPREFIX) format |= DT_NOPREFIX;
  HGDIOBJ oldFont = SelectObject(p.dc, FontOr(p.state.font));
  SetBkMode(p.dc, TRANSPARENT);
  // Must come after ControlColor, where the parent may set a text colour of its own; grey has to
  // win for a disabled control.
  if (!IsWindowEnabled(p.hwnd)) SetTextColor(p.dc, GetSysColor(COLOR_GRAYTEXT));
  RECT r = p.rc;
  DrawText(p.dc, text.c_str(), int(text.size()), &r, format);
  // The control's font must not stay selected in the DC when painting ends.
  SelectObject(p.dc, oldFont);
}

void PaintLeft(Paint& p) { PaintText(p, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS); }
void PaintCenter(Paint& p) { PaintText(p, DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS); }
void PaintRight(Paint& p) { PaintText(p, DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS); }
void PaintNoWrap(Paint& p) { PaintText(p, DT_LEFT | DT_EXPANDTABS | DT_SINGLELINE); }
// DT_NOCLIP lets a simple text run past its rectangle instead of being cut off.
void PaintSimple(Paint& p) { PaintText(p, DT_LEFT | DT_SINGLELINE | DT_NOCLIP); }

// The colour is a template argument so that each colour gives a plain function that fits the
// pointer in KindInfo.
template <int Color>
void PaintFilled(Paint& p) {
  FillSys(p.dc, p.rc, Color);
}

template <int Color>
void PaintFrame(Paint& p) {
  OutlineSys(p.dc, p.rc, Color);
}

void PaintIcon(Paint& p) {
  FillBrush(p.dc, p.rc, ControlColor(p.hwnd, p.dc, CTLCOLOR_STATIC));
  if (p.state.icon) DrawIcon(p.dc, 0, 0, p.state.icon);
}

// Gives SS_USERITEM a row with a callable painter, since WM_PAINT calls the pointer without
// testing it.
void PaintNothing(Paint&) {}

struct KindInfo {
  DWORD kind;
  void (*paint)(Paint&);
};
// The rectangles and frames take the colours of the window frame (black), the
// desktop's grey and the window background (white), as they did.
constexpr KindInfo kKinds[] = {
    {SS_LEFT, PaintLeft},
    {SS_CENTER, PaintCenter},
    {SS_RIGHT, PaintRight},
    {SS_ICON, PaintIcon},
    {SS_BLACKRECT, PaintFilled<COLOR_WINDOWFRAME>},
    {SS_GRAYRECT, PaintFilled<COLOR_BACKGROUND>},
    {SS_WHITERECT, PaintFilled<COLOR_WINDOW>},
    {SS_BLACKFRAME, PaintFrame<COLOR_WINDOWFRAME>},
    {SS_GRAYFRAME, PaintFrame<COLOR_BACKGROUND>},
    {SS_WHITEFRAME, PaintFrame<COLOR_WINDOW>},
    {SS_USERITEM, PaintNothing},
    {SS_SIMPLE, PaintSimple},
    {SS_LEFTNOWORDWRAP, PaintNoWrap},
};

// Only the type bits are compared, so flags such as SS_NOPREFIX do not hide a kind. An unknown
// kind gives null and is painted as nothing.
const KindInfo* InfoOf(DWORD style) {
  for (const KindInfo& k : kKinds) {
    if (k.kind == (style & SS_TYPEMASK)) return &k;
  }
  return nullptr;
}

bool IsTextKind(DWORD style) {
  const DWORD kind = style & SS_TYPEMASK;
  // Relies on SS_LEFT, SS_CENTER and SS_RIGHT being the lowest values, 0 to 2.
  return kind <= SS_RIGHT || kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP;
}

// An icon static takes its icon's size (32 x 32).
void SetIcon(HWND hwnd, StaticState& s, HICON icon) {
  s.icon = icon;
  // Without an icon the control keeps its size, and the repaint below clears the old picture.
  if (icon)
    SetWindowPos(hwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

HICON IconByName(HWND hwnd, LPCSTR name) {
  if (!name || !*name) return nullptr;
  HINSTANCE inst = WordToHandle<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
  // The program's own icons come first, so one of them can stand in front of a system icon with
  // the same name.
  if (HICON h = LoadProgramIcon(inst, name)) return h;
  return LoadIcon(nullptr, name);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  StaticState* s = States().Get(hwnd);
  if (!s && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Read on each message, so a style changed at run time takes effect with the next one.
  const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
  switch (msg) {
    case WM_NCCREATE:
      States().Create(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_CREATE:
      // For an icon static the window title is the name of the icon to load and is not drawn as
      // text.
      if ((style & SS_TYPEMASK) == SS_ICON) {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        SetIcon(hwnd, *s, IconByName(hwnd, cs ? cs->lpszName : nullptr));
      }
      return 0;
    case WM_NCDESTROY:
      States().Erase(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST:
      // Statics let the mouse through to the window beneath, as in dialogs of the time.
      return HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
      // The new text only names an icon here and does not reach DefWindowProc, so it is not stored
      // as the window's title.
      if ((style & SS_TYPEMASK) == SS_ICON) {
        SetIcon(hwnd, *s, IconByName(hwnd, reinterpret_cast<LPCSTR>(lParam)));
        return TRUE;
      }
      // The text must be stored before the repaint, because PaintText reads it back from the
      // window. UpdateWindow then shows it at once, even if the program stays busy afterwards.
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateWindow(hwnd);
      return r;
    }
    case STM_SETICON: {
      HICON old = s->icon;
      SetIcon(hwnd, *s, reinterpret_cast<HICON>(wParam));
      // The previous icon goes back to the caller, who may still have to free it.
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(s->icon);
    case WM_ENABLE:
      // Only text looks different when disabled, so the other kinds need no repaint.
      if (IsTextKind(style)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    // The text, icon and filled painters cover the whole rectangle themselves. Frames and
    // SS_USERITEM do not fill it, so what lies behind them stays.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint p{hwnd, dc, RECT{}, *s, style};
      GetClientRect(hwnd, &p.rc);
      if (const KindInfo* k = InfoOf(style)) k->paint(p);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterStaticClass() {
  RegisterSystemClass("STATIC", StaticProc, 0);
}

}  // namespace platform::user::controls
