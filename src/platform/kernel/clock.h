// The system clock behind GetTickCount and timeGetTime. Headless programs use virtual
// time: it stands still until the script's tick moves it.
#pragma once

#include <win16/types.h>

namespace platform::clock {

void UseVirtualTime(bool on);
bool IsVirtual();
// Moves virtual time forward; does nothing on real time.
void Advance(DWORD milliseconds);
// Milliseconds since the program started (what GetTickCount and timeGetTime return).
DWORD NowMs();

}  // namespace platform::clock
