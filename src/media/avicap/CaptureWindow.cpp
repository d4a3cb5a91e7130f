/*
 * Implements the capture window: it connects a driver, previews its pictures and records pictures
 * and sound to an AVI file or to callbacks. WndProc finds the object for a window handle and
 * OnMessage turns the WM_CAP messages into calls. Preview runs on a window timer, while a capture
 * is a chain of scheduled events in which CaptureFrame takes one picture, fetches sound and
 * schedules the next. The running capture lives in m_pCapture, and a non-null pointer there blocks
 * format changes, dialogs and preview frames. A capture runs inside Sequence's own message loop,
 * or from the caller's loop when yielding is set, and EndSequence releases what it opened.
 */
#include "media/avicap/CaptureWindow.h"

#include "media/avicap/CaptureDialogs.h"

#include "platform/kernel/clock.h"
#include "platform/user/timers.h"

#include <win16/clipboard.h>
#include <win16/gdi.h>
#include <win16/user.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>

namespace media::capture {
namespace {

constexpr UINT kPreviewTimer = 1;
DWORD Now() { return platform::clock::NowMs(); }

// The capture windows that exist, each owning its object.
std::map<HWND, std::unique_ptr<CCaptureWindow>>& Windows() {
  static std::map<HWND, std::unique_ptr<CCaptureWindow>> windows;
  return windows;
}

// Copies a record out to a caller's buffer of wParam bytes; FALSE when it is too small.
template <typename T>
LRESULT CopyOut(const T& record, WPARAM size, LPARAM buffer) {
  // A buffer smaller than the record is still filled with the record's first bytes and gives TRUE;
  // FALSE comes back just for a null buffer or a size of zero.
  if (!buffer || size == 0) return FALSE;
  std::memcpy(reinterpret_cast<void*>(buffer), &record, std::min<size_t>(size, sizeof record));
  return TRUE;
}

// Cuts the text to fit and terminates it: a buffer of 5 bytes receives 4 characters and the zero.
void CopyText(const std::string& text, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return;
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = '\0';
}

void CALLBACK WaveInProc(HANDLE, UINT msg, ULONG_PTR instance, ULONG_PTR header, ULONG_PTR);

}  // namespace

// State of one capture. It has no destructor that closes handles: EndSequence does that, or
// Sequence itself when setting up the file fails.
struct CCaptureWindow::Capture {
  bool toFile = false;
  PAVIFILE file = nullptr;
  PAVISTREAM video = nullptr, sound = nullptr;
  DWORD start = 0;
  DWORD usPerFrame = 66667;
  // Also the number of the next frame, so it moves past dropped frames as well as those taken.
  long frames = 0;   // frames taken
  long dropped = 0;
  int64_t samples = 0;  // sound samples written
  bool sound_on = false;
  bool stop = false;
  bool yield = false;
  // Zero means that no event is pending. Each event clears its own id when it runs, so EndSequence
  // does not cancel one that has already fired.
  UINT frameEvent = 0, endEvent = 0;
  PCMWAVEFORMAT wave = {};
  // Wave input, when the driver has no sound of its own.
  HWAVEIN in = nullptr;
  std::vector<std::vector<char>> inData;
  // Held by pointer because the wave device keeps the address of each header while this vector
  // grows.
  std::vector<std::unique_ptr<WAVEHDR>> inHeaders;
  std::deque<LPWAVEHDR> filled;
};

namespace {

void CALLBACK WaveInProc(HANDLE, UINT msg, ULONG_PTR instance, ULONG_PTR header, ULONG_PTR) {
  // The instance value is the address of the capture's filled queue. Buffers are just queued here;
  // CaptureSound takes them out later, in order of arrival.
  if (msg != WIM_DATA) return;
  auto* filled = reinterpret_cast<std::deque<LPWAVEHDR>*>(instance);
  filled->push_back(reinterpret_cast<LPWAVEHDR>(header));
}

}  // namespace

CCaptureWindow::CCaptureWindow(HWND hwnd) : m_hwnd(hwnd) {
  // The capture library's defaults.
  m_setup.dwRequestMicroSecPerFrame = 66667;
  m_setup.wPercentDropForError = 10;
  m_setup.fYield = FALSE;
  m_setup.dwIndexSize = 34952;
  m_setup.wNumVideoRequested = 5;
  m_setup.fCaptureAudio = TRUE;
  m_setup.wNumAudioRequested = 4;
  m_setup.vKeyAbort = VK_ESCAPE;
  m_setup.fAbortLeftMouse = TRUE;
  m_setup.fAbortRightMouse = TRUE;
  m_setup.wStepCaptureAverageFrames = 3;
  // PCM, mono, 11025 samples a second at 8 bits: one byte per block, hence 11025 bytes a second.
  m_audio = WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 11025, 11025, 1, 8, 0};
  m_status.fAudioHardware = TRUE;
}

