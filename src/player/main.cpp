// template.exe: the card player, and the head of every runnable card.
#include <win16/platform.h>
#include <win16/win16.h>

#include <cstdio>

int PASCAL WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::fprintf(stderr, "template.exe: card playback is not built yet\n");
  return 1;
}

int main(int argc, char** argv) {
  return platform::RunWindowsProgram(argc, argv, "template.exe", WinMain);
}
