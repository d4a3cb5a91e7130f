/*
 * Streams PCM sound straight to disk behind a gap left for the header. The first accepted frame or
 * sound block opens the output and moves to the gap's end; later blocks append at the current
 * position. WriteHeaders takes the sound length from that position, not from m_lSoundBytes, so
 * nothing may move it in between.
 */
#include "movie/NewWaveFile.h"

#include "movie/writer_bytes.h"

#include <algorithm>

using movie_writer::TByteBuilder;

TNewWaveFile::TNewWaveFile(HINSTANCE hInstance) : TNewMovie(hInstance) {
  m_bUsesSoundBuffer = FALSE;
}

// Closes here because, once the base destructor runs, virtual calls no longer reach this class's
// WriteHeaders.
TNewWaveFile::~TNewWaveFile() { Close(); }

BOOL TNewWaveFile::OpenOutput() {
  if (m_hmmio) return TRUE;
  if (!OpenStream(TRUE)) return FALSE;
  m_lDataStart = kDataStart;
  if (!SeekTo(m_lDataStart)) {
    CloseStream(FALSE);
    return FALSE;
  }
  return TRUE;
}

BOOL TNewWaveFile::AddVideoFrame(const void*, LONG lSize, BOOL, LONG) {
  if (m_bClosed) return Refused("the writer is closed");
  if (lSize < 0) return Refused("the frame has no data");
  if (!m_hmmio && !OpenOutput()) return FALSE;
  return TRUE;
}

BOOL TNewWaveFile::AddSoundData(const void* lpData, LONG lSize) {
  if (m_bClosed) return Refused("the writer is closed");
  if (lSize < 0 || (lSize > 0 && !lpData)) return Refused("the sound has no data");
  if (lSize > 0 && !SoundUsable())
    return Refused("the writer takes no sound in this format (1 to 32 channels of 8 or 16 bits)");
  if (!m_hmmio && !OpenOutput()) return FALSE;
  // An empty block still opens the output but counts as no chunk.
  if (lSize == 0) return TRUE;
  if (!RoomFor(lSize)) return FALSE;
  if (!WriteBytes(lpData, lSize)) return FALSE;
  m_lSoundChunkCount++;
  m_lSoundBytes += lSize;
  return TRUE;
}

void TNewWaveFile::WriteHeaders() {
  LONG end = Tell();
  if (end < m_lDataStart) {
    Failed("the output's position is lost");
    return;
  }
  LONG data = end - m_lDataStart;
  LONG pad = data & 1;
  // If the pad byte can't be written, the RIFF size must not count it.
  if (pad && !WriteFill(0, 1)) pad = 0;  // RIFF pad byte after odd data

  DWORD blockAlign = DWORD(std::max<LONG>(FrameBytes(), 0));
  TByteBuilder b;
  b.Code("RIFF");
  // With 101 sound bytes, end is 145 and pad 1, giving 138 here and 101 in the data size.
  b.LE32(DWORD(end + pad - 8));  // the rest of the file
  b.Code("WAVE");
  size_t fmt = b.BeginChunk("fmt ");
  b.LE16(1);  // PCM
  b.LE16(DWORD(WORD(m_nChannels)));
  b.LE32(RateHz());               // samples per second
  b.LE32(blockAlign * RateHz());  // average bytes per second
  b.LE16(blockAlign);             // block align
  b.LE16(DWORD(WORD(m_nBitsPerSample)));
  b.EndChunk(fmt);
  b.Code("data");
  b.LE32(DWORD(data));  // the sound bytes, without the pad byte
  // The header must fill exactly kDataStart bytes: 12 for RIFF, 24 for the format chunk, 8 for the
  // data chunk's head.
  if (SeekTo(0)) WriteBytes(b.data(), LONG(b.size()));
}
