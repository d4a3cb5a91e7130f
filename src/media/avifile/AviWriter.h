// Writes an AVI file: chunks go to a scratch file beside the target as they come;
// Finish writes the headers, the "movi" list and the "idx1" index to a new name and
// renames it into place, so the target is either the old file or the whole new one.
#pragma once

#include "media/avifile/AviLayout.h"

#include <string>

namespace media::avi {

class AviWriter {
 public:
  explicit AviWriter(std::string hostPath);
  ~AviWriter();
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  bool Begin();  // makes the scratch file
  // Appends a chunk of stream n; the chunk's offset is noted in the stream's table.
  bool WriteChunk(StreamLayout& stream, int n, const void* data, DWORD size, DWORD flags);
  // Writes the file from the layout (its chunks as noted by WriteChunk).
  HRESULT Finish(FileLayout& layout);
  // Compressed video chunks are "##dc", uncompressed ones "##db".
  static bool NormalCompression(const StreamLayout& s);

 private:
  std::string path_;
  std::string scratchPath_;
  std::FILE* scratch_ = nullptr;
  int64_t scratchSize_ = 0;
  bool failed_ = false;
};

}  // namespace media::avi
