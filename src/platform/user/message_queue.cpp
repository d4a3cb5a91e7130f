// Sending, posting and retrieving messages.
#include "platform/user/message_queue.h"

#include "platform/kernel/clock.h"
#include "platform/user/host.h"
#include "platform/user/input.h"
#include "platform/user/painting.h"
#include "platform/user/session_state.h"
#include "platform/user/timers.h"
#include "platform/user/window.h"

#include <cctype>
#include <deque>
#include <map>
#include <string>
#include <strings.h>

namespace platform::user {
namespace {

// A program that posts without end gets a refusal, not unbounded memory.
constexpr size_t kMaxPosted = 10000;
// A loop that finds nothing this many times running without waiting is polling: the
// host gets an idle turn then (the script goes on, a window stays alive).
constexpr int kPollingThreshold = 10000;

struct Queue {
  std::deque<MSG> posted;
  std::deque<MSG> input;  // input turned into messages, waiting to be taken
  bool quit = false;
  int quitCode = 0;
  int emptyPeeks = 0;
  MSG last{};  // the message retrieved last (GetMessagePos, GetMessageTime)
};

Queue& Q() { return SessionState<Queue>::Get(); }

// Sends in progress: counted across the end of a session, which may come inside one.
int g_sendDepth = 0;

// Names given to RegisterWindowMessage keep their numbers for the life of the process,
// as the program may keep a number it was given.
std::map<std::string, UINT>& RegisteredMessages() {
  static std::map<std::string, UINT> registered;
  return registered;
}

// The display that runs the program sets its host before the session's first message
// and takes it away before the session ends.
Host* g_host = nullptr;

Host*& HostSlot() { return g_host; }

bool InRange(UINT message, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
  return (!filter || m.hwnd == filter) && InRange(m.message, first, last);
}

bool TakeFrom(std::deque<MSG>& list, MSG& out, HWND filter, UINT first, UINT last, bool remove) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!Matches(*it, filter, first, last)) continue;
    out = *it;
    if (remove) list.erase(it);
    return true;
  }
  return false;
}

void Idle(bool mayWait) {
  Q().emptyPeeks = 0;
  if (Host* h = HostSlot()) h->Idle(NextTimerDue(), mayWait);
}

// No host: nothing will arrive from outside, so a virtual clock jumps to the next
// timer (tests drive the loop this way); with no timer either, there is nothing to
// wait for.
bool IdleWithoutHost() {
  std::optional<DWORD> next = NextTimerDue();
  if (!next || !clock::IsVirtual()) return false;
  const DWORD now = clock::NowMs();
  if (LONG(*next - now) > 0) clock::Advance(*next - now);
  return true;
}

struct SendScope {
  SendScope() { ++g_sendDepth; }
  ~SendScope() { --g_sendDepth; }
};

}  // namespace

void SetHost(Host* host) { HostSlot() = host; }
Host* CurrentHost() { return HostSlot(); }

bool RetrieveMessage(MSG& out, HWND filter, UINT first, UINT last, bool remove) {
  Queue& q = Q();
  clock::NoteMessageCheck();
  for (int round = 0; round < 1000; ++round) {
    if (TakeFrom(q.posted, out, filter, first, last, remove)) return true;
    if (q.quit && InRange(WM_QUIT, first, last)) {
      out = MSG{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, clock::NowMs(), {}};
      if (remove) q.quit = false;
      return true;
    }
    if (TakeFrom(q.input, out, filter, first, last, remove)) return true;
    if (q.input.empty()) {
      MSG m;
      bool cooked = false;
      while (HasPendingInput()) {
        if (CookInput(m)) {
          q.input.push_back(m);
          cooked = true;
          break;
        }
      }
      if (cooked) continue;  // sending during cooking may also have posted something
    }
    if (InRange(WM_PAINT, first, last)) {
      if (Window* w = NextWindowToPaint(filter)) {
        out = MSG{w->handle, WM_PAINT, 0, 0, clock::NowMs(), {}};
        return true;
      }
    }
    if (InRange(WM_TIMER, first, last)) {
      switch (TakeDueTimer(filter, remove, out)) {
        case TimerStep::Message: return true;
        case TimerStep::RanEvent: continue;
        case TimerStep::Nothing: break;
      }
    }
    return false;
  }
  return false;
}

void WaitForMessage() {
  MSG m;
  for (int turns = 0; !RetrieveMessage(m, nullptr, 0, 0, false); ++turns) {
    if (!HostSlot()) {
      if (!IdleWithoutHost()) return;
      continue;
    }
    Idle(true);
  }
}

void DropMessagesFor(HWND hwnd) {
  for (auto* list : {&Q().posted, &Q().input}) {
    for (auto it = list->begin(); it != list->end();) {
      it = it->hwnd == hwnd ? list->erase(it) : std::next(it);
    }
  }
}

bool QuitPending() { return Q().quit; }

}  // namespace platform::user

using namespace platform::user;

