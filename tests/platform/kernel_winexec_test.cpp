// Starting programs: lookup, results, what the child inherits, reaping, and the
// previous-instance lock. The child is the kernel_probe test program.
#include "kernel_test_support.h"

#include "platform/kernel/dos_path.h"
#include "platform/kernel/drive_map.h"

#include <win16/kernel.h>

#include <dirent.h>

#include <chrono>
#include <map>
#include <thread>

#ifndef KERNEL_PROBE_PATH
#error "KERNEL_PROBE_PATH names the kernel_probe program"
#endif

namespace {

using kerneltest::Exists;
using kerneltest::ReadFile;

// key=value lines of a probe report, once the file is complete.
std::map<std::string, std::string> WaitForReport(const std::string& hostPath) {
  for (int i = 0; i < 200; ++i) {
    std::string text = ReadFile(hostPath);
    if (text.find("cwd=") != std::string::npos && text.back() == '\n') {
      std::map<std::string, std::string> out;
      size_t pos = 0;
      while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl - pos);
        size_t eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
        pos = nl + 1;
      }
      return out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ADD_FAILURE() << "no report in " << hostPath;
  return {};
}

// Children of this process that have ended and were not reaped.
int Zombies() {
  int count = 0;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  while (dirent* e = readdir(proc.get())) {
    std::string stat = ReadFile(std::string("/proc/") + e->d_name + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) continue;
    char state = stat[close + 2];
    int ppid = std::atoi(stat.c_str() + close + 4);
    if (state == 'Z' && ppid == getpid()) ++count;
  }
  return count;
}

class WinExecTest : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    setenv(platform::kernel::kLockDirEnv, (root_ + "/locks").c_str(), 1);
    auto o = BaseOptions();
    o.headless = true;  // the probe is a windowed program: it must run headless
    Start(o);
    ASSERT_TRUE(platform::dos::HostToDos(KERNEL_PROBE_PATH, probe_));
    platform::dos::HostFile t;
    ASSERT_EQ(platform::dos::DosToHost("T:\\", t), platform::dos::PathError::None);
    temp_ = t.path;
  }
  void TearDown() override {
    unsetenv(platform::kernel::kLockDirEnv);
    KernelTest::TearDown();
  }
  std::string probe_;  // DOS path of the probe
  std::string temp_;   // host folder of T:
};

TEST_F(WinExecTest, ChildSeesTheSameDrivesAndRunsHeadless) {
  UINT r = WinExec((probe_ + " report T:\\REPORT.TXT").c_str(), 5);
  ASSERT_GT(r, 31u);
  auto report = WaitForReport(temp_ + "/REPORT.TXT");  // the child wrote into our T:
  EXPECT_EQ(report["drives"], platform::dos::Drives().Encode());
  EXPECT_EQ(report["temp"], temp_);
  EXPECT_EQ(report["headless"], "1");
  EXPECT_EQ(report["cwd"], "C:\\");  // it starts in our working directory
  EXPECT_EQ(report["prev"], "0");
  // The child ended without taking T: with it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(Exists(temp_ + "/REPORT.TXT"));
}

TEST_F(WinExecTest, BareNamesAreFoundInTheCurrentFolderThenOnThePath) {
  ASSERT_EQ(symlink(KERNEL_PROBE_PATH, (root_ + "/c/Probe.EXE").c_str()), 0);
  ASSERT_GT(WinExec("probe report T:\\HERE.TXT", 5), 31u);  // ".exe" added, any case
  EXPECT_EQ(WaitForReport(temp_ + "/HERE.TXT")["headless"], "1");

  kerneltest::MakeDir(root_ + "/bin");
  ASSERT_EQ(symlink(KERNEL_PROBE_PATH, (root_ + "/bin/onpath.exe").c_str()), 0);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", ("/nonexistent:relative:" + root_ + "/bin").c_str(), 1);
  UINT r = WinExec("OnPath report T:\\PATH.TXT", 5);
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_GT(r, 31u);
  EXPECT_EQ(WaitForReport(temp_ + "/PATH.TXT")["cwd"], "C:\\");
}

