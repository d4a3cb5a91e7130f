/*
 * Turns an AVI file on disk into a FileLayout: stream headers first, then a table of chunk
 * positions for each stream. ParseAviFile checks the RIFF signature and hands each form to
 * Parser::Form, which fills in the streams and just notes where the media lists and the index lie.
 * ReadIndex or ScanMovi collect the chunks after all forms are parsed, because AddChunk drops a
 * chunk whose stream is not in the layout yet. CountSamples comes last, since it derives lengths
 * and positions from the finished tables.
 */
#include "media/avifile/AviLayout.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace media::avi {
namespace {

constexpr DWORD Fcc(const char (&s)[5]) { return mmioFOURCC(s[0], s[1], s[2], s[3]); }

DWORD Le32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

// Keeps the parser from walking damaged files forever.
constexpr int kMaxDepth = 4;
constexpr size_t kMaxChunks = 4u << 20;
constexpr DWORD kMaxHeaderChunk = 1u << 20;

struct Parser {
  std::FILE* file;
  int64_t fileSize;
  FileLayout& out;
  bool haveIdx1 = false;
  int64_t idx1Pos = 0;
  DWORD idx1Size = 0;
  int64_t firstMovi = -1;                  // position of the first "movi" type field
  std::vector<std::pair<int64_t, int64_t>> moviLists;  // data start, end

  // The main header "avih" (56 bytes).
  void MainHeader(const BYTE* p, DWORD size) {
    if (size < 40) return;
    out.microSecPerFrame = Le32(p + 0);  // dwMicroSecPerFrame
    out.flags = Le32(p + 12);            // dwFlags (after max bytes per second, padding)
  }

  // A stream header "strh" (48 bytes, 56 with its frame rectangle).
  void StreamHeader(const BYTE* p, DWORD size, StreamLayout& s) {
    if (size < 48) return;
    AVISTREAMINFO& i = s.info;
    i.fccType = Le32(p + 0);
    i.fccHandler = Le32(p + 4);
    i.dwFlags = Le32(p + 8);
    i.wPriority = Le16(p + 12);
    i.wLanguage = Le16(p + 14);
    i.dwInitialFrames = Le32(p + 16);
    i.dwScale = Le32(p + 20);
    i.dwRate = Le32(p + 24);
    i.dwStart = Le32(p + 28);
    i.dwLength = Le32(p + 32);
    i.dwSuggestedBufferSize = Le32(p + 36);
    i.dwQuality = Le32(p + 40);
    i.dwSampleSize = Le32(p + 44);
    // The cast to int16_t keeps the sign: the bytes FF FF become -1, not 65535. With the 48-byte
    // header the rectangle stays zero.
    if (size >= 56) {  // rcFrame: four signed 16-bit values
      i.rcFrame.left = int16_t(Le16(p + 48));
      i.rcFrame.top = int16_t(Le16(p + 50));
      i.rcFrame.right = int16_t(Le16(p + 52));
      i.rcFrame.bottom = int16_t(Le16(p + 54));
    }
  }

  bool ReadChunkHeader(int64_t pos, DWORD& id, DWORD& size) {
    BYTE h[8];
    if (!ReadAt(file, pos, h, 8)) return false;
    id = Le32(h);
    size = Le32(h + 4);
    return true;
  }

  bool ReadBody(int64_t pos, DWORD size, std::vector<BYTE>& body) {
    // An oversized or cut body is refused; the callers then skip the chunk and leave its fields at
    // their defaults.
    if (size > kMaxHeaderChunk || pos + size > fileSize) return false;
    body.resize(size);
    return size == 0 || ReadAt(file, pos, body.data(), size);
  }

  void StreamList(int64_t pos, int64_t end) {
    StreamLayout s;
    std::vector<BYTE> body;
    // RIFF pads odd chunks to an even length without counting the pad in the size: a 5-byte chunk
    // at 100 is followed by one at 100 + 8 + 5 + 1 = 114. The 64-bit sum keeps a size near 4 GB
    // from wrapping, so pos grows by at least 8 each time and the loop ends.
    for (DWORD id, size; pos + 8 <= end && ReadChunkHeader(pos, id, size); pos += 8 + int64_t(size) + (size & 1)) {
      if (id == Fcc("strh") && ReadBody(pos + 8, size, body)) StreamHeader(body.data(), size, s);
      if (id == Fcc("strf") && ReadBody(pos + 8, size, body)) s.format = body;
      if (id == Fcc("strn") && ReadBody(pos + 8, size, body)) {
        const size_t n = std::min<size_t>(size, sizeof s.info.szName - 1);
        std::memcpy(s.info.szName, body.data(), n);
        s.info.szName[n] = '\0';
      }
    }
    // Added even when no strh was found, because the number in a chunk identifier is the position
    // of the stream's list; leaving one out would shift the streams after it.
    out.streams.push_back(std::move(s));
  }

