// The Macintosh floppy card's own steps: the drive of the chosen path, the paths moved
// to that drive, the template copies and the stub.
#include "app_fixture.h"

#include "editor/MacExport.h"
#include "platform/kernel/files.h"

#include <cstdio>
#include <vector>

namespace apptest {
namespace {

class EditorMacExport : public AppTest {
 protected:
  // A: and B: removable (B: empty until a test makes its folder), C: the working
  // directory with the five template files, D: fixed.
  void SetUp() override {
    AppTest::SetUp();
    for (const char* d : {"/a"}) MakeDirs(root_ + d);
    platform::Options o;
    o.drives = {{'A', root_ + "/a", true},
                {'B', root_ + "/b", true},
                {'C', root_ + "/c", false},
                {'D', root_ + "/d", false},
                {'T', root_ + "/t", false}};
    std::string error;
    ASSERT_TRUE(platform::InitializeKernel(o, error)) << error;
    PutTemplates("");
  }

  // Each template holds its own name and a length that crosses the 256-byte reads.
  void PutTemplates(const std::string& tag) {
    const char* names[] = {"DESKTOP2.BIN", "MACPL68K.bin", "FINDER.BIN", "DESKTOP1.BIN"};
    size_t sizes[] = {256, 700, 0, 1};
    for (int i = 0; i < 4; ++i) {
      std::string body;
      while (body.size() < sizes[i]) body += std::string(names[i]) + tag + char('0' + i);
      body.resize(sizes[i]);
      WriteFile(root_ + "/c/" + names[i], body);
    }
  }
};

TEST_F(EditorMacExport, TheDriveIsThePathsFirstLetter) {
  struct Case {
    const char* path;
    int drive;
  } cases[] = {{"A:\\HELLO.MAC", 0}, {"b:\\hello.mac", 1}, {"z:x.mac", 25},
               {"1:\\X.MAC", -1},    {"", -1},             {"HELLO.MAC", 2}};  // no drive: the current one, C:
  for (const Case& c : cases) EXPECT_EQ(MacDriveNumber(c.path), c.drive) << c.path;

  char out[MAC_PATH_SIZE];
  MacDrivePath(out, kMacDataPath, 0);
  EXPECT_STREQ(out, "A:\\!DOUBLE-.CLI");  // drive A: exactly as written
  MacDrivePath(out, kMacTemplateCopies[1].pszDest, 1);
  EXPECT_STREQ(out, "B:\\RESOURCE.FRK\\!DOUBLE-.CLI");
  MacDrivePath(out, kMacTemplateCopies[3].pszDest, 3);
  EXPECT_STREQ(out, "D:\\DESKTOP");

  EXPECT_TRUE(IsMacDriveRemovable("a:\\HELLO.MAC"));
  EXPECT_TRUE(IsMacDriveRemovable("B:\\HELLO.MAC"));  // no disk in it yet: still removable
  EXPECT_FALSE(IsMacDriveRemovable("C:\\HELLO.MAC"));
  EXPECT_FALSE(IsMacDriveRemovable("Q:\\HELLO.MAC"));  // not mapped
  EXPECT_FALSE(CheckMacDrive(nullptr, "D:\\HELLO.MAC"));
  EXPECT_TRUE(CheckMacDrive(nullptr, "A:\\HELLO.MAC"));
}

TEST_F(EditorMacExport, CopyFileToCopiesEveryLengthAndAMissingSourceGivesAnEmptyFile) {
  for (size_t size : {size_t(0), size_t(1), size_t(255), size_t(256), size_t(257), size_t(515)}) {
    std::string body;
    for (size_t i = 0; i < size; ++i) body += char(i * 7 + 3);
    WriteFile(root_ + "/c/SRC.BIN", body);
    CopyFileTo("SRC.BIN", "A:\\DST.BIN", 0);
    EXPECT_EQ(ReadFile(root_ + "/a/DST.BIN"), body) << size;
  }
  CopyFileTo("NOSUCH.BIN", "A:\\DST.BIN", 0);
  EXPECT_TRUE(Exists(root_ + "/a/DST.BIN"));
  EXPECT_EQ(ReadFile(root_ + "/a/DST.BIN"), "");
  // A destination that cannot be written is no error: nothing happens.
  CopyFileTo("SRC.BIN", "A:\\NOFOLDER\\DST.BIN", 0);
  EXPECT_FALSE(Exists(root_ + "/a/NOFOLDER"));
}

TEST_F(EditorMacExport, AFullDiskLeavesTheOldCopyWhole) {
  WriteFile(root_ + "/a/DESKTOP", "old desktop");
  WriteFile(root_ + "/c/BIG.BIN", std::string(2000, 'x'));
  platform::kernel::FileFault fault;
  fault.kind = platform::kernel::FileFault::Write;
  fault.afterBytes = 300;
  platform::kernel::SetFileFault(fault);
  CopyFileTo("BIG.BIN", "A:\\DESKTOP", ATTR_HIDDEN);
  platform::kernel::SetFileFault({});
  EXPECT_EQ(ReadFile(root_ + "/a/DESKTOP"), "old desktop");
  DOSFINDDATA find;
  EXPECT_EQ(DosFindFirst("A:\\*.*", ATTR_HIDDEN | ATTR_SYSTEM, &find), 0u);
  std::vector<std::string> names;
  do names.push_back(find.name);
  while (DosFindNext(&find) == 0);
  DosFindClose(&find);
  EXPECT_EQ(names, std::vector<std::string>{"DESKTOP"}) << "no new file is left behind";
}

TEST_F(EditorMacExport, TheDiskFilesGoToTheChosenDriveAndTheStubOnlyWhenNew) {
  MakeDirs(root_ + "/b");  // a disk in drive B:
  WriteMacDiskFiles("b:\\hello.mac");
  struct Copy {
    const char* written;
    const char* source;
  } copies[] = {{"/b/RESOURCE.FRK/DESKTOP", "DESKTOP2.BIN"},
                {"/b/RESOURCE.FRK/!DOUBLE-.CLI", "MACPL68K.bin"},
                {"/b/FINDER.DAT", "FINDER.BIN"},
                {"/b/DESKTOP", "DESKTOP1.BIN"}};
  for (const Copy& c : copies) {
    ASSERT_TRUE(Exists(root_ + c.written)) << c.written;
    EXPECT_EQ(ReadFile(root_ + c.written), ReadFile(root_ + "/c/" + c.source)) << c.written;
  }
  const std::string stub = "!*!*Please note your Mac Zinnia is saved in the file 'Double Click Me'.\n";
  EXPECT_EQ(ReadFile(root_ + "/b/hello.mac"), stub);
  EXPECT_EQ(kMacStubLength, stub.size());
  EXPECT_FALSE(Exists(root_ + "/a/RESOURCE.FRK")) << "drive A: is not touched";

  // Again with new templates and a stub the user changed: the copies are replaced, the
  // folder is there already, the stub stays as it is.
  PutTemplates("-second");
  WriteFile(root_ + "/b/hello.mac", "mine");
  WriteMacDiskFiles("B:\\HELLO.MAC");
  for (const Copy& c : copies)
    EXPECT_EQ(ReadFile(root_ + c.written), ReadFile(root_ + "/c/" + c.source)) << c.written;
  EXPECT_NE(ReadFile(root_ + "/b/RESOURCE.FRK/!DOUBLE-.CLI").find("-second"), std::string::npos);
  EXPECT_EQ(ReadFile(root_ + "/b/hello.mac"), "mine");

  // No disk in the drive at all: nothing is written and nothing is reported.
  RemoveTree(root_ + "/b");
  WriteMacDiskFiles("B:\\HELLO.MAC");
  EXPECT_FALSE(Exists(root_ + "/b"));
}

// Runs a shell command, keeping its output; false when it failed.
bool RunShell(const std::string& command, std::string* output = nullptr) {
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return false;
  std::string out;
  char buf[256];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  if (output) *output = out;
  return pclose(p) == 0;
}

// The attributes mtools reads from the image for one file ("A   H" ...), empty when
// it finds none.
std::string ImageAttributes(const std::string& image, const std::string& path) {
  std::string out;
  if (!RunShell("MTOOLS_SKIP_CHECK=1 mattrib -i '" + image + "' '::" + path + "'", &out)) return "";
  return out.substr(0, out.find("::"));
}

// A real FAT disk: an image made here with mkfs.vfat, loop-mounted as drive A:. Only
// where the machine allows it (root, and a kernel with the vfat file system); the
// attributes are then read back from the unmounted image by mtools.
TEST_F(EditorMacExport, OnAFatDiskTheFinderFilesAreHiddenForReal) {
  if (geteuid() != 0) GTEST_SKIP() << "loop mounts need root";
  const std::string image = root_ + "/floppy.img", mount = root_ + "/mnt";
  MakeDirs(mount);
  if (!RunShell("truncate -s 1440K '" + image + "' && mkfs.vfat '" + image + "'"))
    GTEST_SKIP() << "no mkfs.vfat";
  if (!RunShell("mount -o loop -t vfat '" + image + "' '" + mount + "'"))
    GTEST_SKIP() << "this machine cannot mount a FAT image (no vfat in the kernel, or no loop devices)";
  platform::ShutdownKernel();
  platform::Options o;
  o.drives = {{'A', mount, true}, {'C', root_ + "/c", false}, {'T', root_ + "/t", false}};
  std::string error;
  ASSERT_TRUE(platform::InitializeKernel(o, error)) << error;
  WriteMacDiskFiles("A:\\HELLO.MAC");
  WriteMacDiskFiles("A:\\HELLO.MAC");  // again, over the hidden files
  UINT attributes = 0;
  EXPECT_EQ(DosGetFileAttributes("A:\\FINDER.DAT", &attributes), 0u);
  EXPECT_TRUE(attributes & ATTR_HIDDEN);
  const std::string stub = ReadFile(mount + "/HELLO.MAC");
  platform::ShutdownKernel();
  ASSERT_TRUE(RunShell("umount '" + mount + "'"));
  EXPECT_EQ(stub.substr(0, 4), "!*!*");
  struct Case {
    const char* path;
    bool hidden;
  } cases[] = {{"/FINDER.DAT", true}, {"/DESKTOP", true}, {"/HELLO.MAC", false},
               {"/RESOURCE.FRK/DESKTOP", false}, {"/RESOURCE.FRK/!DOUBLE-.CLI", false}};
  for (const Case& c : cases) {
    std::string a = ImageAttributes(image, c.path);
    EXPECT_FALSE(a.empty()) << c.path << " is on the disk";
    EXPECT_EQ(a.find('H') != std::string::npos, c.hidden) << c.path << ": " << a;
  }
}

}  // namespace
}  // namespace apptest
