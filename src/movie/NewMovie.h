// TNewMovie: the common part of the movie writers. A client gives a writer the movie's
// parameters, feeds it compressed frames and raw sound in any order and closes it; the
// writer lays the data out as it arrives (direct mode) or holds it in queues and writes
// it in a fixed interleave pattern (queued mode), remembers where every chunk went, and
// writes the format's headers and index when it is closed. The output is a file or a
// growable global memory block served by the I/O procedure NewMovieIOProc.
#pragma once

#include <win16/kernel.h>
#include <win16/mmsystem.h>
#include <win16/replacing_file.h>
#include <win16/types.h>

#include <memory>

class TNewMovie {
 public:
  // Bytes of the sound buffer that gathers small sound blocks into larger chunks.
  static constexpr LONG kSoundBufferBytes = 44100;
  // I/O buffer of a file output.
  static constexpr LONG kFileBufferBytes = 65536;
  // Largest output a writer produces: positions and header offsets are signed 32-bit.
  static constexpr LONG kMaxOutputBytes = 0x7FFF0000;
  // Largest block the memory output grows to.
  static constexpr LONG kMaxMemoryBytes = 0x40000000;
  // Sound formats the writers take: 8- or 16-bit samples, at most this many channels.
  static constexpr int kMaxChannels = 32;

  explicit TNewMovie(HINSTANCE hInstance);
  virtual ~TNewMovie();
  TNewMovie(const TNewMovie&) = delete;
  TNewMovie& operator=(const TNewMovie&) = delete;

  // One compressed frame of lSize bytes; lFrameTime is the frame's own duration in
  // microseconds, 0 for the nominal period. The data is written or copied before the
  // call returns. The first frame or sound block opens the output.
  virtual BOOL AddVideoFrame(const void* lpData, LONG lSize, BOOL bKeyFrame, LONG lFrameTime);
  // Sound bytes in the format given to Create, appended to the sound stream.
  virtual BOOL AddSoundData(const void* lpData, LONG lSize);
  // Writes what is pending, the headers and the index, and closes the output. Once. A
  // file output is written under a new name and takes the file name only when all of it
  // reached the disk; otherwise the new file is removed and an old file of that name
  // stays as it was (IsComplete says which).
  virtual void Close();
  // Closes without keeping anything: a new file output is removed, an old file of that
  // name stays as it was.
  void Discard();
  // After Close: TRUE when everything the writer accepted reached the output (every
  // write, the headers and index, the flush and the close).
  BOOL IsComplete() const { return m_bClosed && !m_pszFailure; }
  // Why the output is not complete, or why the last call that returned FALSE refused;
  // "" when nothing failed. The first failure of the output wins.
  const char* GetFailureReason() const {
    return m_pszFailure ? m_pszFailure : (m_pszRefusal ? m_pszRefusal : "");
  }
  // Sets the parameters for a file output. A null name or compressor keeps what
  // SetFileName or SetCompressor set before. The output opens on the first data.
  virtual BOOL Create(LPCSTR lpszFileName, int nWidth, int nHeight, LPCSTR lpszCompressor,
                      int nBitDepth, LONG lMicroSecPerFrame, int nChannels, int nBitsPerSample,
                      DWORD lSampleRate, LONG lCreationTime, BOOL bInterleave);
  // Close, then (memory output only) shrink the block to the data and hand it out:
  // its handle, its locked address and the data length.
  virtual void CloseToMemory(HGLOBAL* phMem, void** plpData, LONG* plSize);
  // As Create, but the output is the locked global block lpBuffer of lBufferSize bytes,
  // which grows by at least lGrowBy bytes at a time.
  virtual BOOL CreateInMemory(void* lpBuffer, LONG lBufferSize, LONG lGrowBy, int nWidth,
                              int nHeight, LPCSTR lpszCompressor, int nBitDepth,
                              LONG lMicroSecPerFrame, int nChannels, int nBitsPerSample,
                              DWORD lSampleRate, LONG lCreationTime, BOOL bInterleave);
  // Stores the video compressor code as the format wants it.
  virtual BOOL SetCompressor(LPCSTR lpszFourCC) = 0;

  // Refused in memory mode; otherwise stores the name as a full DOS path.
  BOOL SetFileName(LPCSTR lpszName);
  void SetFrameSize(short nWidth, short nHeight) {
    m_nWidth = nWidth;
    m_nHeight = nHeight;
  }
  void SetBitDepth(short nBitDepth) { m_nBitDepth = nBitDepth; }
  void SetMicroSecPerFrame(LONG l) { m_lMicroSecPerFrame = l; }
  void SetChannels(short n) { m_nChannels = n; }
  void SetBitsPerSample(short n) { m_nBitsPerSample = n; }
  void SetSampleRate(DWORD l) { m_lSampleRate = l; }  // 16.16 fixed point
  void SetCreationTime(LONG l) { m_lCreationTime = l; }
  void SetInterleave(BOOL b) { m_bInterleave = b; }
  // Copies a colour table of 256 RGBQUAD entries (1024 bytes).
  void SetPalette(const void* lpColors);

