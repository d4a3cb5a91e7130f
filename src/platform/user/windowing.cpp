// Start and end of the window manager, the desktop window, and the menu hooks' home.
#include "platform/user/windowing.h"

#include "platform/gdi/surface.h"
#include "platform/user/control_hooks.h"
#include "platform/user/menu_hooks.h"
#include "platform/user/nonclient.h"
#include "platform/user/session_state.h"
#include "platform/user/window_manager.h"

#include <win16/gdi.h>

namespace platform::user {

namespace {

struct Flags {
  bool ready = false;
  bool unattended = false;  // set by the display after InitializeWindowing
};

Flags& State() { return SessionState<Flags>::Get(); }

// The desktop paints itself (NextWindowToPaint fills it with COLOR_BACKGROUND); its
// procedure only answers what DefWindowProc would answer for any window.
LRESULT CALLBACK DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void InitializeWindowing(int screenWidth, int screenHeight) {
  session::End();
  gdi::SetSystemColorSource(&GetSysColor);
  WNDCLASS wc{};
  wc.lpfnWndProc = DesktopProc;
  wc.lpszClassName = "#32769";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BACKGROUND + 1));
  WindowClass* cls = RegisterSystemClass(wc);
  Window* desk = NewWindow();
  desk->cls = cls;
  cls->windows++;
  desk->proc = DesktopProc;
  desk->style = WS_VISIBLE | WS_CLIPCHILDREN;
  desk->rect = RECT{0, 0, screenWidth, screenHeight};
  desk->client = desk->rect;
  desk->update = Region(desk->rect);
  desk->erase = true;
  RegisterStandardClasses();
  State().ready = true;
}

void ShutdownWindowing() { session::End(); }

bool WindowingReady() { return State().ready && Desktop() != nullptr; }

void BroadcastPaletteChanged(HWND realizer) {
  Window* desk = Desktop();
  if (!desk) return;
  std::vector<HWND> top;
  for (Window* w : desk->children) top.push_back(w->handle);
  for (HWND h : top) SendMessage(h, WM_PALETTECHANGED, WPARAM(realizer), 0);
}

bool Unattended() { return State().unattended; }
void SetUnattended(bool on) { State().unattended = on; }

MenuHooks& Menus() {
  static MenuHooks hooks;
  return hooks;
}

HMENU WindowMenu(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  return w && !w->IsChild() ? w->menu : nullptr;
}

bool SetWindowMenu(HWND hwnd, HMENU menu) {
  Window* w = FromHandle(hwnd);
  if (!w || w->IsChild()) return false;
  w->menu = menu;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return true;
}

void RedrawMenuBar(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  if (!w || w->IsChild()) return;
  const WindowGuard alive(w);
  // The bar may have changed its height (items added or removed): then the frame is
  // recomputed and the window repainted; else the frame is drawn again at once.
  const RECT old = w->client;
  RecalcClient(w);
  if (!(w = alive.Get())) return;
  const bool same = old.left == w->client.left && old.top == w->client.top &&
                    old.right == w->client.right && old.bottom == w->client.bottom;
  if (same) {
    DrawFrame(w);
    return;
  }
  w->client = old;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace platform::user
