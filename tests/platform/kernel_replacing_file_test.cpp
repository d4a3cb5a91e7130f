// Replacing a file whole: the new file beside the target, the rename when it is complete,
// and every way it can fail leaving the old file as it was and no stray file behind.
#include "kernel_test_support.h"

#include "platform/kernel/fatal_signals.h"
#include "platform/kernel/files.h"

#include <win16/kernel.h>
#include <win16/mmsystem.h>
#include <win16/replacing_file.h>

#include <dirent.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kerneltest::Exists;
using kerneltest::MakeDir;
using kerneltest::ReadFile;
using kerneltest::WriteFile;
using platform::FileFailure;
using platform::ReplacingFile;
using platform::kernel::FileFault;

// Drives ReplacingFile on real files in the test's C: folder. A test calls Begin with a DOS name,
// writes through Handle and ends with Commit, Abandon or the object leaving scope, then looks at
// the result from the host side. Entries lists a folder sorted and without the dot names, so
// comparing it with the expected names finds a stray new file whatever it is called; a folder that
// cannot be opened gives an empty list. Failures come from injected faults, unusable targets, a
// signal in a forked child and a small tmpfs.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return names;
  while (dirent* e = readdir(d.get())) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The mask keeps the permission bits and drops the file type, so the result compares directly with
// values such as 0640. A file that cannot be examined gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class ReplacingFileTest : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    Start();
  }
  void TearDown() override {
    // The fault is set outside the ReplacingFile object, and a failed ASSERT leaves a test before
    // its own reset, so it is cleared here before the base class cleans up.
    platform::kernel::SetFileFault(FileFault());
    KernelTest::TearDown();
  }
  // Declaring Start here hides both overloads of the base class, so a test with its own options
  // has to call KernelTest::Start(o) by its full name.
  void Start() { KernelTest::Start(BaseOptions()); }
  std::string C(const std::string& rest) { return root_ + "/c/" + rest; }
  // Writes text to the handle in pieces, as a writer would.
  static bool WriteText(ReplacingFile& f, const std::string& text) {
    // Pieces of at most 100 bytes turn a long text into many writes, so a failure can come after
    // some of them have succeeded. A short count is treated as a failure too.
    for (size_t at = 0; at < text.size(); at += 100) {
      std::string piece = text.substr(at, 100);
      if (_lwrite(f.Handle(), piece.data(), UINT(piece.size())) != piece.size()) return false;
    }
    return true;
  }
};

TEST_F(ReplacingFileTest, TheTargetChangesOnlyAtCommit) {
  WriteFile(C("CARD.ZNA"), "old card");
  // 0640 differs from what a new file gets under the common umask 022 (0644), so the check after
  // Commit can tell carried-over permissions from default ones.
  chmod(C("CARD.ZNA").c_str(), 0640);
  ReplacingFile f;
  ASSERT_TRUE(f.Begin("C:\\card.zna")) << f.Reason();
  ASSERT_TRUE(WriteText(f, "new card, and longer"));
  // Records are rewritten in place before the end, as the card writer does.
  ASSERT_EQ(_llseek(f.Handle(), 0, 0), 0);
  // Only the first three bytes change; the rest of the text written before must survive, giving
  // "NEW card, and longer".
  ASSERT_EQ(_lwrite(f.Handle(), "NEW", 3), 3u);
  EXPECT_EQ(ReadFile(C("CARD.ZNA")), "old card");
  ASSERT_EQ(Entries(root_ + "/c").size(), 2u);  // the new file stands beside it
  platform::dos::HostFile beside;
  ASSERT_EQ(platform::dos::DosToHost(f.NewDosPath(), beside), platform::dos::PathError::None);
  EXPECT_TRUE(beside.exists);
  // The new file must share the target's folder, since a rename can replace the target in one step
  // only within one file system.
  EXPECT_EQ(beside.path.substr(0, beside.path.rfind('/')), root_ + "/c");
  ASSERT_TRUE(f.Commit()) << f.Reason();
  EXPECT_EQ(ReadFile(C("CARD.ZNA")), "NEW card, and longer");
  EXPECT_EQ(ModeOf(C("CARD.ZNA")), 0640u);  // the old file's permissions carry over
  EXPECT_EQ(Entries(root_ + "/c"), std::vector<std::string>{"CARD.ZNA"});
  EXPECT_EQ(f.Handle(), HFILE_ERROR);
}

TEST_F(ReplacingFileTest, ARunnableFileEndsUpExecutable) {
  // The final mode depends on the umask, so it is fixed for the test: 0777 without 022 is 0755.
  // The umask belongs to the whole process and is put back after Commit.
  mode_t mask = umask(022);
  ReplacingFile f;
  ASSERT_TRUE(f.Begin("C:\\HELLO.EXE", ReplacingFile::kExecutable));
  ASSERT_TRUE(WriteText(f, "program"));
  ASSERT_TRUE(f.Commit());
  umask(mask);
  EXPECT_EQ(ModeOf(C("HELLO.EXE")), 0755u);
}

