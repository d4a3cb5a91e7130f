// Menus under test: the window manager fixture (menus end with its session), a
// script run in-process through the headless host, and the screen places of menu
// entries worked out from the same layout the platform draws with.
#pragma once

#include "user_fixture.h"

#include "platform/backend/headless_host.h"
#include "platform/backend/script_runner.h"
#include "platform/user/menu_draw.h"
#include "platform/user/menu_dump.h"
#include "platform/user/menu_model.h"
#include "platform/user/nonclient.h"
#include "platform/user/window.h"

#include <memory>
#include <string>
#include <vector>

namespace menutest {

using usertest::Logged;

class MenuTest : public usertest::UserTest {
 protected:
  void TearDown() override {
    host_.reset();
    UserTest::TearDown();
  }

  // Runs the script against the program's windows until the program ends; what the
  // platform printed (event lines, dumps) comes back.
  std::string RunScript(std::vector<std::string> lines) {
    auto runner = std::make_unique<platform::backend::ScriptRunner>(
        std::make_unique<platform::backend::LineSource>(std::move(lines)), kWidth, kHeight, false,
        "test");
    host_ = std::make_unique<platform::backend::HeadlessHost>(std::move(runner));
    platform::user::SetHost(host_.get());
    testing::internal::CaptureStdout();
    MSG m;
    for (int turns = 0; GetMessage(&m, nullptr, 0, 0) && turns < 100000; ++turns) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    platform::user::SetHost(nullptr);
    return testing::internal::GetCapturedStdout();
  }

  // The centre of entry i of hwnd's menu bar, in screen coordinates.
  static POINT BarEntry(HWND hwnd, int i) {
    platform::user::Window* w = platform::user::FromHandle(hwnd);
    const RECT bar = platform::user::MenuBarRect(w);
    const RECT wr = platform::user::WindowScreenRect(w);
    auto* menu = platform::user::menus::Find(GetMenu(hwnd));
    const auto layout = platform::user::menus::LayOutBar(*menu, bar.right - bar.left);
    const RECT& r = layout.items.at(size_t(i));
    return POINT{wr.left + bar.left + (r.left + r.right) / 2, wr.top + bar.top + (r.top + r.bottom) / 2};
  }
  // The centre of entry i of the pop-up that bar entry `barIndex` opens.
  static POINT PopupEntry(HWND hwnd, int barIndex, int i) {
    platform::user::Window* w = platform::user::FromHandle(hwnd);
    const RECT bar = platform::user::MenuBarRect(w);
    const RECT wr = platform::user::WindowScreenRect(w);
    auto* menu = platform::user::menus::Find(GetMenu(hwnd));
    const auto barLayout = platform::user::menus::LayOutBar(*menu, bar.right - bar.left);
    const RECT& b = barLayout.items.at(size_t(barIndex));
    auto* popup = platform::user::menus::Find(GetSubMenu(GetMenu(hwnd), barIndex));
    const auto layout = platform::user::menus::LayOutPopup(*popup);
    const RECT& r = layout.items.at(size_t(i));
    const int x = wr.left + bar.left + b.left + 1, y = wr.top + bar.top + b.bottom + 1;
    return POINT{x + (r.left + r.right) / 2, y + (r.top + r.bottom) / 2};
  }
  static std::string At(const char* verb, POINT p) {
    return std::string(verb) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
  }

  // The commands the window got, in order.
  static std::vector<WPARAM> Commands(HWND hwnd, UINT msg = WM_COMMAND) {
    std::vector<WPARAM> out;
    for (const Logged& l : Log()) {
      if (l.hwnd == hwnd && l.msg == msg) out.push_back(l.wParam);
    }
    return out;
  }

  std::unique_ptr<platform::backend::HeadlessHost> host_;
};

}  // namespace menutest
