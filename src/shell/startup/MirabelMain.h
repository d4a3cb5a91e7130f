// WinMain of mirabel.exe, kept in the program's library so that tests can start it.
#pragma once

#include <win16/win16.h>

// Returns the exit code: 0 after a normal run, when another instance runs, when video
// support is missing or when the user gave up waiting for the CD; -1 when start-up
// failed.
int PASCAL MirabelWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine,
                          int nCmdShow);
