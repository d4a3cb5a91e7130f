// The public calls for paths from outside: command-line arguments and whether two DOS
// paths name one host file.
#include "kernel_test_support.h"

#include <win16/dos_paths.h>

namespace kerneltest {
namespace {

class DosArguments : public KernelTest {};

TEST_F(DosArguments, AnArgumentIsADosPathOrAHostPathOnADrive) {
  Start(BaseOptions());
  struct Case {
    std::string arg;
    bool ok;
    std::string dos;
  } cases[] = {
      {"card.zna", true, "C:\\card.zna"},       // relative to the working folder in C:
      {"d:\\x.zna", true, "D:\\x.zna"},         // a DOS path, its drive in capitals
      {root_ + "/d/y.zna", true, "D:\\y.zna"},  // an absolute host path
      {root_ + "/c/a:b.zna", false, ""},        // a colon cannot stand in a DOS name
  };
  for (const Case& c : cases) {
    std::string dos;
    EXPECT_EQ(platform::ArgumentToDosPath(c.arg, dos), c.ok) << c.arg;
    if (c.ok) {
      EXPECT_EQ(dos, c.dos) << c.arg;
    }
  }
}

TEST_F(DosArguments, TwoPathsAreOneFileThroughCaseDrivesAndLinks) {
  Start(BaseOptions());
  WriteFile(root_ + "/c/A.BIN", "a");
  WriteFile(root_ + "/d/OTHER.BIN", "a");
  ASSERT_EQ(symlink((root_ + "/c/A.BIN").c_str(), (root_ + "/d/LINK.BIN").c_str()), 0);
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"C:\\A.BIN", "c:\\a.bin", true},        {"C:\\A.BIN", "D:\\LINK.BIN", true},
      {"C:\\A.BIN", "D:\\OTHER.BIN", false},  // the same bytes, another file
      {"C:\\A.BIN", "C:\\MISSING.BIN", false}, {"C:\\NONE\\A.BIN", "C:\\A.BIN", false},
      {"Q:\\A.BIN", "C:\\A.BIN", false},  // no such drive
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::SameHostFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
}  // namespace kerneltest
