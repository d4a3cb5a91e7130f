// What wave output and input devices share: the format check, the callback that
// reports a finished buffer, and the time a span of bytes takes.
#pragma once

#include <win16/mmsystem.h>

#include <cstdint>

namespace platform::audio {

// A usable PCM format from a WAVEFORMAT-based record (PCM, 1 or 2 channels, 8 or 16
// bits, 1000..192000 Hz, consistent block alignment); false otherwise.
bool ReadPcmFormat(const WAVEFORMAT* in, PCMWAVEFORMAT& out);

struct WaveCallback {
  DWORD kind = CALLBACK_NULL;  // CALLBACK_NULL, _WINDOW or _FUNCTION
  ULONG_PTR target = 0;        // window or procedure
  ULONG_PTR instance = 0;
  // Posts (window) or calls (function) message for the device.
  void Send(HANDLE device, UINT message, ULONG_PTR param) const;
};

// Milliseconds that `bytes` of sound last in this format (rounded up).
DWORD BytesToMs(const PCMWAVEFORMAT& f, uint64_t bytes);

}  // namespace platform::audio
