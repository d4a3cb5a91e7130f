/*
 * Carries the work common to the movie writers: it checks and keeps the parameters, opens the
 * output on first use, takes in frames and sound, and closes the result. In direct mode frames
 * become chunks at once and sound passes through a gathering buffer; in interleave mode both are
 * copied into queues that the concrete writer's InterleaveStep empties. The concrete writer
 * supplies the format through OpenOutput, BeginChunk, EndChunk and WriteHeaders. Output goes
 * through an mmio stream, either to a file or to a global memory block that grows. The first
 * failure is remembered and keeps a newly created file from being committed, while a refusal only
 * turns down the call at hand.
 */
#include "movie/NewMovie.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Room a chunk's framing may take beyond its data: a record's header and its filler up
// to the next 2048-byte boundary at most.
constexpr LONG kFramingSlack = 4096;

// The parameters arrive as int and are kept as short. The check must come before the narrowing:
// 40000 stored in a short would read back as -25536.
bool Fits16(int n) { return n >= 0 && n <= 32767; }

}  // namespace

// ---- Construction ---------------------------------------------------------------------

TNewMovie::TNewMovie(HINSTANCE) {
  // The memory output's I/O procedure is a plain function here, so every writer can use
  // it at the same time; no procedure instance needs to be made or released.
  m_lpSoundBuffer.reset(new (std::nothrow) BYTE[kSoundBufferBytes + 2 * kMaxChannels]);
}

// Close cannot be called from here: it relies on InterleaveStep and WriteHeaders of the derived
// class, which is already destroyed when this destructor runs.
TNewMovie::~TNewMovie() {
  // The concrete writer has closed the output already. Unlink the queues block by block.
  for (auto* head : {&m_pSoundQueueHead, &m_pFrameQueueHead}) {
    // Each block owns the next one, so letting the head go by itself would nest one destructor
    // call per block and could exhaust the stack on a long queue. The move assignment takes the
    // next block out before it deletes the current one.
    std::unique_ptr<TQueuedBlock> block = std::move(*head);
    while (block) block = std::move(block->pNext);
  }
}

// Looks at the values without storing them, so a refused call leaves the earlier parameters in
// place. Zero passes everywhere: no channels means a movie without sound, and a frame period of 0
// is accepted here although AddVideoFrame then refuses frames.
BOOL TNewMovie::CheckParameters(int nWidth, int nHeight, int nBitDepth, LONG lMicroSecPerFrame,
                                int nChannels, int nBitsPerSample) {
  if (nHeight < 0) return Refused("the frames are stored top-down (a negative height), which the writers do not take");
  if (!Fits16(nWidth) || !Fits16(nHeight)) return Refused("the frame size is out of range (0 to 32767)");
  if (!Fits16(nBitDepth)) return Refused("the bit depth is out of range");
  if (lMicroSecPerFrame < 0) return Refused("the frame period is negative");
  if (!Fits16(nChannels) || !Fits16(nBitsPerSample))
    return Refused("the channel count or bits per sample is out of range");
  return TRUE;
}

// Expects values that CheckParameters has passed, since the casts to short do not check again. A
// null compressor keeps the codes set before.
BOOL TNewMovie::StoreParameters(int nWidth, int nHeight, LPCSTR lpszCompressor, int nBitDepth,
                                LONG lMicroSecPerFrame, int nChannels, int nBitsPerSample,
                                DWORD lSampleRate, LONG lCreationTime, BOOL bInterleave) {
  m_nWidth = short(nWidth);
  m_nHeight = short(nHeight);
  if (lpszCompressor && !SetCompressor(lpszCompressor)) return FALSE;
  m_lMicroSecPerFrame = lMicroSecPerFrame;
  m_nBitDepth = short(nBitDepth);
  m_nChannels = short(nChannels);
  m_nBitsPerSample = short(nBitsPerSample);
  m_lSampleRate = lSampleRate;
  m_lCreationTime = lCreationTime;
  m_bInterleave = bInterleave ? TRUE : FALSE;
  // The constructor allocates the buffer without throwing and cannot return a result, so a failed
  // allocation is reported here, and only for a writer that uses the buffer.
  return (m_lpSoundBuffer || !m_bUsesSoundBuffer) ? TRUE : Refused("out of memory");
}