// A capture still running is ended first, so that its events are cancelled and its file is closed
// while the object exists.
CCaptureWindow::~CCaptureWindow() {
  if (m_pCapture) EndSequence();
  SetPreview(false);
}

LRESULT CALLBACK CCaptureWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& windows = Windows();
  // The object is made at WM_NCCREATE; messages that arrive before it find no entry and get the
  // default handling.
  if (msg == WM_NCCREATE) windows[hwnd] = std::make_unique<CCaptureWindow>(hwnd);
  auto it = windows.find(hwnd);
  if (it == windows.end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // The entry leaves the map before the object is destroyed, so a message sent to the window
    // during the destructor goes to DefWindowProc and not to a half-destroyed object.
    std::unique_ptr<CCaptureWindow> gone = std::move(it->second);
    windows.erase(it);
    gone.reset();
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  return it->second->OnMessage(msg, wParam, lParam);
}

// The text pointer is valid just for the duration of the callback; a callback that wants to keep
// the text must copy it.
void CCaptureWindow::Error(int id, const std::string& text) {
  if (m_pfnError) m_pfnError(m_hwnd, id, text.c_str());
}

void CCaptureWindow::Status(int id, const std::string& text) {
  if (m_pfnStatus) m_pfnStatus(m_hwnd, id, text.c_str());
}

bool CCaptureWindow::Connect(UINT index) {
  // The old driver goes first, so a failed connection leaves the window without a driver.
  Disconnect();
  const std::vector<DriverEntry> drivers = Drivers();
  if (index >= drivers.size()) return false;
  std::unique_ptr<CaptureDriver> driver = MakeDriver(drivers[index]);
  if (!driver || !driver->Connect()) return false;
  m_pDriver = std::move(driver);
  m_nDriverIndex = index;
  m_szDriverName = m_pDriver->Name();
  m_szDriverVersion = m_pDriver->Version();
  BITMAPINFOHEADER h;
  std::memcpy(&h, m_pDriver->VideoFormat().data(), 40);
  m_status.uiImageWidth = UINT(h.biWidth);
  m_status.uiImageHeight = UINT(h.biHeight);
  m_status.fUsingDefaultPalette = h.biBitCount == 8;
  return true;
}

void CCaptureWindow::Disconnect() {
  SetPreview(false);
  m_pDriver.reset();
}

// Returns the full size whatever the buffer holds, so a caller can ask with a null buffer first
// and then fetch. An 8-bit format with 256 colours takes 40 + 256 * 4 = 1064 bytes.
LRESULT CCaptureWindow::GetVideoFormat(WPARAM size, LPARAM buffer) const {
  if (!m_pDriver) return 0;
  const std::vector<BYTE> f = m_pDriver->VideoFormat();
  if (buffer && size) std::memcpy(reinterpret_cast<void*>(buffer), f.data(), std::min<size_t>(size, f.size()));
  return LRESULT(f.size());
}

bool CCaptureWindow::SetVideoFormat(WPARAM size, LPARAM buffer) {
  // Refused during a capture, because the video stream was created with the format in force at its
  // start.
  if (!m_pDriver || !buffer || size < 40 || m_pCapture) return false;
  BITMAPINFOHEADER h;
  std::memcpy(&h, reinterpret_cast<const void*>(buffer), 40);
  if (!m_pDriver->SetVideoFormat(h)) return false;
  // The header is read back because the driver may have settled on something other than what was
  // asked.
  std::memcpy(&h, m_pDriver->VideoFormat().data(), 40);
  m_status.uiImageWidth = UINT(h.biWidth);
  m_status.uiImageHeight = UINT(h.biHeight);
  return true;
}

