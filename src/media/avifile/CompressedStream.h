// The stream AVIMakeCompressedStream makes: 24-bit frames written to it are
// compressed into the stream it was made on. Frames are gathered into runs that each
// begin with a key frame; each run is compressed by an encoder of its own, on as many
// threads as the machine has cores, and the runs are written back in order. The run
// length does not depend on the number of threads, so the output is the same on any
// machine.
#pragma once

#include "media/avifile/AviObjects.h"
#include "media/codecs/VideoCodec.h"

#include <deque>
#include <future>
#include <memory>

namespace media::avi {

// Threads the compressed streams use; 0 (the default) means one per core.
void SetCompressionThreads(int threads);
int CompressionThreads();

// Frames per run (and so between key frames) unless the options ask otherwise.
constexpr int kDefaultRunLength = 8;

class CompressedStream : public AviStreamObject {
 public:
  // target: a stream of a file being written (a reference is taken).
  CompressedStream(PAVISTREAM target, const AVICOMPRESSOPTIONS& options);
  ~CompressedStream() override;

  HRESULT Info(AVISTREAMINFO& info) override;
  HRESULT ReadFormat(LONG pos, void* buffer, LONG* size) override;
  HRESULT SetFormat(LONG pos, const void* format, LONG size) override;
  HRESULT Read(LONG start, LONG samples, void* buffer, LONG size, LONG* bytes,
               LONG* samplesRead) override;
  HRESULT Write(LONG start, LONG samples, const void* buffer, LONG size, DWORD flags,
                LONG* samplesWritten, LONG* bytesWritten) override;
  bool IsKeyFrame(LONG pos) override;
  void Finish() override;

 private:
  struct Run {
    LONG first = 0;                         // position of its first frame
    std::vector<std::vector<BYTE>> frames;  // raw frames, replaced by compressed ones
    std::vector<bool> keys;
    LONG error = ICERR_OK;
  };
  struct Pending {
    std::shared_ptr<Run> run;
    std::future<void> done;
  };

  void Compress(Run& run) const;
  void Submit();
  HRESULT WriteOut(Run& run);
  HRESULT Drain(size_t keep);

  PAVISTREAM target_;
  AVICOMPRESSOPTIONS options_;
  int width_ = 0, height_ = 0;
  bool formatSet_ = false;
  int runLength_ = kDefaultRunLength;
  int threads_ = 1;
  std::shared_ptr<Run> open_;  // the run being gathered
  std::deque<Pending> pending_;
  HRESULT error_ = AVIERR_OK;
  LONG next_ = -1;  // the position the next frame must have
};

}  // namespace media::avi
