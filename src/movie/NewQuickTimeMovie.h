// TNewQuickTimeMovie: writes a QuickTime movie with at most one sound and one video
// track. The samples go into one data atom ("mdat") as they arrive; Close pads it, fixes
// its size and writes the movie atom ("moov") with the sample tables after it. In append
// mode the file keeps what it held and the data atom starts at its end; the chunk
// offsets in the tables are offsets in that file.
#pragma once

#include "movie/ChunkList.h"
#include "movie/NewMovie.h"

#include <memory>

namespace movie_writer {
class TByteBuilder;
}

class TNewQuickTimeMovie : public TNewMovie {
 public:
  explicit TNewQuickTimeMovie(HINSTANCE hInstance = nullptr);
  ~TNewQuickTimeMovie() override;

  // Stores the code; "iv31", "iv32" and "yvu9" in upper case, every other in lower case.
  BOOL SetCompressor(LPCSTR lpszFourCC) override;

  // Append mode: set before the first frame or sound block.
  void SetAppend(BOOL bAppend) { m_bAppend = bAppend ? TRUE : FALSE; }
  // After Close: where the data atom ends and the movie atom begins.
  LONG GetMovieEnd() const { return m_lMovieEnd; }
  LONG GetMdatStart() const { return m_lMdatStart; }
  LONG GetVideoDuration() const { return m_lVideoDuration; }
  const TChunkList* GetVideoChunks() const { return m_pVideoChunks.get(); }
  const TChunkList* GetSoundChunks() const { return m_pSoundChunks.get(); }

  // The client's two fields: the append flag it sets and the movie end it reads.
  BOOL m_bAppend = FALSE;
  LONG m_lMovieEnd = 0;

 protected:
  BOOL OpenOutput() override;
  BOOL BeginChunk(TChunk& chunk) override;
  BOOL EndChunk(const TChunk& chunk) override;
  BOOL InterleaveStep() override;
  void WriteHeaders() override;

 private:
  struct TTrack;  // what a track's atoms need, worked out once

  void WriteMovieAtom(movie_writer::TByteBuilder& b);
  void WriteMovieHeader(movie_writer::TByteBuilder& b, DWORD dwTracks);
  void WriteTrack(movie_writer::TByteBuilder& b, const TTrack& track);
  void WriteSampleDescription(movie_writer::TByteBuilder& b, const TTrack& track);
  void WriteTimeToSample(movie_writer::TByteBuilder& b, const TTrack& track);
  void WriteSyncSamples(movie_writer::TByteBuilder& b);
  void WriteSampleToChunk(movie_writer::TByteBuilder& b, const TTrack& track);
  void WriteSampleSizes(movie_writer::TByteBuilder& b, const TTrack& track);
  void WriteChunkOffsets(movie_writer::TByteBuilder& b, const TTrack& track);

  // Values the movie atom is made of.
  DWORD MacTime() const;
  DWORD VideoFrames() const;   // frames in the file
  DWORD SoundSamples() const;  // sample frames in the file
  DWORD MovieScale() const;
  DWORD MovieDuration() const;
  // A frame's duration in 1/600 s: its own time, or the nominal period for time 0.
  DWORD FrameTicks(DWORD i) const;
  // Media duration of the video in 1/600 s.
  DWORD ComputeVideoDuration() const;

  LONG m_lMdatStart = 0;
  BOOL m_bHasFrameTimes = FALSE;
  LONG m_lVideoDuration = 0;
  std::unique_ptr<TChunkList> m_pVideoChunks;  // start, end, 0, key flag, frame time
  std::unique_ptr<TChunkList> m_pSoundChunks;  // start, end, 0, 0, 0
};
