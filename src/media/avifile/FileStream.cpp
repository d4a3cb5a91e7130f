/*
 * Gives access to one stream of an AVI file by position and manages the lifetime of streams and
 * files. Reading and writing both work on the StreamLayout inside the shared AviFileObject: Read
 * looks a position up in firstSample and chunks, while Write appends through the AviWriter and
 * extends the same tables. Each FileStream holds a reference to its file, so releasing the last
 * stream can be what writes the file out. When writing, SetFormat comes first and the data follows
 * in rising order.
 */
#include "media/avifile/AviObjects.h"

#include <algorithm>
#include <cstring>

AviFileObject::~AviFileObject() {
  if (in) std::fclose(in);
}

namespace media::avi {

ULONG_PTR ReleaseStream(AviStreamObject* stream) {
  if (!stream) return 0;
  if (--stream->refs > 0) return stream->refs;
  // Called here and not from the base destructor, because by then the derived part is gone and its
  // override would not be reached.
  stream->Finish();
  delete stream;
  return 0;
}

void ReleaseFile(AviFileObject* file) {
  if (!file || --file->refs > 0) return;
  // Headers and index are written here, before delete takes the layout and the writer away.
  if (file->writing && file->writer) file->finishResult = file->writer->Finish(file->layout);
  delete file;
}

FileStream::FileStream(AviFileObject* file, int index) : file_(file), index_(index) { ++file_->refs; }

FileStream::~FileStream() { ReleaseFile(file_); }

HRESULT FileStream::Info(AVISTREAMINFO& info) {
  info = Layout().info;
  return AVIERR_OK;
}

HRESULT FileStream::ReadFormat(LONG, void* buffer, LONG* size) {
  if (!size) return AVIERR_BADPARAM;
  const std::vector<BYTE>& f = Layout().format;
  if (!buffer) {
    *size = LONG(f.size());
    return AVIERR_OK;
  }
  // A short buffer gets as much as fits: with room for 40 of 1064 bytes, 40 are copied, *size
  // becomes 40 and AVIERR_BUFFERTOOSMALL is returned. A negative size counts as 0.
  const LONG n = std::min<LONG>(std::max<LONG>(*size, 0), LONG(f.size()));
  if (n > 0) std::memcpy(buffer, f.data(), size_t(n));
  const bool small = *size < LONG(f.size());
  *size = n;
  return small ? AVIERR_BUFFERTOOSMALL : AVIERR_OK;
}

HRESULT FileStream::SetFormat(LONG, const void* format, LONG size) {
  if (!file_->writing) return AVIERR_READONLY;
  if (!format || size <= 0) return AVIERR_BADPARAM;
  StreamLayout& s = Layout();
  if (!s.chunks.empty()) return AVIERR_UNSUPPORTED;  // the format comes before the data
  const BYTE* p = static_cast<const BYTE*>(format);
  s.format.assign(p, p + size);
  if (s.IsVideo() && size >= 12 && s.info.rcFrame.right <= s.info.rcFrame.left) {
    BITMAPINFOHEADER h = {};
    std::memcpy(&h, p, size_t(std::min<LONG>(size, 40)));
    s.info.rcFrame = RECT{0, 0, h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight};
  }
  return AVIERR_OK;
}

HRESULT FileStream::Read(LONG start, LONG samples, void* buffer, LONG size, LONG* bytes,
                         LONG* samplesRead) {
  if (bytes) *bytes = 0;
  if (samplesRead) *samplesRead = 0;
  StreamLayout& s = Layout();
  if (file_->writing || !file_->in) return AVIERR_UNSUPPORTED;
  // Positions count from dwStart: with a start of 10, position 12 is entry 2 of the tables.
  const int64_t first = int64_t(start) - s.info.dwStart;
  const int64_t length = s.firstSample.back();
  if (first < 0 || first >= length) return AVIERR_NODATA;
  if (!s.SampleSized()) {  // one frame per chunk
    const ChunkRef& c = s.chunks[size_t(first)];
    // Set before the buffer is checked, so a caller can learn the size with a null buffer or along
    // with AVIERR_BUFFERTOOSMALL.
    if (bytes) *bytes = LONG(c.size);
    if (samplesRead) *samplesRead = 1;
    if (!buffer) return AVIERR_OK;
    if (size < LONG(c.size)) return AVIERR_BUFFERTOOSMALL;
    return c.size == 0 || ReadAt(file_->in, c.offset, buffer, c.size) ? AVIERR_OK : AVIERR_FILEREAD;
  }
  // Sound: samples across chunks.
  const DWORD unit = s.info.dwSampleSize;
  // Finds the last chunk that starts at or before first. With firstSample {0, 100, 100, 250} and
  // first 100 the result is chunk 2, which steps past the empty chunk 1.
  size_t chunk = size_t(std::upper_bound(s.firstSample.begin(), s.firstSample.end(), first) -
                        s.firstSample.begin()) - 1;
  int64_t want = samples == AVISTREAMREAD_CONVENIENT ? s.firstSample[chunk + 1] - first : samples;
  want = std::min(want, length - first);
  if (buffer) {
    if (size < LONG(unit)) return AVIERR_BUFFERTOOSMALL;
    want = std::min<int64_t>(want, size / unit);
  }
  if (want <= 0) return AVIERR_OK;
  if (buffer) {
    BYTE* out = static_cast<BYTE*>(buffer);
    int64_t pos = first, left = want;
    while (left > 0 && chunk < s.chunks.size()) {
      const ChunkRef& c = s.chunks[chunk];
      // Nonzero for the first chunk at most; the ones after it are read from their beginning.
      const int64_t inChunk = pos - s.firstSample[chunk];
      const int64_t take = std::min(left, s.firstSample[chunk + 1] - pos);
      if (take > 0 && !ReadAt(file_->in, c.offset + inChunk * unit, out, size_t(take * unit))) {
        return AVIERR_FILEREAD;
      }
      out += take * unit;
      pos += take;
      left -= take;
      ++chunk;
    }
  }
  if (bytes) *bytes = LONG(want * unit);
  if (samplesRead) *samplesRead = LONG(want);
  return AVIERR_OK;
}

HRESULT FileStream::Write(LONG start, LONG samples, const void* buffer, LONG size, DWORD flags,
                          LONG* samplesWritten, LONG* bytesWritten) {
  if (samplesWritten) *samplesWritten = 0;
  if (bytesWritten) *bytesWritten = 0;
  if (!file_->writing || !file_->writer) return AVIERR_READONLY;
  if (size < 0 || samples < 0 || (size > 0 && !buffer)) return AVIERR_BADPARAM;
  StreamLayout& s = Layout();
  if (s.format.empty()) return AVIERR_BADFORMAT;  // AVIStreamSetFormat comes first
  if (s.firstSample.empty()) s.firstSample.assign(1, 0);
  // The first chunk fixes the start of the stream. A negative start becomes 0 here and is refused
  // below, because at is then less than end.
  if (s.chunks.empty()) s.info.dwStart = DWORD(std::max<LONG>(start, 0));
  if (s.IsVideo()) s.info.dwSampleSize = 0;
  else if (s.info.dwSampleSize == 0 && s.format.size() >= 14) s.info.dwSampleSize = s.format[12] | s.format[13] << 8;
  const int64_t at = int64_t(start) - s.info.dwStart;
  const int64_t end = s.firstSample.back();
  if (at < end) return AVIERR_UNSUPPORTED;  // samples are written once, in order
  const int n = index_;
  if (!s.SampleSized()) {
    // Frames skipped over are empty chunks (the previous frame stays on screen).
    for (int64_t skip = end; skip < at; ++skip) {
      // With a start of 10 and 3 frames written, a frame at 15 has at 5 and end 3, so positions 13
      // and 14 get empty chunks without the key flag.
      if (!file_->writer->WriteChunk(s, n, nullptr, 0, 0)) return AVIERR_FILEWRITE;
      s.firstSample.push_back(s.firstSample.back() + 1);
    }
    if (!file_->writer->WriteChunk(s, n, buffer, DWORD(size), flags & AVIIF_KEYFRAME)) return AVIERR_FILEWRITE;
    s.firstSample.push_back(s.firstSample.back() + 1);
    if (samplesWritten) *samplesWritten = 1;
  } else {
    // Sound gets no filler for a gap; each write must begin exactly where the last one ended.
    if (at > end) return AVIERR_UNSUPPORTED;
    const DWORD unit = s.info.dwSampleSize;
    // Whole samples are stored: 10 bytes with 4-byte samples give 2 samples and 8 bytes, and the
    // outputs report those. The count comes from size, not from the samples argument.
    const LONG count = LONG(DWORD(size) / unit);
    if (!file_->writer->WriteChunk(s, n, buffer, DWORD(count) * unit, AVIIF_KEYFRAME)) return AVIERR_FILEWRITE;
    s.firstSample.push_back(s.firstSample.back() + count);
    if (samplesWritten) *samplesWritten = count;
    size = LONG(DWORD(count) * unit);
  }
  if (bytesWritten) *bytesWritten = size;
  s.info.dwLength = DWORD(s.firstSample.back());
  s.info.dwSuggestedBufferSize = std::max(s.info.dwSuggestedBufferSize, DWORD(size));
  return AVIERR_OK;
}

bool FileStream::IsKeyFrame(LONG pos) {
  StreamLayout& s = Layout();
  const int64_t i = int64_t(pos) - s.info.dwStart;
  if (s.SampleSized()) return true;
  // Positions before the start or past the last chunk give false.
  return i >= 0 && size_t(i) < s.chunks.size() && (s.chunks[size_t(i)].flags & AVIIF_KEYFRAME);
}

}  // namespace media::avi