// Only records the settings; the output is opened by the first call that adds data. Until then
// Create may be called again. A null file name keeps the one set earlier.
BOOL TNewMovie::Create(LPCSTR lpszFileName, int nWidth, int nHeight, LPCSTR lpszCompressor,
                       int nBitDepth, LONG lMicroSecPerFrame, int nChannels, int nBitsPerSample,
                       DWORD lSampleRate, LONG lCreationTime, BOOL bInterleave) {
  // The parameters are fixed once the output is open: the headers must describe the data.
  if (m_hmmio || m_bClosed) return Refused("the output is open already");
  if (!CheckParameters(nWidth, nHeight, nBitDepth, lMicroSecPerFrame, nChannels, nBitsPerSample))
    return FALSE;
  if (lpszFileName && !SetFileName(lpszFileName)) return FALSE;
  return StoreParameters(nWidth, nHeight, lpszCompressor, nBitDepth, lMicroSecPerFrame, nChannels,
                         nBitsPerSample, lSampleRate, lCreationTime, bInterleave);
}

// The block may be reallocated as the output grows, so the caller's pointer can go stale once data
// is added. CloseToMemory hands out the handle and address that hold at the end.
BOOL TNewMovie::CreateInMemory(void* lpBuffer, LONG lBufferSize, LONG lGrowBy, int nWidth,
                               int nHeight, LPCSTR lpszCompressor, int nBitDepth,
                               LONG lMicroSecPerFrame, int nChannels, int nBitsPerSample,
                               DWORD lSampleRate, LONG lCreationTime, BOOL bInterleave) {
  if (m_hmmio || m_bClosed) return FALSE;
  if (!CheckParameters(nWidth, nHeight, nBitDepth, lMicroSecPerFrame, nChannels, nBitsPerSample))
    return FALSE;
  if (!lpBuffer || lBufferSize < 0 || lGrowBy < 0) return FALSE;
  // The block must be a global block at least as large as the caller says, or the
  // output would write past it.
  HGLOBAL hMem = GlobalHandle(lpBuffer);
  if (!hMem || GlobalSize(hMem) < DWORD(lBufferSize)) return FALSE;
  m_bInMemory = TRUE;
  m_lpMemory = static_cast<BYTE*>(lpBuffer);
  m_lMemorySize = lBufferSize;
  // The output starts empty whatever the block contains; its old bytes are cleared or overwritten
  // as the used part advances.
  m_lMemoryUsed = 0;
  m_lMemoryGrowBy = lGrowBy;
  return StoreParameters(nWidth, nHeight, lpszCompressor, nBitDepth, lMicroSecPerFrame, nChannels,
                         nBitsPerSample, lSampleRate, lCreationTime, bInterleave);
}

BOOL TNewMovie::SetFileName(LPCSTR lpszName) {
  if (m_bInMemory) return Refused("the output is in memory");
  if (!lpszName) return Refused("no file name");
  size_t len = std::strlen(lpszName);
  if (len >= sizeof m_szFileName) return Refused("the file name is too long");  // would be cut: another file
  std::memcpy(m_szFileName, lpszName, len + 1);
  // MMIO_PARSE opens nothing. It replaces the name in the buffer with the full path, so a later
  // change of the current directory does not redirect the output.
  if (mmioOpen(m_szFileName, nullptr, MMIO_PARSE)) return TRUE;
  return Refused("the file name is no DOS path (a bad character, or no such drive)");
}

// The caller must supply as many bytes as m_aPalette holds, because the whole table is copied. A
// null pointer leaves the present palette, if there is one, in force.
void TNewMovie::SetPalette(const void* lpColors) {
  if (!lpColors) return;
  std::memcpy(m_aPalette, lpColors, sizeof m_aPalette);
  m_bHasPalette = TRUE;
}

// ---- Parameters -----------------------------------------------------------------------

LONG TNewMovie::FrameBytes() const {
  // Zero stands for "no sound format". Callers that divide by the result have to test for it or
  // substitute 1, as AddDirectSound does.
  if (m_nChannels <= 0 || m_nBitsPerSample <= 0) return 0;
  return LONG(m_nChannels) * (m_nBitsPerSample / 8);
}

LONG TNewMovie::SoundBytesPerSecond() const {
  // The product is formed in 64 bits because rate, channels and bits together can exceed a LONG;
  // the result is then capped to the output limit.
  int64_t b = int64_t(RateHz()) * std::max<short>(m_nChannels, 0) *
              std::max<short>(m_nBitsPerSample, 0) / 8;
  return LONG(std::min<int64_t>(b, kMaxOutputBytes));
}