void CCaptureWindow::SetPreview(bool on) {
  if (on && m_pDriver) {
    // The timer is set when preview goes from off to on, so a new rate takes effect only after
    // switching off and on again. A rate of 0 becomes 1 ms.
    if (!m_bPreview) SetTimer(m_hwnd, kPreviewTimer, std::max<UINT>(m_nPreviewMs, 1), nullptr);
    m_bPreview = true;
  } else {
    // The window may already be gone when the destructor calls this.
    if (m_bPreview && IsWindow(m_hwnd)) KillTimer(m_hwnd, kPreviewTimer);
    m_bPreview = false;
  }
  m_status.fLiveWindow = m_bPreview;
}

// The picture must be in the driver's current format, since the header is read from the driver at
// each call. With scaling it fills the client area without keeping proportions; otherwise it is
// drawn at its own size from the top left corner.
void CCaptureWindow::Show(const std::vector<BYTE>& bits) {
  if (!m_pDriver || !IsWindowVisible(m_hwnd)) return;
  const std::vector<BYTE> f = m_pDriver->VideoFormat();
  // The header pointer refers into f, which therefore has to live until the drawing is done.
  const auto* bi = reinterpret_cast<const BITMAPINFO*>(f.data());
  HDC hdc = GetDC(m_hwnd);
  if (!hdc) return;
  const LONG w = bi->bmiHeader.biWidth, h = bi->bmiHeader.biHeight;
  if (m_bScale) {
    RECT rc;
    GetClientRect(m_hwnd, &rc);
    StretchDIBits(hdc, 0, 0, rc.right, rc.bottom, 0, 0, w, h, bits.data(), const_cast<BITMAPINFO*>(bi),
                  DIB_RGB_COLORS, SRCCOPY);
  } else {
    StretchDIBits(hdc, 0, 0, w, h, 0, 0, w, h, bits.data(), const_cast<BITMAPINFO*>(bi), DIB_RGB_COLORS, SRCCOPY);
  }
  ReleaseDC(m_hwnd, hdc);
}

void CCaptureWindow::PreviewFrame() {
  if (!m_pDriver || m_pCapture) return;
  // The frame number advances even when the driver fails, so the next attempt asks for a new
  // picture.
  if (!m_pDriver->Grab(m_lPreviewFrame++, m_frame)) {
    Error(IDS_CAP_NO_FRAME_CAP_ERROR, "The capture driver gave no picture.");
    return;
  }
  Show(m_frame);
  if (m_pfnFrame) {
    VIDEOHDR vh = {};
    // The callback gets a pointer into m_frame, which the next picture overwrites.
    vh.lpData = m_frame.data();
    vh.dwBufferLength = vh.dwBytesUsed = DWORD(m_frame.size());
    vh.dwFlags = VHDR_DONE | VHDR_KEYFRAME;
    m_pfnFrame(m_hwnd, &vh);
  }
}

bool CCaptureWindow::PastePalette() {
  if (!m_pDriver || !OpenClipboard(m_hwnd)) return false;
  HPALETTE pal = reinterpret_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
  PALETTEENTRY entries[256];
  // The entries are copied out before the clipboard is closed, because the palette handle belongs
  // to the clipboard. No palette, or an empty one, gives 0 and leaves the driver's colours alone.
  const UINT n = pal ? GetPaletteEntries(pal, 0, 256, entries) : 0;
  CloseClipboard();
  if (n == 0) return false;
  RGBQUAD colors[256];
  // The two structures order their channels differently, so the colours are matched by name and
  // not copied as a block.
  for (UINT i = 0; i < n; ++i) colors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  m_pDriver->SetPalette(colors, int(n));
  return true;
}

bool CCaptureWindow::IsAbort(const MSG& m) const {
  if (m.message == WM_LBUTTONDOWN || m.message == WM_NCLBUTTONDOWN) return m_setup.fAbortLeftMouse;
  if (m.message == WM_RBUTTONDOWN || m.message == WM_NCRBUTTONDOWN) return m_setup.fAbortRightMouse;
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
    // The low byte of vKeyAbort is compared with the key, and a setting of 0 turns the abort key
    // off.
    return m_setup.vKeyAbort && (UINT(m.wParam) == (m_setup.vKeyAbort & 0xFF));
  }
  return false;
}

