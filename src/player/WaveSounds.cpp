/*
 * Plays each sound on a wave output device of its own, so sounds can overlap. No callback is used:
 * StartSound first closes the voices marked done, while StopSounds and the destructor close all.
 * The sound bytes are not copied and must stay valid until their voice is closed.
 */
#include "player/WaveSounds.h"

#include "card/CardSound.h"
#include "card/PlaySoundData.h"

CWaveSounds::~CWaveSounds() { Close(true); }

void CWaveSounds::StartSound(const CPlaySoundData& sound, LONG) {
  Close(false);
  CCardSoundFormat f;
  if (!DescribeCardSound(sound, &f) || f.lSize == 0) return;
  PCMWAVEFORMAT pcm = {};
  pcm.wf.wFormatTag = WAVE_FORMAT_PCM;
  pcm.wf.nChannels = f.nChannels;
  pcm.wf.nSamplesPerSec = f.lRate;
  // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes a block.
  pcm.wf.nBlockAlign = WORD(f.nChannels * f.nBits / 8);
  pcm.wf.nAvgBytesPerSec = f.lRate * pcm.wf.nBlockAlign;
  pcm.wBitsPerSample = f.nBits;
  // Allocated separately because the device keeps the header's address, which must not change when
  // m_voices grows.
  auto voice = std::make_unique<Voice>();
  if (waveOutOpen(&voice->hOut, WAVE_MAPPER, &pcm.wf, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
    return;  // no wave output: the card plays silently
  }
  voice->header.lpData = reinterpret_cast<LPSTR>(const_cast<BYTE*>(f.pData));
  voice->header.dwBufferLength = f.lSize;
  if (waveOutPrepareHeader(voice->hOut, &voice->header, sizeof voice->header) != MMSYSERR_NOERROR ||
      waveOutWrite(voice->hOut, &voice->header, sizeof voice->header) != MMSYSERR_NOERROR) {
    waveOutUnprepareHeader(voice->hOut, &voice->header, sizeof voice->header);
    waveOutClose(voice->hOut);
    return;
  }
  m_voices.push_back(std::move(voice));
}

void CWaveSounds::StopSounds(LONG) { Close(true); }

void CWaveSounds::Close(bool bAll) {
  for (size_t i = 0; i < m_voices.size();) {
    Voice& v = *m_voices[i];
    if (!bAll && !(v.header.dwFlags & WHDR_DONE)) {
      ++i;
      continue;
    }
    // The reset hands back a buffer still playing; without it the header could not be unprepared.
    waveOutReset(v.hOut);
    waveOutUnprepareHeader(v.hOut, &v.header, sizeof v.header);
    waveOutClose(v.hOut);
    m_voices.erase(m_voices.begin() + ptrdiff_t(i));
  }
}
