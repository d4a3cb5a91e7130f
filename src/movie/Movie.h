// TMovie: the common interface of the movie readers. A reader learns the movie's
// parameters when it opens and then hands out frames and sound in presentation order,
// either one piece at a time (ReadNextSample) or frame by frame with each frame's share
// of the sound (ReadFrameWithSound).
#pragma once

#include <win16/mmsystem.h>
#include <win16/types.h>

#include <cstdint>

// Sound is handed out in pieces of at most this many bytes, so that a buffer of this
// size always holds a sound piece.
constexpr LONG kMaxSoundPiece = 44100;

// No frame's share of sound is taken as larger than this (16 MB; a second of 44.1 kHz
// 16-bit stereo is 176 kB), so that a damaged header cannot ask for a huge buffer.
constexpr LONG kMaxSoundShare = 16 << 20;

// No frame may be larger than this (64 MB; a card's frames are a few kilobytes), so that
// a damaged table cannot ask for a huge buffer.
constexpr LONG kMaxFrameBytes = 64 << 20;

// Kinds of sample reported by ReadNextSample.
constexpr WORD kSampleSound = 0;
constexpr WORD kSampleVideo = 1;

class TMovie {
 public:
  TMovie();
  virtual ~TMovie();
  TMovie(const TMovie&) = delete;
  TMovie& operator=(const TMovie&) = delete;

  // Closes the file once; later calls do nothing.
  virtual void Close() = 0;
  // The next frame (kind 1) or piece of sound (kind 0) in presentation order. lpBuffer
  // must hold GetLargestSample() bytes. FALSE when nothing is left or a read fails.
  virtual BOOL ReadNextSample(WORD* pnKind, void* lpBuffer, LONG* plSize, WORD* pbKeyFrame) = 0;
  // The next frame and the sound that belongs to it. lpFrame must hold
  // GetLargestSample() bytes and lpSound GetLargestSoundShare() bytes.
  virtual BOOL ReadFrameWithSound(void* lpFrame, LONG* plFrameSize, WORD* pbKeyFrame,
                                  void* lpSound, LONG* plSoundSize) = 0;

  void GetFrameSize(short* pnWidth, short* pnHeight) const;
  // Four characters and a terminating zero (lpsz holds at least 5 bytes).
  void GetCompressor(LPSTR lpsz) const;
  LONG GetMicroSecPerFrame() const { return m_lMicroSecPerFrame; }
  short GetBitDepth() const { return m_nBitDepth; }
  short GetChannels() const { return m_nChannels; }
  short GetBitsPerSample() const { return m_nBitsPerSample; }
  DWORD GetSampleRate() const { return m_lSampleRate; }  // 16.16 fixed point
  LONG GetDataRate() const { return m_lDataRate; }
  LONG GetFrameCount() const { return m_lFrameCount; }
  LONG GetSoundChunkCount() const { return m_lSoundChunkCount; }
  // Copies the 1024-byte colour table (256 RGBQUAD entries); TRUE when there is one.
  BOOL GetPalette(void* lpColors) const;

  // The buffer size ReadNextSample needs: the largest frame that can be read from the
  // file, and at least one sound piece.
  LONG GetLargestSample() const;
  // The largest sound share ReadFrameWithSound can hand out with one frame.
  LONG GetLargestSoundShare() const;
  // TRUE once a read came back short: a FALSE from the read calls then means that the
  // movie could not be read to its end, not that it ended.
  BOOL HadReadError() const { return m_bReadError; }
  // Why an Open failed or a read came back short: the first check that failed, with the
  // atom or chunk and its offset in the file. "" when nothing failed.
  const char* GetFailureReason() const { return m_szFailure; }

 protected:
  // Opens the file for reading with a 65536-byte I/O buffer and learns its length.
  BOOL OpenForReading(LPCSTR lpszFileName, DWORD dwShareFlags);
  // Opens a movie held in memory through the platform's memory I/O.
  BOOL OpenMemoryForReading(const void* lpData, LONG lSize);
  // Reads exactly lSize bytes at an absolute position; a short read sets m_bReadError.
  BOOL ReadAt(int64_t lPos, void* lpBuffer, LONG lSize);
  // Reads without counting a short read as a movie read error (headers, tables).
  BOOL ReadHeaderAt(int64_t lPos, void* lpBuffer, LONG lSize);
  // Closes the file once (the body of every reader's Close).
  void CloseFile();
  // Keeps the first reason for a failure (printf style); returns FALSE.
  BOOL Fail(const char* lpszFormat, ...) __attribute__((format(printf, 2, 3)));
  // The checks every reader makes once its headers are read: a picture and sound
  // format that make sense, and no frame above kMaxFrameBytes.
  BOOL CheckFormat();
  // A sound format read from a header at lAt (raw 16-bit channel and bit counts):
  // refused with its reason when it cannot be sound.
  BOOL CheckSoundFormat(const char* lpszWhere, int64_t lAt, DWORD lChannels, DWORD lBits,
                        DWORD lRateHz);
  // A frame size read from a header at lAt (raw 32-bit values; the height may be
  // negative for rows stored top down).
  BOOL CheckFrameSize(const char* lpszWhere, int64_t lAt, int64_t lWidth, int64_t lHeight);

