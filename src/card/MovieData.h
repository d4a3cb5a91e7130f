// CMovieData (type 10): a rectangle of the card in which a video message plays. The editor shows its first frame.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"

#include <memory>


//   8  flags: 0x0001 editable, 0x0800 no sound       10  card rectangle
//  18  duration (ticks)        22  movie block         30  movie mask block
//  38  first-frame time        42  first-frame picture 50  first-frame mask
//  58  last-frame time         62  last-frame picture  70  last-frame mask
//  78  playback record         90  8 bytes kept        98  prompt, pad, name
class CMovieData : public CBaseData {
 public:
  CMovieData();
  ~CMovieData() override;
  BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) override;
  BOOL WriteData(HFILE* phFile) override;
  // Appends the temporary movie to the card being written and sets m_lMovieStart
  // to where its header atom starts; m_lMovieStart 0: no movie was written. It
  // may close *phFile and hand back a new handle of the same file (reopened by
  // m_pEditor->m_pszCurrentFile). FALSE when the movie could not be written.
  BOOL PackMovie(HFILE* phFile);
  CDib* GetImage() override;
  CScanMask* GetMask() override;
  BOOL BeginEdit(WORD nItem) override;
  BOOL EndEdit(WORD nReason) override;

  WORD m_bSound = 1;
  std::unique_ptr<char[]> m_pszTempMovie;  // owned unless m_bIsCopy
  HWND m_hwndMovie = nullptr;
  WORD m_bMciOpen = 0;
  WORD m_bMciPlaying = 0;
  WORD m_bIsCopy = 0;
  LONG m_lRecordLength = 0;
  LONG m_lFirstFrameTime = 0;
  LONG m_lLastFrameTime = 0;
  std::unique_ptr<CDib> m_pFirstFrame;
  std::unique_ptr<CScanMask> m_pFirstMask;
  std::unique_ptr<CDib> m_pLastFrame;
  std::unique_ptr<CScanMask> m_pLastMask;
  LONG m_lMicroSecPerFrame = 166666;
  DWORD m_lMovieStart = 0;
  DWORD m_lMovieFromLoc = 0;
};
