/*
 * Validates wave formats and open requests, keeps the prepared flag of buffer headers, delivers
 * device messages and converts byte counts to time. It holds no state of its own. CheckOpen comes
 * first: the format it fills in is what the device keeps and later hands to BytesToMs and
 * SetPosition, whose divisions rely on its checked, nonzero fields.
 */
#include "platform/audio/wave_device.h"

#include <win16/user.h>

#include <cstring>

namespace platform::audio {

bool ReadPcmFormat(const WAVEFORMAT* in, PCMWAVEFORMAT& out) {
  if (!in) return false;
  // Copies a whole PCMWAVEFORMAT, so the caller's record must extend through wBitsPerSample, past
  // the end of a bare WAVEFORMAT.
  std::memcpy(&out, in, sizeof out);
  const WAVEFORMAT& w = out.wf;
  if (w.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (w.nChannels < 1 || w.nChannels > 2) return false;
  if (out.wBitsPerSample != 8 && out.wBitsPerSample != 16) return false;
  if (w.nSamplesPerSec < 1000 || w.nSamplesPerSec > 192000) return false;
  // For 16-bit stereo this is 2 * 16 / 8 = 4 bytes.
  if (w.nBlockAlign != w.nChannels * out.wBitsPerSample / 8) return false;
  // The caller's own figure is ignored; positions are computed from this one.
  out.wf.nAvgBytesPerSec = w.nSamplesPerSec * w.nBlockAlign;
  return true;
}

MMRESULT CheckOpen(UINT deviceId, const WAVEFORMAT* format, DWORD flags, bool hasHandleOut,
                   PCMWAVEFORMAT& out) {
  if (deviceId != 0 && deviceId != WAVE_MAPPER) return MMSYSERR_BADDEVICEID;
  if (!ReadPcmFormat(format, out)) return WAVERR_BADFORMAT;
  if (!(flags & WAVE_FORMAT_QUERY) && !hasHandleOut) return MMSYSERR_INVALPARAM;
  return MMSYSERR_NOERROR;
}

MMRESULT PrepareHeader(LPWAVEHDR header) {
  if (!header || !header->lpData) return MMSYSERR_INVALPARAM;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT UnprepareHeader(LPWAVEHDR header) {
  if (!header) return MMSYSERR_INVALPARAM;
  // A queued header must first come back from its device, by finishing or by a reset.
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~DWORD(WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

void WaveCallback::Send(HANDLE device, UINT message, ULONG_PTR param) const {
  switch (kind & CALLBACK_TYPEMASK) {
    case CALLBACK_WINDOW:
      if (target) PostMessage(reinterpret_cast<HWND>(target), message, WPARAM(device), LPARAM(param));
      break;
    case CALLBACK_FUNCTION:
      // The procedure runs inside this call, so callers bring their own state up to date before
      // sending.
      if (target) reinterpret_cast<LPWAVECALLBACK>(target)(device, message, instance, param, 0);
      break;
    default:
      break;
  }
}

DWORD BytesToMs(const PCMWAVEFORMAT& f, uint64_t bytes) {
  const uint64_t perSecond = uint64_t(f.wf.nSamplesPerSec) * f.wf.nBlockAlign;
  // Rounding up keeps a buffer from ending early: 100 bytes at 22050 bytes a second last 4.5 ms
  // and give 5.
  return perSecond ? DWORD((bytes * 1000 + perSecond - 1) / perSecond) : 0;
}

void SetPosition(const PCMWAVEFORMAT& f, uint64_t bytes, MMTIME& time) {
  switch (time.wType) {
    case TIME_SAMPLES: time.u.sample = DWORD(bytes / f.wf.nBlockAlign); break;
    case TIME_MS: time.u.ms = DWORD(bytes * 1000 / f.wf.nAvgBytesPerSec); break;
    default:
      time.wType = TIME_BYTES;
      time.u.cb = DWORD(bytes);
      break;
  }
}

}  // namespace platform::audio
