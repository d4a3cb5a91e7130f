// mirabel.exe: the greeting-card program.
#include <win16/platform.h>
#include <win16/win16.h>

#include <cstdio>

int PASCAL WinMain(HINSTANCE, HINSTANCE hPrevInstance, LPSTR, int) {
  if (hPrevInstance) return 0;
  std::fprintf(stderr, "mirabel.exe: the card rack is not built yet; nothing to show\n");
  return 1;
}

int main(int argc, char** argv) {
  return platform::RunWindowsProgram(argc, argv, "mirabel.exe", WinMain);
}