// Besides being the formats accepted, these limits keep a sample frame within 2 * kMaxChannels
// bytes, which is the extra room the constructor gives the sound buffer for a leftover partial
// frame.
BOOL TNewMovie::SoundUsable() const {
  return m_nChannels >= 1 && m_nChannels <= kMaxChannels &&
         (m_nBitsPerSample == 8 || m_nBitsPerSample == 16) && RateHz() >= 1;
}

// Rounds down to whole sample frames but returns at least one, so a caller never gets a step of
// nothing while a format is set. With 4-byte frames 10 becomes 8, and 3 becomes 4. Without a
// format the bytes are returned as they are, with negative values raised to 0.
LONG TNewMovie::WholeFrames(LONG lBytes) const {
  LONG frame = FrameBytes();
  if (frame <= 0) return std::max<LONG>(lBytes, 0);
  return std::max(lBytes - lBytes % frame, frame);
}

void TNewMovie::SetDefaultSoundBufferSize() {
  // Half a second of sound, in whole sample frames so that no sample is split between
  // two chunks, and never more than the buffer.
  int64_t half = int64_t(RateHz()) * std::max<short>(m_nChannels, 0) *
                 std::max<short>(m_nBitsPerSample, 0) / 16;
  // The divisor 16 above is 8 bits per byte times 2 for the half second. For 11025 Hz, 16-bit mono
  // that gives 11025 bytes, which the rounding below cuts to 11024, provided the buffer is that
  // large.
  LONG size = LONG(std::min<int64_t>(kSoundBufferBytes, half));
  LONG frame = FrameBytes();
  if (frame > 0) size -= size % frame;
  m_lSoundBufferSize = m_lpSoundBuffer ? size : 0;
}

// ---- Output helpers -------------------------------------------------------------------

BOOL TNewMovie::OpenStream(BOOL bCreate) {
  if (m_bInMemory) {
    MMIOINFO info{};
    info.pIOProc = &TNewMovie::NewMovieIOProc;
    // The stream carries the writer's address to NewMovieIOProc, so the object must stay where it
    // is for as long as the stream is open.
    info.adwInfo[0] = reinterpret_cast<ULONG_PTR>(this);
    m_hmmio = mmioOpen(nullptr, &info, MMIO_WRITE | MMIO_CREATE);
    return m_hmmio ? TRUE : Failed("the memory output cannot be opened");
  }
  if (bCreate) {
    auto file = std::make_unique<platform::ReplacingFile>();
    if (!file->Begin(m_szFileName)) return Failed(file->Reason());
    MMIOINFO info{};
    // With no file name given, mmio takes adwInfo[0] as the handle of a file that is already open.
    // The new file therefore remains under the control of ReplacingFile, which later commits or
    // abandons it.
    info.adwInfo[0] = ULONG_PTR(file->Handle());
    m_hmmio = mmioOpen(nullptr, &info, MMIO_WRITE);
    if (!m_hmmio) return Failed("the output file cannot be opened");
    m_pNewFile = std::move(file);
  } else {
    m_hmmio = mmioOpen(m_szFileName, nullptr, MMIO_WRITE);
    if (!m_hmmio) return Failed("the file to add to cannot be opened for writing");
  }
  // Only file output gets a buffer. The memory branch has returned above, so its reads and writes
  // reach MemoryIO directly.
  if (mmioSetBuffer(m_hmmio, nullptr, kFileBufferBytes, 0) != MMSYSERR_NOERROR) {
    CloseStream(FALSE);
    return Failed("out of memory");
  }
  return TRUE;
}

// Commits a new file only if bKeep is set and nothing has failed since the writer was made. An
// existing file opened for adding has no ReplacingFile behind it, so what was written to it stays
// whatever bKeep says. Without an open stream it just reports whether a failure is on record.
BOOL TNewMovie::CloseStream(BOOL bKeep) {
  if (!m_hmmio) return !m_pszFailure;
  // The stream's buffer goes out first; the handle stays with the new file.
  if (mmioClose(m_hmmio, m_pNewFile ? MMIO_FHOPEN : 0) != MMSYSERR_NOERROR) {
    Failed(m_pNewFile && m_pNewFile->WriteFailure() != platform::FileFailure::None
               ? platform::Describe(m_pNewFile->WriteFailure())
               : "the output file could not be closed");
  }
  m_hmmio = nullptr;
  if (m_pNewFile) {
    if (bKeep && !m_pszFailure) {
      if (!m_pNewFile->Commit()) Failed(m_pNewFile->Reason());
    } else {
      m_pNewFile->Abandon();
    }
    m_pNewFile.reset();
  }
  return !m_pszFailure;
}

