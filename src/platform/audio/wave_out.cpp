// Wave output: buffers play one after another; each is done when the clock has moved
// past its end (real time with a host device, virtual time headless), and its owner
// hears of it through the callback chosen at open.
#include "platform/audio/audio_host.h"
#include "platform/audio/wave_device.h"
#include "platform/kernel/clock.h"
#include "platform/user/timers.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <set>

namespace {

using platform::audio::BytesToMs;

// A queued buffer with its planned span on the clock. The header belongs to the caller and must
// stay valid until Finish.
struct Playing {
  LPWAVEHDR header;
  DWORD start, end;  // clock times
  UINT event;
};

// One open output device; its address serves as the HWAVEOUT. The queue is in playing order, and a
// buffer starts no earlier than the end of the one before it.
struct WaveOutDevice {
  PCMWAVEFORMAT format;
  platform::audio::WaveCallback callback;
  platform::audio::HostDevice host = 0;
  std::deque<Playing> queue;
  // Bytes of finished buffers since the open or the last reset.
  uint64_t bytesDone = 0;
  bool paused = false;
  // Stands in for the current time while paused; has no meaning otherwise.
  DWORD pausedAt = 0;
};

struct State {
  std::set<WaveOutDevice*> open;
};
State& S() {
  static State s;
  return s;
}

// Membership is tested before the pointer is used, so a closed or made-up handle gives null.
WaveOutDevice* Find(HWAVEOUT h) {
  auto* d = reinterpret_cast<WaveOutDevice*>(h);
  return S().open.count(d) ? d : nullptr;
}

DWORD Now() { return platform::clock::NowMs(); }

void Finish(WaveOutDevice* d, LPWAVEHDR h) {
  // Done is set before the message, so a callback procedure may write the same header again
  // straight away.
  h->dwFlags = (h->dwFlags & ~DWORD(WHDR_INQUEUE)) | WHDR_DONE;
  d->callback.Send(reinterpret_cast<HANDLE>(d), WOM_DONE, ULONG_PTR(h));
}

// Unlike input, which times the head alone, each buffer queued while playing has an event of its
// own. The event captures the device and not `p`, and takes whatever is at the front; this works
// because end times never decrease along the queue.
void Schedule(WaveOutDevice* d, Playing& p) {
  p.event = platform::user::ScheduleEvent(p.end, [d] {
    if (!S().open.count(d) || d->queue.empty()) return;
    // Copied and popped before Finish, because the callback may write another buffer and so change
    // the queue.
    const Playing done = d->queue.front();
    d->queue.pop_front();
    d->bytesDone += done.header->dwBufferLength;
    Finish(d, done.header);
  });
}

// Leaves the queue itself alone: pause keeps it for restart, reset empties it afterwards.
void CancelAll(WaveOutDevice* d) {
  for (Playing& p : d->queue) platform::user::CancelEvent(p.event);
}

}  // namespace

UINT WINAPI waveOutGetNumDevs(void) { return 1; }

