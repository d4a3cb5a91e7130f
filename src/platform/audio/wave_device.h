// What wave output and input devices share: the checks at open, the format check, the
// callback that reports a finished buffer, header preparation, and the time a span of
// bytes takes.
#pragma once

#include <win16/mmsystem.h>

#include <cstdint>

namespace platform::audio {

// A usable PCM format from a WAVEFORMAT-based record (PCM, 1 or 2 channels, 8 or 16
// bits, 1000..192000 Hz, consistent block alignment); false otherwise.
bool ReadPcmFormat(const WAVEFORMAT* in, PCMWAVEFORMAT& out);

// The checks of an open request: the device number, the format (read into `out`) and,
// unless the request only asks whether the format would do, that there is somewhere to
// put the handle. MMSYSERR_NOERROR when they pass.
MMRESULT CheckOpen(UINT deviceId, const WAVEFORMAT* format, DWORD flags, bool hasHandleOut,
                   PCMWAVEFORMAT& out);

// Marks a header prepared, or no longer prepared (refused while it is queued).
MMRESULT PrepareHeader(LPWAVEHDR header);
MMRESULT UnprepareHeader(LPWAVEHDR header);

struct WaveCallback {
  DWORD kind = CALLBACK_NULL;  // CALLBACK_NULL, _WINDOW or _FUNCTION
  ULONG_PTR target = 0;        // window or procedure
  ULONG_PTR instance = 0;
  // Posts (window) or calls (function) message for the device.
  void Send(HANDLE device, UINT message, ULONG_PTR param) const;
};

// Milliseconds that `bytes` of sound last in this format (rounded up).
DWORD BytesToMs(const PCMWAVEFORMAT& f, uint64_t bytes);

// Writes a position of `bytes` into `time` in the unit it asks for: samples,
// milliseconds, or bytes for any other (its wType then says TIME_BYTES).
void SetPosition(const PCMWAVEFORMAT& f, uint64_t bytes, MMTIME& time);

}  // namespace platform::audio