// Keeps the first reason, since later failures are often just consequences of it. The record is
// not cleared here, so one failure decides the fate of the output in CloseStream. Returning FALSE
// lets callers report and leave in one statement.
BOOL TNewMovie::Failed(const char* lpszReason) {
  if (!m_pszFailure) m_pszFailure = lpszReason;
  return FALSE;
}

// Unlike Failed, this overwrites the previous reason and does not condemn the output: the caller
// may go on with other data.
BOOL TNewMovie::Refused(const char* lpszReason) {
  m_pszRefusal = lpszReason;
  return FALSE;
}

// Gives -1 without an open stream, which RoomFor and the concrete writers test for.
LONG TNewMovie::Tell() const { return m_hmmio ? mmioSeek(m_hmmio, 0, SEEK_CUR) : -1; }

BOOL TNewMovie::SeekTo(LONG lPos) {
  if (m_hmmio && lPos >= 0 && mmioSeek(m_hmmio, lPos, SEEK_SET) == lPos) return TRUE;
  return Failed(WriteFailureReason());
}

BOOL TNewMovie::WriteBytes(const void* lpData, LONG lSize) {
  if (lSize == 0) return TRUE;
  // A short write counts as a failure, because the chunk's header already states the full size. A
  // negative size fails too, while a size of 0 succeeds without touching the stream.
  if (m_hmmio && lSize > 0 && mmioWrite(m_hmmio, static_cast<const char*>(lpData), lSize) == lSize)
    return TRUE;
  return Failed(WriteFailureReason());
}

const char* TNewMovie::WriteFailureReason() const {
  if (m_bInMemory) return "the memory output cannot grow (out of memory, or past 1 GB)";
  platform::FileFailure f = m_pNewFile ? m_pNewFile->WriteFailure() : platform::FileFailure::None;
  return f != platform::FileFailure::None ? platform::Describe(f) : "writing to the disk failed";
}

// Writes in pieces of at most 512 bytes: a count of 1200 goes out as 512, 512 and 176. A count of
// 0 or less writes nothing.
BOOL TNewMovie::WriteFill(BYTE b, LONG lCount) {
  BYTE block[512];
  std::memset(block, b, sizeof block);
  while (lCount > 0) {
    LONG n = std::min<LONG>(lCount, sizeof block);
    if (!WriteBytes(block, n)) return FALSE;
    lCount -= n;
  }
  return TRUE;
}

// Must be asked before a chunk is begun: a refusal at that point leaves the output as it was,
// whereas running out of room halfway would leave a broken chunk. The sum is made in 64 bits so
// that it cannot wrap near the limit.
BOOL TNewMovie::RoomFor(LONG lSize) {
  LONG pos = Tell();
  if (pos >= 0 && int64_t(pos) + lSize + kFramingSlack <= kMaxOutputBytes) return TRUE;
  return Refused("the movie would grow past the 2 GB a movie file can hold");
}

// The same TChunk goes through both hooks, so what BeginChunk notes in it, such as the start
// position, is there for EndChunk. Padding is left to EndChunk; only lSize bytes of data are
// written here.
BOOL TNewMovie::WriteChunk(TChunk& chunk, const void* lpData) {
  return BeginChunk(chunk) && WriteBytes(lpData, chunk.lSize) && EndChunk(chunk);
}

// ---- Adding data ----------------------------------------------------------------------

