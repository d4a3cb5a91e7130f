// SDL2 audio behind the wave devices.
#include "platform/audio/audio_host.h"

#include "platform/kernel/clock.h"

#include <SDL.h>

namespace platform::audio {
namespace {

bool HostAudioWanted() {
  // Headless programs run on virtual time and make no sound.
  if (platform::clock::IsVirtual()) return false;
  // The audio subsystem starts at the first open and is reused after that; a failed start is tried
  // again at the next open.
  if (SDL_WasInit(SDL_INIT_AUDIO)) return true;
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

HostDevice Open(const PCMWAVEFORMAT& format, bool capture) {
  if (!HostAudioWanted()) return 0;
  SDL_AudioSpec want = {};
  want.freq = int(format.wf.nSamplesPerSec);
  // 8-bit PCM samples are unsigned around 0x80, 16-bit ones signed and little-endian.
  want.format = format.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = Uint8(format.wf.nChannels);
  want.samples = 1024;
  SDL_AudioSpec got;
  // Passing 0 for the allowed changes makes SDL convert to the hardware's format itself, so byte
  // counts stay in the caller's format. As `want` names no callback, the device works through
  // SDL's queue calls.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &got, 0);
  if (id == 0) return 0;
  // SDL opens a device paused; it would neither play nor record without this.
  SDL_PauseAudioDevice(id, 0);
  return HostDevice(id);
}

}  // namespace

HostDevice OpenHostOutput(const PCMWAVEFORMAT& format) { return Open(format, false); }
HostDevice OpenHostInput(const PCMWAVEFORMAT& format) { return Open(format, true); }

void QueueHostOutput(HostDevice device, const void* data, size_t size) {
  // SDL copies the bytes, so the caller's buffer need not outlive the call.
  if (device && size) SDL_QueueAudio(SDL_AudioDeviceID(device), data, Uint32(size));
}

void ClearHostOutput(HostDevice device) {
  if (device) SDL_ClearQueuedAudio(SDL_AudioDeviceID(device));
}

size_t TakeHostInput(HostDevice device, void* data, size_t size) {
  return device ? SDL_DequeueAudio(SDL_AudioDeviceID(device), data, Uint32(size)) : 0;
}

void PauseHost(HostDevice device, bool paused) {
  if (device) SDL_PauseAudioDevice(SDL_AudioDeviceID(device), paused ? 1 : 0);
}

void CloseHost(HostDevice device) {
  if (device) SDL_CloseAudioDevice(SDL_AudioDeviceID(device));
}

}  // namespace platform::audio
