// The window objects behind HWNDs: the tree (parent, children in z-order, owner), the
// geometry and the per-window state the other parts of USER keep.
#pragma once

#include "platform/user/window_class.h"
#include "platform/gdi/region.h"

#include <win16/user.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::user {

using gdi::Region;

struct Window {
  HWND handle = nullptr;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  Window* parent = nullptr;        // the desktop for top-level windows; null for the desktop
  HWND owner = nullptr;            // top-level windows only
  std::vector<Window*> children;   // z-order, topmost first
  RECT rect{};                     // window rectangle, parent's client coordinates
  RECT client{};                   // client rectangle, parent's client coordinates
  RECT restore{};                  // the rectangle to go back to from maximized/minimized
  UINT placementFlags = 0;         // WPF_* of SetWindowPlacement
  UINT id = 0;                     // child windows: the control identifier
  HINSTANCE instance = nullptr;
  HMENU menu = nullptr;            // top-level windows: the menu bar
  std::vector<BYTE> extra;         // cbWndExtra bytes
  std::map<int, LONG_PTR> wide;    // pointer-wide values stored by SetWindowLong

  // Painting
  Region update;                   // client coordinates
  bool erase = false;              // the update region's background must be erased
  bool ncPaint = false;            // the frame must be drawn again
  bool internalPaint = false;      // WM_PAINT wanted without an update region
  HDC ownDC = nullptr;             // CS_OWNDC

  bool active = false;             // caption drawn active (WM_NCACTIVATE)
  bool created = false;            // WM_CREATE returned
  bool destroying = false;         // inside DestroyWindow
  bool sizedOnce = false;          // WM_SIZE has been sent
  bool dead = false;               // destroyed; the object lingers until it is safe to free
  unsigned serial = 0;             // creation order

  bool IsChild() const { return (style & WS_CHILD) != 0; }
  bool Visible() const { return (style & WS_VISIBLE) != 0; }
  bool Enabled() const { return (style & WS_DISABLED) == 0; }
  int ClientWidth() const { return client.right - client.left; }
  int ClientHeight() const { return client.bottom - client.top; }
};

// ---- Handles -------------------------------------------------------------------------
Window* FromHandle(HWND hwnd);  // null when hwnd is not a window (or is being freed)
Window* Desktop();
// Makes a window object with a fresh handle; it belongs to the table until Release.
Window* NewWindow();
// Frees the handle at once; the object itself is kept (marked dead) until
// CollectDeadWindows, so code that still holds it while a window procedure destroyed
// it reads valid memory.
void Release(Window* w);
// Called where no internal code holds window objects (the program's own GetMessage or
// PeekMessage, outside any SendMessage).
void CollectDeadWindows();
// Every live window, in creation order.
std::vector<Window*> AllWindows();

// ---- Holding a window across a send ------------------------------------------------------
// Any SendMessage may destroy any window. Code that goes on with a window after a send
// holds it in a WindowGuard and takes it from there again after each send: Get() is the
// window while it lives and null once it is destroyed (a later window given the same
// handle is not it).
class WindowGuard {
 public:
  explicit WindowGuard(const Window* w)
      : hwnd_(w ? w->handle : nullptr), serial_(w ? w->serial : 0) {}
  explicit WindowGuard(HWND hwnd) : WindowGuard(FromHandle(hwnd)) {}
  Window* Get() const {
    Window* w = FromHandle(hwnd_);
    return w && w->serial == serial_ ? w : nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }
  HWND Handle() const { return hwnd_; }

 private:
  HWND hwnd_;
  unsigned serial_;
};

// ---- Tree ------------------------------------------------------------------------------
Window* TopLevelOf(Window* w);  // the ancestor just below the desktop (w itself)
bool IsDescendant(const Window* ancestor, const Window* w);  // w inside ancestor (or equal)
// Visible itself and through every ancestor.
bool IsShown(const Window* w);
// Links w among parent's children: at the top, at the bottom, or after `after`.
enum class ZPlace { Top, Bottom, After };
void Link(Window* w, Window* parent, ZPlace place, Window* after = nullptr);
void Unlink(Window* w);
// Puts a top-level window at the top of its layer (topmost windows stay above the
// others) and its owned windows above it.
void RaiseTopLevel(Window* w);

// ---- Geometry (screen coordinates) ----------------------------------------------------
POINT ClientOrigin(const Window* w);  // screen position of client (0,0)
RECT WindowScreenRect(const Window* w);
RECT ClientScreenRect(const Window* w);

// ---- Window bookkeeping for the script runner -------------------------------------------
// The main window: the one the program named, else the first top-level window created
// that still exists.
HWND MainWindow();
void SetMainWindow(HWND hwnd);

}  // namespace platform::user
