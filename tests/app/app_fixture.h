// Fixture for the program's own windows: a private folder with drives C: (the working
// directory), D: and T: (the temporary drive) and a WIN.INI, a fresh 640 x 480 screen
// with virtual time and no backend, unattended message boxes, and the program's
// resources and window classes registered.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/kernel_state.h"
#include "platform/platform_internal.h"
#include "platform/user/host.h"
#include "platform/user/script_answers.h"
#include "platform/user/windowing.h"
#include "shell/startup/WindowClasses.h"
#include "shell/startup/resources.h"

#include <win16/win16.h>

#include <gtest/gtest.h>

#include "support/temp_files.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace apptest {

using testfiles::Exists;
using testfiles::ReadFile;
using testfiles::RemoveTree;
using testfiles::WriteFile;

inline void MakeDirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0755);
  }
}

// An uncompressed 8-bit BMP file of one colour.
inline std::string SolidBmp(int width, int height, BYTE r, BYTE g, BYTE b) {
  const int stride = (width + 3) / 4 * 4;
  const DWORD pixelBytes = DWORD(stride) * DWORD(height);
  const DWORD offset = 14 + 40 + 256 * 4;
  std::string f;
  auto put16 = [&](unsigned v) { f += char(v & 0xFF); f += char(v >> 8 & 0xFF); };
  auto put32 = [&](DWORD v) { put16(v & 0xFFFF); put16(v >> 16); };
  f += "BM";
  put32(offset + pixelBytes);  // file size
  put32(0);                    // reserved
  put32(offset);               // pixels
  put32(40);                   // info header size
  put32(DWORD(width));
  put32(DWORD(height));
  put16(1);   // planes
  put16(8);   // bits per pixel
  put32(0);   // no compression
  put32(pixelBytes);
  put32(0);
  put32(0);
  put32(256);  // colours used
  put32(0);
  for (int i = 0; i < 256; ++i) {  // entry 0 is the colour, the rest black
    f += char(i == 0 ? b : 0);
    f += char(i == 0 ? g : 0);
    f += char(i == 0 ? r : 0);
    f += char(0);
  }
  f += std::string(pixelBytes, '\0');
  return f;
}

class AppTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  void SetUp() override {
    for (const char* v : {platform::kernel::kDrivesEnv, platform::kernel::kHeadlessEnv,
                          platform::kernel::kProfileEnv})
      unsetenv(v);
    root_ = testfiles::MakeTempDir("apptest");
    for (const char* d : {"/c", "/d", "/t"}) MakeDirs(root_ + d);
    char cwd[PATH_MAX];
    oldCwd_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
    ASSERT_EQ(chdir((root_ + "/c").c_str()), 0);
  }

  void TearDown() override {
    if (windowing_) {
      platform::user::SetHost(nullptr);
      platform::user::ShutdownWindowing();
      platform::clock::UseVirtualTime(false);
      resources::ClearProgramResources();
    }
    platform::ShutdownKernel();
    (void)chdir(oldCwd_.c_str());
    RemoveTree(root_);
  }

  // Sets the kernel up on the test's drives, with this WIN.INI content.
  void StartKernel(const std::string& winIni = "") {
    WriteFile(root_ + "/win.ini", winIni);
    platform::Options o;
    o.drives = {{'C', root_ + "/c", false}, {'D', root_ + "/d", false}, {'T', root_ + "/t", false}};
    o.profilePath = root_ + "/win.ini";
    std::string error;
    ASSERT_TRUE(platform::InitializeKernel(o, error)) << error;
  }

  // The kernel, a fresh screen and window manager, the program's resources and,
  // unless told otherwise, its window classes.
  void StartWindowing(bool registerClasses = true) {
    StartKernel();
    platform::clock::UseVirtualTime(false);
    platform::clock::UseVirtualTime(true);
    platform::gdi::InitializeScreen(kWidth, kHeight);
    platform::user::InitializeWindowing(kWidth, kHeight);
    platform::user::SetUnattended(true);
    windowing_ = true;
    RegisterProgramResources();
    if (registerClasses) {
      ASSERT_TRUE(RegisterWindowClasses(Instance(), &accel_, &buttonFace_));
    }
  }

  static HINSTANCE Instance() { return WordToHandle<HINSTANCE>(1); }

  // Takes and dispatches every waiting message (paint included).
  static void Pump() {
    MSG m;
    for (int n = 0; n < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }

  // The screen pixel as 0xRRGGBB.
  static uint32_t Pixel(int x, int y) {
    const platform::gdi::Surface& s = platform::gdi::Screen();
    return s.pixels[size_t(y) * size_t(s.stride) + size_t(x)] & 0xFFFFFF;
  }

  std::string root_;
  std::string oldCwd_;
  bool windowing_ = false;
  HACCEL accel_ = nullptr;
  HBRUSH buttonFace_ = nullptr;
};

}  // namespace apptest
