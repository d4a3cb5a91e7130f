// What the message loop asks of the backend (headless screen or SDL window): to wait
// for input or run the script's next step when the program has nothing left to do,
// and to follow the cursor.
#pragma once

#include <win16/types.h>

#include <optional>

namespace platform::user {

class Host {
 public:
  virtual ~Host() = default;
  // The program's queue is empty (GetMessage, WaitMessage, a modal loop, or a polling
  // loop that keeps finding nothing). nextTimer: the clock value at which the next
  // timer falls due, if any. mayWait: the program waits for a message (false for a
  // polling loop, which must not be held up). Returns after something may have been
  // queued.
  virtual void Idle(std::optional<DWORD> nextTimer, bool mayWait) = 0;
  // PeekMessage found nothing: collect input that arrived, without waiting.
  virtual void Poll() = 0;
  // The cursor shape (an IDC_ number, 0 for none) or its visibility changed.
  virtual void CursorChanged(int shape, bool visible) = 0;
};

// The host the windowing uses; null until a backend installs one. Without a host,
// GetMessage with nothing to deliver returns WM_QUIT (there is no one to wait for).
void SetHost(Host* host);
Host* CurrentHost();

}  // namespace platform::user
