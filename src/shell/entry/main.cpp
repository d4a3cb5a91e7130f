// mirabel.exe: the greeting-card program.
#include "media/mci/MciDevices.h"
#include "shell/startup/MirabelMain.h"

#include <win16/platform.h>

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow) {
  return MirabelWinMain(hInstance, hPrevInstance, lpszCmdLine, nCmdShow);
}

int main(int argc, char** argv) {
  // Comes first because start-up soon opens the "avivideo" device through mciSendString and ends
  // the program when that fails.
  media::RegisterMciDevices();
  return platform::RunWindowsProgram(argc, argv, "mirabel.exe", WinMain);
}