BOOL TNewMovie::AddVideoFrame(const void* lpData, LONG lSize, BOOL bKeyFrame, LONG lFrameTime) {
  if (m_bClosed) return Refused("the writer is closed");
  if (lSize < 0 || (lSize > 0 && !lpData)) return Refused("the frame has no data");
  if (lSize > 0 && !VideoUsable()) return Refused("the writer takes no frames: the frame period is 0");
  // The output is opened even for an empty frame, so a call with size 0 is enough to create the
  // file and fix the parameters.
  if (!m_hmmio && !OpenOutput()) return FALSE;
  if (lSize == 0) return TRUE;
  if (!m_bInterleave) {
    if (!RoomFor(lSize)) return FALSE;
    TChunk chunk;
    chunk.bVideo = TRUE;
    chunk.lSize = lSize;
    chunk.bKeyFrame = bKeyFrame ? TRUE : FALSE;
    chunk.lFrameTime = lFrameTime;
    if (!WriteChunk(chunk, lpData)) return FALSE;
    m_lFrameCount++;
    m_lVideoBytes += lSize;
    return TRUE;
  }
  // Queued bytes do not show in the stream position yet, so the running totals of everything
  // accepted are compared with the limit in place of RoomFor.
  if (int64_t(m_lVideoBytes) + m_lSoundBytes + lSize > kMaxOutputBytes)
    return Refused("the movie would grow past the 2 GB a movie file can hold");
  if (!QueueBlock(m_pFrameQueueHead, m_pFrameQueueTail, lpData, lSize, bKeyFrame, lFrameTime))
    return FALSE;
  m_lFrameCount++;
  m_lVideoBytes += lSize;
  m_lQueuedFrames++;
  // Announced before any step is taken, so that streams can be numbered in the order their data
  // arrived. The AVI writer puts the frame first in a record, and without this call sound that was
  // queued first would lose stream number 0.
  OnQueued(TRUE);
  return InterleaveStep();
}

BOOL TNewMovie::AddSoundData(const void* lpData, LONG lSize) {
  if (m_bClosed) return Refused("the writer is closed");
  if (lSize < 0 || (lSize > 0 && !lpData)) return Refused("the sound has no data");
  if (lSize > 0 && !SoundUsable())
    return Refused("the writer takes no sound in this format (1 to 32 channels of 8 or 16 bits)");
  if (!m_hmmio && !OpenOutput()) return FALSE;
  if (lSize == 0) return TRUE;
  // In direct mode m_lSoundBytes grows only when a chunk is written, in AddDirectSound or
  // FlushSoundBuffer. In interleave mode it is counted below at queueing, so WriteQueuedSound must
  // not add to it again.
  if (!m_bInterleave) return AddDirectSound(static_cast<const BYTE*>(lpData), lSize);
  if (int64_t(m_lVideoBytes) + m_lSoundBytes + lSize > kMaxOutputBytes)
    return Refused("the movie would grow past the 2 GB a movie file can hold");
  if (!QueueBlock(m_pSoundQueueHead, m_pSoundQueueTail, lpData, lSize, FALSE, 0)) return FALSE;
  m_lSoundBytes += lSize;
  m_lQueuedSoundBytes += lSize;
  OnQueued(FALSE);
  return InterleaveStep();
}

BOOL TNewMovie::AddDirectSound(const BYTE* lpData, LONG lSize) {
  if (!m_lpSoundBuffer) return FALSE;
  BYTE* buffer = m_lpSoundBuffer.get();
  if (lSize <= m_lSoundBufferSize) {
    // Small blocks are gathered. After a flush at most a partial sample frame stays in
    // the buffer, and the buffer has room for it beyond its capacity.
    if (m_lSoundBufferUsed + lSize > m_lSoundBufferSize && !FlushSoundBuffer(FALSE)) return FALSE;
    std::memcpy(buffer + m_lSoundBufferUsed, lpData, size_t(lSize));
    m_lSoundBufferUsed += lSize;
    return TRUE;
  }
  // A large block becomes a chunk of its own after the buffered bytes. A failed flush
  // fails the call: writing the block anyway would put the sound out of order.
  if (!FlushSoundBuffer(FALSE)) return FALSE;
  if (!RoomFor(m_lSoundBufferUsed + lSize)) return FALSE;
  // Whole sample frames only: a partial frame left in the buffer leads the chunk and a
  // partial frame at the block's end waits in the buffer for the next data.
  LONG carried = m_lSoundBufferUsed;
  LONG frame = std::max<LONG>(FrameBytes(), 1);
  // With 4-byte frames, 3 carried bytes and a block of 100002 make 100005, of which 100004 are
  // whole frames. The chunk then takes 100001 bytes of the block, and 1 byte is kept for the next
  // call.
  LONG whole = (carried + lSize) - (carried + lSize) % frame;
  LONG body = std::max<LONG>(whole - carried, 0);  // bytes of the block in the chunk
  LONG keep = lSize - body;
  if (body > 0) {
    TChunk chunk;
    chunk.lSize = carried + body;
    if (!BeginChunk(chunk) || !WriteBytes(buffer, carried) || !WriteBytes(lpData, body) ||
        !EndChunk(chunk))
      return FALSE;
    m_lSoundChunkCount++;
    m_lSoundBytes += chunk.lSize;
    m_lSoundBufferUsed = 0;
  }
  // If nothing was written, body is 0 and the whole block joins the carried bytes; together they
  // are still less than one sample frame.
  std::memcpy(buffer + m_lSoundBufferUsed, lpData + body, size_t(keep));
  m_lSoundBufferUsed += keep;
  return TRUE;
}

