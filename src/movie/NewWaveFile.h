// TNewWaveFile: writes a WAV file (RIFF form "WAVE") of PCM sound. The sound goes to the
// file as it arrives, after a 44-byte header that Close writes; frames are ignored.
#pragma once

#include "movie/NewMovie.h"

class TNewWaveFile : public TNewMovie {
 public:
  // Where the sound bytes start.
  static constexpr LONG kDataStart = 44;

  explicit TNewWaveFile(HINSTANCE hInstance = nullptr);
  ~TNewWaveFile() override;

  // Opens the output when needed and ignores the frame.
  BOOL AddVideoFrame(const void* lpData, LONG lSize, BOOL bKeyFrame, LONG lFrameTime) override;
  // Writes the bytes at once; there is no sound buffer, no queue and no chunk table.
  BOOL AddSoundData(const void* lpData, LONG lSize) override;
  // A WAV file has no video compressor.
  BOOL SetCompressor(LPCSTR lpszFourCC) override { return TRUE; }

 protected:
  BOOL OpenOutput() override;
  BOOL BeginChunk(TChunk& chunk) override { return FALSE; }
  BOOL EndChunk(const TChunk& chunk) override { return FALSE; }
  BOOL InterleaveStep() override { return TRUE; }
  void WriteHeaders() override;

 private:
  LONG m_lDataStart = kDataStart;
};
