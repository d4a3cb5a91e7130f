// TNewAVIMovie: writes an AVI file (RIFF form "AVI ") with at most one video and one
// sound stream. The first 2048 bytes are kept for the headers, which Close writes; the
// media follows in the "movi" list, as plain chunks (direct mode) or as interleave
// records that each start on a 2048-byte boundary (queued mode), and the index "idx1"
// comes last. The stream that writes the first chunk is stream 0.
#pragma once

#include "movie/ChunkList.h"
#include "movie/NewMovie.h"

#include <memory>

namespace movie_writer {
class TByteBuilder;
}

class TNewAVIMovie : public TNewMovie {
 public:
  // Where the media starts: the end of the header area.
  static constexpr LONG kDataStart = 2048;
  // Index flags.
  static constexpr LONG kIndexList = 0x1;  // a list (an interleave record)
  static constexpr LONG kIndexKeyFrame = 0x10;
  static constexpr LONG kIndexNoTime = 0x100;

  explicit TNewAVIMovie(HINSTANCE hInstance = nullptr);
  ~TNewAVIMovie() override;

  // Stores the code in lower case and sets the stream handler, the compression code of
  // the video format and the suffix of the video chunk identifiers from it.
  BOOL SetCompressor(LPCSTR lpszFourCC) override;

  // One row per chunk and per interleave record, in file order: position of the chunk's
  // header, length, identifier, index flags, 0.
  const TChunkList* GetIndex() const { return m_pIndex.get(); }
  LONG GetInitialFrames() const { return m_lInitialFrames; }

 protected:
  BOOL OpenOutput() override;
  BOOL BeginChunk(TChunk& chunk) override;
  BOOL EndChunk(const TChunk& chunk) override;
  BOOL InterleaveStep() override;
  void WriteHeaders() override;
  void OnQueued(BOOL bVideo) override;

 private:
  // Gives the stream its number and chunk identifier when it has none yet.
  void AssignStream(BOOL bVideo);
  // One interleave record: the head frame when bFrame, then lSoundBytes of sound.
  BOOL WriteRecord(BOOL bFrame, LONG lSoundBytes);
  void WriteStreamList(movie_writer::TByteBuilder& b, BOOL bVideo, DWORD dwFrames,
                       DWORD dwSoundBytes);

  std::unique_ptr<TChunkList> m_pIndex;
  LONG m_lDataStart = kDataStart;
  LONG m_lInitialFrames = 0;
  BOOL m_bFirstVideo = TRUE;
  BOOL m_bFirstSound = TRUE;
  WORD m_nNextStream = 0;
  char m_ckidVideo[4] = {};
  char m_ckidSound[4] = {};
  char m_fccHandler[4] = {'D', 'I', 'B', ' '};
  char m_fccCompression[4] = {};  // all zero: uncompressed
  char m_szChunkSuffix[3] = {'d', 'b', 0};
};
