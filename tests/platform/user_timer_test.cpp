// Timers under virtual time: order of due times, intervals, coalescing, KillTimer,
// timer procedures, and the platform's own timed events.
#include "user_fixture.h"

#include "platform/user/timers.h"

namespace usertest {
namespace {

// Drives the timers on a virtual clock, so due times can be compared exactly. RunUntil pumps
// messages and notes the time and id of each WM_TIMER as a Fired; the tests compare that list, or
// the window log, with times worked out by hand. Timer procedures and scheduled platform events
// leave their traces in lists of their own.
struct Fired {
  DWORD time;
  UINT id;
  bool operator==(const Fired&) const = default;
};
void PrintTo(const Fired& f, std::ostream* os) { *os << "{" << f.time << "," << f.id << "}"; }

class UserTimers : public UserTest {
 protected:
  // Runs the message loop up to virtual time `until` (without a backend, GetMessage
  // moves the clock to the next timer), recording every WM_TIMER; the clock ends at
  // `until`.
  std::vector<Fired> RunUntil(DWORD until) {
    std::vector<Fired> fired;
    MSG m;
    while (true) {
      auto next = platform::user::NextTimerDue();
      // Looked up before GetMessage, which would otherwise carry the clock to a timer beyond
      // `until`.
      if (!next || *next > until) break;
      if (!GetMessage(&m, nullptr, 0, 0)) break;
      if (m.message == WM_TIMER) fired.push_back({platform::clock::NowMs(), UINT(m.wParam)});
      DispatchMessage(&m);
    }
    // Moves only forward: the times are unsigned, so a difference below zero would wrap to a huge
    // step.
    if (platform::clock::NowMs() < until) platform::clock::Advance(until - platform::clock::NowMs());
    return fired;
  }
};

TEST_F(UserTimers, FireInOrderOfDueTime) {
  HWND w = Top(WS_POPUP, 0, 0, 10, 10);
  ASSERT_EQ(SetTimer(w, 1, 100, nullptr), 1u);
  ASSERT_EQ(SetTimer(w, 2, 250, nullptr), 2u);
  // At 500 both timers are due, and id 1 comes before id 2.
  const std::vector<Fired> expected = {{100, 1}, {200, 1}, {250, 2}, {300, 1},
                                       {400, 1}, {500, 1}, {500, 2}, {600, 1}};
  EXPECT_EQ(RunUntil(600), expected);
}

TEST_F(UserTimers, ATimerBehindFiresOnceAndKeepsItsInterval) {
  HWND w = Top(WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 1, 100, nullptr);
  platform::clock::Advance(350);  // the program was busy for three intervals
  Pump();
  EXPECT_EQ(Sequence(w, {WM_TIMER}).size(), 1u);
  Log().clear();
  // The due times 100, 200 and 300 were missed and gave one message. The next is counted from 350,
  // so it comes at 450 and not at 400.
  EXPECT_EQ(RunUntil(460), (std::vector<Fired>{{450, 1}}));
}

TEST_F(UserTimers, KillTimerStopsItAndSetTimerAgainRestartsIt) {
  HWND w = Top(WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 7, 100, nullptr);
  EXPECT_EQ(RunUntil(150), (std::vector<Fired>{{100, 7}}));
  // The clock stands at 150, so the next message is due at 150 + 300 = 450; the old one at 200 no
  // longer comes.
  EXPECT_EQ(SetTimer(w, 7, 300, nullptr), 7u);  // the same id: new interval, from now
  EXPECT_EQ(RunUntil(460), (std::vector<Fired>{{450, 7}}));
  EXPECT_TRUE(KillTimer(w, 7));
  EXPECT_FALSE(KillTimer(w, 7));
  EXPECT_FALSE(platform::user::NextTimerDue().has_value());
}

TEST_F(UserTimers, TimersEndWithTheirWindow) {
  HWND w = Top(WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 1, 100, nullptr);
  DestroyWindow(w);
  EXPECT_FALSE(platform::user::NextTimerDue().has_value());
  EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 0u) << "no timer for a window that is gone";
}

std::vector<std::pair<UINT, DWORD>> g_procCalls;
// A timer procedure gets no pointer to the test, so its calls go into a global list that the test
// clears first.
void CALLBACK RecordProc(HWND, UINT msg, UINT id, DWORD time) {
  if (msg == WM_TIMER) g_procCalls.push_back({id, time});
}

TEST_F(UserTimers, ATimerProcedureIsCalledByDispatchMessage) {
  g_procCalls.clear();
  // With no window the requested id 0 is not used; the returned one identifies the timer to the
  // procedure and to KillTimer.
  const UINT a = SetTimer(nullptr, 0, 100, RecordProc);
  const UINT b = SetTimer(nullptr, 0, 150, RecordProc);
  ASSERT_NE(a, 0u);
  ASSERT_NE(a, b) << "windowless timers get identifiers of their own";
  RunUntil(200);
  EXPECT_EQ(g_procCalls, (std::vector<std::pair<UINT, DWORD>>{{a, 100}, {b, 150}, {a, 200}}));
  KillTimer(nullptr, a);
  KillTimer(nullptr, b);
}

TEST_F(UserTimers, PlatformEventsRunInOrderWithTheTimers) {
  HWND w = Top(WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 1, 100, nullptr);
  std::vector<std::string> order;
  platform::user::ScheduleEvent(150, [&] { order.push_back("event150"); });
  const UINT cancelled = platform::user::ScheduleEvent(120, [&] { order.push_back("never"); });
  platform::user::ScheduleEvent(50, [&] { order.push_back("event50"); });
  platform::user::CancelEvent(cancelled);
  Handlers()[w] = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_TIMER) order.push_back("timer" + std::to_string(platform::clock::NowMs()));
    return false;
  };
  RunUntil(200);
  // The events were scheduled as 150, 120, 50 but run by due time, and the one at 120 was
  // cancelled before the clock moved.
  EXPECT_EQ(order, (std::vector<std::string>{"event50", "timer100", "event150", "timer200"}));
}

}  // namespace
}  // namespace usertest