LRESULT WINAPI CallWindowProc(WNDPROC wndprc, HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!wndprc) return 0;
  SendScope scope;
  return wndprc(hwnd, uMsg, wParam, lParam);
}

LRESULT WINAPI SendMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> top;
    if (Window* desk = Desktop()) {
      for (Window* w : desk->children) top.push_back(w->handle);
    }
    for (HWND h : top) {
      if (Window* w = FromHandle(h)) CallWindowProc(w->proc, h, uMsg, wParam, lParam);
    }
    return 0;
  }
  Window* w = FromHandle(hwnd);
  if (!w) return 0;
  return CallWindowProc(w->proc, hwnd, uMsg, wParam, lParam);
}

BOOL WINAPI PostMessage(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Queue& q = Q();
  if (hwnd == HWND_BROADCAST) {
    if (Window* desk = Desktop()) {
      for (Window* w : desk->children) PostMessage(w->handle, uMsg, wParam, lParam);
    }
    return TRUE;
  }
  if (hwnd && !FromHandle(hwnd)) return FALSE;
  if (q.posted.size() >= kMaxPosted) return FALSE;
  const DWORD pos = CurrentMessagePos();
  q.posted.push_back(MSG{hwnd, uMsg, wParam, lParam, platform::clock::NowMs(),
                         POINT{short(LOWORD(pos)), short(HIWORD(pos))}});
  return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode) {
  Q().quit = true;
  Q().quitCode = nExitCode;
}

BOOL WINAPI GetMessage(MSG FAR* lpmsg, HWND hwnd, UINT uMsgFilterMin, UINT uMsgFilterMax) {
  if (!lpmsg) return -1;
  Queue& q = Q();
  while (true) {
    if (hwnd && !IsWindow(hwnd)) return -1;
    if (g_sendDepth == 0) CollectDeadWindows();
    if (RetrieveMessage(*lpmsg, hwnd, uMsgFilterMin, uMsgFilterMax, true)) {
      q.last = *lpmsg;
      q.emptyPeeks = 0;
      return lpmsg->message != WM_QUIT;
    }
    if (!HostSlot()) {
      if (IdleWithoutHost()) continue;
      *lpmsg = MSG{nullptr, WM_QUIT, 0, 0, platform::clock::NowMs(), {}};
      return FALSE;  // nothing can ever arrive
    }
    Idle(true);
  }
}

BOOL WINAPI PeekMessage(MSG FAR* lpmsg, HWND hwnd, UINT uFilterFirst, UINT uFilterLast,
                        UINT fuRemove) {
  if (!lpmsg) return FALSE;
  Queue& q = Q();
  if (g_sendDepth == 0) CollectDeadWindows();
  const bool remove = (fuRemove & PM_REMOVE) != 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (RetrieveMessage(*lpmsg, hwnd, uFilterFirst, uFilterLast, remove)) {
      if (remove) q.last = *lpmsg;
      q.emptyPeeks = 0;
      return TRUE;
    }
    if (attempt == 0) {
      if (Host* h = HostSlot()) h->Poll();
    }
  }
  if (++q.emptyPeeks >= kPollingThreshold) Idle(false);
  return FALSE;
}

void WINAPI WaitMessage(void) { WaitForMessage(); }

LRESULT WINAPI DispatchMessage(const MSG FAR* lpmsg) {
  if (!lpmsg) return 0;
  if (lpmsg->message == WM_TIMER && lpmsg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(lpmsg->lParam);
    SendScope scope;
    proc(lpmsg->hwnd, WM_TIMER, UINT(lpmsg->wParam), platform::clock::NowMs());
    return 0;
  }
  Window* w = FromHandle(lpmsg->hwnd);
  if (!w) return 0;
  const HWND hwnd = lpmsg->hwnd;
  LRESULT r = CallWindowProc(w->proc, hwnd, lpmsg->message, lpmsg->wParam, lpmsg->lParam);
  if (lpmsg->message == WM_PAINT && (w = FromHandle(hwnd)) &&
      (!w->update.IsEmpty() || w->internalPaint)) {
    // A window procedure that neither painted nor passed WM_PAINT on would be asked
    // again and again; what it left is taken as painted.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOCHILDREN | RDW_NOINTERNALPAINT);
  }
  return r;
}

DWORD WINAPI GetMessagePos(void) {
  const MSG& m = Q().last;
  return DWORD(MAKELONG(WORD(m.pt.x), WORD(m.pt.y)));
}

LONG WINAPI GetMessageTime(void) { return LONG(Q().last.time); }

// Only one task runs: no message ever comes from another one.
BOOL WINAPI InSendMessage(void) { return FALSE; }

UINT WINAPI RegisterWindowMessage(LPCSTR lpsz) {
  if (!lpsz || !*lpsz) return 0;
  std::string key = lpsz;
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  auto& reg = RegisteredMessages();
  auto it = reg.find(key);
  if (it != reg.end()) return it->second;
  if (reg.size() >= 0x3FFF) return 0;
  const UINT id = 0xC000 + UINT(reg.size());
  reg[key] = id;
  return id;
}
