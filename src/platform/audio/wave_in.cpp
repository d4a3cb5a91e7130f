// Wave input: buffers given with waveInAddBuffer fill one after another while the
// device is started, each when the clock has moved past the time its bytes take. The
// sound comes from the host's capture device, or is silence when there is none.
#include "platform/audio/audio_host.h"
#include "platform/audio/wave_device.h"
#include "platform/kernel/clock.h"
#include "platform/user/timers.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <set>

namespace {

using platform::audio::BytesToMs;

// One open input device; its address serves as the HWAVEIN. It lives from waveInOpen to
// waveInClose.
struct WaveInDevice {
  PCMWAVEFORMAT format;
  platform::audio::WaveCallback callback;
  // Opened at the first start rather than at open, and kept over stops until the device is closed.
  platform::audio::HostDevice host = 0;
  // Headers owned by the caller, oldest first; the front one is being filled.
  std::deque<LPWAVEHDR> buffers;
  bool started = false;
  DWORD fillStart = 0;  // clock time at which the head buffer began to fill
  // The pending event for the head buffer, 0 when there is none.
  UINT event = 0;
  uint64_t bytesDone = 0;
};

struct State {
  // The handles valid right now.
  std::set<WaveInDevice*> open;
};
State& S() {
  static State s;
  return s;
}

// Looks the pointer up in the set before anything reads through it, so a closed or made-up handle
// gives null.
WaveInDevice* Find(HWAVEIN h) {
  auto* d = reinterpret_cast<WaveInDevice*>(h);
  return S().open.count(d) ? d : nullptr;
}

// Completes a header that the caller has already taken off the queue, and reports it. `bytes` must
// not exceed the buffer's length.
void Fill(WaveInDevice* d, LPWAVEHDR h, DWORD bytes) {
  const BYTE silence = d->format.wBitsPerSample == 8 ? 0x80 : 0;
  const size_t got = platform::audio::TakeHostInput(d->host, h->lpData, bytes);
  // What the host could not deliver is padded with silence, so the recorded length follows the
  // clock and not the capture device.
  if (got < bytes) std::memset(h->lpData + got, silence, bytes - got);
  h->dwBytesRecorded = bytes;
  // The flags change before the message goes out, so a callback procedure sees a finished header
  // and may add it again at once.
  h->dwFlags = (h->dwFlags & ~DWORD(WHDR_INQUEUE)) | WHDR_DONE;
  d->bytesDone += bytes;
  d->callback.Send(reinterpret_cast<HANDLE>(d), WIM_DATA, ULONG_PTR(h));
}

// Times the head buffer alone; later ones get their turn when the event below calls this again.
// Does nothing while stopped or without buffers.
void ScheduleHead(WaveInDevice* d) {
  if (!d->started || d->buffers.empty()) return;
  // An 11025-byte buffer at 11025 bytes a second is due 1000 ms after fillStart.
  const DWORD due = d->fillStart + BytesToMs(d->format, d->buffers.front()->dwBufferLength);
  d->event = platform::user::ScheduleEvent(due, [d, due] {
    // The device may have been closed or emptied by the time the event runs.
    if (!S().open.count(d) || d->buffers.empty()) return;
    LPWAVEHDR h = d->buffers.front();
    d->buffers.pop_front();
    // This event has fired, so a stop or reset made from the callback has nothing left to cancel.
    d->event = 0;
    // The next buffer counts from the planned time and not from now, so that late events do not
    // add up to a drift.
    d->fillStart = due;
    // Whole blocks only: with 4-byte blocks a 1002-byte buffer records 1000 bytes.
    Fill(d, h, h->dwBufferLength - h->dwBufferLength % d->format.wf.nBlockAlign);
    ScheduleHead(d);
  });
}

void Cancel(WaveInDevice* d) {
  if (d->event) platform::user::CancelEvent(d->event);
  d->event = 0;
}

}  // namespace

UINT WINAPI waveInGetNumDevs(void) { return 1; }