  // Hands out the next piece of a long sound piece noted by StartLongSound: its
  // position is lBase + m_lPendingSoundPos.
  BOOL ReadPendingSound(int64_t lBase, WORD* pnKind, void* lpBuffer, LONG* plSize,
                        WORD* pbKeyFrame);
  // Reads a sound piece that starts at lBase + lStart and is lBytes long: its first
  // kMaxSoundPiece bytes now, the rest noted as pending.
  BOOL ReadSoundPiece(int64_t lBase, DWORD lStart, DWORD lBytes, WORD* pnKind,
                      void* lpBuffer, LONG* plSize, WORD* pbKeyFrame);

  // Bytes per second of sound and video, from the sound format and the video bytes.
  void DeriveDataRate();
  // The per-frame sound share values from the frame period and the sample rate. The
  // QuickTime reader starts its countdowns full, the AVI reader at 0.
  void DerivePlaybackValues(bool bCountdownsFull);
  // Bytes of sound that go with the next frame; moves the countdowns on.
  LONG TakeSoundShare();
  // Bytes of lSamples sound samples, at most kMaxSoundShare.
  LONG ShareBytes(int64_t lSamples) const;
  // Bytes per sound sample frame (all channels); 0 when the format gives none.
  LONG SoundFrameBytes() const;
  // Upper 16 bits of the 16.16 sample rate: whole hertz.
  DWORD RateHz() const { return m_lSampleRate >> 16; }

  short m_nWidth = 0;
  short m_nHeight = 0;
  char m_fccCompressor[4] = {};  // not terminated
  LONG m_lMicroSecPerFrame = 0;
  short m_nBitDepth = 0;
  short m_nChannels = 0;  // 0 = no sound
  short m_nBitsPerSample = 0;
  DWORD m_lSampleRate = 0;  // 16.16 fixed point
  LONG m_lDataRate = 0;     // bytes per second of sound and video
  LONG m_lFrameCount = 0;
  LONG m_lVideoBytes = 0;
  LONG m_lSoundChunkCount = 0;
  HMMIO m_hmmio = nullptr;
  BOOL m_bClosed = FALSE;
  LONG m_lPendingSoundBytes = 0;  // bytes of a long sound piece still to hand out
  LONG m_lPendingSoundPos = 0;    // where they are (before the reader's base)
  LONG m_lSamplesPerFrame = 0;
  LONG m_lExtraSamples = 0;
  LONG m_lExtraSamplesLeft = 0;
  LONG m_lFramesPerSecond = 0;
  LONG m_lFramesLeft = 0;
  BOOL m_bHasPalette = FALSE;
  BYTE m_aPalette[256 * 4] = {};  // RGBQUAD entries

  // A movie held in memory, served by the library's own read-only I/O procedure.
  struct MemorySource {
    const BYTE* data = nullptr;
    LONG size = 0;
  };
  static LRESULT CALLBACK MemoryReadProc(LPSTR lpmmioinfo, UINT uMessage, LPARAM lParam1,
                                         LPARAM lParam2);

  MemorySource m_memory;
  int64_t m_lFileLength = 0;    // length of the open file (or memory block)
  int64_t m_lLargestFrame = 0;  // largest frame any table names, before clipping
  BOOL m_bReadError = FALSE;
  char m_szFailure[240] = {};
};

// A four-character code as the 32-bit value of its bytes read big-endian, which is how
// QuickTime atom types are compared ("moov" is 0x6D6F6F76).
constexpr DWORD BigFourcc(const char (&s)[5]) {
  return (DWORD(BYTE(s[0])) << 24) | (DWORD(BYTE(s[1])) << 16) | (DWORD(BYTE(s[2])) << 8) |
         DWORD(BYTE(s[3]));
}
