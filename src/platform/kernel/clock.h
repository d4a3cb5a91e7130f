// The system clock behind GetTickCount and timeGetTime. Headless programs use virtual
// time: it stands still until the script's tick moves it.
#pragma once

#include <win16/types.h>

namespace platform::clock {

void UseVirtualTime(bool on);
bool IsVirtual();
// Moves virtual time forward; does nothing on real time.
void Advance(DWORD milliseconds);
// Milliseconds since the program started, for the platform's own use.
DWORD NowMs();

// What GetTickCount and timeGetTime return. On virtual time a program that keeps
// reading the clock without looking at its messages is waiting for time to pass (a
// progress window held on screen, a recording limit); nothing else would move the
// clock for it, so after a run of such reads each further read moves it by 1 ms.
DWORD ProgramReadMs();
// The program looked at its message queue: the run of clock reads ends.
void NoteMessageCheck();

}  // namespace platform::clock
