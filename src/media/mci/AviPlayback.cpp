/*
 * Plays one AVI file against the platform clock. Open takes the streams and the frame timing; Play
 * notes a start time, and from then on OnFrameTime works out which frame is due, draws it and has
 * ScheduleNext book the next turn. Sound is queued whole when play starts and is not matched to
 * the frames again. Seek, Play and the destructor go through Stop first, so one timed event and
 * one wave device at most are held.
 */
#include "media/mci/AviPlayback.h"

#include "platform/kernel/clock.h"
#include "platform/user/timers.h"

#include <win16/gdi.h>
#include <win16/user.h>

#include <algorithm>
#include <cmath>

namespace media {
namespace {

DWORD Now() { return platform::clock::NowMs(); }

// Sound is handed to wave output in pieces of about a second.
constexpr LONG kSoundPieceMs = 1000;

}  // namespace

// Stop comes first because a waiting event holds this object's address and queued sound still
// reads its buffers. The frame reader closes before the stream it decodes from.
CAviPlayback::~CAviPlayback() {
  Stop();
  if (m_pFrames) AVIStreamGetFrameClose(m_pFrames);
  if (m_pVideo) AVIStreamRelease(m_pVideo);
  if (m_pSound) AVIStreamRelease(m_pSound);
  if (m_pFile) AVIFileRelease(m_pFile);
}

DWORD CAviPlayback::Open(const std::string& file) {
  const HRESULT r = AVIFileOpen(&m_pFile, file.c_str(), OF_READ, nullptr);
  if (r == AVIERR_FILEOPEN) return MCIERR_FILE_NOT_FOUND;
  if (r != AVIERR_OK) return MCIERR_INVALID_FILE;
  if (AVIFileGetStream(m_pFile, &m_pVideo, streamtypeVIDEO, 0) != AVIERR_OK) return MCIERR_INVALID_FILE;
  AVISTREAMINFO info;
  AVIStreamInfo(m_pVideo, &info, sizeof info);
  m_pFrames = AVIStreamGetFrameOpen(m_pVideo, nullptr);
  if (!m_pFrames) return MCIERR_INVALID_FILE;  // no decoder for it
  BITMAPINFOHEADER format = {};
  LONG size = 40;
  AVIStreamReadFormat(m_pVideo, 0, &format, &size);
  m_nWidth = format.biWidth;
  m_nHeight = std::abs(format.biHeight);
  m_lStart = LONG(info.dwStart);
  m_lFrames = LONG(info.dwLength);
  // Scale 1 and rate 15 give 66.667 ms a frame. A rate or scale of 0 ends at the default.
  if (info.dwRate) m_dFrameMs = 1000.0 * info.dwScale / info.dwRate;
  if (m_dFrameMs <= 0) m_dFrameMs = 66.667;
  m_rcDest = RECT{0, 0, m_nWidth, m_nHeight};
  // Sound is optional; a stream that wave output cannot play is left out.
  if (AVIFileGetStream(m_pFile, &m_pSound, streamtypeAUDIO, 0) == AVIERR_OK) {
    PCMWAVEFORMAT wf = {};
    LONG n = sizeof wf;
    AVIStreamReadFormat(m_pSound, 0, &wf, &n);
    if (waveOutOpen(nullptr, WAVE_MAPPER, &wf.wf, 0, 0, WAVE_FORMAT_QUERY) != MMSYSERR_NOERROR) {
      AVIStreamRelease(m_pSound);
      m_pSound = nullptr;
    }
  }
  return 0;
}

// Worked out from the clock, so it is right between two frame events: 500 ms into a play from
// frame 30 at 40 ms a frame gives 30 + 12 = 42.
LONG CAviPlayback::Position() const {
  if (!m_bPlaying) return m_lCurrent;
  const LONG f = m_lPlayFrom + LONG(double(Now() - m_dwPlayStart) / m_dFrameMs);
  return std::min(f, m_lPlayTo);
}

void CAviPlayback::Seek(LONG frame) {
  Stop();
  m_lCurrent = std::clamp<LONG>(frame, 0, m_lFrames);
  DrawCurrent();
}

// False means only that the frame could not be decoded. Without a window the result is true, so
// play goes on unseen.
bool CAviPlayback::Draw(LONG frame) {
  // The end position, equal to m_lFrames, shows the last frame; a movie without frames draws
  // nothing.
  if (frame >= m_lFrames) frame = m_lFrames - 1;
  if (frame < 0) return true;
  const auto* dib = static_cast<const BITMAPINFO*>(AVIStreamGetFrame(m_pFrames, m_lStart + frame));
  if (!dib) return false;
  if (!m_hwnd || !IsWindow(m_hwnd)) return true;  // nowhere to show it
  HDC hdc = GetDC(m_hwnd);
  if (!hdc) return true;
  HPALETTE old = m_hPalette ? SelectPalette(hdc, m_hPalette, FALSE) : nullptr;
  if (m_hPalette) RealizePalette(hdc);
  const BITMAPINFOHEADER& h = dib->bmiHeader;
  // With 8 bits or fewer a full table of 256 colours is counted: 40 + 1024 puts the pixels at byte
  // 1064.
  const BYTE* bits = reinterpret_cast<const BYTE*>(dib) + h.biSize + 4 * (h.biBitCount <= 8 ? 256 : 0);
  StretchDIBits(hdc, m_rcDest.left, m_rcDest.top, m_rcDest.right - m_rcDest.left, m_rcDest.bottom - m_rcDest.top,
                0, 0, h.biWidth, h.biHeight, bits, const_cast<BITMAPINFO*>(dib), DIB_RGB_COLORS, SRCCOPY);
  if (old) SelectPalette(hdc, old, FALSE);
  ReleaseDC(m_hwnd, hdc);
  return true;
}

void CAviPlayback::DrawCurrent() { Draw(m_lCurrent); }

void CAviPlayback::Play(LONG from, LONG to, std::function<void(bool)> done) {
  Stop();
  m_lPlayFrom = std::clamp<LONG>(from, 0, m_lFrames);
  m_lPlayTo = std::clamp<LONG>(to, m_lPlayFrom, m_lFrames);
  m_done = std::move(done);
  m_bPlaying = true;
  m_dwPlayStart = Now();
  m_lCurrent = m_lPlayFrom;
  StartSound(m_lPlayFrom);
  // The first frame is drawn on the message loop's next turn, after the window the
  // caller shows once play has begun has been painted.
  m_nEvent = platform::user::ScheduleEvent(Now(), [this] { OnFrameTime(); });
}

void CAviPlayback::ScheduleNext() {
  // Counted from the start of play, not from the last event, so rounding does not add up: at
  // 66.667 ms, frames 1, 2 and 3 fall due at 67, 133 and 200.
  const DWORD due = m_dwPlayStart + DWORD(std::llround((m_lCurrent + 1 - m_lPlayFrom) * m_dFrameMs));
  m_nEvent = platform::user::ScheduleEvent(due, [this] {
    m_nEvent = 0;
    OnFrameTime();
  });
}

void CAviPlayback::OnFrameTime() {
  m_nEvent = 0;
  // The frame due now; frames whose time has passed (a slow machine) are skipped.
  const LONG due = m_lPlayFrom + LONG(double(Now() - m_dwPlayStart) / m_dFrameMs + 1e-6);
  if (due >= m_lPlayTo) {
    m_lCurrent = m_lPlayTo;
    m_bPlaying = false;
    StopSound();
    // The callback is moved out and the state settled before the call, so it may start a new Play.
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done) done(true);
    return;
  }
  m_lCurrent = std::max(m_lCurrent, due);
  if (!Draw(m_lCurrent)) {
    m_bPlaying = false;
    StopSound();
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done) done(false);
    return;
  }
  ScheduleNext();
}

