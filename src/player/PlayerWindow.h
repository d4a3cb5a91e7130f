// The card player's window: the card's name as caption, the card as its 640 x 480
// client area, centred on the screen, playing the card in time.
#pragma once

#include "card/CardEditState.h"
#include "card/CardTimeline.h"
#include "player/WaveSounds.h"

#include <win16/win16.h>

#include <string>

extern const char kPlayerClass[];      // "CardPlayerClass"
extern const char kNoCardText[];       // shown when there is no card to play
extern const char kNoCardCaption[];    // "ERROR"

// What the player was asked to play: the path after "/e " (blanks and all), or the
// program's own file when the command line is empty, or the whole line otherwise.
std::string CardPathFromCommandLine(LPCSTR lpszCmdLine, HINSTANCE hInstance);

class CCardPlayer {
 public:
  CCardPlayer() = default;
  ~CCardPlayer();
  CCardPlayer(const CCardPlayer&) = delete;
  CCardPlayer& operator=(const CCardPlayer&) = delete;

  // Loads the card; FALSE when there is none to play.
  BOOL Load(const std::string& dosPath);
  // Makes and shows the window and starts playing; FALSE when it cannot.
  BOOL Open(HINSTANCE hInstance, int nCmdShow);
  LRESULT OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  void Step();
  void Paint(HWND hwnd);
  std::string CardName() const;

  CCardEditState m_state;
  CWaveSounds m_sounds;
  std::unique_ptr<CCardTimeline> m_pTimeline;
  HWND m_hwnd = nullptr;
  DWORD m_lLastTick = 0;
  BOOL m_bRegistry = FALSE;
};
