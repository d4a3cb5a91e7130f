// The program's WinMain on paths the end-to-end runs cannot reach: missing video
// support, and a start-up failure message that must wait for the user although the
// rack's window posted the quit message as it went.
#include "app_fixture.h"

#include "media/mci/MciDevices.h"
#include "platform/mci/mci_device.h"
#include "platform/user/input.h"
#include "shell/startup/MirabelMain.h"

#include <vector>

namespace apptest {
namespace {

class NoVideo : public platform::mci::Device {
 public:
  DWORD Open(const std::string&, const platform::mci::Command&) override {
    return MCIERR_CANNOT_LOAD_DRIVER;
  }
  DWORD Execute(const platform::mci::Command&, platform::mci::Reply&) override { return 0; }
};

class ShellMain : public AppTest {};

TEST_F(ShellMain, WithoutVideoSupportTheProgramSaysSoAndEndsWithZero) {
  setenv(platform::kernel::kLockDirEnv, (root_ + "/locks").c_str(), 1);
  WriteFile(root_ + "/script", "windows\n");
  WriteFile(root_ + "/win.ini", "");
  platform::mci::RegisterDeviceType({"avivideo", {"avi"}, [] { return std::make_unique<NoVideo>(); }});
  std::vector<std::string> args = {"mirabel.exe", "--headless", "--script", root_ + "/script",
                                   "--profile", root_ + "/win.ini", "--drive", "T=" + root_ + "/t"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  const int status = platform::RunWindowsProgram(int(argv.size()), argv.data(), "mirabel.exe",
                                                 MirabelWinMain);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out,
            "messagebox caption=\"ERROR\" text=\"This program requires Video for Windows. Try "
            "reinstalling\" buttons=ok answer=ok\n"
            "exit code=0\n");
  // The platform keeps the options of that run; a run without a script puts them back
  // for the tests after this one.
  char name[] = "reset", headless[] = "--headless";
  char* plain[] = {name, headless};
  platform::RunWindowsProgram(2, plain, "reset", [](HINSTANCE, HINSTANCE, LPSTR, int) { return 0; });
  platform::mci::UnregisterDeviceType("avivideo");
  unsetenv(platform::kernel::kLockDirEnv);
}

// Stands for a person: when the program waits while an "ERROR" box is up, notes it
// and presses Enter.
class PatientUser : public platform::user::Host {
 public:
  void Idle(std::optional<DWORD>, bool) override {
    const HWND box = FindWindow(nullptr, "ERROR");
    if (!box || !IsWindowVisible(box)) return;
    ++waitedOnBox;
    platform::user::InjectKey(VK_RETURN, true);
    platform::user::InjectKey(VK_RETURN, false);
  }
  void Poll() override {}
  void CursorChanged(int, bool) override {}
  int waitedOnBox = 0;
};

TEST_F(ShellMain, TheStartUpFailureWaitsForTheUserAfterTheRackWindowWent) {
  StartWindowing(false);
  platform::user::SetUnattended(false);
  media::RegisterMciDevices();
  WriteFile(root_ + "/c/mirabel.exe", "the program");  // C:\ holds the program, no CATEGORY
  PatientUser user;
  platform::user::SetHost(&user);
  char cmdLine[] = "";
  EXPECT_EQ(MirabelWinMain(Instance(), nullptr, cmdLine, SW_SHOWNORMAL), -1);
  EXPECT_EQ(user.waitedOnBox, 1);
  EXPECT_EQ(FindWindow("RackClass", nullptr), nullptr);
  platform::user::SetHost(nullptr);
  platform::mci::UnregisterDeviceType("avivideo");
}

}  // namespace
}  // namespace apptest
