// The caret: one for the whole system, drawn into its owner's pixels.
//
// Drawing inverts the pixels under the caret through a DC of the owner, so it is
// clipped to what of the window shows. Each pixel changed is remembered with the value
// it had and the value written; taking the caret away puts back only the pixels that
// still hold what the caret wrote, so a window that painted over a shown caret keeps
// its new pixels. The blinking runs on the platform's timed events, one pending event
// at a time; it runs only while a backend drives the message loop, so that a test
// without one is never kept busy by a caret.
#include "platform/kernel/clock.h"
#include "platform/user/host.h"
#include "platform/user/session_state.h"
#include "platform/user/timers.h"
#include "platform/user/window.h"

#include <win16/gdi.h>
#include <win16/user.h>

#include <vector>

namespace platform::user {
namespace {

constexpr UINT kDefaultBlinkMs = 530;

struct ChangedPixel {
  int x, y;
  COLORREF before, written;
};

struct Caret {
  HWND owner = nullptr;
  unsigned ownerSerial = 0;
  bool grey = false;
  int width = 0, height = 0;
  int x = 0, y = 0;
  int hidden = 1;        // HideCaret count; shown at 0
  bool drawn = false;    // the pixels are inverted now
  std::vector<ChangedPixel> pixels;
  unsigned generation = 0;  // each caret has its own; events of an older one stand down
  bool eventPending = false;
  DWORD nextToggle = 0;
};

// Generations count over the life of the process, sessions included.
unsigned g_lastGeneration = 0;

struct CaretSlot {
  Caret caret;
  CaretSlot() { caret.generation = ++g_lastGeneration; }
};

Caret& C() { return SessionState<CaretSlot>::Get().caret; }

// A setting of the system, kept from one session to the next.
UINT g_blinkMs = kDefaultBlinkMs;

UINT& BlinkMs() { return g_blinkMs; }

bool OwnerAlive(const Caret& c) {
  const Window* w = c.owner ? FromHandle(c.owner) : nullptr;
  return w && w->serial == c.ownerSerial;
}

COLORREF Inverse(COLORREF c) { return c ^ 0x00FFFFFF; }

void Draw(Caret& c) {
  if (c.drawn || !OwnerAlive(c)) return;
  HDC dc = GetDC(c.owner);
  if (!dc) return;
  c.pixels.clear();
  for (int row = 0; row < c.height; ++row) {
    for (int col = 0; col < c.width; ++col) {
      const int x = c.x + col, y = c.y + row;
      if (c.grey && ((x + y) & 1)) continue;
      const COLORREF before = GetPixel(dc, x, y);
      if (before == CLR_INVALID) continue;
      const COLORREF written = SetPixel(dc, x, y, Inverse(before));
      if (written != CLR_INVALID) c.pixels.push_back(ChangedPixel{x, y, before, written});
    }
  }
  ReleaseDC(c.owner, dc);
  c.drawn = true;
}

void Erase(Caret& c) {
  if (!c.drawn) return;
  c.drawn = false;
  if (!OwnerAlive(c)) {
    c.pixels.clear();
    return;
  }
  HDC dc = GetDC(c.owner);
  if (!dc) return;
  for (const ChangedPixel& p : c.pixels) {
    if (GetPixel(dc, p.x, p.y) == p.written) SetPixel(dc, p.x, p.y, p.before);
  }
  ReleaseDC(c.owner, dc);
  c.pixels.clear();
}

void Forget(Caret& c) {
  Erase(c);
  c = Caret{};
  c.generation = ++g_lastGeneration;
}

void ScheduleBlink(Caret& c);

void OnBlinkEvent(unsigned generation) {
  Caret& c = C();
  if (generation != c.generation) return;  // a caret that no longer exists
  c.eventPending = false;
  if (!OwnerAlive(c)) {
    Forget(c);
    return;
  }
  if (c.hidden > 0) return;  // ShowCaret starts the blinking again
  const DWORD now = clock::NowMs();
  if (LONG(c.nextToggle - now) <= 0) {
    if (c.drawn) Erase(c);
    else Draw(c);
    c.nextToggle = now + BlinkMs();
  }
  ScheduleBlink(c);
}

void ScheduleBlink(Caret& c) {
  if (c.eventPending || !CurrentHost() || c.hidden > 0 || !c.owner) return;
  c.eventPending = true;
  const unsigned generation = c.generation;
  ScheduleEvent(c.nextToggle, [generation] { OnBlinkEvent(generation); });
}

// Shows the caret solid now and starts a new blink period (after a move or a show).
void Restart(Caret& c) {
  if (c.hidden > 0) return;
  Draw(c);
  c.nextToggle = clock::NowMs() + BlinkMs();
  ScheduleBlink(c);
}

bool Owns(const Caret& c, HWND hwnd) { return c.owner && (!hwnd || hwnd == c.owner); }

}  // namespace

}  // namespace platform::user

using namespace platform::user;

void WINAPI CreateCaret(HWND hwnd, HBITMAP hbmp, int nWidth, int nHeight) {
  Window* w = FromHandle(hwnd);
  if (!w) return;
  Caret& c = C();
  Forget(c);
  c.owner = hwnd;
  c.ownerSerial = w->serial;
  c.grey = reinterpret_cast<uintptr_t>(hbmp) == 1;
  c.width = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
  c.height = nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER);
  if (hbmp && !c.grey) {
    // A bitmap caret takes the bitmap's size; it is drawn as a solid block.
    BITMAP bm{};
    if (GetObject(hbmp, sizeof(bm), &bm)) {
      c.width = bm.bmWidth;
      c.height = bm.bmHeight;
    }
  }
  // A caret bigger than any screen is a caller's mistake, not something to draw.
  if (c.width > 4096) c.width = 4096;
  if (c.height > 4096) c.height = 4096;
}

void WINAPI DestroyCaret(void) { Forget(C()); }

void WINAPI HideCaret(HWND hwnd) {
  Caret& c = C();
  if (!Owns(c, hwnd)) return;
  if (c.hidden++ == 0) Erase(c);
}

void WINAPI ShowCaret(HWND hwnd) {
  Caret& c = C();
  if (!Owns(c, hwnd) || c.hidden == 0) return;
  if (--c.hidden == 0) Restart(c);
}

void WINAPI SetCaretPos(int x, int y) {
  Caret& c = C();
  if (!c.owner) return;
  if (c.x == x && c.y == y) return;
  Erase(c);
  c.x = x;
  c.y = y;
  Restart(c);
}

void WINAPI GetCaretPos(POINT FAR* lppt) {
  if (!lppt) return;
  const Caret& c = C();
  *lppt = POINT{c.x, c.y};
}

void WINAPI SetCaretBlinkTime(UINT uMSeconds) {
  BlinkMs() = uMSeconds > 0 ? uMSeconds : kDefaultBlinkMs;
  Caret& c = C();
  if (c.owner && c.hidden == 0) c.nextToggle = platform::clock::NowMs() + BlinkMs();
}

UINT WINAPI GetCaretBlinkTime(void) { return BlinkMs(); }
