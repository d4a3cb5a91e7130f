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
std::atomic<unsigned> g_readsWithoutMessages{0};

// Long enough that ordinary code reading the clock between messages never moves it.
constexpr unsigned kBusyWaitReads = 1000;

}  // namespace

// Virtual time starts at 0 each time it is switched on.
void UseVirtualTime(bool on) {
  bool was = g_virtual.exchange(on);
  if (on && !was) g_virtualNow = 0;
}

bool IsVirtual() { return g_virtual; }

void Advance(DWORD milliseconds) {
  if (g_virtual) g_virtualNow += milliseconds;  // wraps after 49.7 days like the real count
  g_readsWithoutMessages = 0;
}

DWORD NowMs() {
  if (g_virtual) return g_virtualNow;
  auto elapsed = std::chrono::steady_clock::now() - g_start;
  return DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

DWORD ProgramReadMs() {
  if (!g_virtual) return NowMs();
  if (++g_readsWithoutMessages > kBusyWaitReads) g_virtualNow += 1;
  return g_virtualNow;
}

void NoteMessageCheck() { g_readsWithoutMessages = 0; }

}  // namespace platform::clock

DWORD WINAPI GetTickCount(void) { return platform::clock::ProgramReadMs(); }
DWORD WINAPI timeGetTime(void) { return platform::clock::ProgramReadMs(); }