void CAviPlayback::Stop() {
  if (m_nEvent) platform::user::CancelEvent(m_nEvent);
  m_nEvent = 0;
  // Position reads the clock only while m_bPlaying is set, so this must come before the flag is
  // cleared.
  if (m_bPlaying) m_lCurrent = Position();
  m_bPlaying = false;
  m_done = nullptr;
  StopSound();
}

void CAviPlayback::StartSound(LONG frame) {
  if (!m_pSound || !m_bSoundOn) return;
  PCMWAVEFORMAT wf = {};
  LONG n = sizeof wf;
  AVIStreamReadFormat(m_pSound, 0, &wf, &n);
  if (waveOutOpen(&m_hWave, WAVE_MAPPER, &wf.wf, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
    m_hWave = nullptr;
    return;
  }
  // The sound from the frame's time on.
  const LONG rate = LONG(wf.wf.nSamplesPerSec);
  LONG pos = AVIStreamStart(m_pSound) + LONG(std::llround(frame * m_dFrameMs * rate / 1000.0));
  const LONG end = AVIStreamStart(m_pSound) + AVIStreamLength(m_pSound);
  const LONG piece = std::max<LONG>(1, rate * kSoundPieceMs / 1000);
  while (pos < end) {
    const LONG count = std::min(piece, end - pos);
    std::vector<char> data(size_t(count) * wf.wf.nBlockAlign);
    LONG bytes = 0, samples = 0;
    if (AVIStreamRead(m_pSound, pos, count, data.data(), LONG(data.size()), &bytes, &samples) != AVIERR_OK ||
        samples <= 0) {
      break;
    }
    data.resize(size_t(bytes));
    // A moved vector keeps its buffer, so the address in the WAVEHDR holds while m_soundData
    // grows. Headers are allocated singly for the same reason.
    m_soundData.push_back(std::move(data));
    auto h = std::make_unique<WAVEHDR>();
    *h = WAVEHDR{m_soundData.back().data(), DWORD(bytes)};
    waveOutPrepareHeader(m_hWave, h.get(), sizeof(WAVEHDR));
    waveOutWrite(m_hWave, h.get(), sizeof(WAVEHDR));
    m_soundHeaders.push_back(std::move(h));
    pos += samples;
  }
}

void CAviPlayback::StopSound() {
  if (!m_hWave) return;
  // The reset gives back the queued buffers; before it they cannot be unprepared, nor the device
  // closed.
  waveOutReset(m_hWave);
  for (auto& h : m_soundHeaders) waveOutUnprepareHeader(m_hWave, h.get(), sizeof(WAVEHDR));
  waveOutClose(m_hWave);
  m_hWave = nullptr;
  m_soundHeaders.clear();
  m_soundData.clear();
}

}  // namespace media
