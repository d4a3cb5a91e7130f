// The public call for paths from outside: command-line arguments as DOS paths.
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

}  // namespace
}  // namespace kerneltest
