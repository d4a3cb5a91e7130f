// The card's sounds through the platform's wave output: one output device per sound
// that plays, closed when it has finished or the card plays again.
#pragma once

#include "card/CardTimeline.h"

#include <win16/mmsystem.h>

#include <memory>
#include <vector>

class CWaveSounds : public CCardSoundSink {
 public:
  CWaveSounds() = default;
  ~CWaveSounds() override;
  CWaveSounds(const CWaveSounds&) = delete;
  CWaveSounds& operator=(const CWaveSounds&) = delete;

  void StartSound(const CPlaySoundData& sound, LONG lPlayedMs) override;
  void StopSounds(LONG lPlayedMs) override;

 private:
  struct Voice {
    HWAVEOUT hOut = nullptr;
    WAVEHDR header = {};
  };
  // Closes the voices whose sound has played out (all of them when bAll).
  void Close(bool bAll);
  std::vector<std::unique_ptr<Voice>> m_voices;
};