  void HeaderList(int64_t pos, int64_t end) {
    std::vector<BYTE> body;
    for (DWORD id, size; pos + 8 <= end && ReadChunkHeader(pos, id, size); pos += 8 + int64_t(size) + (size & 1)) {
      if (id == Fcc("avih") && ReadBody(pos + 8, size, body)) MainHeader(body.data(), size);
      if (id == FOURCC_LIST && size >= 4) {
        BYTE t[4];
        if (ReadAt(file, pos + 8, t, 4) && Le32(t) == Fcc("strl")) StreamList(pos + 12, std::min<int64_t>(pos + 8 + int64_t(size), end));
      }
    }
  }

  // The chunks of one RIFF form: header list, media lists, index.
  void Form(int64_t pos, int64_t end) {
    for (DWORD id, size; pos + 8 <= end && ReadChunkHeader(pos, id, size); pos += 8 + int64_t(size) + (size & 1)) {
      const int64_t bodyEnd = std::min<int64_t>(pos + 8 + int64_t(size), end);
      if (id == FOURCC_LIST && size >= 4) {
        BYTE t[4];
        if (!ReadAt(file, pos + 8, t, 4)) break;
        if (Le32(t) == Fcc("hdrl")) HeaderList(pos + 12, bodyEnd);
        if (Le32(t) == Fcc("movi")) {
          // Index offsets count from the type field, so this lies 4 bytes before the list's first
          // chunk, where the moviLists entry begins.
          if (firstMovi < 0) firstMovi = pos + 8;
          moviLists.emplace_back(pos + 12, bodyEnd);
        }
      } else if (id == Fcc("idx1") && !haveIdx1) {
        haveIdx1 = true;
        idx1Pos = pos + 8;
        idx1Size = DWORD(std::min<int64_t>(size, end - idx1Pos));
      }
    }
  }

  void AddChunk(DWORD ckid, int64_t dataPos, DWORD size, DWORD flags) {
    const int n = StreamOfChunkId(ckid);
    if (n < 0 || size_t(n) >= out.streams.size()) return;
    const char c2 = char(ckid >> 16 & 0xFF), c3 = char(ckid >> 24 & 0xFF);
    // Counting these would shift the frame numbers, since each chunk in a video table stands for
    // one frame.
    if ((c2 == 'p' && c3 == 'c') || (c2 == 'i' && c3 == 'x')) return;  // palette change, index
    if (dataPos + size > fileSize) {  // a cut file: keep what is there
      if (dataPos >= fileSize) return;
      // With 1000 bytes in the file, a 300-byte chunk at 900 is kept as 100 bytes.
      size = DWORD(fileSize - dataPos);
    }
    StreamLayout& s = out.streams[size_t(n)];
    if (s.chunks.size() < kMaxChunks) s.chunks.push_back(ChunkRef{dataPos, size, flags});
  }

  // Walks a media list (and the interleave records in it) when there is no index.
  void ScanMovi(int64_t pos, int64_t end, int depth) {
    for (DWORD id, size; pos + 8 <= end && ReadChunkHeader(pos, id, size); pos += 8 + int64_t(size) + (size & 1)) {
      if (id == FOURCC_LIST) {
        // The depth limit bounds the recursion on damaged files, and the inner list is clamped to
        // the end of the one around it.
        if (depth < kMaxDepth && size >= 4) ScanMovi(pos + 12, std::min<int64_t>(pos + 8 + size, end), depth + 1);
        continue;
      }
      if (id == Fcc("JUNK")) continue;
      // Nothing in the list itself tells key frames from others, so each chunk is marked as one.
      AddChunk(id, pos + 8, size, AVIIF_KEYFRAME);
    }
  }

  void ReadIndex() {
    const DWORD entries = idx1Size / 16;
    std::vector<BYTE> table(size_t(entries) * 16);
    if (entries == 0 || !ReadAt(file, idx1Pos, table.data(), table.size())) return;
    // Offsets count from the "movi" type field, or (some writers) from the file start:
    // the first real entry tells which.
    int64_t base = firstMovi;
    for (DWORD e = 0; e < entries; ++e) {
      const BYTE* p = &table[size_t(e) * 16];
      if (Le32(p) == Fcc("rec ") || (Le32(p + 4) & AVIIF_LIST)) continue;
      DWORD id, size;
      // With the list type at 2000, an offset of 4 is tried at 2004, where the identifier must
      // equal the entry's. If it does not, the offset is tried from the file start, and a match
      // there sets base to 0. With no match at either place, base stays at firstMovi.
      if (!(ReadChunkHeader(firstMovi + Le32(p + 8), id, size) && id == Le32(p))) {
        if (ReadChunkHeader(Le32(p + 8), id, size) && id == Le32(p)) base = 0;
      }
      break;
    }
    for (DWORD e = 0; e < entries; ++e) {
      const BYTE* p = &table[size_t(e) * 16];
      const DWORD flags = Le32(p + 4);
      if (Le32(p) == Fcc("rec ") || (flags & AVIIF_LIST)) continue;
      AddChunk(Le32(p), base + int64_t(Le32(p + 8)) + 8, Le32(p + 12), flags);
    }
  }
};

}  // namespace

