/*
 * Builds an AVI file in two stages, because the headers that stand before the media data depend on
 * totals known at the end. Begin opens a scratch file, WriteChunk appends chunks to it and records
 * their positions in the stream's table, and Finish builds headers and index in memory from those
 * tables and joins the parts in a new file. Until Finish succeeds, recorded offsets count from the
 * start of the scratch file; afterwards they count from the start of the finished one.
 */
#include "media/avifile/AviWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace media::avi {
namespace {

constexpr DWORD Fcc(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }
constexpr DWORD kHasIndex = 0x10;      // AVIF_HASINDEX
constexpr DWORD kTrustChunkType = 0x800;  // AVIF_TRUSTCKTYPE

// Little-endian bytes of the headers, built in memory.
struct Bytes {
  std::vector<BYTE> b;
  void U32(DWORD v) { for (int i = 0; i < 4; ++i) b.push_back(BYTE(v >> (8 * i))); }
  void U16(WORD v) { b.push_back(BYTE(v)); b.push_back(BYTE(v >> 8)); }
  void Raw(const void* p, size_t n) { b.insert(b.end(), (const BYTE*)p, (const BYTE*)p + n); }
  // Returns where the body starts, which Close needs. It is an offset and not a pointer, because b
  // may move as it grows.
  size_t Open(DWORD id) {  // a chunk whose size is patched by Close
    U32(id);
    U32(0);
    return b.size();
  }
  size_t OpenList(DWORD type) {
    const size_t at = Open(FOURCC_LIST);
    U32(type);
    return at;
  }
  // The size field is the 4 bytes before the body. A 5-byte body gets the size 5 and then a pad
  // byte, which the enclosing list does count, so inner chunks must be closed before outer ones.
  void Close(size_t at) {
    const DWORD size = DWORD(b.size() - at);
    std::memcpy(&b[at - 4], &size, 4);  // little-endian host
    if (size & 1) b.push_back(0);
  }
};

// The format is read as a bitmap header, with the width at byte 4 and the height at byte 8; a
// format too short for both gives 0.
int FrameWidth(const StreamLayout& s) {
  return s.format.size() >= 12 ? int(s.format[4] | s.format[5] << 8 | s.format[6] << 16 | s.format[7] << 24) : 0;
}
int FrameHeight(const StreamLayout& s) {
  if (s.format.size() < 12) return 0;
  const int32_t h = int32_t(s.format[8] | s.format[9] << 8 | s.format[10] << 16 | DWORD(s.format[11]) << 24);
  return h < 0 ? -h : h;
}

// The main header "avih".
void MainHeader(Bytes& o, const FileLayout& layout) {
  const StreamLayout* video = nullptr;
  DWORD largest = 0;
  double bytesPerSec = 0;
  for (const StreamLayout& s : layout.streams) {
    if (s.IsVideo() && !video) video = &s;
    largest = std::max(largest, s.info.dwSuggestedBufferSize);
    if (s.info.dwScale && s.info.dwLength) {
      int64_t total = 0;
      for (const ChunkRef& c : s.chunks) total += c.size;
      // At scale 1 and rate 25, 250 frames last 10 seconds, so 1000000 bytes of chunks add 100000
      // bytes a second. The header field receives the sum of these averages.
      const double seconds = double(s.info.dwLength) * s.info.dwScale / s.info.dwRate;
      if (seconds > 0) bytesPerSec += double(total) / seconds;
    }
  }
  const size_t at = o.Open(Fcc("avih"));
  DWORD usPerFrame = 0;
  // Scale 1001 and rate 30000 give 33366 microseconds. The product needs 64 bits once the scale
  // exceeds 4294.
  if (video && video->info.dwRate) usPerFrame = DWORD(uint64_t(video->info.dwScale) * 1000000 / video->info.dwRate);
  o.U32(usPerFrame);                     // dwMicroSecPerFrame
  o.U32(DWORD(bytesPerSec));             // dwMaxBytesPerSec
  o.U32(0);                              // dwPaddingGranularity
  o.U32(kHasIndex | kTrustChunkType);    // dwFlags
  o.U32(video ? video->info.dwLength : 0);  // dwTotalFrames
  o.U32(0);                              // dwInitialFrames
  o.U32(DWORD(layout.streams.size()));   // dwStreams
  o.U32(largest);                        // dwSuggestedBufferSize
  o.U32(DWORD(video ? FrameWidth(*video) : 0));   // dwWidth
  o.U32(DWORD(video ? FrameHeight(*video) : 0));  // dwHeight
  for (int i = 0; i < 4; ++i) o.U32(0);  // dwReserved
  o.Close(at);
}

// One stream's list: "strh", "strf" and the name when it has one.
void StreamList(Bytes& o, const StreamLayout& s) {
  const size_t list = o.OpenList(Fcc("strl"));
  const AVISTREAMINFO& i = s.info;
  const size_t h = o.Open(Fcc("strh"));
  // Order and widths must match the offsets Parser::StreamHeader reads: 48 bytes up to the sample
  // size, then 8 for the rectangle.
  o.U32(i.fccType);
  o.U32(i.fccHandler);
  o.U32(i.dwFlags);
  o.U16(i.wPriority);
  o.U16(i.wLanguage);
  o.U32(i.dwInitialFrames);
  o.U32(i.dwScale);
  o.U32(i.dwRate);
  o.U32(i.dwStart);
  o.U32(i.dwLength);
  o.U32(i.dwSuggestedBufferSize);
  o.U32(i.dwQuality);
  o.U32(i.dwSampleSize);
  RECT r = i.rcFrame;  // the frame rectangle, 16-bit values
  if (s.IsVideo() && r.right <= r.left) r = RECT{0, 0, FrameWidth(s), FrameHeight(s)};
  o.U16(WORD(r.left));
  o.U16(WORD(r.top));
  o.U16(WORD(r.right));
  o.U16(WORD(r.bottom));
  o.Close(h);
  const size_t f = o.Open(Fcc("strf"));
  o.Raw(s.format.data(), s.format.size());
  o.Close(f);
  if (i.szName[0]) {
    const size_t n = o.Open(Fcc("strn"));
    o.Raw(i.szName, strnlen(i.szName, sizeof i.szName) + 1);
    o.Close(n);
  }
  o.Close(list);
}

}  // namespace

