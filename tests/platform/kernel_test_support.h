// Shared by the kernel and mmio tests: a private folder per test and a kernel set up
// on drives inside it.
#pragma once

#include "platform/kernel/dos_path.h"
#include "platform/kernel/kernel_state.h"
#include "platform/platform_internal.h"

#include <gtest/gtest.h>

#include "support/temp_files.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace kerneltest {

using testfiles::Exists;
using testfiles::MakeTempDir;
using testfiles::ReadFile;
using testfiles::RemoveTree;
using testfiles::WriteFile;

inline void MakeDir(const std::string& path) { ::mkdir(path.c_str(), 0755); }

class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir) {
    char buf[PATH_MAX];
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    EXPECT_EQ(chdir(dir.c_str()), 0) << dir;
  }
  ~ScopedCwd() { (void)chdir(old_.c_str()); }

 private:
  std::string old_;
};

// Every test gets root_ with drive C: = root_/c and D: = root_/d, the temporary
// folders under root_/tmp, WIN.INI at root_/win.ini and the working directory in C:.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {platform::kernel::kDrivesEnv, platform::kernel::kHeadlessEnv,
                          platform::kernel::kProfileEnv})
      unsetenv(v);
    root_ = MakeTempDir();
    MakeDir(root_ + "/c");
    MakeDir(root_ + "/d");
    MakeDir(root_ + "/tmp");
    oldTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
    cwd_ = std::make_unique<ScopedCwd>(root_ + "/c");
  }
  void TearDown() override {
    platform::ShutdownKernel();
    cwd_.reset();
    if (oldTmp_.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", oldTmp_.c_str(), 1);
    RemoveTree(root_);
  }
  platform::Options BaseOptions() {
    platform::Options o;
    o.drives = {{'C', root_ + "/c", false}, {'D', root_ + "/d", false}};
    o.profilePath = root_ + "/win.ini";
    return o;
  }
  void Start(const platform::Options& o) {
    std::string error;
    ASSERT_TRUE(platform::InitializeKernel(o, error)) << error;
  }
  void Start() { Start(BaseOptions()); }

  std::string root_;
  std::string oldTmp_;
  std::unique_ptr<ScopedCwd> cwd_;
};

}  // namespace kerneltest