// Seeks on each call, so callers need not care where the last read left the file. Seek and read
// are separate steps, so calls on one FILE must not overlap.
bool ReadAt(std::FILE* file, int64_t offset, void* buffer, size_t size) {
  if (offset < 0 || fseeko(file, off_t(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, size, file) == size;
}

int StreamOfChunkId(DWORD ckid) {
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // The first character sits in the low byte and is the high digit: "1Awb" gives 1 * 16 + 10 = 26.
  const int hi = hex(char(ckid & 0xFF)), lo = hex(char(ckid >> 8 & 0xFF));
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Inverse of StreamOfChunkId for streams 0 to 255: stream 26 becomes "1a" followed by the first
// two characters of kind.
DWORD ChunkIdFor(int stream, const char kind[3]) {
  const char digits[] = "0123456789abcdef";
  return mmioFOURCC(digits[stream >> 4 & 15], digits[stream & 15], kind[0], kind[1]);
}

// Builds running totals from scratch on each call. Sound chunks of 400 and 202 bytes with 4-byte
// samples hold 100 and 50, which gives firstSample {0, 100, 150} and a length of 150; the 2
// leftover bytes are not counted.
void StreamLayout::CountSamples() {
  firstSample.assign(1, 0);
  // Has to precede the count, because with a sample size of zero each chunk counts as one sample.
  if (!IsVideo() && info.dwSampleSize == 0 && format.size() >= 14) {
    info.dwSampleSize = Le16(&format[12]);  // nBlockAlign of the wave format
  }
  if (IsVideo()) info.dwSampleSize = 0;  // one frame per chunk
  int64_t total = 0;
  for (const ChunkRef& c : chunks) {
    total += SampleSized() ? c.size / info.dwSampleSize : 1;
    firstSample.push_back(total);
  }
  info.dwLength = DWORD(total);
  DWORD largest = 0;
  for (const ChunkRef& c : chunks) largest = std::max(largest, c.size);
  info.dwSuggestedBufferSize = std::max(info.dwSuggestedBufferSize, largest);
}

HRESULT ParseAviFile(std::FILE* file, FileLayout& out) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0) return AVIERR_FILEREAD;
  Parser p{file, int64_t(st.st_size), out};
  BYTE h[12];
  if (!ReadAt(file, 0, h, 12)) return AVIERR_BADFORMAT;
  if (Le32(h) != FOURCC_RIFF || Le32(h + 8) != Fcc("AVI ")) return AVIERR_BADFORMAT;
  // The first form, then any "AVIX" forms that follow it.
  int64_t pos = 0;
  for (int form = 0; pos + 12 <= p.fileSize && form < 4096; ++form) {
    DWORD id, size;
    BYTE t[4];
    if (!p.ReadChunkHeader(pos, id, size) || id != FOURCC_RIFF || !ReadAt(file, pos + 8, t, 4)) break;
    if (form > 0 && Le32(t) != Fcc("AVIX")) break;
    const int64_t end = std::min<int64_t>(pos + 8 + int64_t(size), p.fileSize);
    p.Form(pos + 12, end);
    // Steps by the declared size rather than the clamped end, so a cut form ends the loop.
    pos = pos + 8 + int64_t(size) + (size & 1);
  }
  if (out.streams.empty() || p.firstMovi < 0) return AVIERR_BADFORMAT;
  if (p.haveIdx1) {
    p.ReadIndex();
    // The index covers the first form only; the extension forms are walked.
    for (size_t i = 1; i < p.moviLists.size(); ++i) p.ScanMovi(p.moviLists[i].first, p.moviLists[i].second, 0);
  }
  bool any = false;
  for (const StreamLayout& s : out.streams) any = any || !s.chunks.empty();
  if (!p.haveIdx1 || !any) {
    for (StreamLayout& s : out.streams) s.chunks.clear();
    for (const auto& m : p.moviLists) p.ScanMovi(m.first, m.second, 0);
  }
  for (StreamLayout& s : out.streams) {
    if (s.info.dwScale == 0 || s.info.dwRate == 0) {
      // When the stream header lacks a scale or rate, video takes its timing from the main header:
      // 40000 microseconds per frame becomes 1000000 / 40000 = 25 frames a second. Otherwise 1 / 1
      // keeps both values off zero.
      s.info.dwScale = s.IsVideo() && out.microSecPerFrame ? out.microSecPerFrame : 1;
      s.info.dwRate = s.IsVideo() && out.microSecPerFrame ? 1000000 : 1;
    }
    s.CountSamples();
  }
  return AVIERR_OK;
}

}  // namespace media::avi
