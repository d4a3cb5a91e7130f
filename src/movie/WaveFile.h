// TWaveFile: reads the sound of a WAV file (RIFF form "WAVE") in blocks of 1024 bytes.
#pragma once

#include "movie/Movie.h"

class TWaveFile : public TMovie {
 public:
  TWaveFile() = default;
  ~TWaveFile() override;

  // Opens the file for reading (shared with other readers and writers) and parses it.
  BOOL Open(LPCSTR lpszFileName);
  // Parses a WAV file held in memory.
  BOOL OpenInMemory(const void* lpData, LONG lSize);

  void Close() override;
  // The next block of the "data" chunk: 1024 bytes, the last one what is left.
  BOOL ReadNextSample(WORD* pnKind, void* lpBuffer, LONG* plSize, WORD* pbKeyFrame) override;
  // A WAV file has no frames: always FALSE.
  BOOL ReadFrameWithSound(void* lpFrame, LONG* plFrameSize, WORD* pbKeyFrame, void* lpSound,
                          LONG* plSoundSize) override;

 protected:
  BOOL Parse();

  LONG m_lBlocksLeft = 0;  // 1024-byte sound blocks still to hand out

 private:
  int64_t m_lDataPos = 0;   // file position of the next block
  int64_t m_lDataLeft = 0;  // bytes of the "data" chunk not handed out yet
  int64_t m_lDataMissing = 0;  // bytes the "data" chunk claims beyond the end of the file
  DWORD m_lDataChunkAt = 0;    // where the "data" chunk's header is
};
