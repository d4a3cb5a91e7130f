// Cursors and icons of the system. A cursor handle is the number of its IDC_ shape;
// the backend draws the shape (the headless screen has none).
#include "platform/user/host.h"
#include "platform/user/resources.h"
#include "platform/user/session_state.h"

#include <win16/user.h>

namespace platform::user {
namespace {

// Hands out shape numbers as cursor and icon handles, and keeps the session's current cursor and
// show count. The load calls only check a number against these tables, except that an icon with an
// instance comes from the program; SetCursor and ShowCursor change the state and pass it to the
// host, if there is one, through Notify.
constexpr WORD kCursorShapes[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641,
                                  32642, 32643, 32644, 32645};
constexpr WORD kIcons[] = {32512, 32513, 32514, 32515, 32516};

struct CursorState {
  HCURSOR current = nullptr;
  // The cursor shows while this is 0 or more, so hides nest: after two hides it is -2, and two
  // shows are needed.
  int showCount = 0;
};

CursorState& C() { return SessionState<CursorState>::Get(); }

void Notify() {
  if (Host* h = CurrentHost())
    h->CursorChanged(int(reinterpret_cast<uintptr_t>(C().current)), C().showCount >= 0);
}

template <size_t N>
bool Known(const WORD (&table)[N], uintptr_t id) {
  for (WORD w : table) {
    if (w == id) return true;
  }
  return false;
}

}  // namespace

}  // namespace platform::user

using namespace platform::user;

HCURSOR WINAPI LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(lpszCursor);
  // A value up to 0xFFFF is a number in pointer form; anything higher is a real name string, which
  // is refused.
  if (hinst || id > 0xFFFF || !Known(kCursorShapes, id)) return nullptr;
  return reinterpret_cast<HCURSOR>(id);
}

HCURSOR WINAPI SetCursor(HCURSOR hcur) {
  const HCURSOR old = C().current;
  // Setting the same cursor again does not bother the host.
  if (hcur != old) {
    C().current = hcur;
    Notify();
  }
  return old;
}

HCURSOR WINAPI GetCursor(void) { return C().current; }

int WINAPI ShowCursor(BOOL fShow) {
  C().showCount += fShow ? 1 : -1;
  Notify();
  return C().showCount;
}

HICON WINAPI LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(lpszIcon);
  if (hinst) return LoadProgramIcon(hinst, lpszIcon);
  if (id > 0xFFFF || !Known(kIcons, id)) return nullptr;
  return reinterpret_cast<HICON>(id);
}
