// Finding removable disks: the mount table, the mount that holds a folder, and the
// removable flag in a sysfs tree made by the test.
#include "platform/kernel/removable_mounts.h"

#include <gtest/gtest.h>

#include "support/temp_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

using platform::kernel::BlockDeviceRemovable;
using platform::kernel::MountHolding;
using platform::kernel::ParseMountInfo;

constexpr char kTable[] =
    "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "61 28 8:17 / /media/u/MY\\040STICK rw,nosuid - vfat /dev/sdb1 rw\n"
    "garbage line\n"
    "62 28 x:y / /bad rw - ext4 /dev/x rw\n"
    "63 28 7:0 / /media/u/img rw - vfat /dev/loop0 rw\n"
    "64 28 8:33 / /media/u/img rw - vfat /dev/sdc1 rw\n"
    "65 28 0:50 / /media/u/img/inner rw - tmpfs tmpfs rw";

TEST(RemovableMountsTest, TheMountTableGivesDevicesAndUnescapedMountPoints) {
  auto mounts = ParseMountInfo(kTable);
  ASSERT_EQ(mounts.size(), 6u);  // two lines do not parse
  EXPECT_EQ(mounts[0].mountPoint, "/");
  EXPECT_EQ(mounts[0].major, 254u);
  EXPECT_EQ(mounts[2].mountPoint, "/media/u/MY STICK");
  EXPECT_EQ(mounts[2].major, 8u);
  EXPECT_EQ(mounts[2].minor, 17u);
}

TEST(RemovableMountsTest, TheMountHoldingAFolderIsTheLongestAndLastMatch) {
  auto mounts = ParseMountInfo(kTable);
  struct Case {
    const char* path;
    const char* mount;
    unsigned minor;
  } cases[] = {
      {"/", "/", 0},
      {"/home/u", "/", 0},
      {"/media/u/MY STICK", "/media/u/MY STICK", 17},
      {"/media/u/MY STICK/cards", "/media/u/MY STICK", 17},
      {"/media/u/MY STICKER", "/", 0},          // a longer name is not a subfolder
      {"/media/u/img/x", "/media/u/img", 33},   // mounted over the loop device
      {"/media/u/img/inner/y", "/media/u/img/inner", 50},
  };
  for (const Case& c : cases) {
    const auto* m = MountHolding(mounts, c.path);
    ASSERT_NE(m, nullptr) << c.path;
    EXPECT_EQ(m->mountPoint, c.mount) << c.path;
    EXPECT_EQ(m->minor, c.minor) << c.path;
  }
  EXPECT_EQ(MountHolding({}, "/x"), nullptr);
}

void Put(const std::string& path, const char* text) {
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  std::fputs(text, f);
  std::fclose(f);
}

// sys/dev/block/MAJ:MIN are links into sys/devices, as the kernel lays them out: a
// partition's folder lies inside its disk's folder and has no flag of its own.
TEST(RemovableMountsTest, TheFlagIsTheDevicesOrItsDisks) {
  std::string sys = testfiles::MakeTempDir();
  for (const char* d : {"/dev", "/dev/block", "/devices", "/devices/sdb", "/devices/sdb/sdb1", "/devices/vda",
                        "/devices/vda/vda1", "/devices/sr0"})
    ASSERT_EQ(::mkdir((sys + d).c_str(), 0755), 0) << d;
  Put(sys + "/devices/sdb/removable", "1\n");
  Put(sys + "/devices/sdb/sdb1/partition", "1\n");
  Put(sys + "/devices/vda/removable", "0\n");
  Put(sys + "/devices/vda/vda1/partition", "1\n");
  Put(sys + "/devices/sr0/removable", "1\n");
  struct Link {
    const char* name;
    const char* target;
  } links[] = {{"8:16", "../../devices/sdb"},
               {"8:17", "../../devices/sdb/sdb1"},
               {"254:0", "../../devices/vda"},
               {"254:1", "../../devices/vda/vda1"},
               {"11:0", "../../devices/sr0"}};
  for (const Link& l : links) ASSERT_EQ(::symlink(l.target, (sys + "/dev/block/" + l.name).c_str()), 0);

  struct Case {
    unsigned major, minor;
    bool removable;
  } cases[] = {{8, 16, true}, {8, 17, true}, {254, 0, false}, {254, 1, false},
               {11, 0, true}, {8, 99, false} /* no such device */, {0, 21, false} /* no block device */};
  for (const Case& c : cases)
    EXPECT_EQ(BlockDeviceRemovable(sys, c.major, c.minor), c.removable) << c.major << ":" << c.minor;
  testfiles::RemoveTree(sys);
}

}  // namespace