AviWriter::AviWriter(std::string hostPath) : path_(std::move(hostPath)) {}

AviWriter::~AviWriter() {
  if (scratch_) std::fclose(scratch_);
  if (!scratchPath_.empty()) ::unlink(scratchPath_.c_str());
}

bool AviWriter::Begin() {
  scratchPath_ = path_ + ".movi~" + std::to_string(::getpid());
  scratch_ = std::fopen(scratchPath_.c_str(), "w+b");
  if (!scratch_) scratchPath_.clear();
  return scratch_ != nullptr;
}

bool AviWriter::WriteChunk(StreamLayout& stream, int n, const void* data, DWORD size, DWORD flags) {
  if (!scratch_ || failed_) return false;
  const char* kind = stream.IsVideo() ? (NormalCompression(stream) ? "dc" : "db") : "wb";
  BYTE h[8];
  const DWORD id = ChunkIdFor(n, kind);
  std::memcpy(h, &id, 4);
  std::memcpy(h + 4, &size, 4);
  static const BYTE pad = 0;
  if (std::fwrite(h, 1, 8, scratch_) != 8 || (size && std::fwrite(data, 1, size, scratch_) != size) ||
      ((size & 1) && std::fwrite(&pad, 1, 1, scratch_) != 1)) {
    // A partial write leaves the real end of the scratch file out of step with scratchSize_, so
    // later chunks are refused and Finish fails.
    failed_ = true;
    return false;
  }
  // A 5-byte first chunk gets offset 8 and moves scratchSize_ to 14, so the data of the next chunk
  // starts at 22.
  stream.chunks.push_back(ChunkRef{scratchSize_ + 8, size, flags});
  scratchSize_ += 8 + size + (size & 1);
  return true;
}

// Bytes 16 to 19 hold the compression of the bitmap header, zero for plain RGB. WriteChunk and
// Finish both ask this, so the format must not change between them, or the index would name chunks
// differently from the chunks themselves.
bool AviWriter::NormalCompression(const StreamLayout& s) {
  if (s.format.size() < 20) return false;
  DWORD c;
  std::memcpy(&c, &s.format[16], 4);
  return c != 0;
}

