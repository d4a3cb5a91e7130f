/*
 * Compresses frames on several threads while keeping the output in order. Write copies frames into
 * the open run; when the run is full or the positions jump, Submit hands it to a worker that runs
 * Compress. Drain waits for the oldest runs and passes them to WriteOut on the caller's thread, so
 * workers never touch the target. SetFormat must succeed before the first Write, and Finish pushes
 * out what is left. The first failure stays in error_ and is returned by later writes.
 */
#include "media/avifile/CompressedStream.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace media::avi {
namespace {

struct ThreadSetting {
  int threads = 0;
};
ThreadSetting& Setting() {
  static ThreadSetting s;
  return s;
}

}  // namespace

void SetCompressionThreads(int threads) { Setting().threads = std::max(threads, 0); }

// hardware_concurrency may return 0 when the count is unknown, hence the lower limit of 1.
int CompressionThreads() {
  if (Setting().threads > 0) return Setting().threads;
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

CompressedStream::CompressedStream(PAVISTREAM target, const AVICOMPRESSOPTIONS& options)
    : target_(target), options_(options) {
  ++target_->refs;
  if ((options.dwFlags & AVICOMPRESSF_KEYFRAMES) && options.dwKeyFrameEvery > 0) {
    runLength_ = int(std::min<DWORD>(options.dwKeyFrameEvery, 1000));
  }
  // Fixed for the life of this stream; a later SetCompressionThreads affects streams made after
  // it.
  threads_ = CompressionThreads();
}

CompressedStream::~CompressedStream() {
  // Finish ran before the last reference went; a stream destroyed without it (never
  // through AVIStreamRelease) still must not leave threads behind.
  for (Pending& p : pending_) p.done.wait();
  // Dropping the last reference to the target can finish its file, so this comes after the wait.
  ReleaseStream(target_);
}

HRESULT CompressedStream::Info(AVISTREAMINFO& info) { return target_->Info(info); }

HRESULT CompressedStream::ReadFormat(LONG pos, void* buffer, LONG* size) {
  return target_->ReadFormat(pos, buffer, size);
}

HRESULT CompressedStream::SetFormat(LONG pos, const void* format, LONG size) {
  if (formatSet_) return AVIERR_UNSUPPORTED;
  if (!format || size < 40) return AVIERR_BADPARAM;
  BITMAPINFOHEADER in;
  std::memcpy(&in, format, 40);
  if (in.biBitCount != 24 || in.biCompression != 0 || in.biWidth <= 0 || in.biHeight <= 0) {
    return AVIERR_BADFORMAT;
  }
  if (!codecs::CanEncode(options_.fccHandler)) return AVIERR_NOCOMPRESSOR;
  // Try the size once, so that a size the compressor refuses fails here.
  LONG err = 0;
  if (!codecs::MakeEncoder(options_.fccHandler, in.biWidth, in.biHeight, runLength_,
                           options_.dwQuality, err)) {
    return AVIERR_BADFORMAT;
  }
  BITMAPINFOHEADER out = in;
  out.biCompression = codecs::NormalFourcc(options_.fccHandler);
  out.biSizeImage = DWORD(codecs::DibStride(in.biWidth, 24)) * DWORD(in.biHeight);
  // The stream's own state changes after the target has agreed, so a refused format can be
  // followed by another try.
  const HRESULT r = target_->SetFormat(pos, &out, 40);
  if (r != AVIERR_OK) return r;
  width_ = in.biWidth;
  height_ = in.biHeight;
  formatSet_ = true;
  return AVIERR_OK;
}

HRESULT CompressedStream::Read(LONG, LONG, void*, LONG, LONG*, LONG*) { return AVIERR_UNSUPPORTED; }

bool CompressedStream::IsKeyFrame(LONG pos) { return target_->IsKeyFrame(pos); }

// May run on a worker thread, so it changes just its own run and reads settings that stay fixed
// once SetFormat has succeeded. A new encoder for each run lets runs be compressed independently
// of each other.
void CompressedStream::Compress(Run& run) const {
  LONG err = 0;
  auto encoder = codecs::MakeEncoder(options_.fccHandler, width_, height_, runLength_,
                                     options_.dwQuality, err);
  if (!encoder) {
    run.error = err;
    return;
  }
  run.keys.assign(run.frames.size(), false);
  std::vector<BYTE> out;
  for (size_t i = 0; i < run.frames.size(); ++i) {
    bool key = false;
    const LONG r = encoder->Encode(run.frames[i].data(), out, key);
    if (r != ICERR_OK) {
      run.error = r;
      return;
    }
    // The compressed frame takes the place of the raw one, and out receives the old buffer to
    // reuse for the next frame.
    run.frames[i].swap(out);
    run.keys[i] = key;
  }
}

void CompressedStream::Submit() {
  if (!open_) return;
  std::shared_ptr<Run> run = std::move(open_);
  open_.reset();
  if (threads_ <= 1) {
    Compress(*run);
    if (error_ == AVIERR_OK) error_ = WriteOut(*run);
    return;
  }
  Pending p;
  p.run = run;
  // The lambda's copy of run keeps the run alive, and its use of this is why the destructor waits.
  // std::launch::async rules out a deferred task, which would not start until the wait.
  p.done = std::async(std::launch::async, [this, run] { Compress(*run); });
  pending_.push_back(std::move(p));
}

HRESULT CompressedStream::WriteOut(Run& run) {
  if (run.error != ICERR_OK) return AVIERR_COMPRESSOR;
  for (size_t i = 0; i < run.frames.size(); ++i) {
    const std::vector<BYTE>& f = run.frames[i];
    const HRESULT r = target_->Write(run.first + LONG(i), 1, f.data(), LONG(f.size()),
                                     run.keys[i] ? AVIIF_KEYFRAME : 0, nullptr, nullptr);
    if (r != AVIERR_OK) return r;
  }
  return AVIERR_OK;
}

// Writes finished runs in order until at most `keep` are still being compressed.
HRESULT CompressedStream::Drain(size_t keep) {
  while (pending_.size() > keep) {
    pending_.front().done.wait();
    std::shared_ptr<Run> run = pending_.front().run;
    pending_.pop_front();
    // After an error the remaining runs are still waited for and removed, but not written.
    if (error_ == AVIERR_OK) error_ = WriteOut(*run);
  }
  return error_;
}

HRESULT CompressedStream::Write(LONG start, LONG samples, const void* buffer, LONG size, DWORD,
                                LONG* samplesWritten, LONG* bytesWritten) {
  if (samplesWritten) *samplesWritten = 0;
  if (bytesWritten) *bytesWritten = 0;
  if (!formatSet_) return AVIERR_BADFORMAT;
  if (error_ != AVIERR_OK) return error_;
  const LONG frameBytes = codecs::DibStride(width_, 24) * height_;
  if (samples != 1 || !buffer || size < frameBytes) return AVIERR_BADSIZE;
  // A frame that does not follow the run ends it, so that each run is consecutive.
  if (open_ && start != next_) {
    Drain(size_t(threads_ - 1));
    Submit();
  }
  if (!open_) {
    open_ = std::make_shared<Run>();
    open_->first = start;
  }
  const BYTE* p = static_cast<const BYTE*>(buffer);
  // Copied because compression goes on after Write returns, when the caller may reuse its buffer.
  open_->frames.emplace_back(p, p + frameBytes);
  next_ = start + 1;
  if (LONG(open_->frames.size()) >= runLength_) {
    // At most one run per thread is being compressed, which bounds the memory held.
    const HRESULT r = Drain(size_t(threads_ - 1));
    if (r != AVIERR_OK) return r;
    // With 4 threads, Drain left at most 3 runs pending, so this one is at most the fourth.
    Submit();
  }
  if (samplesWritten) *samplesWritten = 1;
  // This is the raw size, since the compressed size is not known yet.
  if (bytesWritten) *bytesWritten = frameBytes;
  return AVIERR_OK;
}

void CompressedStream::Finish() {
  Submit();
  Drain(0);
}

}  // namespace media::avi