// A stream over the handle (the movie writers write through mmio) and a file reopened
// by its name both count.
TEST_F(ReplacingFileTest, MmioStreamsAndReopenedFilesWriteThroughIt) {
  ReplacingFile f;
  ASSERT_TRUE(f.Begin("C:\\SOUND.WAV"));
  MMIOINFO info{};
  // With no file name, mmioOpen takes an already open file handle from adwInfo[0]. MMIO_FHOPEN at
  // the close then ends the stream but leaves that handle open, so CloseHandle below still has
  // something to close.
  info.adwInfo[0] = ULONG_PTR(f.Handle());
  HMMIO h = mmioOpen(nullptr, &info, MMIO_WRITE);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(mmioWrite(h, "RIFF", 4), 4);
  ASSERT_EQ(mmioClose(h, MMIO_FHOPEN), MMSYSERR_NOERROR);
  // CloseHandle ends the writing through this handle but not the replacement: the new file stays
  // reachable by NewDosPath, and Commit still works afterwards.
  ASSERT_TRUE(f.CloseHandle());
  HFILE again = _lopen(f.NewDosPath().c_str(), READ_WRITE);
  ASSERT_NE(again, HFILE_ERROR);
  // Seeking to the end returns the length, so 4 shows that "RIFF" reached the file before "WAVE"
  // is added.
  ASSERT_EQ(_llseek(again, 0, 2), 4);
  ASSERT_EQ(_lwrite(again, "WAVE", 4), 4u);
  ASSERT_EQ(_lclose(again), 0);
  ASSERT_TRUE(f.Commit());
  EXPECT_EQ(ReadFile(C("SOUND.WAV")), "RIFFWAVE");
}

// Every way of failing leaves the old file as it was and nothing else in the folder.
TEST_F(ReplacingFileTest, FailuresLeaveTheOldFileAndNoNewOne) {
  const std::string text(5000, 'x');
  struct Case {
    const char* name;
    FileFault fault;
    bool commit;  // false: the owner gives up (or goes away)
    FileFailure failure;
  } cases[] = {
      {"a write fails at once", {FileFault::Write, 0}, true, FileFailure::DiskFull},
      {"a write fails part way", {FileFault::Write, 4321}, true, FileFailure::DiskFull},
      {"the close fails", {FileFault::Close, 10}, true, FileFailure::WriteFailed},
      {"the owner gives up", {}, false, FileFailure::Unfinished},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(C("OLD.ZNA"), "the old card");
    {
      ReplacingFile f;
      ASSERT_TRUE(f.Begin("C:\\OLD.ZNA"));
      // The fault is set only after Begin has succeeded, so it hits the writing or the close and
      // not the creation of the new file.
      platform::kernel::SetFileFault(c.fault);
      bool wrote = WriteText(f, text);
      // Only a write fault shows up in WriteText. With the close fault all the text is accepted,
      // and the failure first appears in Commit.
      EXPECT_EQ(wrote, c.fault.kind != FileFault::Write);
      if (c.commit) EXPECT_FALSE(f.Commit());
      else f.Abandon();
      EXPECT_EQ(f.Failure(), c.failure) << f.Reason();
      platform::kernel::SetFileFault(FileFault());
    }
    EXPECT_EQ(ReadFile(C("OLD.ZNA")), "the old card");
    EXPECT_EQ(Entries(root_ + "/c"), std::vector<std::string>{"OLD.ZNA"});
  }
  {
    // Neither Commit nor Abandon is called, so the destructor alone has to remove the new file.
    // NEW.ZNA had no old version, so nothing by that name may remain.
    ReplacingFile f;  // goes away without a word
    ASSERT_TRUE(f.Begin("C:\\NEW.ZNA"));
    ASSERT_TRUE(WriteText(f, text));
  }
  EXPECT_EQ(Entries(root_ + "/c"), std::vector<std::string>{"OLD.ZNA"});
}

TEST_F(ReplacingFileTest, TargetsThatCannotBeReplacedSayWhy) {
  MakeDir(C("FOLDER"));
  WriteFile(C("LOCKED.ZNA"), "kept");
  chmod(C("LOCKED.ZNA").c_str(), 0444);
  struct Case {
    const char* target;
    FileFailure failure;
  } cases[] = {
      {"C:\\NOSUCH\\CARD.ZNA", FileFailure::NoFolder},
      {"C:\\FOLDER", FileFailure::IsFolder},
      {"C:\\", FileFailure::IsFolder},
      {"C:\\A|B.ZNA", FileFailure::BadName},
      {"Q:\\CARD.ZNA", FileFailure::NoDrive},
  };
  for (const Case& c : cases) {
    ReplacingFile f;
    EXPECT_FALSE(f.Begin(c.target)) << c.target;
    EXPECT_EQ(f.Failure(), c.failure) << c.target << ": " << f.Reason();
    EXPECT_EQ(f.Handle(), HFILE_ERROR);
  }
  if (geteuid() != 0) {  // root writes read-only files anyway
    // Renaming over a file needs write permission on the folder, not on the file, so the rename
    // alone would not be stopped by mode 0444. Begin has to look at the target itself to report
    // ReadOnly.
    ReplacingFile f;
    EXPECT_FALSE(f.Begin("C:\\LOCKED.ZNA"));
    EXPECT_EQ(f.Failure(), FileFailure::ReadOnly);
  }
  // The refused targets must leave nothing behind either: only the two entries made at the start
  // are there.
  EXPECT_EQ(Entries(root_ + "/c"), (std::vector<std::string>{"FOLDER", "LOCKED.ZNA"}));
  EXPECT_STREQ(platform::Describe(FileFailure::DiskFull), "the disk is full");
}

