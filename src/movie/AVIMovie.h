// TAVIMovie: reads an AVI file (RIFF form "AVI ", little-endian) through its index
// "idx1": the stream headers give the movie's parameters, and the index, walked entry by
// entry, gives the frames and sound chunks in file order.
#pragma once

#include "movie/Movie.h"

#include <vector>

class TAVIMovie : public TMovie {
 public:
  TAVIMovie() = default;
  ~TAVIMovie() override;

  // Opens the file for reading (shared with other readers and writers) and parses it.
  // A reader opens once; after a failed Open it must still be closed.
  BOOL Open(LPCSTR lpszFileName);
  // Parses an AVI file held in memory.
  BOOL OpenInMemory(const void* lpData, LONG lSize);

  void Close() override;
  BOOL ReadNextSample(WORD* pnKind, void* lpBuffer, LONG* plSize, WORD* pbKeyFrame) override;
  BOOL ReadFrameWithSound(void* lpFrame, LONG* plFrameSize, WORD* pbKeyFrame, void* lpSound,
                          LONG* plSoundSize) override;

  // One 16-byte "idx1" entry.
  struct IndexEntry {
    char id[4];    // chunk identifier: stream number and type ("00dc", "01wb", "rec ")
    DWORD flags;   // 0x10 key frame, 0x1 list, 0x100 no time
    DWORD offset;  // from the "movi" type field or from the start of the file
    DWORD length;
  };

 protected:
  BOOL Parse();
  BOOL ReadStreamHeaders(const MMCKINFO& hdrl, DWORD lStreams);
  BOOL ReadEntry(LONG lEntry, IndexEntry& entry);
  enum class Find { Found, None, Error };
  // The first entry at or after lFrom that is a sample of stream lStream.
  Find FindSample(LONG lFrom, LONG lStream, LONG& lFound, IndexEntry& entry);
  void ScanIndex();
  bool IsSample(const IndexEntry& entry) const;
  LONG StreamOf(const IndexEntry& entry) const;

  LONG m_lNextEntry = 0;        // ReadNextSample: next index entry to look at
  LONG m_lNextFrameEntry = 0;   // ReadFrameWithSound: next entry to look at for a frame
  LONG m_lNextSoundEntry = 0;   // ReadFrameWithSound: entry of the current sound chunk
  LONG m_lSoundEntryOffset = 0; // bytes already taken from that chunk
  LONG m_lIndexCount = 0;
  LONG m_lIndexPos = 0;         // file offset of the first index entry
  LONG m_lDataBase = 0;         // added to an entry's offset to reach the chunk's data
  LONG m_lVideoStream = 65535;  // 65535 = none
  LONG m_lSoundStream = 65535;

 private:
  // A window of index entries read in one go, so that walking the index does not cost
  // one file read per entry.
  std::vector<BYTE> m_window;
  LONG m_lWindowFirst = 0;
  LONG m_lWindowCount = 0;
};