// With 10 bytes buffered and 4-byte frames a normal flush writes 8 and moves the other 2 to the
// front of the buffer. A final flush writes all 10, since no more data will complete the frame.
// Having less than a frame to write is a success. The bytes leave the buffer only after the chunk
// is complete.
BOOL TNewMovie::FlushSoundBuffer(BOOL bFinal) {
  LONG frame = FrameBytes();
  LONG n = m_lSoundBufferUsed;
  if (!bFinal && frame > 0) n -= n % frame;
  if (n <= 0) return TRUE;
  if (!RoomFor(n)) return FALSE;
  TChunk chunk;
  chunk.lSize = n;
  BYTE* buffer = m_lpSoundBuffer.get();
  if (!WriteChunk(chunk, buffer)) return FALSE;
  std::memmove(buffer, buffer + n, size_t(m_lSoundBufferUsed - n));
  m_lSoundBufferUsed -= n;
  m_lSoundChunkCount++;
  m_lSoundBytes += n;
  return TRUE;
}

// Copies the data, so the caller may reuse its memory at once. The head owns the chain and tail
// merely points at its last block; tail must be null exactly when the queue is empty, or the next
// block would be attached to a deleted one.
BOOL TNewMovie::QueueBlock(std::unique_ptr<TQueuedBlock>& head, TQueuedBlock*& tail,
                           const void* lpData, LONG lSize, BOOL bKeyFrame, LONG lFrameTime) {
  std::unique_ptr<TQueuedBlock> block(new (std::nothrow) TQueuedBlock);
  if (!block) return Refused("out of memory");
  block->data.reset(new (std::nothrow) BYTE[size_t(lSize) + 1]);
  if (!block->data) return Refused("out of memory");
  std::memcpy(block->data.get(), lpData, size_t(lSize));
  // One zero byte follows the data. It is not counted in lSize and is not written to the output.
  block->data[lSize] = 0;
  block->lSize = lSize;
  block->nKeyFrame = bKeyFrame ? 1 : 0;
  block->lFrameTime = lFrameTime;
  // Taken before the move below, which leaves block empty.
  TQueuedBlock* raw = block.get();
  if (tail)
    tail->pNext = std::move(block);
  else
    head = std::move(block);
  tail = raw;
  return TRUE;
}

// Joins the sound of as many queued blocks as needed into one chunk, in two passes: the first only
// writes, the second removes. A failed write thus leaves the queue and its byte count in
// agreement. With blocks of 300 and 500 bytes and a request for 400, the first block goes and the
// second keeps 400 bytes from offset 100.
BOOL TNewMovie::WriteQueuedSound(LONG lBytes) {
  lBytes = std::min(lBytes, m_lQueuedSoundBytes);
  if (lBytes <= 0) return TRUE;
  if (!RoomFor(lBytes)) return FALSE;
  TChunk chunk;
  chunk.lSize = lBytes;
  if (!BeginChunk(chunk)) return FALSE;
  LONG left = lBytes;
  for (TQueuedBlock* block = m_pSoundQueueHead.get(); block && left > 0;
       block = block->pNext.get()) {
    // A block's lSize is what remains of it, counted from lOffset, not the size it was queued
    // with.
    LONG n = std::min(left, block->lSize);
    if (!WriteBytes(block->data.get() + block->lOffset, n)) return FALSE;
    left -= n;
  }
  if (!EndChunk(chunk)) return FALSE;
  // The bytes are out: used-up blocks go, a block that is not used up keeps its rest.
  left = lBytes;
  while (left > 0 && m_pSoundQueueHead) {
    TQueuedBlock* block = m_pSoundQueueHead.get();
    LONG n = std::min(left, block->lSize);
    block->lOffset += n;
    block->lSize -= n;
    left -= n;
    if (block->lSize == 0) {
      // The next block is taken out before the used one is deleted; from here on block points to
      // freed memory and must not be read.
      m_pSoundQueueHead = std::move(block->pNext);
      if (!m_pSoundQueueHead) m_pSoundQueueTail = nullptr;
    }
  }
  m_lQueuedSoundBytes -= lBytes;
  m_lSoundChunkCount++;
  return TRUE;
}