TEST_F(ReplacingFileTest, SameFileSeesThroughPathsAndLinks) {
  WriteFile(C("A.ZNA"), "a");
  // B.ZNA has the same contents as A.ZNA, so a comparison by contents would wrongly call them one
  // file.
  WriteFile(C("B.ZNA"), "a");
  ASSERT_EQ(symlink(C("A.ZNA").c_str(), C("LINK.ZNA").c_str()), 0);
  // A hard link is a second name for the same file, here in the folder behind another drive
  // letter, so comparing resolved paths would not be enough.
  ASSERT_EQ(link(C("A.ZNA").c_str(), (root_ + "/d/HARD.ZNA").c_str()), 0);
  EXPECT_TRUE(platform::SameFile("C:\\A.ZNA", "c:\\.\\a.zna"));
  EXPECT_TRUE(platform::SameFile("C:\\A.ZNA", "C:\\LINK.ZNA"));
  EXPECT_TRUE(platform::SameFile("C:\\A.ZNA", "D:\\HARD.ZNA"));
  EXPECT_FALSE(platform::SameFile("C:\\A.ZNA", "C:\\B.ZNA"));
  EXPECT_FALSE(platform::SameFile("C:\\A.ZNA", "C:\\MISSING.ZNA"));
  EXPECT_FALSE(platform::SameFile("C:\\NONE\\A.ZNA", "C:\\A.ZNA"));
  EXPECT_FALSE(platform::SameFile("Q:\\A.ZNA", "C:\\A.ZNA"));  // no such drive
}

// A fatal signal removes the new file (and the private temporary folder) before it ends
// the program.
TEST_F(ReplacingFileTest, AFatalSignalRemovesTheNewFile) {
  WriteFile(C("OLD.ZNA"), "the old card");
  std::string tree = root_ + "/tree";
  MakeDir(tree);
  MakeDir(tree + "/sub");
  WriteFile(tree + "/sub/file", "x");
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    // The signal ends the process, so each one is raised in a child, which inherits the running
    // kernel and its drives. The child leaves by _exit when something goes wrong, so it never runs
    // the parent's remaining tests or exit handlers.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      platform::kernel::InstallFatalSignalCleanup();
      platform::kernel::RemoveOnFatalSignal(tree, true);
      ReplacingFile f;
      if (!f.Begin("C:\\OLD.ZNA") || !WriteText(f, "half a card")) _exit(3);
      // The process dies inside raise, so the destructor of f never runs and the removal has to
      // come from the signal cleanup.
      raise(sig);
      _exit(4);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child must die from the signal itself, not exit normally after cleaning up. Exit codes 3
    // and 4 therefore fail here, and the status printed tells them apart.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(Entries(root_ + "/c"), std::vector<std::string>{"OLD.ZNA"});
    EXPECT_EQ(ReadFile(C("OLD.ZNA")), "the old card");
    EXPECT_FALSE(Exists(tree));
    // The cleanup removed the tree, so the next signal needs a new folder to remove.
    MakeDir(tree);
  }
}

// A real full disk: a small tmpfs, where the machine lets the test mount one (as root).
TEST_F(ReplacingFileTest, ARealFullDiskFailsTheCommit) {
  std::string disk = root_ + "/disk";
  MakeDir(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
  // Declared before the ReplacingFile, so it is destroyed after it, and unmounts on every way out
  // of the test. MNT_DETACH works even if something still uses the mount, which must be gone
  // before TearDown deletes root_.
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  WriteFile(disk + "/OLD.BIN", "the old file");
  // The fixture started the kernel with C: and D: only, so it is restarted with the tmpfs as E:.
  platform::ShutdownKernel();
  platform::Options o = BaseOptions();
  o.drives.push_back({'E', disk, false});
  KernelTest::Start(o);
  ReplacingFile f;
  ASSERT_TRUE(f.Begin("E:\\OLD.BIN"));
  std::string block(16384, 'z');
  bool full = false;
  // Eight blocks of 16384 bytes make 131072, twice the 65536 the disk holds, so a short write must
  // come before the loop runs out. OLD.BIN already takes some of the room, so not even four blocks
  // fit.
  for (int i = 0; i < 8 && !full; ++i)
    full = _hwrite(f.Handle(), block.data(), long(block.size())) != long(block.size());
  EXPECT_TRUE(full);
  EXPECT_FALSE(f.Commit());
  EXPECT_EQ(f.Failure(), FileFailure::DiskFull);
  EXPECT_EQ(ReadFile(disk + "/OLD.BIN"), "the old file");
  EXPECT_EQ(Entries(disk), std::vector<std::string>{"OLD.BIN"});
}

}  // namespace
