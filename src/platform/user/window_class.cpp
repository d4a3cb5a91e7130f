// RegisterClass and the class queries.
#include "platform/user/window_class.h"

#include "platform/gdi/surface.h"
#include "platform/user/session_state.h"
#include "platform/user/window.h"

#include <win16/gdi.h>

#include <cstring>
#include <memory>
#include <strings.h>

namespace platform::user {
namespace {

// Keeps the table of window classes that windows are created from, and answers queries about them.
// RegisterClass and RegisterSystemClass both end in Register, which checks the request, copies it
// into a WindowClass and gives it an atom; they differ in the system flag, which UnregisterClass
// honours. Lookups by name or atom go through FindClass, while the calls that take a window handle
// reach the class through ClassOf. The table is a Registry held in SessionState and owns its
// classes, so a WindowClass pointer stays good until that class is unregistered or the Registry is
// destroyed.
struct Registry {
  std::vector<std::unique_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;  // class atoms live where string atoms do

  ~Registry() {
    for (auto& c : classes) {
      if (c->classDC) gdi::DeleteScreenDC(c->classDC);
    }
  }
};

Registry& Classes() { return SessionState<Registry>::Get(); }

// A class or menu name may be a 16-bit number in place of a pointer. Test for this before reading
// a character, since such a value is not an address.
bool IsAtomName(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFF; }

// Class backgrounds of COLOR_x + 1 (GDI never gives out handles that small).
constexpr uintptr_t kLastColorValue = COLOR_BTNHIGHLIGHT + 1;

WindowClass* Register(const WNDCLASS& wc, bool system) {
  if (!wc.lpszClassName || !wc.lpfnWndProc) return nullptr;
  if (IsAtomName(wc.lpszClassName) || wc.lpszClassName[0] == '\0') return nullptr;
  if (wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbClsExtra > 40 || wc.cbWndExtra > 40)
    return nullptr;  // Windows 3.1 refused more than 40 extra bytes
  // Names are unique without regard to case, and system classes count too: once "Edit" exists,
  // "EDIT" is refused.
  if (FindClass(wc.lpszClassName)) return nullptr;
  auto c = std::make_unique<WindowClass>();
  c->name = wc.lpszClassName;
  c->atom = Classes().nextAtom++;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  if (wc.lpszMenuName) {
    // A numeric menu name is stored as it came; a string is copied, so the caller may free its
    // own.
    if (IsAtomName(wc.lpszMenuName)) c->menuId = wc.lpszMenuName;
    else c->menuName = wc.lpszMenuName;
  }
  c->clsExtra = wc.cbClsExtra;
  c->wndExtra = wc.cbWndExtra;
  c->extra.assign(size_t(wc.cbClsExtra), 0);
  c->system = system;
  Classes().classes.push_back(std::move(c));
  // The vector holds pointers, so this address survives later growth of the table.
  return Classes().classes.back().get();
}

WindowClass* ClassOf(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  return w ? w->cls : nullptr;
}

}  // namespace

WindowClass* FindClass(LPCSTR name) {
  if (!name) return nullptr;
  for (auto& c : Classes().classes) {
    if (IsAtomName(name)) {
      if (c->atom == reinterpret_cast<uintptr_t>(name)) return c.get();
    } else if (strcasecmp(c->name.c_str(), name) == 0) {
      return c.get();
    }
  }
  return nullptr;
}

WindowClass* RegisterSystemClass(const WNDCLASS& wc) { return Register(wc, true); }

WindowClass* RegisterSystemClass(LPCSTR name, WNDPROC proc, UINT style, LPCSTR cursor) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hCursor = LoadCursor(nullptr, cursor);
  wc.lpszClassName = name;
  return Register(wc, true);
}

HBRUSH ResolveBackground(HBRUSH value) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(value);
  // The stored value is one more than the colour index, because index 0 would otherwise look like
  // no brush. A value of 6 yields the brush of colour 5; null and real brushes pass through
  // unchanged.
  if (v >= 1 && v <= kLastColorValue) return GetSysColorBrush(int(v - 1));
  return value;
}

}  // namespace platform::user

using namespace platform::user;
namespace gdi = platform::gdi;

ATOM WINAPI RegisterClass(const WNDCLASS FAR* lpwc) {
  if (!lpwc) return 0;
  WindowClass* c = Register(*lpwc, false);
  return c ? c->atom : 0;
}

BOOL WINAPI UnregisterClass(LPCSTR lpszClassName, HINSTANCE) {
  auto& list = Classes().classes;
  WindowClass* c = FindClass(lpszClassName);
  // Live windows hold a bare pointer to their class, so a class still in use has to stay.
  if (!c || c->system || c->windows > 0) return FALSE;
  if (c->classDC) gdi::DeleteScreenDC(c->classDC);
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == c) {
      list.erase(it);
      break;
    }
  }
  return TRUE;
}