BOOL TNewMovie::WriteQueuedFrame() {
  TQueuedBlock* block = m_pFrameQueueHead.get();
  if (!block) return TRUE;
  if (!RoomFor(block->lSize)) return FALSE;
  TChunk chunk;
  chunk.bVideo = TRUE;
  chunk.lSize = block->lSize;
  chunk.bKeyFrame = block->nKeyFrame;
  chunk.lFrameTime = block->lFrameTime;
  if (!WriteChunk(chunk, block->data.get() + block->lOffset)) return FALSE;
  // The frame leaves the queue only once its chunk is complete. The move also deletes the block,
  // so its fields have to be used before this line.
  m_pFrameQueueHead = std::move(block->pNext);
  if (!m_pFrameQueueHead) m_pFrameQueueTail = nullptr;
  m_lQueuedFrames--;
  return TRUE;
}

// ---- Closing --------------------------------------------------------------------------

void TNewMovie::DrainQueues() {
  while (m_pFrameQueueHead || m_pSoundQueueHead) {
    LONG frames = m_lQueuedFrames;
    LONG bytes = m_lQueuedSoundBytes;
    if (!InterleaveStep()) break;
    // InterleaveStep may return TRUE without writing anything, so a step that changes neither
    // count ends the loop, which would otherwise run forever.
    if (m_lQueuedFrames == frames && m_lQueuedSoundBytes == bytes) break;
  }
  if (m_pFrameQueueHead || m_pSoundQueueHead) Failed("not all the queued data could be written");
}

void TNewMovie::Close() {
  if (m_bClosed) return;
  // Set before the queues are drained: the AVI writer's InterleaveStep reads it to stop waiting
  // for a full record and write what is left. It also makes a second Close do nothing.
  m_bClosed = TRUE;
  if (!m_hmmio) return;
  // Whatever the mode says now, nothing that was accepted stays behind.
  if (m_lSoundBufferUsed > 0 && !FlushSoundBuffer(TRUE)) Failed("the last sound could not be written");
  // The order matters here: the headers and index describe the chunks, so all media must be
  // written before WriteHeaders, and the stream must remain open until that is done.
  DrainQueues();
  WriteHeaders();
  CloseStream(TRUE);
}

void TNewMovie::Discard() {
  if (m_bClosed) return;
  m_bClosed = TRUE;
  // Recorded as a failure so that CloseStream reports the output as lost. If something had failed
  // earlier, that reason is kept.
  Failed("the output was discarded");
  CloseStream(FALSE);
}

void TNewMovie::CloseToMemory(HGLOBAL* phMem, void** plpData, LONG* plSize) {
  Close();
  if (!m_bInMemory) return;
  // A block cannot shrink to nothing; an empty output keeps the block as it is.
  if (m_lMemoryUsed > 0) GrowMemory(m_lMemoryUsed);
  if (phMem) *phMem = m_lpMemory ? GlobalHandle(m_lpMemory) : nullptr;
  if (plpData) *plpData = m_lpMemory;
  if (plSize) *plSize = m_lMemoryUsed;
}

// ---- Memory output --------------------------------------------------------------------

LONG TNewMovie::GrowMemory(LONG lNewSize) {
  if (!m_lpMemory || lNewSize < 0 || lNewSize > kMaxMemoryBytes) return -1;
  if (lNewSize == m_lMemorySize) return 0;
  int64_t target = lNewSize;
  if (lNewSize > m_lMemorySize)
    target = std::min<int64_t>(
        std::max<int64_t>(int64_t(m_lMemorySize) + m_lMemoryGrowBy, lNewSize), kMaxMemoryBytes);
  HGLOBAL hMem = GlobalHandle(m_lpMemory);
  if (!hMem) return -1;
  // A locked block cannot be moved, so it is unlocked for the reallocation and locked again
  // afterwards, which may yield a new address.
  GlobalUnlock(hMem);
  HGLOBAL hNew = GlobalReAlloc(hMem, DWORD(target), GMEM_MOVEABLE);
  // A generous growth step that cannot be had is retried with just what is needed.
  if (!hNew && target > lNewSize) {
    target = lNewSize;
    hNew = GlobalReAlloc(hMem, DWORD(target), GMEM_MOVEABLE);
  }
  if (!hNew) {
    GlobalLock(hMem);  // back to the state the block was in
    return -1;
  }
  void* p = GlobalLock(hNew);
  if (!p) return -1;
  m_lpMemory = static_cast<BYTE*>(p);
  m_lMemorySize = LONG(target);
  return 0;
}

