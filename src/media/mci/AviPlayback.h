// One movie of the avivideo device: its AVI file's video (decoded frame by frame) and
// sound, played on the platform clock into a window. Frames are drawn by timed events
// of the message loop at the movie's rate; the sound goes to wave output at once.
#pragma once

#include <win16/mmsystem.h>
#include <win16/vfw.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {

class CAviPlayback {
 public:
  CAviPlayback() = default;
  ~CAviPlayback();
  CAviPlayback(const CAviPlayback&) = delete;
  CAviPlayback& operator=(const CAviPlayback&) = delete;

  // Opens a DOS path; 0 or an MCIERR_ code.
  DWORD Open(const std::string& file);

  LONG Frames() const { return m_lFrames; }          // length in frames
  double FrameMs() const { return m_dFrameMs; }      // milliseconds per frame
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  LONG Position() const;                             // the current frame
  bool Playing() const { return m_bPlaying; }
  bool HasSound() const { return m_pSound != nullptr; }

  void SetWindow(HWND hwnd) { m_hwnd = hwnd; }
  HWND Window() const { return m_hwnd; }
  void SetPalette(HPALETTE hpal) { m_hPalette = hpal; }
  void SetDestination(const RECT& rc) { m_rcDest = rc; }
  const RECT& Destination() const { return m_rcDest; }
  void SetSoundOn(bool on) { m_bSoundOn = on; }

  // Moves to a frame (stops playing); draws it when the window is there.
  void Seek(LONG frame);
  // Plays frames [from, to) from now; done(true) when the last has shown its time,
  // done(false) when a frame cannot be shown.
  void Play(LONG from, LONG to, std::function<void(bool ok)> done);
  // Stops where it is (no done call).
  void Stop();
  // Draws the current frame into the window.
  void DrawCurrent();

 private:
  void ScheduleNext();
  void OnFrameTime();
  bool Draw(LONG frame);
  void StartSound(LONG frame);
  void StopSound();

  PAVIFILE m_pFile = nullptr;
  PAVISTREAM m_pVideo = nullptr;
  PAVISTREAM m_pSound = nullptr;
  PGETFRAME m_pFrames = nullptr;
  LONG m_lStart = 0, m_lFrames = 0;
  double m_dFrameMs = 66.667;
  int m_nWidth = 0, m_nHeight = 0;
  HWND m_hwnd = nullptr;
  HPALETTE m_hPalette = nullptr;
  RECT m_rcDest = {};
  bool m_bSoundOn = true;

  LONG m_lCurrent = 0;  // frame index from 0
  bool m_bPlaying = false;
  LONG m_lPlayFrom = 0, m_lPlayTo = 0;
  DWORD m_dwPlayStart = 0;  // clock time of frame m_lPlayFrom
  UINT m_nEvent = 0;
  std::function<void(bool)> m_done;

  HWAVEOUT m_hWave = nullptr;
  std::vector<std::vector<char>> m_soundData;
  std::vector<std::unique_ptr<WAVEHDR>> m_soundHeaders;
};

}  // namespace media
