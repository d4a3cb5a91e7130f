// CMovieData (type 10): a rectangle of the card in which a video message plays. The editor shows its first frame.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"

#include <memory>

extern const char kMovieDeviceAlias[];  // "Dummy"
extern const char kMovieFilter[];       // the chooser's "Movies" filter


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

  // ---- Personalize mode (MovieDataEdit.cpp) ----------------------------------------
  // The dialog's and menu's movie commands: Change, Record, Choose, Play.
  void OnMovieCommand(WORD nCommand);
  // Choose once a file is picked: the file laid over the card into the temporary movie.
  void ChooseMovie(LPCSTR pszFile);
  // Plays the temporary movie in a window at the element's rectangle ("Dummy").
  BOOL Play();
  // Stops and closes the playback and removes its window (when it is open).
  void ClosePlayback();
  // Frames a recording of m_lRecordLength keeps: length x 1000 / frame period.
  LONG RecordFrameCount() const;
  // "c:\ugly.avi" on the drive of the temporary movie.
  void RecordingFileName(LPSTR pszName, UINT cbName) const;

  // ---- The conversions (MovieConvert.cpp) ------------------------------------------
  // The card's QuickTime movie at lMovieOffset (lMovieSize bytes) of the file being
  // read into the AVI file pszTempFile, samples as they are; sets m_lMicroSecPerFrame.
  // FALSE only when the movie cannot be opened or memory runs out.
  BOOL UnpackMovie(LPCSTR pszTempFile, DWORD lMovieOffset, DWORD lMovieSize);
  // The AVI file pszSourceFile laid over pBackground (8 bits, the card under the
  // element, placed at its rectangle) through pMask and compressed into pszTempFile,
  // at most nFrames frames; *ppFirst and *ppLast get the first and last composed
  // frames in the card palette. TRUE when the last library operation succeeded.
  BOOL TransformVideo(LPCSTR pszSourceFile, LPCSTR pszTempFile, const CDib* pBackground,
                      const CScanMask* pMask, std::unique_ptr<CDib>* ppFirst,
                      std::unique_ptr<CDib>* ppLast, WORD nFrames);
  // Appends the temporary movie as a QuickTime movie to the file the editor names in
  // m_pszCurrentFile (closed meanwhile by its other user) and sets m_lMovieStart to
  // where its header atom starts. FALSE, with nothing appended, when there is no
  // temporary movie or it cannot be read; FALSE also when the movie did not reach the
  // file whole.
  BOOL PackMovie();

 private:
  // Record and Choose: the card under the element, then TransformVideo from pszSource.
  void ConvertIntoTemporaryMovie(LPCSTR pszSource, WORD nFrames);

 public:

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