bool CCaptureWindow::Sequence(bool toFile) {
  if (!m_pDriver || m_pCapture) return false;
  // The preview timer would otherwise keep firing during the capture. Preview is not switched on
  // again afterwards.
  SetPreview(false);
  // Kept in a local until the file is ready, so a failure on the way returns with m_pCapture still
  // null.
  auto c = std::make_unique<Capture>();
  c->toFile = toFile;
  // The fallback keeps a zero request from becoming a division by zero in CaptureFrame.
  c->usPerFrame = m_setup.dwRequestMicroSecPerFrame ? m_setup.dwRequestMicroSecPerFrame : 66667;
  c->yield = m_setup.fYield;
  c->sound_on = m_setup.fCaptureAudio != 0;
  // PCMWAVEFORMAT matches the beginning of WAVEFORMATEX, so this copies all but the trailing size
  // field.
  std::memcpy(&c->wave, &m_audio, sizeof c->wave);
  const std::vector<BYTE> format = m_pDriver->VideoFormat();
  BITMAPINFOHEADER vh;
  std::memcpy(&vh, format.data(), 40);
  if (toFile) {
    if (AVIFileOpen(&c->file, m_szFile.c_str(), OF_CREATE | OF_WRITE, nullptr) != AVIERR_OK) {
      Error(IDS_CAP_CANTOPEN, "Cannot open the capture file " + m_szFile + ".");
      return false;
    }
    AVISTREAMINFO vi = {};
    vi.fccType = streamtypeVIDEO;
    vi.fccHandler = vh.biCompression ? vh.biCompression : mmioFOURCC('D', 'I', 'B', ' ');
    // Frames per second are rate divided by scale: 1000000 / 66667 is about 15.
    vi.dwScale = c->usPerFrame;
    vi.dwRate = 1000000;
    vi.dwSuggestedBufferSize = vh.biSizeImage;
    vi.rcFrame = RECT{0, 0, vh.biWidth, vh.biHeight};
    bool ok = AVIFileCreateStream(c->file, &c->video, &vi) == AVIERR_OK &&
              AVIStreamSetFormat(c->video, 0, const_cast<BYTE*>(format.data()), LONG(format.size())) == AVIERR_OK;
    if (ok && c->sound_on) {
      AVISTREAMINFO si = {};
      si.fccType = streamtypeAUDIO;
      si.dwScale = c->wave.wf.nBlockAlign;
      // Rate divided by scale gives samples a second; both carry the block size, which cancels
      // out.
      si.dwRate = c->wave.wf.nSamplesPerSec * c->wave.wf.nBlockAlign;
      si.dwSampleSize = c->wave.wf.nBlockAlign;
      ok = AVIFileCreateStream(c->file, &c->sound, &si) == AVIERR_OK &&
           AVIStreamSetFormat(c->sound, 0, &c->wave, sizeof c->wave) == AVIERR_OK;
    }
    if (!ok) {
      // The streams are released before the file that holds them, and a stream that was not
      // created is still null.
      if (c->video) AVIStreamRelease(c->video);
      if (c->sound) AVIStreamRelease(c->sound);
      AVIFileRelease(c->file);
      Error(IDS_CAP_WRITEERROR, "Cannot write the capture file " + m_szFile + ".");
      return false;
    }
  }
  if (c->sound_on && !m_pDriver->OwnSound()) {
    // Half-second buffers from wave input.
    if (waveInOpen(&c->in, WAVE_MAPPER, &c->wave.wf, ULONG_PTR(&WaveInProc), ULONG_PTR(&c->filled),
                   CALLBACK_FUNCTION) == MMSYSERR_NOERROR) {
      for (int i = 0; i < 4; ++i) {
        // Half a second, rounded down to whole blocks: 11025 bytes a second with one-byte blocks
        // gives 5512. Growing the outer vector moves the inner ones without moving their bytes, so
        // the pointers in the headers stay valid.
        c->inData.emplace_back(c->wave.wf.nAvgBytesPerSec / 2 / c->wave.wf.nBlockAlign * c->wave.wf.nBlockAlign);
        auto h = std::make_unique<WAVEHDR>();
        *h = WAVEHDR{c->inData.back().data(), DWORD(c->inData.back().size())};
        waveInPrepareHeader(c->in, h.get(), sizeof(WAVEHDR));
        waveInAddBuffer(c->in, h.get(), sizeof(WAVEHDR));
        c->inHeaders.push_back(std::move(h));
      }
      waveInStart(c->in);
    } else {
      // The capture goes on without wave input; CaptureSound sees the null handle and returns.
      c->in = nullptr;
      m_status.fAudioHardware = FALSE;
    }
  }
  m_status.fCapturingNow = TRUE;
  m_status.dwCurrentVideoFrame = 0;
  m_status.dwCurrentVideoFramesDropped = 0;
  m_status.dwCurrentWaveSamples = 0;
  m_status.dwCurrentTimeElapsedMS = 0;
  m_status.fCapFileExists = FALSE;
  c->start = Now();
  // Moving the pointer does not move the record, so the queue address given to waveInOpen stays
  // valid.
  m_pCapture = std::move(c);
  Status(IDS_CAP_BEGIN, "Capture Start");
  if (m_setup.fLimitEnabled) {
    // The limit is in seconds: 10 gives an event 10000 ms after the start. With yielding the event
    // ends the capture itself; otherwise it sets the flag and the loop below does so.
    m_pCapture->endEvent = platform::user::ScheduleEvent(m_pCapture->start + m_setup.wTimeLimit * 1000u, [this] {
      m_pCapture->endEvent = 0;
      m_pCapture->stop = true;
      if (m_pCapture->yield) EndSequence();
    });
  }
  CaptureFrame();
  if (m_pCapture->yield) return true;  // it goes on from the message loop
  // Without yielding, the call returns when the capture has ended.
  while (m_pCapture && !m_pCapture->stop) {
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      // Tested again here so that a stop set during PeekMessage does not lead into WaitMessage,
      // which could sleep with nothing left to wake it.
      if (m_pCapture->stop) break;
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      // The quit message was taken out of the queue here, so it is posted again for the program's
      // main loop.
      PostQuitMessage(int(m.wParam));
      break;
    }
    // The aborting click or key is consumed and does not reach a window.
    if (IsAbort(m)) break;
    // Painting and timers go on; other input is not for anyone while capturing.
    if (m.message == WM_PAINT || m.message == WM_TIMER || m.message < WM_KEYFIRST ||
        (m.message > WM_MOUSELAST && m.message != WM_KEYUP && m.message != WM_CHAR)) {
      // WM_TIMER has to be named in the test because its number lies between the key and mouse
      // messages. Others in that range, such as WM_COMMAND, are removed and dropped.
      DispatchMessage(&m);
    }
  }
  const bool ok = m_pCapture != nullptr;
  if (m_pCapture) EndSequence();
  return ok;
}

