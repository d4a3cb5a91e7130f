// The state of one windowing session, from InitializeWindowing to ShutdownWindowing.
// Every part of USER keeps what it knows about windows, menus, timers and the like in
// one SessionState<T>: the object is made at its first use in a session, the session
// owns it, and the end of the session destroys it (newest first). So no part can hand
// anything from one session to the next, and no list of resets is kept by hand.
//
// What outlives a session (settings such as the double-click time, names registered
// for messages and clipboard formats, the serials of windows) stays with its part.
#pragma once

#include <memory>

namespace platform::user {

namespace session {

class Part {
 public:
  virtual ~Part() = default;
};

// The session takes a part's state just made; `forget` clears the part's pointer to it
// once it is destroyed.
void Adopt(std::unique_ptr<Part> part, void (*forget)());

// Destroys every part's state, newest first (state made while ending goes too).
void End();

}  // namespace session

// T is a type of the part's own (declared in its file's unnamed namespace): two parts
// naming the same T would share one object.
template <typename T>
class SessionState {
 public:
  static T& Get() {
    if (!current_) {
      auto holder = std::make_unique<Holder>();
      current_ = &holder->value;
      session::Adopt(std::move(holder), [] { current_ = nullptr; });
    }
    return *current_;
  }

 private:
  struct Holder final : session::Part {
    T value;
  };
  static inline T* current_ = nullptr;  // owned by the session
};

}  // namespace platform::user
