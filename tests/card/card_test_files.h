// A host folder mapped to drive C: for the length of a test, with helpers to put
// built cards into it.
#pragma once

#include "card_builder.h"
#include "support/temp_files.h"

#include "platform/kernel/drive_map.h"
#include "platform/kernel/kernel_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace cardtest {

class CardFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testfiles::MakeTempDir("mirabel-card-test");
    std::filesystem::create_directory(root_ + "/CARDS");
    // The kernel sets its drives up on first use; map C: after that.
    platform::kernel::EnsureInitialized();
    std::string error;
    ASSERT_TRUE(platform::dos::Drives().Build({{'C', root_, false}}, error)) << error;
  }
  void TearDown() override {
    std::string error;
    platform::dos::Drives().Build({}, error);
    testfiles::RemoveTree(root_);
  }

  // Writes bytes to C:\CARDS\<name>; returns the DOS path.
  std::string Put(const std::string& name, const Bytes& bytes) {
    std::ofstream f(root_ + "/CARDS/" + name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return "C:\\CARDS\\" + name;
  }
  Bytes Get(const std::string& name) {
    std::ifstream f(root_ + "/CARDS/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }

  std::string root_;
};

}  // namespace cardtest
