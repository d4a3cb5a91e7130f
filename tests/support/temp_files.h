// Scratch folders and whole-file reads and writes for tests that work on real files.
#pragma once

#include <gtest/gtest.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testfiles {

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

// Removes a folder and everything in it (never the root), without following links.
inline void RemoveTree(const std::string& path) {
  if (!path.empty() && path != "/") nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// A new empty folder under /tmp, by its real path; empty (and the test failed) when
// none could be made, so that removing it afterwards removes nothing.
inline std::string MakeTempDir(const char* prefix = "mirabeltest") {
  std::string templ = std::string("/tmp/") + prefix + "-XXXXXX";
  char* made = mkdtemp(templ.data());
  EXPECT_NE(made, nullptr) << templ;
  if (!made) return std::string();
  char real[PATH_MAX];
  return realpath(made, real) ? std::string(real) : std::string(made);
}

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace testfiles
