// template.exe: the card player, and the head of every runnable card.
#include "card/CardFormatError.h"
#include "player/PlayerWindow.h"

#include <win16/platform.h>
#include <win16/win16.h>

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpszCmdLine, int nCmdShow) {
  CCardPlayer player;
  if (!player.Load(CardPathFromCommandLine(lpszCmdLine, hInstance))) {
    // A program run by itself with nothing appended, or a card that is not one.
    const BOOL bOwnFile = !lpszCmdLine || !*lpszCmdLine;
    MessageBox(nullptr, bOwnFile ? kNoCardText : kCardFormatErrorText, kNoCardCaption, MB_OK | MB_ICONSTOP);
    return 1;
  }
  if (!player.Open(hInstance, nCmdShow)) return 1;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return int(msg.wParam);
}

int main(int argc, char** argv) {
  return platform::RunWindowsProgram(argc, argv, "template.exe", WinMain);
}
