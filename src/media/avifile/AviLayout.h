// What an AVI file holds, as the AVI file library sees it: its streams, each with its
// header, its format and the table of its chunks in stream order. Reading parses a
// whole file into this; the writer builds one as samples are written.
#pragma once

#include <win16/vfw.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace media::avi {

// One chunk of a stream: where its data starts in the file and how long it is.
struct ChunkRef {
  int64_t offset = 0;  // of the data (after the 8-byte chunk header)
  DWORD size = 0;
  DWORD flags = 0;  // AVIIF_KEYFRAME ...
};

struct StreamLayout {
  AVISTREAMINFO info = {};
  std::vector<BYTE> format;
  std::vector<ChunkRef> chunks;
  // Sound (info.dwSampleSize > 0): samples held by the chunks before chunk i, and the
  // total at the end (one more entry than chunks).
  std::vector<int64_t> firstSample;

  bool IsVideo() const { return info.fccType == streamtypeVIDEO; }
  bool SampleSized() const { return info.dwSampleSize > 0; }
  // Fills firstSample and the length from the chunks.
  void CountSamples();
};

struct FileLayout {
  DWORD microSecPerFrame = 0;  // from the main header
  DWORD flags = 0;
  std::vector<StreamLayout> streams;
};

// Parses an AVI file (RIFF "AVI ", with its "AVIX" extensions). Chunks come from the
// "idx1" index when the file has one, otherwise from walking the "movi" lists.
// Returns AVIERR_OK, AVIERR_FILEREAD (cannot be read) or AVIERR_BADFORMAT.
HRESULT ParseAviFile(std::FILE* file, FileLayout& out);

// Reads exactly size bytes at offset; false on a short read.
bool ReadAt(std::FILE* file, int64_t offset, void* buffer, size_t size);

// The stream number of a chunk identifier ("01wb" -> 1); -1 when it has none.
int StreamOfChunkId(DWORD ckid);
// The chunk identifier of stream n of a kind ("dc", "db", "wb").
DWORD ChunkIdFor(int stream, const char kind[3]);

}  // namespace media::avi
