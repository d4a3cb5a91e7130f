// Cards for the card tests: a card writer with a recognisable header tail, program-like
// prefixes and Macintosh stubs, and a host folder mapped to drive C: for the length of
// a test, with helpers to put built cards into it.
#pragma once

#include "cardbuild/CardWriter.h"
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

using cardbuild::Bytes;

// A new card whose header carries bytes past the name that readers must keep as they
// are.
inline cardbuild::CCardWriter NewCard() {
  Bytes tail(1084 - 600);
  for (size_t i = 0; i < tail.size(); ++i) tail[i] = uint8_t((600 + i) * 7);
  cardbuild::CCardWriter w;
  w.HeaderBytes(600, tail);
  return w;
}

// A prefix of n bytes that is no card (it starts "MZ" like a program).
inline Bytes Prefix(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 13 + 5);
  if (n >= 2) {
    b[0] = 'M';
    b[1] = 'Z';
  }
  return b;
}

inline Bytes Stub(const std::string& text = "!*!* This card plays on a Macintosh.\r\n") {
  return Bytes(text.begin(), text.end());
}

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
