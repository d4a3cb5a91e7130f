// Registered window classes.
#pragma once

#include <win16/user.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform::user {

struct WindowClass {
  std::string name;  // as registered (lookups ignore case)
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;  // a brush, or COLOR_x + 1
  std::string menuName;         // empty: none
  const char* menuId = nullptr; // MAKEINTRESOURCE menu names, kept as given
  int clsExtra = 0;
  int wndExtra = 0;
  std::vector<BYTE> extra;      // class extra bytes
  int windows = 0;              // windows of this class alive (UnregisterClass refuses)
  HDC classDC = nullptr;        // CS_CLASSDC: the one DC the class's windows share
  bool system = false;          // one of the platform's own classes
};

// Finds a class by name (case-insensitive) or by atom (MAKEINTRESOURCE(atom)).
WindowClass* FindClass(LPCSTR name);
// Registers one of the platform's own classes (desktop, controls, dialogs); they live
// until the windowing shuts down and a program may not unregister them.
WindowClass* RegisterSystemClass(const WNDCLASS& wc);
// The usual form for a control: no extra bytes, no brush, the given cursor.
WindowClass* RegisterSystemClass(LPCSTR name, WNDPROC proc, UINT style, LPCSTR cursor = IDC_ARROW);

// Background brush of a class value: COLOR_x + 1 becomes that system colour's brush.
HBRUSH ResolveBackground(HBRUSH value);

}  // namespace platform::user
