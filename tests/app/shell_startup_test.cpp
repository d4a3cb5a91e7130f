// Start-up steps: the settings and the program folder, the folder check with its CD
// prompt, the running marker and the video check.
#include "app_fixture.h"

#include "platform/mci/mci_device.h"
#include "shell/startup/Startup.h"

namespace apptest {
namespace {

class ShellStartup : public AppTest {};

TEST_F(ShellStartup, ProgramFolderAndStartFileFromProfileOrCurrentDirectory) {
  struct Case {
    const char* name;
    const char* winIni;
    const char* hostCwd;  // below the test folder
    const char* cmdLine;
    const char* folder;
    const char* startFile;
    int installation;
  };
  const Case cases[] = {
      {"root of C", "", "/c", "CARD.ZNA -X", "C:\\", "CARD.ZNA", 0},
      {"folder of C", "", "/c/CARDS", "", "C:\\CARDS\\", "", 0},
      {"two levels", "", "/c/CARDS/OLD", "A B", "C:\\CARDS\\OLD\\", "A", 0},
      {"other drive", "", "/d/X", "-X", "D:\\X\\", "-X", 0},
      {"card path", "[Vandor Mirabel]\nCardPath=D:\\MIRABEL\nInstallationType=1\n", "/c",
       "CARD.ZNA -X", "D:\\MIRABEL\\", "", 1},
      {"card path with backslash", "[Vandor Mirabel]\nCardPath=D:\\MIRABEL\\\n", "/c/CARDS", "",
       "D:\\MIRABEL\\", "", 0},
      {"installation type only", "[Vandor Mirabel]\nInstallationType=2\n", "/c", "", "C:\\", "", 2},
  };
  for (const Case& c : cases) {
    MakeDirs(root_ + c.hostCwd);
    ASSERT_EQ(chdir((root_ + c.hostCwd).c_str()), 0);
    StartKernel(c.winIni);
    char folder[kPathBufferSize] = "junk";
    char startFile[kPathBufferSize] = "junk";
    const int installation = ReadProgramSettings(folder, startFile, c.cmdLine);
    EXPECT_STREQ(folder, c.folder) << c.name;
    EXPECT_STREQ(startFile, c.startFile) << c.name;
    EXPECT_EQ(installation, c.installation) << c.name;
    platform::ShutdownKernel();
  }
}

TEST_F(ShellStartup, AProgramPathThatFillsTheBufferStaysInIt) {
  StartKernel("[Vandor Mirabel]\nCardPath=D:\\" + std::string(300, 'A') + "\n");
  char folder[kPathBufferSize];
  char startFile[kPathBufferSize];
  ReadProgramSettings(folder, startFile, "");
  // Cut to the buffer, with no room left for the backslash.
  EXPECT_EQ(std::string(folder), "D:\\" + std::string(kPathBufferSize - 4, 'A'));
  // Too long for "mirabel.exe" to be found in it, and no overflow either.
  EXPECT_EQ(CheckProgramFolder(folder, 0), FolderCheck::Missing);
}

TEST_F(ShellStartup, TheFolderCheckAsksForTheCDUntilCancel) {
  StartWindowing();
  MakeDirs(root_ + "/d/MIRABEL");
  using platform::user::QueueMessageAnswer;
  using platform::user::TakeMessageAnswer;

  // Installed on a fixed disk: a missing program is a failure, without a question.
  QueueMessageAnswer("ok");
  EXPECT_EQ(CheckProgramFolder("D:\\MIRABEL\\", 0), FolderCheck::Missing);
  EXPECT_EQ(CheckProgramFolder("D:\\MIRABEL\\", 2), FolderCheck::Missing);
  EXPECT_EQ(TakeMessageAnswer(), std::optional<std::string>("ok")) << "a box was shown";

  // On a CD: OK asks again, Cancel gives up; exactly three boxes.
  for (const char* a : {"ok", "ok", "cancel"}) QueueMessageAnswer(a);
  EXPECT_EQ(CheckProgramFolder("D:\\MIRABEL\\", kInstalledOnCD), FolderCheck::UserGaveUp);
  EXPECT_EQ(TakeMessageAnswer(), std::nullopt);

  // The program is there: no question at all.
  WriteFile(root_ + "/d/MIRABEL/mirabel.exe", "x");
  QueueMessageAnswer("cancel");
  EXPECT_EQ(CheckProgramFolder("D:\\MIRABEL\\", kInstalledOnCD), FolderCheck::Found);
  EXPECT_EQ(CheckProgramFolder("D:\\MIRABEL\\", 0), FolderCheck::Found);
  EXPECT_EQ(TakeMessageAnswer(), std::optional<std::string>("cancel"));

  // A folder of that name is not the program.
  MakeDirs(root_ + "/d/OTHER/mirabel.exe");
  EXPECT_EQ(CheckProgramFolder("D:\\OTHER\\", 0), FolderCheck::Missing);
}

TEST_F(ShellStartup, TheRunningMarkerIsNineBytesOnTheTemporaryDrive) {
  StartKernel();
  char path[16];
  RunningMarkerPath(path);
  EXPECT_STREQ(path, "T:\\__ACTIVE.VMR");
  const std::string host = root_ + "/t/__ACTIVE.VMR";
  WriteFile(host, "an older and longer marker");
  WriteRunningMarker();
  EXPECT_EQ(ReadFile(host), "Temp File");
  DeleteRunningMarker();
  EXPECT_FALSE(Exists(host));
  DeleteRunningMarker();  // nothing to delete: no harm
}

class FailingVideo : public platform::mci::Device {
 public:
  DWORD Open(const std::string&, const platform::mci::Command&) override {
    return MCIERR_CANNOT_LOAD_DRIVER;
  }
  DWORD Execute(const platform::mci::Command&, platform::mci::Reply&) override { return 0; }
};

class WorkingVideo : public platform::mci::Device {
 public:
  DWORD Open(const std::string&, const platform::mci::Command&) override { return 0; }
  DWORD Execute(const platform::mci::Command&, platform::mci::Reply&) override { return 0; }
};

TEST_F(ShellStartup, TheVideoCheckOpensAndClosesTheDevice) {
  StartWindowing();
  platform::mci::RegisterDeviceType({"avivideo", {"avi"}, [] { return std::make_unique<WorkingVideo>(); }});
  platform::user::QueueMessageAnswer("ok");
  EXPECT_TRUE(CheckVideoSupport());
  EXPECT_EQ(mciGetDeviceID("avivideo"), 0u) << "left open";
  EXPECT_TRUE(platform::user::TakeMessageAnswer()) << "a box was shown";

  platform::mci::RegisterDeviceType({"avivideo", {"avi"}, [] { return std::make_unique<FailingVideo>(); }});
  platform::user::QueueMessageAnswer("ok");
  EXPECT_FALSE(CheckVideoSupport());
  EXPECT_FALSE(platform::user::TakeMessageAnswer()) << "no box was shown";

  platform::mci::UnregisterDeviceType("avivideo");
  EXPECT_FALSE(CheckVideoSupport());
}

}  // namespace
}  // namespace apptest
