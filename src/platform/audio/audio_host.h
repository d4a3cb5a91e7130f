// The host's sound devices behind wave output and input. With a display (the sdl
// backend) they are SDL2 audio devices; headless, or when the host has none, there is
// no host device and the wave devices are silent (they still keep time).
#pragma once

#include <win16/mmsystem.h>

#include <cstddef>

namespace platform::audio {

// An opened host device; 0 means none (silent).
typedef unsigned HostDevice;

// Opens the default output / capture device for this PCM format; 0 when there is none.
HostDevice OpenHostOutput(const PCMWAVEFORMAT& format);
HostDevice OpenHostInput(const PCMWAVEFORMAT& format);
// Output: queues bytes to be played; drops everything queued.
void QueueHostOutput(HostDevice device, const void* data, size_t size);
void ClearHostOutput(HostDevice device);
// Input: takes up to size recorded bytes; returns how many it took.
size_t TakeHostInput(HostDevice device, void* data, size_t size);
void PauseHost(HostDevice device, bool paused);
void CloseHost(HostDevice device);

}  // namespace platform::audio
