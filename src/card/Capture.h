// CCapture: the camera of the card editor, over the platform's capture window. It shows
// a live picture over an element's area, hands over the latest frame as a picture,
// records a time-limited message with sound into an AVI file, and opens the driver's
// video dialogs and its own sound format dialog.
//
// The editor makes one per card it opens and drops it at once when m_bAvailable is 0.
// The capture library calls back on the program's thread; the callbacks find the
// object through the one capture object in use (the latest constructed).
#pragma once

#include "common/Dib.h"

#include <win16/vfw.h>
#include <win16/win16.h>

#include <memory>

// The sound format dialog and its controls.
#define IDD_AUDIO_FORMAT 500  // "Set Audio Format"
#define IDC_AUDIO_8BIT 511
#define IDC_AUDIO_16BIT 512
#define IDC_AUDIO_MONO 521
#define IDC_AUDIO_STEREO 522
#define IDC_AUDIO_11KHZ 531
#define IDC_AUDIO_22KHZ 532
#define IDC_AUDIO_44KHZ 534

extern const char kCloseDialogsText[];  // "Close dialogs before exiting Windows."

// Height of the recording's progress bar under the preview.
#define CAPTURE_BAR_HEIGHT 18

// The capture size for an area of w x h: 160 x 120, 240 x 180 or 320 x 240.
SIZE CaptureSizeForArea(LONG w, LONG h);

// The sound format the dialog's OK makes of the checked buttons.
void FillPcmFormat(WAVEFORMATEX* pFormat, WORD nChannels, WORD nBitsPerSample, DWORD lSamplesPerSec);

// Registers the "Set Audio Format" dialog (done once before it is first shown).
void RegisterCaptureResources();

class CCapture {
 public:
  CCapture(HWND hwndParent, HMENU hMenu, HINSTANCE hInstance);
  ~CCapture();
  CCapture(const CCapture&) = delete;
  CCapture& operator=(const CCapture&) = delete;

  BOOL StartPreview(const RECT& rcArea);
  BOOL StopPreview();
  // The latest frame, owned here; null until the driver delivered one.
  CDib* GetFrame();
  void SetCaptureSize(const RECT& rcArea);
  // Records into pszFile for at most lLengthMs (whole seconds); returns when done.
  BOOL Record(LPCSTR pszFile, LONG lLengthMs, LONG lMicroSecPerFrame);
  BOOL StopRecording();
  void PastePalette(HPALETTE hPalette);
  void VideoFormatDialog();
  void VideoSourceDialog();
  void AudioFormatDialog();
  BOOL QueryEndSession();

  // The callbacks of the capture window.
  static LRESULT CALLBACK FrameCallback(HWND hwnd, LPVIDEOHDR lpVHdr);
  static LRESULT CALLBACK VideoStreamCallback(HWND hwnd, LPVIDEOHDR lpVHdr);
  static LRESULT CALLBACK StatusCallback(HWND hwnd, int nID, LPCSTR lpsz);
  static LRESULT CALLBACK ErrorCallback(HWND hwnd, int nID, LPCSTR lpsz);
  static LRESULT CALLBACK WaveStreamCallback(HWND hwnd, LPWAVEHDR lpWHdr);

  // The progress bar's rectangle in the parent window.
  RECT BarRect() const;

  // ---- Fields, in the order of the record -------------------------------------------
  WORD m_bAvailable = 0;
  BITMAPINFO* m_pFormat = nullptr;   // the driver's video format, in m_hFormat
  std::unique_ptr<CDib> m_pFrame;    // the latest frame, uncompressed
  WORD m_bFrameReady = 0;
  DWORD m_lRecordStart = 0;          // ms
  LONG m_lRecordLength = 0;          // ms
  RECT m_rcPreview = {0, 0, 160, 120};
  WORD m_bPreviewing = 0;
  HINSTANCE m_hInstance = nullptr;
  HWND m_hwndCapture = nullptr;
  int m_nDriverIndex = -1;
  WORD m_bDialogOpen = 0;

  // The driver's records, read from it and written back.
  CAPDRIVERCAPS m_caps = {};
  CAPSTATUS m_status = {};
  CAPTUREPARMS m_parms = {};

 private:
  LRESULT Send(UINT msg, WPARAM wParam = 0, const void* lParam = nullptr) const;
  void FreeFormat();
  BOOL OnFrame(const VIDEOHDR& vh);
  void DrawBar() const;

  HGLOBAL m_hFormat = nullptr;
};