void CCaptureWindow::CaptureFrame() {
  Capture& c = *m_pCapture;
  c.frameEvent = 0;
  if (c.stop) return;
  const DWORD elapsed = Now() - c.start;
  // The frame due now; those whose time passed while the machine was busy are dropped.
  const long due = long(uint64_t(elapsed) * 1000 / c.usPerFrame);
  // With 66667 microseconds a frame, 210 ms after the start frame 3 is due (210000 / 66667). If
  // frame 1 was next, 2 are counted as dropped and numbering continues at 3.
  if (due > c.frames) {
    c.dropped += due - c.frames;
    c.frames = due;
  }
  std::vector<BYTE> bits;
  if (!m_pDriver->Grab(c.frames, bits)) {
    Error(IDS_CAP_NO_FRAME_CAP_ERROR, "The capture driver gave no picture.");
    c.stop = true;
    return;
  }
  // The frame is written at its own number, so pictures after a gap keep their place in time.
  if (c.video && AVIStreamWrite(c.video, c.frames, 1, bits.data(), LONG(bits.size()), AVIIF_KEYFRAME, nullptr,
                                nullptr) != AVIERR_OK) {
    Error(IDS_CAP_WRITEERROR, "Cannot write the capture file " + m_szFile + ".");
    c.stop = true;
    return;
  }
  ++c.frames;
  m_status.dwCurrentVideoFrame = DWORD(c.frames);
  m_status.dwCurrentVideoFramesDropped = DWORD(c.dropped);
  m_status.dwCurrentTimeElapsedMS = elapsed;
  // Kept in the member so that the pointer given to the callback stays valid and a later paint can
  // show the last picture.
  m_frame = bits;
  if (m_pfnVideoStream) {
    VIDEOHDR vh = {};
    vh.lpData = m_frame.data();
    vh.dwBufferLength = vh.dwBytesUsed = DWORD(m_frame.size());
    vh.dwTimeCaptured = elapsed;
    vh.dwFlags = VHDR_DONE | VHDR_KEYFRAME;
    if (!m_pfnVideoStream(m_hwnd, &vh)) c.stop = true;
  }
  if (!m_pCapture) return;  // a callback ended the capture
  CaptureSound(false);
  if (c.stop) return;
  // Computed from the start and not from the last frame, so delays do not add up. Rounding up
  // keeps the event from running early: frame 4 is due at 266.668 ms and is scheduled at 267.
  const DWORD next = c.start + DWORD((uint64_t(c.frames) * c.usPerFrame + 999) / 1000);
  c.frameEvent = platform::user::ScheduleEvent(next, [this] { CaptureFrame(); });
}

