// The capture window behind capCreateCaptureWindow: it answers the WM_CAP_ messages,
// shows the connected driver's preview, and captures sequences of frames with sound
// into an AVI file. A sequence runs on the platform clock: frames are taken by timed
// events at the requested rate; the call waits in a message loop of its own until
// the time limit, a click or the abort key (or returns at once when yielding).
#pragma once

#include "media/avicap/CaptureDriver.h"

#include <win16/vfw.h>

#include <memory>
#include <string>
#include <vector>

namespace media::capture {

class CCaptureWindow {
 public:
  explicit CCaptureWindow(HWND hwnd);
  ~CCaptureWindow();

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  // The window procedure of the capture window class, and the class's name.
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static constexpr const char* kClassName = "MirabelCaptureWindow";

 private:
  bool Connect(UINT index);
  void Disconnect();
  LRESULT GetVideoFormat(WPARAM size, LPARAM buffer) const;
  bool SetVideoFormat(WPARAM size, LPARAM buffer);
  void SetPreview(bool on);
  void PreviewFrame();  // one preview picture: shown, handed to the frame callback
  void Show(const std::vector<BYTE>& bits);
  bool PastePalette();
  void Error(int id, const std::string& text);
  void Status(int id, const std::string& text);

  // Sequence capture.
  bool Sequence(bool toFile);
  void CaptureFrame();
  void CaptureSound(bool last);
  void EndSequence();
  bool IsAbort(const MSG& m) const;

  HWND m_hwnd;
  std::unique_ptr<CaptureDriver> m_pDriver;
  std::string m_szDriverName, m_szDriverVersion;
  UINT m_nDriverIndex = 0;
  CAPERRORCALLBACK m_pfnError = nullptr;
  CAPSTATUSCALLBACK m_pfnStatus = nullptr;
  CAPYIELDCALLBACK m_pfnYield = nullptr;
  CAPVIDEOCALLBACK m_pfnFrame = nullptr;
  CAPVIDEOCALLBACK m_pfnVideoStream = nullptr;
  CAPWAVECALLBACK m_pfnWaveStream = nullptr;
  LPARAM m_lUser = 0;
  CAPTUREPARMS m_setup = {};
  CAPSTATUS m_status = {};
  WAVEFORMATEX m_audio = {};
  std::string m_szFile = "C:\\CAPTURE.AVI";
  bool m_bPreview = false;
  UINT m_nPreviewMs = 66;
  bool m_bScale = false;
  long m_lPreviewFrame = 0;
  std::vector<BYTE> m_frame;  // the last picture

  // The sequence being captured.
  struct Capture;
  std::unique_ptr<Capture> m_pCapture;
};

}  // namespace media::capture