HRESULT AviWriter::Finish(FileLayout& layout) {
  if (!scratch_ || failed_ || std::fflush(scratch_) != 0) return AVIERR_FILEWRITE;
  // Goes before the headers are built, because they store the lengths, sample sizes and buffer
  // sizes set here.
  for (StreamLayout& s : layout.streams) s.CountSamples();
  Bytes head;
  const size_t riff = head.Open(FOURCC_RIFF);
  head.U32(Fcc("AVI "));
  const size_t hdrl = head.OpenList(Fcc("hdrl"));
  MainHeader(head, layout);
  for (const StreamLayout& s : layout.streams) StreamList(head, s);
  head.Close(hdrl);
  // "movi": its header here, its body copied from the scratch file.
  head.U32(FOURCC_LIST);
  head.U32(DWORD(4 + scratchSize_));
  const int64_t moviType = int64_t(head.b.size());
  head.U32(Fcc("movi"));
  // The index, in file order of the chunks.
  struct Entry {
    int64_t offset;
    DWORD id, flags, size;
  };
  std::vector<Entry> entries;
  for (size_t n = 0; n < layout.streams.size(); ++n) {
    const StreamLayout& s = layout.streams[n];
    const char* kind = s.IsVideo() ? (NormalCompression(s) ? "dc" : "db") : "wb";
    for (const ChunkRef& c : s.chunks) entries.push_back({c.offset - 8, ChunkIdFor(int(n), kind), c.flags, c.size});
  }
  // Entries were gathered stream by stream: offsets 0 and 500 of one stream and 300 of another end
  // up as 0, 300, 500.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.offset < b.offset; });
  Bytes idx;
  idx.U32(Fcc("idx1"));
  idx.U32(DWORD(entries.size() * 16));
  for (const Entry& e : entries) {
    idx.U32(e.id);
    idx.U32(e.flags);
    idx.U32(DWORD(e.offset + 4));  // from the "movi" type field
    idx.U32(e.size);
  }
  const int64_t total = int64_t(head.b.size()) + scratchSize_ + int64_t(idx.b.size());
  if (total > 0x7FFFFFF0LL) return AVIERR_FILEWRITE;  // one RIFF form only
  // riff is 8, since the RIFF size leaves out its own identifier and size field.
  const DWORD riffSize = DWORD(total - int64_t(riff));
  std::memcpy(&head.b[riff - 4], &riffSize, 4);

  // Kept beside the target because rename cannot cross file systems.
  const std::string newPath = path_ + ".new~" + std::to_string(::getpid());
  std::FILE* out = std::fopen(newPath.c_str(), "wb");
  if (!out) return AVIERR_FILEOPEN;
  bool ok = std::fwrite(head.b.data(), 1, head.b.size(), out) == head.b.size();
  std::vector<BYTE> buffer(1 << 20);
  ok = ok && fseeko(scratch_, 0, SEEK_SET) == 0;
  for (int64_t left = scratchSize_; ok && left > 0;) {
    const size_t n = size_t(std::min<int64_t>(left, int64_t(buffer.size())));
    ok = std::fread(buffer.data(), 1, n, scratch_) == n && std::fwrite(buffer.data(), 1, n, out) == n;
    left -= int64_t(n);
  }
  ok = ok && std::fwrite(idx.b.data(), 1, idx.b.size(), out) == idx.b.size();
  // fclose is called first so that the file is closed even after a failure; its result counts too,
  // as buffered data may fail to reach the disk here.
  ok = (std::fclose(out) == 0) && ok;
  if (!ok || std::rename(newPath.c_str(), path_.c_str()) != 0) {
    ::unlink(newPath.c_str());
    return AVIERR_FILEWRITE;
  }
  // The chunks now live in the new file.
  for (StreamLayout& s : layout.streams) {
    // The first scratch byte landed at moviType + 4. Once shifted, the offsets no longer suit a
    // second Finish on this layout.
    for (ChunkRef& c : s.chunks) c.offset += moviType + 4;
  }
  (void)moviType;
  return AVIERR_OK;
}

}  // namespace media::avi