// Writes the sound that has collected since the last call, from the driver or from filled wave
// buffers. The last call also collects the partly filled buffer.
void CCaptureWindow::CaptureSound(bool last) {
  Capture& c = *m_pCapture;
  if (!c.sound_on) return;
  auto write = [&](void* data, DWORD bytes) {
    if (bytes == 0) return;
    // A sample here is one block with all channels: 4096 bytes of 16-bit stereo, 4 bytes a block,
    // are 1024 samples.
    const LONG count = LONG(bytes / c.wave.wf.nBlockAlign);
    // Without a file the stream is null, and just the counters and the callback are served.
    if (c.sound) AVIStreamWrite(c.sound, LONG(c.samples), count, data, LONG(bytes), 0, nullptr, nullptr);
    c.samples += count;
    m_status.dwCurrentWaveSamples = DWORD(c.samples);
    if (m_pfnWaveStream) {
      WAVEHDR wh = {static_cast<LPSTR>(data), bytes, bytes};
      wh.dwFlags = WHDR_DONE;
      m_pfnWaveStream(m_hwnd, &wh);
    }
  };
  if (m_pDriver->OwnSound()) {
    // The driver's sound up to now (or the capture's end).
    const int64_t due = int64_t(Now() - c.start) * c.wave.wf.nSamplesPerSec / 1000;
    // The total due is reckoned from the start: after 500 ms at 11025 Hz it is 5512, so with 5000
    // samples written the driver is asked for 512.
    if (due > c.samples) {
      std::vector<BYTE> data;
      m_pDriver->Sound(c.wave, c.samples, DWORD(due - c.samples), data);
      write(data.data(), DWORD(data.size()));
    }
    return;
  }
  if (!c.in) return;
  // Stopping hands back the buffer being filled, so its sound is in the queue for the loop below.
  if (last) waveInStop(c.in);
  while (!c.filled.empty()) {
    LPWAVEHDR h = c.filled.front();
    c.filled.pop_front();
    write(h->lpData, h->dwBytesRecorded);
    // The emptied buffer goes back to the device; after the last call it must stay out, as the
    // device is about to be closed.
    if (!last) waveInAddBuffer(c.in, h, sizeof(WAVEHDR));
  }
}

