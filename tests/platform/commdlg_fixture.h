// The file dialogs under test: the window manager and a kernel on drives C: and D: in
// a private folder, with a few files to choose from: C:\PICS\FACE.BMP, old.bmp and
// README.TXT in C:\PICS, the folders C:\PICS\SUB and C:\CARDS, and D:\OLD.MAC.
// The working directory starts in C:\.
#pragma once

#include "kernel_test_support.h"
#include "menu_fixture.h"

#include "platform/user/script_answers.h"
#include "platform/user/windowing.h"

#include <win16/commdlg.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace commdlgtest {

class CommdlgTest : public menutest::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    root_ = kerneltest::MakeTempDir();
    for (const char* d : {"/c", "/c/pics", "/c/pics/sub", "/c/cards", "/d"}) kerneltest::MakeDir(root_ + d);
    kerneltest::WriteFile(root_ + "/c/pics/FACE.BMP", "BM");
    kerneltest::WriteFile(root_ + "/c/pics/old.bmp", "BM");
    kerneltest::WriteFile(root_ + "/c/pics/README.TXT", "text");
    kerneltest::WriteFile(root_ + "/d/OLD.MAC", "mac");
    cwd_ = std::make_unique<kerneltest::ScopedCwd>(root_ + "/c");
    platform::Options o;
    o.drives = {{'C', root_ + "/c", false}, {'D', root_ + "/d", false}};
    o.profilePath = root_ + "/win.ini";
    // The scripts run headless, on virtual time: timers fire on the script's ticks only,
    // however slowly the machine runs (under the sanitizers, say).
    o.headless = true;
    std::string error;
    ASSERT_TRUE(platform::InitializeKernel(o, error)) << error;
    owner_ = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480);
    Handlers()[owner_] = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
      if (msg == WM_DESTROY) PostQuitMessage(0);
      return false;
    };
  }
  void TearDown() override {
    MenuTest::TearDown();
    platform::ShutdownKernel();
    cwd_.reset();
    kerneltest::RemoveTree(root_);
  }

  // A record as the program's file choosers fill it.
  OPENFILENAME Record(const char* filter, DWORD index, DWORD flags, const char* proposed = "") {
    std::memset(file_.data(), 0, file_.size());
    std::strncpy(file_.data(), proposed, file_.size() - 1);
    OPENFILENAME o{};
    o.lStructSize = sizeof(OPENFILENAME);
    o.hwndOwner = owner_;
    o.lpstrFilter = filter;
    o.nFilterIndex = index;
    o.lpstrFile = file_.data();
    o.nMaxFile = DWORD(file_.size());
    o.Flags = flags;
    return o;
  }

  static void Answer(platform::user::FileAnswer::Kind kind, std::string path, int index = 0) {
    platform::user::FileAnswer a;
    a.kind = kind;
    a.path = std::move(path);
    a.filterIndex = index;
    platform::user::QueueFileAnswer(a);
  }

  std::string root_;
  std::unique_ptr<kerneltest::ScopedCwd> cwd_;
  HWND owner_ = nullptr;
  std::array<char, 256> file_{};
};

// Filters of the program's choosers.
inline constexpr char kPictures[] = "Bitmap\0*.bmp\0Text\0*.txt\0";
inline constexpr char kCards[] = "Windows EXE\0*.exe\0Mac executable\0*.MAC\0";

}  // namespace commdlgtest