TEST_F(WinExecTest, FailuresGiveTheDosResults) {
  kerneltest::WriteFile(root_ + "/c/notprog.exe", "just text");
  chmod((root_ + "/c/notprog.exe").c_str(), 0644);
  kerneltest::MakeDir(root_ + "/c/folder.exe");
  struct Case {
    const char* cmd;
    UINT result;
  } cases[] = {
      {"nosuchprogram /e x", 2},    {"", 2},  {"   ", 2},
      {"C:\\NoDir\\prog.exe", 3},   {"Q:\\prog.exe", 3},
      {"C:\\missing", 2},           {"notprog", 11},  {"folder", 11},
      {"bad|name", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(WinExec(c.cmd, 5), c.result) << c.cmd;
  EXPECT_EQ(WinExec(nullptr, 5), 2u);
}

// The child gets its command line exactly as given: a program in a folder with blanks,
// runs of blanks, and characters a shell would act on all arrive as they stand.
TEST_F(WinExecTest, TheChildGetsItsCommandLineExactly) {
  kerneltest::MakeDir(root_ + "/c/My Cards");
  ASSERT_EQ(symlink(KERNEL_PROBE_PATH, (root_ + "/c/My Cards/template.exe").c_str()), 0);
  struct Case {
    std::string line;
    std::string tail;  // what the child's WinMain gets
  } cases[] = {
      {"C:\\My Cards\\template.exe report T:\\A.TXT /e C:\\My Cards\\x.zna",
       "report T:\\A.TXT /e C:\\My Cards\\x.zna"},
      {"C:\\MY CARDS\\TEMPLATE report T:\\B.TXT   two  runs ", "report T:\\B.TXT   two  runs "},
      {probe_ + " report T:\\C.TXT ;ls $(id) `id` 'q' \"x\" --headless",
       "report T:\\C.TXT ;ls $(id) `id` 'q' \"x\" --headless"},
      {"  " + probe_ + "\treport T:\\D.TXT x\t", "report T:\\D.TXT x\t"},
  };
  const char* files[] = {"A.TXT", "B.TXT", "C.TXT", "D.TXT"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_GT(WinExec(cases[i].line.c_str(), 5), 31u) << cases[i].line;
    auto report = WaitForReport(temp_ + "/" + files[i]);
    EXPECT_EQ(report["cmdline"], cases[i].tail) << cases[i].line;
    EXPECT_EQ(report["headless"], "1");
  }
  // A folder with blanks whose program is missing is still "file not found".
  EXPECT_EQ(WinExec("C:\\My Cards\\missing.exe /e x", 5), 2u);
}

TEST_F(WinExecTest, EndedChildrenAreReaped) {
  for (int i = 0; i < 3; ++i) ASSERT_GT(WinExec((probe_ + " report T:\\R" + std::to_string(i)).c_str(), 5), 31u);
  for (int i = 0; i < 3; ++i) WaitForReport(temp_ + "/R" + std::to_string(i));
  int zombies = -1;
  for (int i = 0; i < 100 && zombies != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    zombies = Zombies();
  }
  EXPECT_EQ(zombies, 0);
}

TEST_F(WinExecTest, ASecondInstanceFindsTheFirst) {
  EXPECT_EQ(platform::FindPreviousInstance("kernel_probe"), nullptr);  // this process takes it
  EXPECT_EQ(platform::FindPreviousInstance("kernel_probe"), nullptr);  // and keeps it
  ASSERT_GT(WinExec((probe_ + " report T:\\SECOND.TXT").c_str(), 5), 31u);
  EXPECT_EQ(WaitForReport(temp_ + "/SECOND.TXT")["prev"], "1");
  platform::kernel::ReleaseInstanceLock();
  ASSERT_GT(WinExec((probe_ + " report T:\\THIRD.TXT").c_str(), 5), 31u);
  EXPECT_EQ(WaitForReport(temp_ + "/THIRD.TXT")["prev"], "0");
}

TEST_F(WinExecTest, ModuleFileNameIsADosPath) {
  char name[260];
  int n = GetModuleFileName(nullptr, name, sizeof name);
  ASSERT_GT(n, 3);
  EXPECT_EQ(name[1], ':');
  platform::dos::HostFile f;
  ASSERT_EQ(platform::dos::DosToHost(name, f), platform::dos::PathError::None);
  EXPECT_TRUE(f.exists);
  char small[4];
  EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 3);
  EXPECT_EQ(small[3], '\0');
}

}  // namespace