void CCaptureWindow::EndSequence() {
  std::unique_ptr<Capture> c = std::move(m_pCapture);
  if (!c) return;
  // Both events use m_pCapture when they run, so they have to be cancelled before it becomes null.
  if (c->frameEvent) platform::user::CancelEvent(c->frameEvent);
  if (c->endEvent) platform::user::CancelEvent(c->endEvent);
  // The sound up to the end of the capture, which is the time limit when it was reached.
  m_pCapture = std::move(c);
  CaptureSound(true);
  // CaptureSound works on m_pCapture, so the record was put back for that call. It is taken out
  // again here, and the status callback at the end finds no capture running.
  c = std::move(m_pCapture);
  if (c->in) {
    // Reset returns the buffers still queued, which must happen before their headers are
    // unprepared. The record is still alive, so buffers reported now have a queue to go to.
    waveInReset(c->in);
    for (auto& h : c->inHeaders) waveInUnprepareHeader(c->in, h.get(), sizeof(WAVEHDR));
    waveInClose(c->in);
  }
  if (c->video) AVIStreamRelease(c->video);
  if (c->sound) AVIStreamRelease(c->sound);
  if (c->file) {
    AVIFileRelease(c->file);
    // Stays FALSE after a capture that had no file.
    m_status.fCapFileExists = TRUE;
  }
  m_status.fCapturingNow = FALSE;
  m_status.dwCurrentTimeElapsedMS = Now() - c->start;
  Status(IDS_CAP_END, "Capture End");
}