MMRESULT WINAPI waveInOpen(LPHWAVEIN phwi, UINT uDeviceID, const WAVEFORMAT* pwfx,
                           ULONG_PTR dwCallback, ULONG_PTR dwInstance, DWORD fdwOpen) {
  PCMWAVEFORMAT format;
  const MMRESULT checked = platform::audio::CheckOpen(uDeviceID, pwfx, fdwOpen, phwi != nullptr, format);
  // A query ends here with the verdict on the format; no device is made.
  if (checked != MMSYSERR_NOERROR || (fdwOpen & WAVE_FORMAT_QUERY)) return checked;
  auto d = std::make_unique<WaveInDevice>();
  d->format = format;
  d->callback = {DWORD(fdwOpen & CALLBACK_TYPEMASK), dwCallback, dwInstance};
  WaveInDevice* raw = d.release();
  S().open.insert(raw);
  *phwi = reinterpret_cast<HWAVEIN>(raw);
  // Sent after the handle is stored and registered, so a callback procedure can already use it.
  raw->callback.Send(reinterpret_cast<HANDLE>(raw), WIM_OPEN, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInClose(HWAVEIN hwi) {
  WaveInDevice* d = Find(hwi);
  if (!d) return MMSYSERR_INVALHANDLE;
  // The caller must get its buffers back first, which waveInReset does for all of them.
  if (!d->buffers.empty()) return WAVERR_STILLPLAYING;
  Cancel(d);
  platform::audio::CloseHost(d->host);
  // Sent while the handle is still registered; it becomes invalid just after.
  d->callback.Send(reinterpret_cast<HANDLE>(d), WIM_CLOSE, 0);
  S().open.erase(d);
  delete d;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInPrepareHeader(HWAVEIN hwi, LPWAVEHDR pwh, UINT) {
  if (!Find(hwi)) return MMSYSERR_INVALHANDLE;
  return platform::audio::PrepareHeader(pwh);
}

MMRESULT WINAPI waveInUnprepareHeader(HWAVEIN hwi, LPWAVEHDR pwh, UINT) {
  if (!Find(hwi)) return MMSYSERR_INVALHANDLE;
  return platform::audio::UnprepareHeader(pwh);
}

MMRESULT WINAPI waveInAddBuffer(HWAVEIN hwi, LPWAVEHDR pwh, UINT) {
  WaveInDevice* d = Find(hwi);
  if (!d) return MMSYSERR_INVALHANDLE;
  // A buffer shorter than one block could not hold a single sample frame.
  if (!pwh || pwh->dwBufferLength < d->format.wf.nBlockAlign) return MMSYSERR_INVALPARAM;
  if (!(pwh->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (pwh->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  // From here until Fill the header counts as queued, which bars adding it twice or unpreparing
  // it.
  pwh->dwFlags = (pwh->dwFlags & ~DWORD(WHDR_DONE)) | WHDR_INQUEUE;
  pwh->dwBytesRecorded = 0;
  d->buffers.push_back(pwh);
  // The first buffer of a running device begins to fill now. Behind others it waits for their
  // events, and on a stopped device for waveInStart.
  if (d->buffers.size() == 1 && d->started) {
    d->fillStart = platform::clock::NowMs();
    ScheduleHead(d);
  }
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInStart(HWAVEIN hwi) {
  WaveInDevice* d = Find(hwi);
  if (!d) return MMSYSERR_INVALHANDLE;
  // Going on would restart the head buffer's time and schedule it a second time.
  if (d->started) return MMSYSERR_NOERROR;
  // If no device opens, host stays 0, the buffers fill with silence, and the next start after a
  // stop tries again.
  if (!d->host) d->host = platform::audio::OpenHostInput(d->format);
  d->started = true;
  d->fillStart = platform::clock::NowMs();
  ScheduleHead(d);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInStop(HWAVEIN hwi) {
  WaveInDevice* d = Find(hwi);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!d->started) return MMSYSERR_NOERROR;
  Cancel(d);
  // The buffers behind the head stay queued for the next start.
  d->started = false;
  // The buffer being filled is handed back with what it holds so far.
  if (!d->buffers.empty()) {
    LPWAVEHDR h = d->buffers.front();
    d->buffers.pop_front();
    const DWORD elapsed = platform::clock::NowMs() - d->fillStart;
    // 100 ms at 22050 bytes a second make 2205 bytes, which 2-byte blocks cut to 2204. The cap
    // covers a stop that comes after the buffer's due time but before its event.
    uint64_t bytes = uint64_t(elapsed) * d->format.wf.nAvgBytesPerSec / 1000;
    bytes = std::min<uint64_t>(bytes - bytes % d->format.wf.nBlockAlign, h->dwBufferLength);
    Fill(d, h, DWORD(bytes));
  }
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInReset(HWAVEIN hwi) {
  WaveInDevice* d = Find(hwi);
  if (!d) return MMSYSERR_INVALHANDLE;
  Cancel(d);
  d->started = false;
  std::deque<LPWAVEHDR> buffers;
  // The queue is emptied before the callbacks run, so buffers they add go into a fresh queue and
  // are not handed back by this loop.
  buffers.swap(d->buffers);
  // With 0 bytes nothing is read from the host; the headers come back in the order they were
  // added.
  for (LPWAVEHDR h : buffers) Fill(d, h, 0);
  d->bytesDone = 0;
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI waveInGetPosition(HWAVEIN hwi, LPMMTIME pmmt, UINT) {
  WaveInDevice* d = Find(hwi);
  if (!d) return MMSYSERR_INVALHANDLE;
  if (!pmmt) return MMSYSERR_INVALPARAM;
  // Counts buffers already handed back, so the position moves a buffer at a time and leaves out
  // the one being filled.
  const uint64_t bytes = d->bytesDone;
  platform::audio::SetPosition(d->format, bytes, *pmmt);
  return MMSYSERR_NOERROR;
}
