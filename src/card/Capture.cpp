/*
 * Drives a Video for Windows capture window: the preview over an item's area, the latest frame,
 * recording to a file and the format dialogs. Commands go to the window as messages through Send;
 * data comes back through static callbacks, which find the object through g_pCaptureInUse.
 * StartPreview stores the area and calls SetCaptureSize, which has to build the format and the
 * frame before OnFrame can fill them. Record uses the area of the last preview again. The format
 * block and the frame belong to the object and are replaced at each resize.
 */
#include "card/Capture.h"

#include "card/EditorCommands.h"

#include <win16/clipboard.h>
#include <win16/dialogs.h>
#include <win16/menus.h>
#include <win16/resources.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

const char kCloseDialogsText[] = "Close dialogs before exiting Windows.";

namespace {

// The capture object the callbacks work on: the latest constructed, until it goes.
CCapture* g_pCaptureInUse = nullptr;

// Null as long as the object has no window, so a callback arriving while the window is being
// created or after it is gone does nothing.
CCapture* InUse() { return g_pCaptureInUse && g_pCaptureInUse->m_hwndCapture ? g_pCaptureInUse : nullptr; }

// Colours in a format's table: biClrUsed, or the full table of a depth up to 8 bits.
DWORD FormatColors(const BITMAPINFOHEADER& bi) {
  // A 4-bit format with biClrUsed 0 has 1 << 4 = 16 colours, a 24-bit one none.
  if (bi.biClrUsed) return bi.biClrUsed;
  return bi.biBitCount <= 8 ? (1u << bi.biBitCount) : 0;
}

// ---- "Set Audio Format" ----------------------------------------------------------------------
resources::Dialog AudioFormatTemplate() {
  using resources::AutoRadioButton;
  using resources::GroupBox;
  resources::Dialog d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  d.x = 40;
  d.y = 40;
  d.cx = 172;
  d.cy = 112;
  d.caption = "Set Audio Format";
  d.fontSize = 8;
  d.fontFace = "MS Sans Serif";
  // WS_GROUP on the first button of each set keeps the sets apart, so that choosing a channel
  // count does not clear the sample size.
  d.items = {
      GroupBox("Sample Size", -1, 6, 4, 76, 40),
      AutoRadioButton("&8 bit", IDC_AUDIO_8BIT, 12, 16, 60, 10, WS_GROUP | WS_TABSTOP),
      AutoRadioButton("1&6 bit", IDC_AUDIO_16BIT, 12, 28, 60, 10),
      GroupBox("Channels", -1, 90, 4, 76, 40),
      AutoRadioButton("&Mono", IDC_AUDIO_MONO, 96, 16, 60, 10, WS_GROUP | WS_TABSTOP),
      AutoRadioButton("&Stereo", IDC_AUDIO_STEREO, 96, 28, 60, 10),
      GroupBox("Frequency", -1, 6, 48, 76, 54),
      AutoRadioButton("&11 kHz", IDC_AUDIO_11KHZ, 12, 60, 60, 10, WS_GROUP | WS_TABSTOP),
      AutoRadioButton("&22 kHz", IDC_AUDIO_22KHZ, 12, 72, 60, 10),
      AutoRadioButton("&44 kHz", IDC_AUDIO_44KHZ, 12, 84, 60, 10),
      resources::DefPushButton("OK", IDOK, 104, 62, 50, 14, WS_GROUP | WS_TABSTOP),
      resources::PushButton("Cancel", IDCANCEL, 104, 82, 50, 14, WS_TABSTOP),
  };
  return d;
}

// The checked button of a group, or 0.
int CheckedIn(HWND hDlg, int idFirst, int idLast) {
  for (int id = idFirst; id <= idLast; ++id) {
    // The GetDlgItem test passes over ids within the range that have no button.
    if (GetDlgItem(hDlg, id) && IsDlgButtonChecked(hDlg, id)) return id;
  }
  return 0;
}

void CheckIn(HWND hDlg, int idFirst, int idLast, DWORD lValue) {
  // lValue is a 1-based place in the id range: 2 gives the id after idFirst. With 0 the id falls
  // before the range and no button is checked, as with a value whose id has no button.
  const LONG id = LONG(idFirst - 1) + LONG(lValue);
  if (id >= idFirst && id <= idLast && GetDlgItem(hDlg, int(id))) CheckRadioButton(hDlg, idFirst, idLast, int(id));
}

BOOL CALLBACK AudioFormatDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      // OK writes the choice back through this pointer, so the caller's format must stay locked
      // until the dialog has ended.
      SetWindowLong(hDlg, DWL_USER, lParam);
      const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(lParam);
      CheckIn(hDlg, IDC_AUDIO_MONO, IDC_AUDIO_STEREO, wf->nChannels);
      CheckIn(hDlg, IDC_AUDIO_8BIT, IDC_AUDIO_16BIT, wf->wBitsPerSample / 8);
      // Integer division turns the rate into a place in the range: 22050 / 11025 = 2.
      CheckIn(hDlg, IDC_AUDIO_11KHZ, IDC_AUDIO_44KHZ, wf->nSamplesPerSec / 11025);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        auto* wf = reinterpret_cast<WAVEFORMATEX*>(GetWindowLong(hDlg, DWL_USER));
        const int channels = CheckedIn(hDlg, IDC_AUDIO_MONO, IDC_AUDIO_STEREO);
        const int size = CheckedIn(hDlg, IDC_AUDIO_8BIT, IDC_AUDIO_16BIT);
        const int rate = CheckedIn(hDlg, IDC_AUDIO_11KHZ, IDC_AUDIO_44KHZ);
        // A group can be empty when the driver's format matched none of its buttons; the dialog
        // then stays open and the format untouched.
        if (!channels || !size || !rate) {
          MessageBeep(MB_ICONEXCLAMATION);
          return TRUE;
        }
        // Undoes the mapping of CheckIn: the second size id gives 8 * 2 = 16 bits, the second rate
        // id 11025 * 2 = 22050.
        FillPcmFormat(wf, WORD(channels - (IDC_AUDIO_MONO - 1)), WORD(8 * (size - (IDC_AUDIO_8BIT - 1))),
                      DWORD(11025) * DWORD(rate - (IDC_AUDIO_11KHZ - 1)));
        EndDialog(hDlg, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(hDlg, 0);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// Finds the smallest 4:3 size, in width steps of 80, that covers the area, held between 160 by 120
// and 320 by 240. An area of 100 by 150 needs a width of 150 * 40 / 30 = 200, which rounds up to
// 240 and gives 240 by 180.
SIZE CaptureSizeForArea(LONG w, LONG h) {
  int32_t width = int32_t(w);
  if (int32_t(h) * 40 / 30 > width) width = int32_t(h) * 40 / 30;
  width = (width + 79) / 80 * 80;
  width = std::clamp<int32_t>(width, 160, 320);
  return {LONG(width), LONG(width * 30 / 40)};
}

void FillPcmFormat(WAVEFORMATEX* pFormat, WORD nChannels, WORD nBitsPerSample, DWORD lSamplesPerSec) {
  pFormat->nChannels = nChannels;
  pFormat->wBitsPerSample = nBitsPerSample;
  pFormat->nSamplesPerSec = lSamplesPerSec;
  // Set before the byte rate, which is computed from it: 2 channels of 16 bits make 4 bytes, and
  // at 22050 samples 88200 bytes a second.
  pFormat->nBlockAlign = WORD(nChannels * (nBitsPerSample / 8));
  pFormat->nAvgBytesPerSec = lSamplesPerSec * pFormat->nBlockAlign;
  pFormat->cbSize = 0;
  pFormat->wFormatTag = WAVE_FORMAT_PCM;
}

void RegisterCaptureResources() {
  resources::RegisterDialog(MAKEINTRESOURCE(IDD_AUDIO_FORMAT), AudioFormatTemplate());
}

CCapture::CCapture(HWND hwndParent, HMENU hMenu, HINSTANCE hInstance) : m_hInstance(hInstance) {
  m_bAvailable = 1;
  g_pCaptureInUse = this;

  // The first driver that describes itself.
  for (int i = 0; i < 10 && m_nDriverIndex < 0; ++i) {
    // Video for Windows numbers its drivers 0 to 9. The first answer makes the index non-negative,
    // which ends the loop.
    char szName[80], szVersion[100];
    if (capGetDriverDescription(UINT(i), szName, sizeof szName, szVersion, sizeof szVersion)) m_nDriverIndex = i;
  }
  if (m_nDriverIndex < 0) {
    m_bAvailable = 0;
    return;
  }
  m_hwndCapture = capCreateCaptureWindow("Capture Window", WS_CHILD, 0, 0, 160, 120, hwndParent, 0);
  if (!m_hwndCapture) {
    m_bAvailable = 0;
    return;
  }
  // Thunks are not needed on this platform: the capture window gets the functions.
  Send(WM_CAP_SET_CALLBACK_WAVESTREAM, 0, reinterpret_cast<const void*>(&WaveStreamCallback));
  Send(WM_CAP_SET_CALLBACK_STATUS, 0, reinterpret_cast<const void*>(&StatusCallback));
  Send(WM_CAP_SET_CALLBACK_VIDEOSTREAM, 0, reinterpret_cast<const void*>(&VideoStreamCallback));
  Send(WM_CAP_SET_CALLBACK_FRAME, 0, reinterpret_cast<const void*>(&FrameCallback));
  Send(WM_CAP_SET_CALLBACK_ERROR, 0, reinterpret_cast<const void*>(&ErrorCallback));

  // The driver index the description answered for is only looked for; the window
  // connects to driver 0.
  if (m_bAvailable && !Send(WM_CAP_DRIVER_CONNECT, 0)) m_bAvailable = 0;
  // From the connection on, each step runs only if the ones before it succeeded; after a failure
  // the window remains, but m_bAvailable is 0.
  if (m_bAvailable && !Send(WM_CAP_DRIVER_GET_CAPS, sizeof m_caps, &m_caps)) m_bAvailable = 0;
  if (hMenu) {
    EnableMenuItem(hMenu, CMD_VIDEO_FORMAT, MF_BYCOMMAND | (m_caps.fHasDlgVideoFormat ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(hMenu, CMD_VIDEO_SOURCE, MF_BYCOMMAND | (m_caps.fHasDlgVideoSource ? MF_ENABLED : MF_GRAYED));
  }
  if (m_bAvailable) Send(WM_CAP_GET_SEQUENCE_SETUP, sizeof m_parms, &m_parms);
  // Record counts on yielding being off, since its sequence call then blocks until the capture
  // ends. The changed fields reach the driver only with the SET_SEQUENCE_SETUP below.
  m_parms.fYield = FALSE;
  m_parms.fMCIControl = FALSE;
  m_parms.fStepMCIDevice = FALSE;
  // The share of dropped frames cannot exceed 100 percent, so drops alone never raise the capture
  // error.
  m_parms.wPercentDropForError = 100;
  if (m_bAvailable && !Send(WM_CAP_SET_SEQUENCE_SETUP, sizeof m_parms, &m_parms)) m_bAvailable = 0;
  if (m_bAvailable && !Send(WM_CAP_GET_STATUS, sizeof m_status, &m_status)) m_bAvailable = 0;
  if (m_bAvailable) {
    // The rate is the time between frames in milliseconds: 100 means ten frames a second.
    Send(WM_CAP_SET_PREVIEWRATE, 100);
    SetRectEmpty(&m_rcPreview);
  }
}

CCapture::~CCapture() {
  if (m_hwndCapture) {
    // The callbacks are detached while the window still exists, so that destroying it cannot call
    // into an object being torn down.
    for (UINT msg : {WM_CAP_SET_CALLBACK_WAVESTREAM, WM_CAP_SET_CALLBACK_ERROR, WM_CAP_SET_CALLBACK_STATUS,
                     WM_CAP_SET_CALLBACK_FRAME, WM_CAP_SET_CALLBACK_VIDEOSTREAM}) {
      Send(msg, 0, nullptr);
    }
    DestroyWindow(m_hwndCapture);
    m_hwndCapture = nullptr;
  }
  m_pFrame.reset();
  FreeFormat();
  // A capture object constructed later may have taken the pointer over, and it must then keep it.
  if (g_pCaptureInUse == this) g_pCaptureInUse = nullptr;
}

LRESULT CCapture::Send(UINT msg, WPARAM wParam, const void* lParam) const {
  // Without a window each command answers 0, which callers take as a failure or as a format of
  // length 0.
  if (!m_hwndCapture) return 0;
  return SendMessage(m_hwndCapture, msg, wParam, reinterpret_cast<LPARAM>(lParam));
}

void CCapture::FreeFormat() {
  if (m_hFormat) {
    GlobalUnlock(m_hFormat);
    GlobalFree(m_hFormat);
  }
  // m_pFormat points into the block just freed, so both are cleared together; OnFrame tests
  // m_pFormat before using it.
  m_hFormat = nullptr;
  m_pFormat = nullptr;
}

void CCapture::SetCaptureSize(const RECT& rcArea) {
  // Until a new frame is stored at the end, GetFrame returns null and OnFrame drops what arrives.
  // That also holds after an early return.
  m_pFrame.reset();
  if (!m_hwndCapture) return;
  MoveWindow(m_hwndCapture, m_rcPreview.left, m_rcPreview.top, m_rcPreview.right - m_rcPreview.left,
             m_rcPreview.bottom - m_rcPreview.top, FALSE);
  // Asked without a buffer, the driver answers with the length of its format, colour table
  // included.
  const DWORD lSize = DWORD(Send(WM_CAP_GET_VIDEOFORMAT, 0, nullptr));
  FreeFormat();
  // A shorter answer, 0 included, has no room for the header changed below; format and frame then
  // stay absent.
  if (lSize < sizeof(BITMAPINFOHEADER)) return;
  m_hFormat = GlobalAlloc(GHND, lSize);
  if (!m_hFormat) return;
  m_pFormat = static_cast<BITMAPINFO*>(GlobalLock(m_hFormat));
  Send(WM_CAP_GET_VIDEOFORMAT, lSize, m_pFormat);

  BITMAPINFOHEADER& bi = m_pFormat->bmiHeader;
  const SIZE size = CaptureSizeForArea(rcArea.right - rcArea.left, rcArea.bottom - rcArea.top);
  bi.biWidth = size.cx;
  bi.biHeight = size.cy;
  // For 240 by 180 at 24 bits this is 240 * 180 * 24 / 8 = 129600 bytes.
  bi.biSizeImage = DWORD(size.cx * size.cy * bi.biBitCount / 8);
  Send(WM_CAP_SET_VIDEOFORMAT, lSize, m_pFormat);
  // Read back because the driver may refuse or adjust the request; the frame must have the size
  // actually in use.
  Send(WM_CAP_GET_VIDEOFORMAT, lSize, m_pFormat);

  auto frame = std::make_unique<CDib>();
  const RECT rc = {0, 0, LONG(bi.biWidth), LONG(bi.biHeight)};
  if (!frame->Create(rc, bi.biBitCount, nullptr)) return;
  // The format's header and colours over the picture's; the picture keeps its own
  // table length, so that its pixels stay where they are.
  const DWORD capacity = frame->pHeader->biClrUsed;
  // The smallest of three limits: the format's colours, the room in the picture's table and the
  // entries really held in the block. With lSize 1064 the last is (1064 - 40) / 4 = 256.
  const DWORD colors = std::min<DWORD>({FormatColors(bi), capacity, DWORD((lSize - sizeof(BITMAPINFOHEADER)) / 4)});
  std::memcpy(frame->pHeader, &bi, sizeof(BITMAPINFOHEADER));
  frame->pHeader->biSize = sizeof(BITMAPINFOHEADER);
  frame->pHeader->biClrUsed = capacity;
  if (frame->pColors && colors) std::memcpy(frame->pColors, m_pFormat->bmiColors, 4 * size_t(colors));
  // The frame holds plain pixels even if the driver delivers compressed ones, because OnFrame
  // expands those first.
  frame->pHeader->biCompression = BI_RGB;
  frame->pHeader->biSizeImage = frame->PixelBytes();
  m_pFrame = std::move(frame);
}

BOOL CCapture::StartPreview(const RECT& rcArea) {
  StopPreview();
  // Must be set before SetCaptureSize, which moves the window to m_rcPreview.
  m_rcPreview = rcArea;
  SetCaptureSize(rcArea);
  if (m_hwndCapture) {
    MoveWindow(m_hwndCapture, rcArea.left, rcArea.top, rcArea.right - rcArea.left, rcArea.bottom - rcArea.top,
               FALSE);
    // Unscaled, the preview shows the camera's pixels one to one, as TakeCameraFrame later merges
    // them.
    Send(WM_CAP_SET_SCALE, FALSE);
    Send(WM_CAP_SET_PREVIEW, TRUE);
    ShowWindow(m_hwndCapture, SW_SHOW);
  }
  m_bPreviewing = 1;
  return TRUE;
}

BOOL CCapture::StopPreview() {
  Send(WM_CAP_SET_PREVIEW, FALSE);
  if (m_hwndCapture) ShowWindow(m_hwndCapture, SW_HIDE);
  Send(WM_CAP_STOP);
  m_bPreviewing = 0;
  return TRUE;
}

// The picture is only lent: a resize or the next compressed frame replaces it, so callers must not
// keep the pointer.
CDib* CCapture::GetFrame() { return m_bFrameReady ? m_pFrame.get() : nullptr; }

BOOL CCapture::OnFrame(const VIDEOHDR& vh) {
  if (!m_pFrame || !m_pFormat) return TRUE;
  BITMAPINFOHEADER& bi = m_pFormat->bmiHeader;
  if (bi.biCompression == BI_RGB) {
    // The smaller of the two sizes, so that neither the frame is written nor the driver's buffer
    // read past its end.
    std::memcpy(m_pFrame->pBits, vh.lpData, std::min<size_t>(m_pFrame->PixelBytes(), vh.dwBytesUsed));
  } else {
    // One compressed picture: decompressed into a picture of its own, which becomes
    // the frame (its size and depth are the decompressor's).
    bi.biSizeImage = vh.dwBytesUsed;
    HANDLE hDib = ICImageDecompress(nullptr, 0, m_pFormat, vh.lpData, nullptr);
    // When decompression fails, the previous frame stays in place.
    if (!hDib) return TRUE;
    const auto* packed = static_cast<const BITMAPINFOHEADER*>(GlobalLock(hDib));
    if (packed) {
      auto frame = std::make_unique<CDib>();
      const RECT rc = {0, 0, LONG(packed->biWidth), LONG(packed->biHeight)};
      if (frame->Create(rc, packed->biBitCount, nullptr)) {
        const DWORD colors = std::min<DWORD>(FormatColors(*packed), frame->pHeader->biClrUsed);
        const BYTE* table = reinterpret_cast<const BYTE*>(packed) + packed->biSize;
        if (frame->pColors) std::memcpy(frame->pColors, table, 4 * size_t(colors));
        // The pixels follow the whole colour table, so the step uses the format's full count, not
        // the possibly smaller number copied. An 8-bit picture with a full table has its pixels 4
        // * 256 = 1024 bytes after the header.
        std::memcpy(frame->pBits, table + 4 * size_t(FormatColors(*packed)), frame->PixelBytes());
        m_pFrame = std::move(frame);
      }
      GlobalUnlock(hDib);
    }
    GlobalFree(hDib);
  }
  m_bFrameReady = 1;
  return TRUE;
}

LRESULT CALLBACK CCapture::FrameCallback(HWND, LPVIDEOHDR lpVHdr) {
  CCapture* p = InUse();
  if (!p) return FALSE;
  return lpVHdr ? p->OnFrame(*lpVHdr) : TRUE;
}

RECT CCapture::BarRect() const {
  return {m_rcPreview.left, m_rcPreview.bottom, m_rcPreview.right, m_rcPreview.bottom + CAPTURE_BAR_HEIGHT};
}

void CCapture::DrawBar() const {
  const HWND hwndParent = GetParent(m_hwndCapture);
  if (!hwndParent) return;
  const RECT bar = BarRect();
  const LONG width = bar.right - bar.left;
  // The unsigned difference stays right when the tick count wraps around to 0.
  const DWORD lElapsed = GetTickCount() - m_lRecordStart;
  // With a width of 200, 3000 of 12000 ms fill 50 pixels. The product is formed in 64 bits so that
  // long recordings do not overflow it.
  LONG done = m_lRecordLength > 0 ? LONG(int64_t(width) * int32_t(lElapsed) / m_lRecordLength) : width;
  done = std::clamp<LONG>(done, 0, width);
  HDC hdc = GetDC(hwndParent);
  const HGDIOBJ hOld = SelectObject(hdc, GetStockObject(DKGRAY_BRUSH));
  Rectangle(hdc, bar.left, bar.top, bar.left + done, bar.bottom);
  // The result is not kept: hOld already holds the context's original brush, which must be back
  // before the release.
  SelectObject(hdc, GetStockObject(LTGRAY_BRUSH));
  Rectangle(hdc, bar.left + done, bar.top, bar.right, bar.bottom);
  SelectObject(hdc, hOld);
  ReleaseDC(hwndParent, hdc);
}

LRESULT CALLBACK CCapture::VideoStreamCallback(HWND, LPVIDEOHDR) {
  CCapture* p = InUse();
  if (!p) return FALSE;
  // Each video buffer that arrives during a recording moves the progress bar on; its data is not
  // used here.
  p->DrawBar();
  return TRUE;
}

LRESULT CALLBACK CCapture::StatusCallback(HWND, int, LPCSTR) { return InUse() ? TRUE : FALSE; }

LRESULT CALLBACK CCapture::WaveStreamCallback(HWND, LPWAVEHDR) { return InUse() ? TRUE : FALSE; }

LRESULT CALLBACK CCapture::ErrorCallback(HWND, int nID, LPCSTR lpsz) {
  CCapture* p = InUse();
  if (!p) return FALSE;
  // Id 0 only announces that a new operation starts and clears the last error, so nothing is
  // shown.
  if (nID != 0) {
    char szCaption[32];
    std::snprintf(szCaption, sizeof szCaption, "Error# %d", nID);
    MessageBox(p->m_hwndCapture, lpsz ? lpsz : "", szCaption, MB_OK | MB_ICONEXCLAMATION);
  }
  return TRUE;
}

BOOL CCapture::Record(LPCSTR pszFile, LONG lLengthMs, LONG lMicroSecPerFrame) {
  SetCaptureSize(m_rcPreview);
  // Read afresh, so that only the three fields set below differ from the driver's current setup.
  Send(WM_CAP_GET_SEQUENCE_SETUP, sizeof m_parms, &m_parms);
  m_parms.fLimitEnabled = TRUE;
  // The limit is in whole seconds, rounded down: 2500 ms gives 2, and a negative length counts as
  // 0.
  m_parms.wTimeLimit = UINT(std::max<LONG>(lLengthMs, 0) / 1000);
  m_parms.dwRequestMicroSecPerFrame = DWORD(lMicroSecPerFrame);
  Send(WM_CAP_SET_SEQUENCE_SETUP, sizeof m_parms, &m_parms);
  Send(WM_CAP_FILE_SET_CAPTURE_FILE, 0, pszFile);
  // Start and length must be set before the sequence call, because DrawBar reads them from the
  // callbacks while that call is running.
  m_lRecordStart = GetTickCount();
  m_lRecordLength = lLengthMs;
  // Without yielding this returns when the capture has ended.
  Send(WM_CAP_SEQUENCE);
  return TRUE;
}

BOOL CCapture::StopRecording() {
  Send(WM_CAP_STOP);
  if (m_hwndCapture) {
    const RECT bar = BarRect();
    // DrawBar paints straight onto the parent, so the parent has to repaint that strip to remove
    // the bar.
    if (const HWND hwndParent = GetParent(m_hwndCapture)) InvalidateRect(hwndParent, &bar, FALSE);
  }
  return TRUE;
}

void CCapture::PastePalette(HPALETTE hPalette) {
  if (!m_hwndCapture) return;
  // The clipboard keeps a copy of the palette; ours stays ours.
  if (OpenClipboard(m_hwndCapture)) {
    EmptyClipboard();
    SetClipboardData(CF_PALETTE, hPalette);
    CloseClipboard();
  }
  Send(WM_CAP_PAL_PASTE);
  if (OpenClipboard(m_hwndCapture)) {
    SetClipboardData(CF_PALETTE, nullptr);
    CloseClipboard();
  }
}

void CCapture::VideoFormatDialog() {
  if (!m_caps.fHasDlgVideoFormat) return;
  // QueryEndSession refuses as long as this is set, so it has to enclose the whole modal call.
  m_bDialogOpen = 1;
  if (Send(WM_CAP_DLG_VIDEOFORMAT)) {
    // The user may have chosen another image size; the window follows it but keeps its place and
    // order.
    Send(WM_CAP_GET_STATUS, sizeof m_status, &m_status);
    SetWindowPos(m_hwndCapture, nullptr, 0, 0, int(m_status.uiImageWidth), int(m_status.uiImageHeight),
                 SWP_NOMOVE | SWP_NOZORDER);
  }
  m_bDialogOpen = 0;
  // A running preview needs a format and frame that match the new settings, and this also brings
  // the size back to the one for the area.
  if (m_bPreviewing) SetCaptureSize(m_rcPreview);
}

void CCapture::VideoSourceDialog() {
  if (!m_caps.fHasDlgVideoSource) return;
  m_bDialogOpen = 1;
  Send(WM_CAP_DLG_VIDEOSOURCE);
  m_bDialogOpen = 0;
}

void CCapture::AudioFormatDialog() {
  if (!m_hwndCapture) return;
  const DWORD lSize = DWORD(Send(WM_CAP_GET_AUDIOFORMAT, 0, nullptr));
  // Room for the whole PCM record whatever the driver says.
  const DWORD lBlock = std::max<DWORD>(lSize, sizeof(WAVEFORMATEX));
  HGLOBAL h = GlobalAlloc(GHND, lBlock);
  if (!h) return;
  auto* wf = static_cast<WAVEFORMATEX*>(GlobalLock(h));
  // GHND zeroes the block, so without a format from the driver the dialog opens with no button
  // checked.
  if (lSize) Send(WM_CAP_GET_AUDIOFORMAT, lSize, wf);
  if (!resources::FindDialog(m_hInstance, MAKEINTRESOURCE(IDD_AUDIO_FORMAT))) RegisterCaptureResources();
  m_bDialogOpen = 1;
  // Only OK ends the dialog with 1; after Cancel, or when the dialog cannot be created, the driver
  // keeps its format.
  if (DialogBoxParam(m_hInstance, MAKEINTRESOURCE(IDD_AUDIO_FORMAT), m_hwndCapture, AudioFormatDlgProc,
                     reinterpret_cast<LPARAM>(wf)) == 1) {
    Send(WM_CAP_SET_AUDIOFORMAT, lSize ? lSize : lBlock, wf);
  }
  m_bDialogOpen = 0;
  GlobalUnlock(h);
  GlobalFree(h);
}

BOOL CCapture::QueryEndSession() {
  if (m_bDialogOpen) {
    MessageBox(nullptr, kCloseDialogsText, "Error", MB_OK | MB_ICONEXCLAMATION);
    if (m_hwndCapture) BringWindowToTop(m_hwndCapture);
    return FALSE;
  }
  return TRUE;
}
