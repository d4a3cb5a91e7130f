// Test fixture for the window manager: a fresh 640 x 480 screen, virtual time, no
// backend, and window classes whose procedure logs every message it gets.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/kernel/clock.h"
#include "platform/user/host.h"
#include "platform/user/windowing.h"

#include <win16/win16.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace usertest {

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// What a window does with a message before (instead of) DefWindowProc; return true
// when handled, with the result in `result`.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT& result)>;

class UserTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  void SetUp() override {
    platform::clock::UseVirtualTime(false);
    platform::clock::UseVirtualTime(true);
    platform::gdi::InitializeScreen(kWidth, kHeight);
    platform::user::InitializeWindowing(kWidth, kHeight);
    Log().clear();
    Handlers().clear();
    RegisterLogged("Logged", 0, 4);
    RegisterLogged("LoggedDbl", CS_DBLCLKS, 4);
  }

  void TearDown() override {
    platform::user::SetHost(nullptr);
    platform::user::ShutdownWindowing();
    Handlers().clear();
    platform::clock::UseVirtualTime(false);
  }

  static std::vector<Logged>& Log() {
    static std::vector<Logged> log;
    return log;
  }
  static std::map<HWND, Handler>& Handlers() {
    static std::map<HWND, Handler> handlers;
    return handlers;
  }

  static LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Log().push_back(Logged{hwnd, msg, wParam, lParam});
    auto it = Handlers().find(hwnd);
    if (it != Handlers().end()) {
      LRESULT r = 0;
      Handler h = it->second;  // the handler may replace itself
      if (h(hwnd, msg, wParam, lParam, r)) return r;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }

  static void RegisterLogged(const char* name, UINT style, int wndExtra,
                             HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = LoggingProc;
    wc.cbWndExtra = wndExtra;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClass(&wc), 0) << name;
  }

  static HWND Top(DWORD style, int x, int y, int w, int h, const char* cls = "Logged",
                  DWORD exStyle = 0, HWND owner = nullptr) {
    return CreateWindowEx(exStyle, cls, "top", style, x, y, w, h, owner, nullptr, nullptr, nullptr);
  }
  static HWND Child(HWND parent, DWORD style, int x, int y, int w, int h, UINT id = 1,
                    const char* cls = "Logged") {
    return CreateWindow(cls, "child", WS_CHILD | style, x, y, w, h, parent,
                        reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
  }

  // Takes and dispatches every message there is (paint and due timers included).
  static int Pump() {
    MSG m;
    int n = 0;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
      if (++n > 10000) break;
    }
    return n;
  }

  // The messages of the log (of one window, or all) that are in `wanted`, in order.
  static std::vector<UINT> Sequence(HWND hwnd, const std::vector<UINT>& wanted = {}) {
    std::vector<UINT> out;
    for (const Logged& l : Log()) {
      if (hwnd && l.hwnd != hwnd) continue;
      if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), l.msg) == wanted.end())
        continue;
      out.push_back(l.msg);
    }
    return out;
  }

  static uint32_t Pixel(int x, int y) {
    const platform::gdi::Surface& s = platform::gdi::Screen();
    return s.pixels[size_t(y) * size_t(s.stride) + size_t(x)];
  }
  static uint32_t Rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
};

}  // namespace usertest