LRESULT CCaptureWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CAP_SET_CALLBACK_ERROR: m_pfnError = reinterpret_cast<CAPERRORCALLBACK>(lParam); return TRUE;
    case WM_CAP_SET_CALLBACK_STATUS: m_pfnStatus = reinterpret_cast<CAPSTATUSCALLBACK>(lParam); return TRUE;
    case WM_CAP_SET_CALLBACK_YIELD: m_pfnYield = reinterpret_cast<CAPYIELDCALLBACK>(lParam); return TRUE;
    case WM_CAP_SET_CALLBACK_FRAME: m_pfnFrame = reinterpret_cast<CAPVIDEOCALLBACK>(lParam); return TRUE;
    case WM_CAP_SET_CALLBACK_VIDEOSTREAM: m_pfnVideoStream = reinterpret_cast<CAPVIDEOCALLBACK>(lParam); return TRUE;
    case WM_CAP_SET_CALLBACK_WAVESTREAM: m_pfnWaveStream = reinterpret_cast<CAPWAVECALLBACK>(lParam); return TRUE;
    case WM_CAP_GET_USER_DATA: return m_lUser;
    case WM_CAP_SET_USER_DATA: m_lUser = lParam; return TRUE;
    case WM_CAP_DRIVER_CONNECT: return Connect(UINT(wParam));
    case WM_CAP_DRIVER_DISCONNECT: Disconnect(); return TRUE;
    case WM_CAP_DRIVER_GET_NAME:
      if (!m_pDriver) return FALSE;
      CopyText(m_szDriverName, wParam, lParam);
      return TRUE;
    case WM_CAP_DRIVER_GET_VERSION:
      if (!m_pDriver) return FALSE;
      CopyText(m_szDriverVersion, wParam, lParam);
      return TRUE;
    case WM_CAP_DRIVER_GET_CAPS: {
      if (!m_pDriver) return FALSE;
      CAPDRIVERCAPS caps = {};
      caps.wDeviceIndex = m_nDriverIndex;
      caps.fCaptureInitialized = TRUE;
      caps.fHasDlgVideoFormat = TRUE;
      caps.fHasDlgVideoSource = m_pDriver->HasSourceSettings();
      caps.fDriverSuppliesPalettes = FALSE;
      return CopyOut(caps, wParam, lParam);
    }
    case WM_CAP_FILE_SET_CAPTURE_FILE:
      if (!lParam || !*reinterpret_cast<LPCSTR>(lParam)) return FALSE;
      m_szFile = reinterpret_cast<LPCSTR>(lParam);
      return TRUE;
    case WM_CAP_FILE_GET_CAPTURE_FILE: CopyText(m_szFile, wParam, lParam); return TRUE;
    case WM_CAP_GET_AUDIOFORMAT:
      if (lParam && wParam) CopyOut(m_audio, wParam, lParam);
      // The size is returned even without a buffer, so a caller can ask for it first.
      return sizeof m_audio;
    case WM_CAP_SET_AUDIOFORMAT: {
      PCMWAVEFORMAT f;
      if (!lParam || wParam < sizeof f || m_pCapture) return FALSE;
      std::memcpy(&f, reinterpret_cast<const void*>(lParam), sizeof f);
      // The query flag asks whether a wave output device supports the format and opens nothing.
      if (waveOutOpen(nullptr, WAVE_MAPPER, &f.wf, 0, 0, WAVE_FORMAT_QUERY) != MMSYSERR_NOERROR) return FALSE;
      // Bytes per second are worked out here and the caller's figure is ignored: 22050 samples of
      // 2 bytes give 44100.
      m_audio = WAVEFORMATEX{WAVE_FORMAT_PCM, f.wf.nChannels, f.wf.nSamplesPerSec,
                             f.wf.nSamplesPerSec * f.wf.nBlockAlign, f.wf.nBlockAlign, f.wBitsPerSample, 0};
      return TRUE;
    }
    case WM_CAP_GET_VIDEOFORMAT: return GetVideoFormat(wParam, lParam);
    case WM_CAP_SET_VIDEOFORMAT: return SetVideoFormat(wParam, lParam);
    case WM_CAP_DLG_VIDEOFORMAT: {
      if (!m_pDriver || m_pCapture) return FALSE;
      if (!VideoFormatDialog(m_hwnd, *m_pDriver)) return FALSE;
      BITMAPINFOHEADER h;
      std::memcpy(&h, m_pDriver->VideoFormat().data(), 40);
      // The dialog has changed the driver directly, so the sizes in the status record must be
      // brought up to date here.
      m_status.uiImageWidth = UINT(h.biWidth);
      m_status.uiImageHeight = UINT(h.biHeight);
      return TRUE;
    }
    case WM_CAP_DLG_VIDEOSOURCE:
      return m_pDriver && !m_pCapture && VideoSourceDialog(m_hwnd, *m_pDriver);
    case WM_CAP_DLG_VIDEODISPLAY:
    case WM_CAP_DLG_VIDEOCOMPRESSION:
      return FALSE;  // no driver here has these
    case WM_CAP_SET_PREVIEW: SetPreview(wParam != 0); return m_pDriver != nullptr;
    case WM_CAP_SET_OVERLAY: return FALSE;
    case WM_CAP_SET_PREVIEWRATE:
      m_nPreviewMs = UINT(wParam);
      // Switching off and on replaces the timer with one at the new rate.
      if (m_bPreview) {
        SetPreview(false);
        SetPreview(true);
      }
      return TRUE;
    case WM_CAP_SET_SCALE: m_bScale = wParam != 0; m_status.fScale = m_bScale; return TRUE;
    case WM_CAP_GET_STATUS: return m_pDriver ? CopyOut(m_status, wParam, lParam) : FALSE;
    case WM_CAP_GRAB_FRAME:
      SetPreview(false);
      [[fallthrough]];
    case WM_CAP_GRAB_FRAME_NOSTOP:
      if (!m_pDriver) return FALSE;
      PreviewFrame();
      return TRUE;
    case WM_CAP_SEQUENCE: return Sequence(true);
    case WM_CAP_SEQUENCE_NOFILE: return Sequence(false);
    case WM_CAP_GET_SEQUENCE_SETUP: return CopyOut(m_setup, wParam, lParam);
    case WM_CAP_SET_SEQUENCE_SETUP:
      if (!lParam || wParam < sizeof m_setup || m_pCapture) return FALSE;
      std::memcpy(&m_setup, reinterpret_cast<const void*>(lParam), sizeof m_setup);
      return TRUE;
    case WM_CAP_STOP:
    case WM_CAP_ABORT:
      // Stop and abort do the same, and the file is kept in both cases. Without yielding just the
      // flag is set, and Sequence's loop ends the capture.
      if (m_pCapture) {
        m_pCapture->stop = true;
        if (m_pCapture->yield) EndSequence();
      }
      return TRUE;
    case WM_CAP_PAL_PASTE: return PastePalette();
    case WM_TIMER:
      if (wParam == kPreviewTimer) {
        PreviewFrame();
        return 0;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The pair marks the window as painted, since WM_PAINT would otherwise keep coming; Show
      // then draws through a device context of its own.
      BeginPaint(m_hwnd, &ps);
      EndPaint(m_hwnd, &ps);
      if (!m_frame.empty() && !m_pCapture) Show(m_frame);
      return 0;
    }
    default: break;
  }
  return DefWindowProc(m_hwnd, msg, wParam, lParam);
}

}  // namespace media::capture
