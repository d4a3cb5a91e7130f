// The fonts and Macintosh makers as the build runs them: what they write is what the
// program folder holds, the same bytes every time.
#include "fonts/MakeFonts.h"
#include "mac/MakeMacFiles.h"

#include "support/temp_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the two content makers into a scratch folder and compares what they write, byte for byte,
// with the files of the program folder. The environment variable MIRABEL_PROGRAM_DIR picks that
// folder at run time, and the compiled-in path stands in when it is unset. The fixture gives each
// test its own scratch folder, and the last test checks that both makers report failure through
// their bool result and their error string.
std::string ProgramDir() {
  const char* dir = std::getenv("MIRABEL_PROGRAM_DIR");
  return dir ? dir : MIRABEL_PROGRAM_DIR;
}

class ContentMakers : public ::testing::Test {
 protected:
  void SetUp() override { scratch_ = testfiles::MakeTempDir(); }
  void TearDown() override { testfiles::RemoveTree(scratch_); }
  std::string scratch_;
};

TEST_F(ContentMakers, FontsAreTheSameBytesAsTheProgramFolderHolds) {
  std::string error;
  ASSERT_TRUE(content::MakeFonts(scratch_, error)) << error;
  int files = 0;
  // The loop walks the made files, so a maker that writes too few would pass it; the count after
  // the loop catches that.
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(scratch_) / "fonts")) {
    SCOPED_TRACE(e.path().filename().string());
    EXPECT_EQ(e.path().extension(), ".FON") << "a file left over";
    const std::string made = testfiles::ReadFile(e.path().string());
    EXPECT_EQ(made, testfiles::ReadFile(ProgramDir() + "/fonts/" + e.path().filename().string()));
    ++files;
  }
  EXPECT_EQ(files, 18);
}

TEST_F(ContentMakers, MacintoshStandInsSayWhatTheyStandFor) {
  std::string error;
  ASSERT_TRUE(content::MakeMacFiles(scratch_, error)) << error;
  for (const char* name : {"macplppc.bin", "DESKTOP2.BIN", "MACPL68K.bin", "FINDER.BIN", "DESKTOP1.BIN"}) {
    SCOPED_TRACE(name);
    const std::string text = testfiles::ReadFile(scratch_ + "/" + name);
    EXPECT_EQ(text, testfiles::ReadFile(ProgramDir() + "/" + name));
    EXPECT_NE(text.find(name), std::string::npos);
    EXPECT_NE(text.find("stand-in"), std::string::npos);
    EXPECT_NE(text.find("not part of Mirabel"), std::string::npos);
    EXPECT_LT(text.size(), 1024u);
    // CR, LF and codes 32 to 126 pass. A failing byte is shown as a number because it may not be
    // printable.
    for (char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= ' ' && c < 127)) << int(c);
  }
}

TEST_F(ContentMakers, AFolderThatCannotBeMadeIsAClearError) {
  // A plain file at "taken" means no folder can be made below it, whatever rights the test runs
  // with.
  testfiles::WriteFile(scratch_ + "/taken", "a file where the folder would go");
  for (auto make : {content::MakeFonts, content::MakeMacFiles}) {
    std::string error;
    EXPECT_FALSE(make(scratch_ + "/taken/inside", error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