MMRESULT WINAPI waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, const WAVEFORMAT* pwfx,
                            ULONG_PTR dwCallback, ULONG_PTR dwInstance, DWORD fdwOpen) {
  PCMWAVEFORMAT format;
  const MMRESULT checked = platform::audio::CheckOpen(uDeviceID, pwfx, fdwOpen, phwo != nullptr, format);
  if (checked != MMSYSERR_NOERROR || (fdwOpen & WAVE_FORMAT_QUERY)) return checked;
  auto d = std::make_unique<WaveOutDevice>();
  d->format = format;
  d->callback = {DWORD(fdwOpen & CALLBACK_TYPEMASK), dwCallback, dwInstance};
  // Without a host device this is 0: nothing is heard, yet buffers still finish on time.
  d->host = platform::audio::OpenHostOutput(format);
  WaveOutDevice* raw = d.release();
  S().open.insert(raw);
  *phwo = reinterpret_cast<HWAVEOUT>(raw);
  // Comes last, so that a callback procedure finds the handle stored and valid.
  raw->callback.Send(reinterpret_cast<HANDLE>(raw), WOM_OPEN, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutClose(HWAVEOUT hwo) {
  WaveOutDevice* d = Find(hwo);
  if (!d) return MMSYSERR_INVALHANDLE;
  // Buffers still playing or paused block the close; waveOutReset returns them.
  if (!d->queue.empty()) return WAVERR_STILLPLAYING;
  platform::audio::CloseHost(d->host);
  d->callback.Send(reinterpret_cast<HANDLE>(d), WOM_CLOSE, 0);
  S().open.erase(d);
  delete d;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT) {
  if (!Find(hwo)) return MMSYSERR_INVALHANDLE;
  return platform::audio::PrepareHeader(pwh);
}

MMRESULT WINAPI waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT) {
  if (!Find(hwo)) return MMSYSERR_INVALHANDLE;
  return platform::audio::UnprepareHeader(pwh);
}

MMRESULT WINAPI waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT) {
  WaveOutDevice* d = Find(hwo);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!pwh) return MMSYSERR_INVALPARAM;
  if (!(pwh->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (pwh->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  pwh->dwFlags = (pwh->dwFlags & ~DWORD(WHDR_DONE)) | WHDR_INQUEUE;
  // Paused time stands still, so a buffer written now is placed at pausedAt and moved by
  // waveOutRestart along with the others.
  const DWORD now = d->paused ? d->pausedAt : Now();
  // With the last buffer ending at 1500, a write at 1000 starts at 1500. If that end has passed
  // but its event has not run yet, the buffer starts now.
  const DWORD start = d->queue.empty() ? now : std::max(now, d->queue.back().end);
  Playing p{pwh, start, start + BytesToMs(d->format, pwh->dwBufferLength), 0};
  platform::audio::QueueHostOutput(d->host, pwh->lpData, pwh->dwBufferLength);
  d->queue.push_back(p);
  // While paused no event is set; waveOutRestart schedules the whole queue.
  if (!d->paused) Schedule(d, d->queue.back());
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutPause(HWAVEOUT hwo) {
  WaveOutDevice* d = Find(hwo);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (d->paused) return MMSYSERR_NOERROR;
  // The end times are going to move, so the events set for the old ones must not fire during the
  // pause.
  CancelAll(d);
  d->paused = true;
  d->pausedAt = Now();
  platform::audio::PauseHost(d->host, true);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutRestart(HWAVEOUT hwo) {
  WaveOutDevice* d = Find(hwo);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!d->paused) return MMSYSERR_NOERROR;
  // The length of the pause. Paused at 1000 and restarted at 1400, a buffer due to end at 1200
  // ends at 1600, which keeps its remaining 200 ms.
  const DWORD shift = Now() - d->pausedAt;
  d->paused = false;
  for (Playing& p : d->queue) {
    // What had not begun when paused begins no earlier than now.
    p.start += p.start >= d->pausedAt ? shift : 0;
    p.end += shift;
    Schedule(d, p);
  }
  platform::audio::PauseHost(d->host, false);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutReset(HWAVEOUT hwo) {
  WaveOutDevice* d = Find(hwo);
  if (!d) return MMSYSERR_INVALHANDLE;
  // The events go first, or they would later pop buffers written after the reset.
  CancelAll(d);
  platform::audio::ClearHostOutput(d->host);
  std::deque<Playing> queue;
  // Taken out whole, so that buffers written by the callbacks below start a new queue.
  queue.swap(d->queue);
  d->bytesDone = 0;
  d->paused = false;
  // Resumed after the host queue was cleared, so nothing left over from before the reset is heard.
  platform::audio::PauseHost(d->host, false);
  // Runs once the device is back in its fresh state, since a callback procedure may write to it at
  // once.
  for (Playing& p : queue) Finish(d, p.header);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveOutGetPosition(HWAVEOUT hwo, LPMMTIME pmmt, UINT) {
  WaveOutDevice* d = Find(hwo);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!pmmt) return MMSYSERR_INVALPARAM;
  uint64_t bytes = d->bytesDone;
  if (!d->queue.empty()) {
    const Playing& p = d->queue.front();
    const DWORD now = d->paused ? d->pausedAt : Now();
    if (now > p.start) {
      // Rounded down to whole blocks: 25 ms at 22050 bytes a second make 551 bytes, or 550 with
      // 2-byte blocks. The cap is needed because durations are rounded up and an event may run
      // late.
      const uint64_t played = uint64_t(now - p.start) * d->format.wf.nAvgBytesPerSec / 1000;
      bytes += std::min<uint64_t>(played / d->format.wf.nBlockAlign * d->format.wf.nBlockAlign,
                                  p.header->dwBufferLength);
    }
  }
  platform::audio::SetPosition(d->format, bytes, *pmmt);
  return MMSYSERR_NOERROR;
}
