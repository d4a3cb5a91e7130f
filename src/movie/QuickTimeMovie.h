// TQuickTimeMovie: reads a QuickTime movie (atoms, big-endian) from a range of a file,
// such as the movie a card carries at its end. Opening walks the atoms, turns each
// track's sample tables into a chunk table (one row per frame, one row per sound chunk)
// and applies the track's edit list; the reads then follow those tables.
#pragma once

#include "movie/ChunkList.h"
#include "movie/Movie.h"

#include <memory>
#include <span>
#include <vector>

class TQuickTimeMovie : public TMovie {
 public:
  TQuickTimeMovie();
  ~TQuickTimeMovie() override;
  // After Open: a movie atom was found in the range, and it held a video or sound track.
  bool HasMovieAtom() const { return m_bSawMoov; }
  bool HasTracks() const { return m_bHaveVideoTrack || m_bHaveSoundTrack; }

  // Opens the file and parses the atoms that fill [lMovieStart + lBase, that +
  // lMovieSize). Every file offset the reader seeks to has lBase added. A reader opens
  // once; after a failed Open it must still be closed.
  BOOL Open(LPCSTR lpszFileName, LONG lMovieStart, LONG lMovieSize, LONG lBase);
  // Parses a movie held in memory: the atoms must fill the whole block.
  BOOL OpenInMemory(const void* lpData, LONG lSize);

  void Close() override;
  BOOL ReadNextSample(WORD* pnKind, void* lpBuffer, LONG* plSize, WORD* pbKeyFrame) override;
  BOOL ReadFrameWithSound(void* lpFrame, LONG* plFrameSize, WORD* pbKeyFrame, void* lpSound,
                          LONG* plSoundSize) override;

  // One row of a temporary chunk table: start, end, time or first sample, key flag.
  struct Row {
    DWORD lStart;
    DWORD lEnd;
    DWORD lTime;
    DWORD lKey;
  };
  // A sample table as found in its atom: the entry count and the raw big-endian entries.
  struct SampleTable {
    DWORD lCount = 0;
    std::vector<BYTE> entries;
    bool Empty() const { return lCount == 0; }
  };
  // What the track being parsed has said so far.
  struct TrackScratch {
    DWORD fccFormat = 0;        // data format of the first sample description
    short nDepth = 0;           // video description: bits per pixel
    short nDescWidth = 0;       // video description: frame size
    short nDescHeight = 0;
    DWORD lDescriptions = 0;    // number of sample descriptions
    short nChannels = 0;        // sound description
    short nSampleSize = 0;
    DWORD lSampleRate = 0;      // 16.16
    DWORD fccSubtype = 0;       // media handler subtype: "vide", "soun" ...
    DWORD lTimeScale = 0;       // "mdhd"
    DWORD lDuration = 0;
    DWORD lLanguageQuality = 0;
    DWORD lWidth = 0;           // "tkhd", integer parts
    DWORD lHeight = 0;
    DWORD lEditVersion = 0;     // 0: 12-byte "elst" entries, 1: 20-byte entries
    SampleTable elst, stts, stss, stsc, stsz, stco;
    DWORD lConstantSampleSize = 0;  // "stsz": 0 when every sample has its own size
  };
  // An atom handler gets the offset of the atom's body (before the base) and its length.
  using AtomReader = BOOL (TQuickTimeMovie::*)(DWORD lBody, DWORD lLength);
  struct AtomEntry {
    DWORD type;
    AtomReader read;
  };

 private:
  friend struct QuickTimeAtomTables;

  BOOL ParseAndDerive();
  BOOL ParseRange();
  BOOL WalkAtoms(DWORD lStart, DWORD lLength, std::span<const AtomEntry> handlers);
  BOOL ReadBody(DWORD lBody, DWORD lLength, std::vector<BYTE>& out);
  BOOL ReadTable(DWORD lBody, DWORD lLength, DWORD lHeader, DWORD lEntrySize,
                 SampleTable& table);

  // One reader per atom (QuickTimeAtomReader.cpp).
  BOOL ReadMoov(DWORD lBody, DWORD lLength);
  BOOL ReadMvhd(DWORD lBody, DWORD lLength);
  BOOL ReadTrak(DWORD lBody, DWORD lLength);
  BOOL ReadTkhd(DWORD lBody, DWORD lLength);
  BOOL ReadEdts(DWORD lBody, DWORD lLength);
  BOOL ReadElst(DWORD lBody, DWORD lLength);
  BOOL ReadMdia(DWORD lBody, DWORD lLength);
  BOOL ReadMdhd(DWORD lBody, DWORD lLength);
  BOOL ReadHdlr(DWORD lBody, DWORD lLength);
  BOOL ReadMinf(DWORD lBody, DWORD lLength);
  BOOL ReadStbl(DWORD lBody, DWORD lLength);
  BOOL ReadStsd(DWORD lBody, DWORD lLength);
  BOOL ReadStts(DWORD lBody, DWORD lLength);
  BOOL ReadStss(DWORD lBody, DWORD lLength);
  BOOL ReadStsc(DWORD lBody, DWORD lLength);
  BOOL ReadStsz(DWORD lBody, DWORD lLength);
  BOOL ReadStco(DWORD lBody, DWORD lLength);

  // Track processing (QuickTimeMovie.cpp).
  BOOL ProcessTrack();
  BOOL ProcessVideoTrack();
  BOOL ProcessSoundTrack();
  BOOL BuildVideoRows(std::vector<Row>& rows);
  BOOL BuildSoundRows(std::vector<Row>& rows);
  bool EditListIsTrivial() const;
  BOOL CopyVideoRows(const std::vector<Row>& rows);
  BOOL CopySoundRows(const std::vector<Row>& rows);
  BOOL AddRow(TChunkList& table, const Row& row);

  BOOL ReadRow(TChunkList& table, LONG lRow, void* lpBuffer, LONG lOffset, LONG lBytes);
  uint64_t NextFrameTime() const;
  uint64_t NextSoundTime() const;

 protected:
  // Reader state, in the order the movie library keeps it.
  LONG m_lNextFrame = 0;
  LONG m_lNextSoundChunk = 0;
  LONG m_lSoundChunkOffset = 0;
  DWORD m_lMovieTimeScale = 0;
  DWORD m_lVideoTimeScale = 0;
  DWORD m_lSoundTimeScale = 0;
  DWORD m_lMovieDuration = 0;
  TrackScratch m_track;
  std::unique_ptr<TChunkList> m_pVideoChunks;
  std::unique_ptr<TChunkList> m_pSoundChunks;
  LONG m_lBase = 0;
  LONG m_lMovieStart = 0;
  LONG m_lMovieSize = 0;

 private:
  bool m_bSawMoov = false;         // a movie atom was found in the range
  bool m_bHaveVideoTrack = false;  // later tracks of a kind already read are ignored
  bool m_bHaveSoundTrack = false;
};
