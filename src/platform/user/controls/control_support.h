// What the standard controls share: their per-window state, notifying the parent,
// asking it for colours, and the small drawing pieces of the Windows 3.1 look.
#pragma once

#include "platform/user/window.h"

#include <win16/controls.h>
#include <win16/gdi.h>

#include <map>
#include <memory>
#include <string>

namespace platform::user::controls {

// The state object of each control window, for one windowing session. Entries are
// checked against the window's creation serial, so a state left behind by a window
// that never passed WM_NCDESTROY on to its control is not handed to a later window
// that gets the same handle.
template <typename T>
class StateTable {
 public:
  T* Get(HWND hwnd) {
    auto it = states_.find(hwnd);
    Window* w = FromHandle(hwnd);
    if (it == states_.end() || !w || w->serial != it->second.serial) return nullptr;
    return it->second.state.get();
  }
  T& Create(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    Entry& e = states_[hwnd];
    e.serial = w ? w->serial : 0;
    e.state = std::make_unique<T>();
    return *e.state;
  }
  void Erase(HWND hwnd) { states_.erase(hwnd); }

  // The state of hwnd held across a send (which may destroy the control): Get() is the
  // state again, or null once the window is gone.
  class Guard {
   public:
    Guard(StateTable& table, HWND hwnd) : table_(table), window_(hwnd) {}
    T* Get() const { return window_ ? table_.Get(window_.Handle()) : nullptr; }

   private:
    StateTable& table_;
    WindowGuard window_;
  };
  Guard Hold(HWND hwnd) { return Guard(*this, hwnd); }

 private:
  struct Entry {
    unsigned serial = 0;
    std::unique_ptr<T> state;
  };
  std::map<HWND, Entry> states_;
};

// WM_COMMAND to the parent: wParam the id, lParam MAKELONG(control, code).
void NotifyParent(HWND control, int code);
// WM_CTLCOLOR to the parent (DefWindowProc's answer when there is none); the DC's
// colours are set by whoever answers. Never NULL.
HBRUSH ControlColor(HWND control, HDC hdc, int kind);
// The font a control draws with: the one WM_SETFONT gave, else the system font.
HFONT FontOr(HFONT font);
// The text of a window as a string.
std::string TextOf(HWND hwnd);

// Drawing in client coordinates.
void FillSys(HDC dc, const RECT& r, int sysColor);
void FillBrush(HDC dc, const RECT& r, HBRUSH brush);
// A one-pixel outline of a system colour.
void OutlineSys(HDC dc, const RECT& r, int sysColor);
// A raised grey face: `light` pixels of highlight on the top and left edges, `dark`
// pixels of shadow on the bottom and right, the face inside.
void RaisedFace(HDC dc, const RECT& r, int light, int dark);
// Pixels from rows of characters: each character found in `colors` paints that
// system colour at (x + column, y + row); others leave the pixel.
void PaintPattern(HDC dc, int x, int y, const char* const* rows, int count,
                  const std::map<char, int>& colors);
// A solid triangle pointing in a direction (0 up, 1 down, 2 left, 3 right), centred in r.
void ArrowGlyph(HDC dc, const RECT& r, int direction, int sysColor);

bool Inside(const RECT& r, POINT p);
POINT PointOf(LPARAM lParam);  // the client point of a mouse message

}  // namespace platform::user::controls
