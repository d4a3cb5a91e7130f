// SetTimer/KillTimer and the platform's timed events.
//
// A timer is not a posted message: when it falls due it waits as a flag, and the queue
// makes one WM_TIMER of it when nothing of higher priority is waiting. So a timer
// that falls several intervals behind fires once (coalescing), and its next due time
// is one interval after the moment it fell due, or after now when it is further behind.
#include "platform/user/timers.h"

#include "platform/kernel/clock.h"
#include "platform/user/session_state.h"
#include "platform/user/window.h"

#include <algorithm>
#include <vector>

namespace platform::user {
namespace {

// The smallest interval; a 0 ms timer would keep a tick of virtual time busy forever.
constexpr UINT kMinInterval = 10;

struct Timer {
  HWND hwnd = nullptr;
  UINT id = 0;
  UINT interval = 0;
  TIMERPROC proc = nullptr;
  DWORD due = 0;
  unsigned order = 0;  // creation order, to break ties between equal due times
};

struct Event {
  UINT id = 0;
  DWORD due = 0;
  unsigned order = 0;
  std::function<void()> action;
};

struct State {
  std::vector<Timer> timers;
  std::vector<Event> events;
  UINT nextWindowlessId = 1;
  UINT nextEventId = 1;
  unsigned order = 0;
};

State& Timers() { return SessionState<State>::Get(); }

// Clock values wrap after 49.7 days; due times are compared as offsets from now.
bool IsDue(DWORD due, DWORD now) { return LONG(now - due) >= 0; }
bool Before(DWORD a, DWORD b) { return LONG(a - b) < 0; }

bool RunDueEvent(DWORD now, const Timer* before) {
  State& s = Timers();
  auto best = s.events.end();
  for (auto it = s.events.begin(); it != s.events.end(); ++it) {
    if (!IsDue(it->due, now)) continue;
    if (best == s.events.end() || Before(it->due, best->due) ||
        (it->due == best->due && it->order < best->order))
      best = it;
  }
  if (best == s.events.end()) return false;
  if (before && (Before(before->due, best->due) ||
                 (before->due == best->due && before->order < best->order)))
    return false;  // the timer comes first
  std::function<void()> action = std::move(best->action);
  s.events.erase(best);
  if (action) action();
  return true;
}

}  // namespace

std::optional<DWORD> NextTimerDue() {
  State& s = Timers();
  std::optional<DWORD> next;
  const DWORD now = clock::NowMs();
  auto consider = [&](DWORD due) {
    // Something already overdue counts as due now.
    DWORD d = IsDue(due, now) ? now : due;
    if (!next || Before(d, *next)) next = d;
  };
  for (const Timer& t : s.timers) consider(t.due);
  for (const Event& e : s.events) consider(e.due);
  return next;
}

TimerStep TakeDueTimer(HWND filter, bool remove, MSG& out) {
  State& s = Timers();
  {
    const DWORD now = clock::NowMs();
    const Timer* best = nullptr;
    for (const Timer& t : s.timers) {
      if (!IsDue(t.due, now)) continue;
      if (filter && t.hwnd != filter) continue;
      if (!best || Before(t.due, best->due) || (t.due == best->due && t.order < best->order))
        best = &t;
    }
    // Platform events due before that timer run first (they may post messages).
    if (RunDueEvent(now, best)) return TimerStep::RanEvent;
    if (!best) return TimerStep::Nothing;
    out = MSG{};
    out.hwnd = best->hwnd;
    out.message = WM_TIMER;
    out.wParam = best->id;
    out.lParam = reinterpret_cast<LPARAM>(best->proc);
    out.time = now;
    if (remove) {
      Timer& t = s.timers[size_t(best - s.timers.data())];
      const DWORD next = t.due + t.interval;
      t.due = IsDue(next, now) ? now + t.interval : next;
    }
    return TimerStep::Message;
  }
}

UINT ScheduleEvent(DWORD due, std::function<void()> action) {
  State& s = Timers();
  Event e;
  e.id = s.nextEventId++;
  if (s.nextEventId == 0) s.nextEventId = 1;
  e.due = due;
  e.order = ++s.order;
  e.action = std::move(action);
  s.events.push_back(std::move(e));
  return s.events.back().id;
}

void CancelEvent(UINT id) {
  auto& v = Timers().events;
  v.erase(std::remove_if(v.begin(), v.end(), [id](const Event& e) { return e.id == id; }), v.end());
}

void KillWindowTimers(HWND hwnd) {
  auto& v = Timers().timers;
  v.erase(std::remove_if(v.begin(), v.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
          v.end());
}

}  // namespace platform::user

using namespace platform::user;

UINT WINAPI SetTimer(HWND hwnd, UINT idTimer, UINT uTimeout, TIMERPROC tmprc) {
  State& s = Timers();
  if (hwnd && !FromHandle(hwnd)) return 0;
  const UINT interval = std::max(uTimeout, kMinInterval);
  const DWORD now = platform::clock::NowMs();
  if (hwnd) {
    // Setting an existing timer again restarts it with the new interval.
    for (Timer& t : s.timers) {
      if (t.hwnd == hwnd && t.id == idTimer) {
        t.interval = interval;
        t.proc = tmprc;
        t.due = now + interval;
        return idTimer;
      }
    }
  } else {
    idTimer = s.nextWindowlessId++;
    if (s.nextWindowlessId == 0) s.nextWindowlessId = 1;
  }
  Timer t;
  t.hwnd = hwnd;
  t.id = idTimer;
  t.interval = interval;
  t.proc = tmprc;
  t.due = now + interval;
  t.order = ++s.order;
  s.timers.push_back(t);
  return hwnd ? (idTimer ? idTimer : 1) : idTimer;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT idTimer) {
  auto& v = Timers().timers;
  auto it = std::find_if(v.begin(), v.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
  if (it == v.end()) return FALSE;
  v.erase(it);
  return TRUE;
}
