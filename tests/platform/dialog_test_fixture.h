// Test fixture for dialogs and controls: the window manager's fixture, a host that
// runs queued steps whenever the program waits (so modal loops can be driven), a
// message pump through the dialog manager, and key and mouse helpers.
#pragma once

#include "user_fixture.h"

#include "platform/user/host.h"
#include "platform/user/input.h"

#include <win16/win16.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dlgtest {

// Runs one queued step each time the program's queue is empty; with none left it
// posts WM_QUIT, so a loop that would wait for ever ends instead.
class StepHost : public platform::user::Host {
 public:
  void Idle(std::optional<DWORD>, bool) override {
    if (++idles_ > 10000 || steps_.empty()) {
      PostQuitMessage(99);
      return;
    }
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
  }
  void Poll() override {}
  void CursorChanged(int, bool) override {}
  void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  size_t Left() const { return steps_.size(); }

 private:
  std::deque<std::function<void()>> steps_;
  int idles_ = 0;
};

// A WM_COMMAND the dialog heard: the control id, the notification and the control.
struct Command {
  int id;
  int code;
  HWND control;
  bool operator==(const Command& o) const {
    return id == o.id && code == o.code && control == o.control;
  }
};

class DialogTest : public usertest::UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    Commands().clear();
    Scrolls().clear();
    EndOn().clear();
  }
  void TearDown() override {
    resources::ClearProgramResources();
    UserTest::TearDown();
  }

  static std::vector<Command>& Commands() {
    static std::vector<Command> c;
    return c;
  }
  // WM_HSCROLL / WM_VSCROLL heard: (code, position).
  static std::vector<std::pair<UINT, int>>& Scrolls() {
    static std::vector<std::pair<UINT, int>> s;
    return s;
  }
  // Ids whose WM_COMMAND ends the dialog with that id.
  static std::vector<int>& EndOn() {
    static std::vector<int> e;
    return e;
  }

  // Records commands and scrolls; ends the dialog on the ids of EndOn().
  static BOOL CALLBACK RecordingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_INITDIALOG:
        return TRUE;
      case WM_COMMAND: {
        const int id = int(WORD(wParam));
        Commands().push_back(Command{id, int(short(HIWORD(lParam))),
                                     WordToHandle<HWND>(LOWORD(lParam))});
        for (int e : EndOn()) {
          if (e == id) EndDialog(dlg, id);
        }
        return TRUE;
      }
      case WM_HSCROLL:
      case WM_VSCROLL:
        Scrolls().push_back({UINT(wParam), int(short(LOWORD(lParam)))});
        return TRUE;
      default:
        return FALSE;
    }
  }

  // A modeless dialog of a template registered under `name`.
  static HWND Open(const char* name, const resources::Dialog& t, HWND owner = nullptr,
                   DLGPROC proc = RecordingProc) {
    resources::RegisterDialog(name, t);
    HWND dlg = CreateDialog(Instance(), name, owner, proc);
    PumpDialog(dlg);
    return dlg;
  }

  static HINSTANCE Instance() { return reinterpret_cast<HINSTANCE>(uintptr_t(1)); }

  // Every waiting message, through the dialog manager for dlg.
  static void PumpDialog(HWND dlg) {
    MSG m;
    for (int n = 0; n < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
      if (dlg && IsWindow(dlg) && IsDialogMessage(dlg, &m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }

  // A key with modifiers: "Tab", "Shift+Tab", "Alt+M", "Enter", "Escape", "Down", "m".
  static void Key(const std::string& chord) {
    std::vector<UINT> mods;
    std::string key = chord;
    for (;;) {
      const size_t plus = key.find('+');
      if (plus == std::string::npos || plus + 1 == key.size()) break;
      const std::string mod = key.substr(0, plus);
      mods.push_back(mod == "Shift" ? VK_SHIFT : mod == "Ctrl" ? VK_CONTROL : VK_MENU);
      key = key.substr(plus + 1);
    }
    static const std::pair<const char*, UINT> names[] = {
        {"Tab", VK_TAB},   {"Enter", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Space", VK_SPACE},
        {"Up", VK_UP},     {"Down", VK_DOWN},    {"Left", VK_LEFT},     {"Right", VK_RIGHT},
        {"Home", VK_HOME}, {"End", VK_END},      {"PgUp", VK_PRIOR},    {"PgDn", VK_NEXT},
        {"F4", VK_F4}};
    UINT vk = 0;
    for (const auto& [n, v] : names) {
      if (key == n) vk = v;
    }
    if (!vk && key.size() == 1) vk = UINT(std::toupper(static_cast<unsigned char>(key[0])));
    for (UINT m : mods) platform::user::InjectKey(m, true);
    platform::user::InjectKey(vk, true);
    platform::user::InjectKey(vk, false);
    for (auto it = mods.rbegin(); it != mods.rend(); ++it) platform::user::InjectKey(*it, false);
  }

  static void Click(int x, int y) {
    platform::user::ForgetLastClick();
    platform::user::InjectMouseButton(platform::user::MouseButton::Left, true, x, y);
    platform::user::InjectMouseButton(platform::user::MouseButton::Left, false, x, y);
  }
  static void Press(int x, int y) {
    platform::user::ForgetLastClick();
    platform::user::InjectMouseButton(platform::user::MouseButton::Left, true, x, y);
  }
  static void Release(int x, int y) {
    platform::user::InjectMouseButton(platform::user::MouseButton::Left, false, x, y);
  }

  // The middle of a control in screen coordinates.
  static POINT CenterOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static void ClickOn(HWND hwnd) {
    const POINT p = CenterOf(hwnd);
    Click(p.x, p.y);
  }

  static std::string Text(HWND hwnd) {
    char buffer[256] = "";
    GetWindowText(hwnd, buffer, sizeof(buffer));
    return buffer;
  }
};

}  // namespace dlgtest