  // The I/O procedure of the memory output. The writer it serves is the pointer in the
  // first adwInfo word of the I/O information; the file position is its lDiskOffset.
  static LRESULT CALLBACK NewMovieIOProc(LPSTR lpmmioinfo, UINT uMessage, LPARAM lParam1,
                                         LPARAM lParam2);

  LPCSTR GetFileName() const { return m_szFileName; }
  LPCSTR GetCompressorCode() const { return m_szCompressor; }
  LONG GetFrameCount() const { return m_lFrameCount; }
  LONG GetVideoBytes() const { return m_lVideoBytes; }
  LONG GetSoundChunkCount() const { return m_lSoundChunkCount; }
  LONG GetSoundBytes() const { return m_lSoundBytes; }
  LONG GetSoundBufferSize() const { return m_lSoundBufferSize; }
  LONG GetSoundChunkSize() const { return m_lSoundChunkSize; }
  LONG GetSoundLead() const { return m_lSoundLead; }
  LONG GetFramesPerChunk() const { return m_lFramesPerChunk; }
  BOOL IsOpen() const { return m_hmmio != nullptr; }
  BOOL IsClosed() const { return m_bClosed; }
  BOOL IsInMemory() const { return m_bInMemory; }
  LONG GetMemorySize() const { return m_lMemorySize; }
  LONG GetMemoryUsed() const { return m_lMemoryUsed; }

 protected:
  // One chunk on its way to the output; BeginChunk fills in where it starts.
  struct TChunk {
    BOOL bVideo = FALSE;
    LONG lSize = 0;  // data bytes
    BOOL bKeyFrame = FALSE;
    LONG lFrameTime = 0;
    LONG lStart = 0;  // position of the chunk (of its header, where it has one)
  };

  // A frame or sound block waiting in a queue (queued mode).
  struct TQueuedBlock {
    LONG lOffset = 0;  // bytes already written
    LONG lSize = 0;    // bytes not yet written
    short nKeyFrame = 0;
    LONG lFrameTime = 0;
    std::unique_ptr<TQueuedBlock> pNext;
    std::unique_ptr<BYTE[]> data;
  };

  // ---- What each format provides ----
  // Opens the output (OpenStream), writes the leading header and sets
  // m_lSoundBufferSize and the queued-mode amounts. Called while m_hmmio is 0.
  virtual BOOL OpenOutput() = 0;
  // Writes the chunk's leading framing and notes chunk.lStart.
  virtual BOOL BeginChunk(TChunk& chunk) = 0;
  // Writes the chunk's trailing framing and adds its row to the chunk list.
  virtual BOOL EndChunk(const TChunk& chunk) = 0;
  // Queued mode: writes what the interleave pattern allows; everything when closing.
  virtual BOOL InterleaveStep() = 0;
  // Close: everything pending is written; the headers and index follow.
  virtual void WriteHeaders() = 0;
  // Queued mode: a frame or sound block has just been queued.
  virtual void OnQueued(BOOL bVideo) {}

  // ---- Output helpers ----
  // Opens m_hmmio: the memory stream, or the file (a new file that replaces the named
  // one at Close when bCreate, else the existing file in place, keeping its contents)
  // with its 64 KB buffer.
  BOOL OpenStream(BOOL bCreate);
  // Closes m_hmmio. A new file takes its name when bKeep and nothing failed; else it is
  // removed. FALSE when anything failed.
  BOOL CloseStream(BOOL bKeep);
  // Remembers why the output is incomplete (the first reason stays); returns FALSE.
  BOOL Failed(const char* lpszReason);
  // Remembers why a call refused its data; returns FALSE.
  BOOL Refused(const char* lpszReason);
  LONG Tell() const;  // current position, -1 on failure
  BOOL SeekTo(LONG lPos);
  BOOL WriteBytes(const void* lpData, LONG lSize);
  BOOL WriteFill(BYTE b, LONG lCount);
  // Room for a chunk of lSize bytes (with its framing) below kMaxOutputBytes.
  BOOL RoomFor(LONG lSize);
  // Why the last write or seek failed, in words.
  const char* WriteFailureReason() const;
  // BeginChunk, the data, EndChunk.
  BOOL WriteChunk(TChunk& chunk, const void* lpData);