BOOL WINAPI GetClassInfo(HINSTANCE, LPCSTR lpszClassName, WNDCLASS FAR* lpwc) {
  WindowClass* c = FindClass(lpszClassName);
  if (!c || !lpwc) return FALSE;
  lpwc->style = c->style;
  lpwc->lpfnWndProc = c->proc;
  lpwc->cbClsExtra = c->clsExtra;
  lpwc->cbWndExtra = c->wndExtra;
  lpwc->hInstance = c->instance;
  lpwc->hIcon = c->icon;
  lpwc->hCursor = c->cursor;
  lpwc->hbrBackground = c->background;
  // The name pointers handed out here belong to the class and die with it; a caller that needs
  // them longer must copy them.
  lpwc->lpszMenuName = c->menuId ? c->menuId : (c->menuName.empty() ? nullptr : c->menuName.c_str());
  lpwc->lpszClassName = c->name.c_str();
  return TRUE;
}

int WINAPI GetClassName(HWND hwnd, LPSTR lpszClassName, int cchClassName) {
  WindowClass* c = ClassOf(hwnd);
  if (!c || !lpszClassName || cchClassName <= 0) return 0;
  // One byte is kept for the terminator: "Button" with room for 4 gives n = 3 and "But".
  int n = std::min<int>(int(c->name.size()), cchClassName - 1);
  std::memcpy(lpszClassName, c->name.data(), size_t(n));
  lpszClassName[n] = '\0';
  return n;
}

LONG_PTR WINAPI GetClassLong(HWND hwnd, int nOffset) {
  WindowClass* c = ClassOf(hwnd);
  if (!c) return 0;
  switch (nOffset) {
    case GCL_WNDPROC: return reinterpret_cast<LONG_PTR>(c->proc);
    case GCL_MENUNAME:
      return reinterpret_cast<LONG_PTR>(c->menuId ? c->menuId : c->menuName.c_str());
    default: break;
  }
  // The whole slot must fit in the extra bytes. With 8 of them, offset 4 is accepted and offset 5
  // is refused.
  if (nOffset < 0 || nOffset + 4 > c->clsExtra) return 0;
  LONG v;
  std::memcpy(&v, &c->extra[size_t(nOffset)], 4);
  return v;
}

LONG_PTR WINAPI SetClassLong(HWND hwnd, int nOffset, LONG_PTR nVal) {
  WindowClass* c = ClassOf(hwnd);
  if (!c) return 0;
  if (nOffset == GCL_WNDPROC) {
    LONG_PTR old = reinterpret_cast<LONG_PTR>(c->proc);
    // CreateWindowEx copies the procedure into each window, so this affects windows created later
    // and not those that already exist.
    c->proc = reinterpret_cast<WNDPROC>(nVal);
    return old;
  }
  if (nOffset < 0 || nOffset + 4 > c->clsExtra) return 0;
  LONG old;
  std::memcpy(&old, &c->extra[size_t(nOffset)], 4);
  LONG v = LONG(nVal);
  std::memcpy(&c->extra[size_t(nOffset)], &v, 4);
  return old;
}

WORD WINAPI GetClassWord(HWND hwnd, int nOffset) {
  WindowClass* c = ClassOf(hwnd);
  if (!c) return 0;
  switch (nOffset) {
    case GCW_HBRBACKGROUND: return HandleToWord(c->background);
    case GCW_HCURSOR: return HandleToWord(c->cursor);
    case GCW_HICON: return HandleToWord(c->icon);
    case GCW_HMODULE: return HandleToWord(c->instance);
    case GCW_CBWNDEXTRA: return WORD(c->wndExtra);
    case GCW_CBCLSEXTRA: return WORD(c->clsExtra);
    case GCW_STYLE: return WORD(c->style);
    case GCW_ATOM: return c->atom;
    default: break;
  }
  if (nOffset < 0 || nOffset + 2 > c->clsExtra) return 0;
  WORD v;
  std::memcpy(&v, &c->extra[size_t(nOffset)], 2);
  return v;
}

WORD WINAPI SetClassWord(HWND hwnd, int nOffset, WORD wNewWord) {
  WindowClass* c = ClassOf(hwnd);
  if (!c) return 0;
  WORD old = GetClassWord(hwnd, nOffset);
  switch (nOffset) {
    case GCW_HBRBACKGROUND: c->background = WordToHandle<HBRUSH>(wNewWord); return old;
    case GCW_HCURSOR: c->cursor = WordToHandle<HCURSOR>(wNewWord); return old;
    case GCW_HICON: c->icon = WordToHandle<HICON>(wNewWord); return old;
    case GCW_STYLE: c->style = wNewWord; return old;
    default: break;
  }
  // Indices not handled above, such as GCW_ATOM and GCW_CBCLSEXTRA, are negative and end here, so
  // they can be read but not set.
  if (nOffset < 0 || nOffset + 2 > c->clsExtra) return 0;
  std::memcpy(&c->extra[size_t(nOffset)], &wNewWord, 2);
  return old;
}