// Advances the used part to lEnd and never shortens it. The added bytes are cleared, so a gap left
// by seeking reads as zeros instead of old memory contents.
BOOL TNewMovie::ExtendMemory(LONG lEnd) {
  if (lEnd <= m_lMemoryUsed) return TRUE;
  if (lEnd > m_lMemorySize && GrowMemory(lEnd) != 0) return FALSE;
  std::memset(m_lpMemory + m_lMemoryUsed, 0, size_t(lEnd - m_lMemoryUsed));
  m_lMemoryUsed = lEnd;
  return TRUE;
}

// Serves the mmio messages on the memory block. lDiskOffset is the stream's position and has to be
// moved here after each transfer, since mmio relies on the procedure to keep it. Failures return
// -1 and leave the position alone.
LRESULT TNewMovie::MemoryIO(MMIOINFO* lpInfo, UINT uMessage, LPARAM lParam1, LPARAM lParam2) {
  if (uMessage == MMIOM_OPEN || uMessage == MMIOM_CLOSE) return 0;
  if (!m_lpMemory) return -1;
  LONG pos = lpInfo->lDiskOffset;
  if (pos < 0) return -1;
  switch (uMessage) {
    case MMIOM_READ: {
      if (lParam2 < 0) return -1;
      // Reading stops at the used bytes, not at the size of the block. At the end exactly, the
      // result is 0; beyond it, -1.
      LONG available = m_lMemoryUsed - pos;
      if (available < 0) return -1;
      LONG n = LONG(std::min<int64_t>(lParam2, available));
      if (n == 0) return 0;
      std::memcpy(reinterpret_cast<void*>(lParam1), m_lpMemory + pos, size_t(n));
      lpInfo->lDiskOffset = pos + n;
      return n;
    }
    // Without an I/O buffer a flushing write is an ordinary write.
    case MMIOM_WRITE:
    case MMIOM_WRITEFLUSH: {
      if (lParam2 < 0) return -1;
      int64_t end = int64_t(pos) + lParam2;
      if (end > kMaxMemoryBytes) return -1;
      if (!ExtendMemory(LONG(end))) return -1;
      // m_lpMemory has to be read after ExtendMemory, which may have moved the block.
      std::memcpy(m_lpMemory + pos, reinterpret_cast<const void*>(lParam1), size_t(lParam2));
      lpInfo->lDiskOffset = LONG(end);
      return lParam2;
    }
    case MMIOM_SEEK: {
      int64_t target;
      switch (lParam2) {
        case SEEK_SET:
          target = lParam1;
          break;
        case SEEK_CUR:
          target = int64_t(pos) + lParam1;
          break;
        case SEEK_END:
          target = int64_t(m_lMemoryUsed) + lParam1;
          break;
        default:
          return -1;
      }
      if (target < 0 || target > kMaxMemoryBytes) return -1;
      // Seeking past the end extends the output, as a write up to there would.
      if (!ExtendMemory(LONG(target))) return -1;
      lpInfo->lDiskOffset = LONG(target);
      // Returns the new position, which Tell obtains by seeking 0 bytes from the current one and
      // SeekTo compares with its target.
      return LRESULT(target);
    }
    default:
      return -1;
  }
}

// Being static, it has no object of its own and finds the writer through the address OpenStream
// put into adwInfo[0]. Without a writer, opening and closing succeed and every other message
// fails.
LRESULT CALLBACK TNewMovie::NewMovieIOProc(LPSTR lpmmioinfo, UINT uMessage, LPARAM lParam1,
                                           LPARAM lParam2) {
  auto* info = reinterpret_cast<MMIOINFO*>(lpmmioinfo);
  if (!info) return -1;
  auto* writer = reinterpret_cast<TNewMovie*>(info->adwInfo[0]);
  if (!writer) return (uMessage == MMIOM_OPEN || uMessage == MMIOM_CLOSE) ? 0 : -1;
  return writer->MemoryIO(info, uMessage, lParam1, lParam2);
}