  // ---- Parameters ----
  DWORD RateHz() const { return m_lSampleRate >> 16; }
  // Bytes per sample frame (all channels); 0 when the format gives none.
  LONG FrameBytes() const;
  // Bytes of sound per second.
  LONG SoundBytesPerSecond() const;
  // Sound can be taken: 1 to kMaxChannels channels of 8 or 16 bits at 1 Hz or more.
  BOOL SoundUsable() const;
  // Frames can be taken: the nominal frame period is above 0.
  BOOL VideoUsable() const { return m_lMicroSecPerFrame > 0; }
  // lBytes rounded down to whole sample frames, at least one frame.
  LONG WholeFrames(LONG lBytes) const;
  // Half a second of sound or 44100 bytes, whichever is less, in whole sample frames.
  void SetDefaultSoundBufferSize();

  // ---- Queued mode ----
  // Writes lBytes from the head of the sound queue as one sound chunk.
  BOOL WriteQueuedSound(LONG lBytes);
  // Writes the head frame of the frame queue as one chunk.
  BOOL WriteQueuedFrame();
  const TQueuedBlock* FrameQueueHead() const { return m_pFrameQueueHead.get(); }

  short m_nWidth = 0;
  short m_nHeight = 0;
  char m_szFileName[260] = {};
  char m_szCompressor[8] = {};
  LONG m_lCreationTime = 0;  // seconds since 1970-01-01
  LONG m_lFrameCount = 0;
  LONG m_lVideoBytes = 0;
  LONG m_lMicroSecPerFrame = 0;
  short m_nBitDepth = 0;
  short m_nChannels = 0;  // 0 = no sound
  short m_nBitsPerSample = 0;
  DWORD m_lSampleRate = 0;  // 16.16 fixed point
  LONG m_lSoundChunkCount = 0;
  LONG m_lSoundBytes = 0;  // written (direct mode) or accepted (queued mode)
  HMMIO m_hmmio = nullptr;
  BOOL m_bInterleave = FALSE;
  BOOL m_bClosed = FALSE;
  std::unique_ptr<BYTE[]> m_lpSoundBuffer;
  LONG m_lSoundBufferUsed = 0;
  LONG m_lSoundBufferSize = 0;
  std::unique_ptr<TQueuedBlock> m_pSoundQueueHead;
  TQueuedBlock* m_pSoundQueueTail = nullptr;
  LONG m_lQueuedSoundBytes = 0;
  LONG m_lSoundChunkSize = 0;
  LONG m_lSoundLead = 0;
  std::unique_ptr<TQueuedBlock> m_pFrameQueueHead;
  TQueuedBlock* m_pFrameQueueTail = nullptr;
  LONG m_lQueuedFrames = 0;
  LONG m_lFramesPerChunk = 0;
  BOOL m_bHasPalette = FALSE;
  BYTE m_aPalette[256 * 4] = {};
  BOOL m_bInMemory = FALSE;
  BYTE* m_lpMemory = nullptr;
  LONG m_lMemorySize = 0;
  LONG m_lMemoryUsed = 0;
  LONG m_lMemoryGrowBy = 0;
  // The WAV writer writes sound straight through and needs no sound buffer.
  BOOL m_bUsesSoundBuffer = TRUE;
  // The new file behind a created file output; null for memory and in-place outputs.
  std::unique_ptr<platform::ReplacingFile> m_pNewFile;
  const char* m_pszFailure = nullptr;  // why the output is incomplete
  const char* m_pszRefusal = nullptr;  // why the last call refused

 private:
  BOOL CheckParameters(int nWidth, int nHeight, int nBitDepth, LONG lMicroSecPerFrame,
                       int nChannels, int nBitsPerSample);
  BOOL StoreParameters(int nWidth, int nHeight, LPCSTR lpszCompressor, int nBitDepth,
                       LONG lMicroSecPerFrame, int nChannels, int nBitsPerSample, DWORD lSampleRate,
                       LONG lCreationTime, BOOL bInterleave);
  // Direct mode: writes the buffered sound as one chunk. Only whole sample frames go
  // out unless bFinal; a partial frame stays at the front of the buffer.
  BOOL FlushSoundBuffer(BOOL bFinal);
  BOOL AddDirectSound(const BYTE* lpData, LONG lSize);
  BOOL QueueBlock(std::unique_ptr<TQueuedBlock>& head, TQueuedBlock*& tail, const void* lpData,
                  LONG lSize, BOOL bKeyFrame, LONG lFrameTime);
  // Close in queued mode: InterleaveStep until the queues are empty, a step fails or a
  // step writes nothing.
  void DrainQueues();
  // Resizes the memory block: 0 for success, -1 for failure (the block is unchanged).
  LONG GrowMemory(LONG lNewSize);
  // Makes the memory output lEnd bytes long (growing the block when needed); the bytes
  // between the old end and lEnd become zeros.
  BOOL ExtendMemory(LONG lEnd);
  LRESULT MemoryIO(MMIOINFO* lpInfo, UINT uMessage, LPARAM lParam1, LPARAM lParam2);
};
