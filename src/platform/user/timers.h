// Window timers (SetTimer) and the platform's own timed events, both on the clock of
// GetTickCount: real time, or virtual time that only the script moves.
#pragma once

#include <win16/user.h>

#include <functional>
#include <optional>

namespace platform::user {

// The clock value at which the next timer or event falls due.
std::optional<DWORD> NextTimerDue();

// The earliest due timer matching the filter (null hwnd: any) as a WM_TIMER message.
// With remove, the timer is rescheduled one interval on (a timer that fell behind by
// several intervals fires once: WM_TIMER is coalesced). A platform event due before
// that timer is run instead (it may post messages the caller should look at first).
enum class TimerStep { Nothing, Message, RanEvent };
TimerStep TakeDueTimer(HWND filter, bool remove, MSG& out);

// A platform event (media playback, capture) run once at `due` by the message loop,
// in order of due time with the timers. Returns an identifier for CancelEvent.
UINT ScheduleEvent(DWORD due, std::function<void()> action);
void CancelEvent(UINT id);

void KillWindowTimers(HWND hwnd);

}  // namespace platform::user
