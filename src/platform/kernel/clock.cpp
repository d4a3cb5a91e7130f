#include "clock.h"

#include <win16/kernel.h>
#include <win16/mmsystem.h>

#include <atomic>
#include <chrono>

namespace platform::clock {
namespace {

const std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();
std::atomic<bool> g_virtual{false};
std::atomic<DWORD> g_virtualNow{0};

}  // namespace

// Virtual time starts at 0 each time it is switched on.
void UseVirtualTime(bool on) {
  bool was = g_virtual.exchange(on);
  if (on && !was) g_virtualNow = 0;
}

bool IsVirtual() { return g_virtual; }

void Advance(DWORD milliseconds) {
  if (g_virtual) g_virtualNow += milliseconds;  // wraps after 49.7 days like the real count
}

DWORD NowMs() {
  if (g_virtual) return g_virtualNow;
  auto elapsed = std::chrono::steady_clock::now() - g_start;
  return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace platform::clock

DWORD WINAPI GetTickCount(void) { return platform::clock::NowMs(); }
DWORD WINAPI timeGetTime(void) { return platform::clock::NowMs(); }
