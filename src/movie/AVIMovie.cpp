/*
 * Reads frames and sound from an AVI file through its "idx1" index. Opening parses in a fixed
 * order: main header, stream headers, the position of the "movi" list, then the index, which is
 * scanned once for the sound chunk count and the largest frame. After that there are two
 * independent ways to read: ReadNextSample walks the index with one cursor, ReadFrameWithSound
 * with separate cursors for frames and sound. Both get entries through ReadEntry's window and find
 * the data at m_lDataBase plus the entry's offset.
 */
#include "movie/AVIMovie.h"

#include <util/endian.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

using endian::ReadLE16;
using endian::ReadLE32;

namespace {

constexpr DWORD kAviHasIndex = 0x10;   // "avih" flags: the file has "idx1"
constexpr DWORD kIndexKeyFrame = 0x10;  // index flags
constexpr DWORD kIndexList = 0x1;
constexpr DWORD kIndexNoTime = 0x100;
// StreamOf yields 0 to 99, so this value matches no index entry and a missing stream needs no
// special case in the walks.
constexpr LONG kNoStream = 65535;
constexpr LONG kWindowEntries = 1024;

// How much of a header of lSize bytes a chunk holds; a shorter chunk leaves the rest of
// the header 0.
DWORD ChunkBytes(const MMCKINFO& ck, DWORD lSize) { return std::min<DWORD>(ck.cksize, lSize); }

}  // namespace

// The base destructor does not close the file, so it happens here, also after an open that failed
// halfway.
TAVIMovie::~TAVIMovie() { Close(); }

void TAVIMovie::Close() { CloseFile(); }

BOOL TAVIMovie::Open(LPCSTR lpszFileName) {
  // A failed parse leaves m_hmmio set, so a second try is refused here instead of running on
  // half-filled fields.
  if (m_hmmio || m_bClosed) return FALSE;
  if (!OpenForReading(lpszFileName, MMIO_DENYNONE)) return FALSE;
  return Parse();
}

// The block is not copied: later reads still go to lpData, so it must stay valid until the reader
// is closed.
BOOL TAVIMovie::OpenInMemory(const void* lpData, LONG lSize) {
  if (m_hmmio || m_bClosed) return FALSE;
  if (!OpenMemoryForReading(lpData, lSize)) return FALSE;
  return Parse();
}

BOOL TAVIMovie::Parse() {
  auto readChunk = [&](const MMCKINFO& ck, BYTE* out, DWORD size) {
    std::memset(out, 0, size);
    return ReadHeaderAt(ck.dwDataOffset, out, LONG(ChunkBytes(ck, size)));
  };
  // The header list and the main header.
  MMCKINFO riff{}, hdrl{}, avih{};
  if (mmioSeek(m_hmmio, 0, SEEK_SET) != 0) return Fail("the file cannot be read");
  if (m_lFileLength == 0) return Fail("the file is empty");
  riff.fccType = mmioFOURCC('A', 'V', 'I', ' ');
  if (mmioDescend(m_hmmio, &riff, nullptr, MMIO_FINDRIFF)) return Fail("no RIFF form of type 'AVI ' at 0");
  hdrl.fccType = mmioFOURCC('h', 'd', 'r', 'l');
  if (mmioDescend(m_hmmio, &hdrl, &riff, MMIO_FINDLIST)) return Fail("no 'hdrl' list in the 'AVI ' form");
  avih.ckid = mmioFOURCC('a', 'v', 'i', 'h');
  if (mmioDescend(m_hmmio, &avih, &hdrl, MMIO_FINDCHUNK))
    return Fail("no 'avih' chunk in the 'hdrl' list at %u", unsigned(hdrl.dwDataOffset - 12));
  BYTE h[56];
  if (!readChunk(avih, h, sizeof h)) return Fail("chunk 'avih' at %u cannot be read", unsigned(avih.dwDataOffset - 8));
  // Samples are located only through the index, so a file without this flag is refused before
  // "idx1" is looked for.
  if (!(ReadLE32(h + 12) & kAviHasIndex))  // 12 flags
    return Fail("chunk 'avih' at %u: the file says it has no index ('idx1')", unsigned(avih.dwDataOffset - 8));
  m_lMicroSecPerFrame = LONG(ReadLE32(h + 0));  // 0 microseconds per frame
  m_lDataRate = LONG(ReadLE32(h + 4));          // 4 maximum bytes per second
  // This count does not limit reading: both read methods stop at the end of the index.
  m_lFrameCount = LONG(ReadLE32(h + 16));       // 16 total frames
  const DWORD streams = ReadLE32(h + 24);        // 24 number of streams
  m_lVideoStream = kNoStream;
  m_lSoundStream = kNoStream;
  // Moves to the end of "avih", wherever the read above stopped, so that the search for the first
  // "strl" list starts at a chunk boundary.
  if (mmioAscend(m_hmmio, &avih, 0)) return Fail("chunk 'avih' at %u runs past its list", unsigned(avih.dwDataOffset - 8));
  if (!ReadStreamHeaders(hdrl, streams)) return Fail("the stream headers cannot be read");

  // The media list: entry offsets may count from its type field.
  MMCKINFO movi{}, idx1{};
  // mmioDescend searches forward from the current position, which is now deep inside "hdrl", so
  // the search starts again from the top of the file.
  if (mmioSeek(m_hmmio, 0, SEEK_SET) != 0) return Fail("the file cannot be read");
  riff = MMCKINFO{};
  riff.fccType = mmioFOURCC('A', 'V', 'I', ' ');
  if (mmioDescend(m_hmmio, &riff, nullptr, MMIO_FINDRIFF)) return Fail("no RIFF form of type 'AVI ' at 0");
  movi.fccType = mmioFOURCC('m', 'o', 'v', 'i');
  if (mmioDescend(m_hmmio, &movi, &riff, MMIO_FINDLIST)) return Fail("no 'movi' list in the 'AVI ' form");
  const DWORD moviType = movi.dwDataOffset;

  // The index.
  if (mmioSeek(m_hmmio, 0, SEEK_SET) != 0) return Fail("the file cannot be read");
  // The earlier descent filled this structure in, so it is cleared to leave only the form type as
  // search input.
  riff = MMCKINFO{};
  riff.fccType = mmioFOURCC('A', 'V', 'I', ' ');
  if (mmioDescend(m_hmmio, &riff, nullptr, MMIO_FINDRIFF)) return Fail("no RIFF form of type 'AVI ' at 0");
  idx1.ckid = mmioFOURCC('i', 'd', 'x', '1');
  if (mmioDescend(m_hmmio, &idx1, &riff, MMIO_FINDCHUNK)) return Fail("no 'idx1' index chunk in the 'AVI ' form");
  // An entry takes 16 bytes and a partial one at the end is dropped: 100 bytes give 6 entries.
  m_lIndexCount = LONG(idx1.cksize / 16);
  m_lIndexPos = LONG(idx1.dwDataOffset);
  m_lNextEntry = m_lNextFrameEntry = m_lNextSoundEntry = m_lSoundEntryOffset = 0;

  // File offsets when the first entry names the chunk right after the "movi" type.
  IndexEntry first{};
  // Either base leads past the 8-byte chunk header to the data. With the "movi" type at 2056 the
  // first chunk starts at 2060: an entry offset of 2060 gives 8 + 2060 = 2068, and a relative
  // offset of 4 gives 2064 + 4 = 2068. An unreadable or missing first entry falls to the relative
  // case.
  if (m_lIndexCount > 0 && ReadEntry(0, first) && first.offset == moviType + 4)
    m_lDataBase = 8;
  else
    m_lDataBase = LONG(moviType + 8);
  m_bReadError = FALSE;
  // Has to run before CheckFormat, which tests the largest frame found here.
  ScanIndex();
  DerivePlaybackValues(false);
  return CheckFormat();
}

// A stream's number is the position of its "strl" list in "hdrl", the same number that StreamOf
// takes from an index entry. If several streams have the same type, the last one sets the fields.
// Fewer lists than lStreams make the open fail.
BOOL TAVIMovie::ReadStreamHeaders(const MMCKINFO& hdrl, DWORD lStreams) {
  for (DWORD stream = 0; stream < lStreams; ++stream) {
    MMCKINFO strl{}, strh{}, strf{};
    strl.fccType = mmioFOURCC('s', 't', 'r', 'l');
    if (mmioDescend(m_hmmio, &strl, &hdrl, MMIO_FINDLIST)) return FALSE;
    strh.ckid = mmioFOURCC('s', 't', 'r', 'h');
    if (mmioDescend(m_hmmio, &strh, &strl, MMIO_FINDCHUNK)) return FALSE;
    BYTE sh[56] = {};
    if (!ReadHeaderAt(strh.dwDataOffset, sh, LONG(ChunkBytes(strh, sizeof sh)))) return FALSE;
    if (mmioAscend(m_hmmio, &strh, 0)) return FALSE;
    const DWORD type = ReadLE32(sh);  // 0 stream type
    if (type == mmioFOURCC('v', 'i', 'd', 's')) {
      std::memcpy(m_fccCompressor, sh + 4, 4);  // 4 handler
      strf.ckid = mmioFOURCC('s', 't', 'r', 'f');
      if (mmioDescend(m_hmmio, &strf, &strl, MMIO_FINDCHUNK)) return FALSE;
      BYTE bi[40] = {};  // bitmap information header
      if (!ReadHeaderAt(strf.dwDataOffset, bi, LONG(ChunkBytes(strf, sizeof bi)))) return FALSE;
      m_lVideoStream = LONG(stream);
      // The signed 32-bit step keeps the sign, so 0xFFFFFF10 becomes a height of -240. The wide
      // values are checked before they are narrowed to short.
      const int64_t width = int32_t(ReadLE32(bi + 4));   // 4 width
      const int64_t height = int32_t(ReadLE32(bi + 8));  // 8 height (negative: rows top down)
      if (!CheckFrameSize("chunk 'strf'", int64_t(strf.dwDataOffset) - 8, width, height)) return FALSE;
      m_nWidth = short(width);
      m_nHeight = short(height);
      m_nBitDepth = short(ReadLE16(bi + 14));  // 14 bits per pixel
      // A colour table follows the header when the format goes on past it. A format
      // that ends with the header has none.
      const DWORD tail = strf.cksize > 40 ? strf.cksize - 40 : 0;
      std::memset(m_aPalette, 0, sizeof m_aPalette);
      m_bHasPalette = FALSE;
      if (tail > 0 && tail <= sizeof m_aPalette) {
        if (!ReadHeaderAt(int64_t(strf.dwDataOffset) + 40, m_aPalette, LONG(tail))) return FALSE;
        m_bHasPalette = TRUE;
      }
    } else if (type == mmioFOURCC('a', 'u', 'd', 's')) {
      strf.ckid = mmioFOURCC('s', 't', 'r', 'f');
      if (mmioDescend(m_hmmio, &strf, &strl, MMIO_FINDCHUNK)) return FALSE;
      BYTE wf[16] = {};  // wave format
      if (!ReadHeaderAt(strf.dwDataOffset, wf, LONG(ChunkBytes(strf, sizeof wf)))) return FALSE;
      m_lSoundStream = LONG(stream);
      const DWORD channels = ReadLE16(wf + 2);  // 2 channels
      const DWORD rate = ReadLE32(wf + 4);      // 4 samples per second
      const DWORD bits = ReadLE16(wf + 14);     // 14 bits per sample
      if (!CheckSoundFormat("chunk 'strf'", int64_t(strf.dwDataOffset) - 8, channels, bits, rate & 0xFFFF))
        return FALSE;
      m_nChannels = short(channels);
      // Stored as 16.16 fixed point, from which RateHz takes the upper half: 22050 becomes
      // 0x56220000.
      m_lSampleRate = (rate & 0xFFFF) << 16;
      m_nBitsPerSample = short(bits);
    }
    // Leaves the position after this list, so that the next turn finds the following "strl" and
    // not this one again.
    if (mmioAscend(m_hmmio, &strl, 0)) return FALSE;
  }
  return TRUE;
}

// ---- The index ------------------------------------------------------------------------

BOOL TAVIMovie::ReadEntry(LONG lEntry, IndexEntry& entry) {
  if (lEntry < 0 || lEntry >= m_lIndexCount) return FALSE;
  if (lEntry < m_lWindowFirst || lEntry >= m_lWindowFirst + m_lWindowCount) {
    // Read a window of entries, as many as the file holds.
    const int64_t pos = int64_t(m_lIndexPos) + int64_t(lEntry) * 16;
    int64_t count = std::min<int64_t>(kWindowEntries, int64_t(m_lIndexCount) - lEntry);
    count = std::min<int64_t>(count, (m_lFileLength - pos) / 16);
    // The buffer is about to be overwritten, so the window counts as empty until the read has
    // succeeded.
    m_lWindowCount = 0;
    if (count <= 0 || (m_window.resize(size_t(count) * 16), !ReadHeaderAt(pos, m_window.data(), LONG(count * 16)))) {
      m_bReadError = TRUE;
      return Fail("entry %ld of the index at %lld lies past the end of the file (%lld bytes)", long(lEntry),
                  static_cast<long long>(pos), static_cast<long long>(m_lFileLength));
    }
    m_lWindowFirst = lEntry;
    m_lWindowCount = LONG(count);
  }
  const BYTE* e = &m_window[size_t(lEntry - m_lWindowFirst) * 16];
  std::memcpy(entry.id, e, 4);      // 0 chunk identifier
  entry.flags = ReadLE32(e + 4);    // 4 flags
  entry.offset = ReadLE32(e + 8);   // 8 offset
  entry.length = ReadLE32(e + 12);  // 12 length
  return TRUE;
}

LONG TAVIMovie::StreamOf(const IndexEntry& entry) const {
  // The leading digits among the first two characters: "01wb" is 1, "rec " 0.
  LONG n = 0;
  for (int i = 0; i < 2 && entry.id[i] >= '0' && entry.id[i] <= '9'; ++i) n = n * 10 + (entry.id[i] - '0');
  return n;
}

// Each walk tests this before StreamOf, because an identifier without digits would otherwise pass
// for stream 0.
bool TAVIMovie::IsSample(const IndexEntry& entry) const {
  return !(entry.flags & (kIndexList | kIndexNoTime));
}

void TAVIMovie::ScanIndex() {
  // Sound chunks are counted, and the largest frame found for the callers' buffers.
  // Entries past the end of the file end the scan: reading them fails later.
  m_lSoundChunkCount = 0;
  IndexEntry e;
  for (LONG n = 0; n < m_lIndexCount && ReadEntry(n, e); ++n) {
    if (!IsSample(e)) continue;
    const LONG stream = StreamOf(e);
    if (stream == m_lSoundStream)
      ++m_lSoundChunkCount;
    else if (stream == m_lVideoStream)
      m_lLargestFrame = std::max<int64_t>(m_lLargestFrame, e.length);
  }
  // A cut-off index does not fail the open. The error is raised again when reading gets to the
  // missing entries.
  m_bReadError = FALSE;
  m_szFailure[0] = 0;
}

// None means the index ended, Error that an entry could not be read. lFound is set only for Found,
// while entry may be overwritten in every case.
TAVIMovie::Find TAVIMovie::FindSample(LONG lFrom, LONG lStream, LONG& lFound, IndexEntry& entry) {
  for (LONG n = lFrom; n < m_lIndexCount; ++n) {
    if (!ReadEntry(n, entry)) return Find::Error;
    if (IsSample(entry) && StreamOf(entry) == lStream) {
      lFound = n;
      return Find::Found;
    }
  }
  return Find::None;
}

// ---- Reading --------------------------------------------------------------------------

BOOL TAVIMovie::ReadNextSample(WORD* pnKind, void* lpBuffer, LONG* plSize, WORD* pbKeyFrame) {
  if (!m_hmmio) return FALSE;
  // The rest of a long sound chunk goes out first, since m_lNextEntry has already moved past that
  // chunk.
  if (m_lPendingSoundBytes > 0)
    return ReadPendingSound(m_lDataBase, pnKind, lpBuffer, plSize, pbKeyFrame);
  IndexEntry e;
  for (; m_lNextEntry < m_lIndexCount; ++m_lNextEntry) {
    if (!ReadEntry(m_lNextEntry, e)) return FALSE;
    if (!IsSample(e)) continue;
    const LONG stream = StreamOf(e);
    if (stream == m_lSoundStream) {
      if (!ReadSoundPiece(m_lDataBase, e.offset, e.length, pnKind, lpBuffer, plSize, pbKeyFrame))
        return FALSE;
      ++m_lNextEntry;
      return TRUE;
    }
    if (stream == m_lVideoStream) {
      // When this read fails the cursor stays, so the next call tries the same entry again. An
      // entry of length 0 is handed out as an empty frame.
      if (!ReadAt(int64_t(m_lDataBase) + e.offset, lpBuffer, LONG(e.length))) return FALSE;
      *pnKind = kSampleVideo;
      *pbKeyFrame = (e.flags & kIndexKeyFrame) ? 1 : 0;
      *plSize = LONG(e.length);
      ++m_lNextEntry;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL TAVIMovie::ReadFrameWithSound(void* lpFrame, LONG* plFrameSize, WORD* pbKeyFrame,
                                   void* lpSound, LONG* plSoundSize) {
  if (!m_hmmio) return FALSE;
  LONG n = 0;
  IndexEntry e;
  if (FindSample(m_lNextFrameEntry, m_lVideoStream, n, e) != Find::Found) return FALSE;
  if (!ReadAt(int64_t(m_lDataBase) + e.offset, lpFrame, LONG(e.length))) return FALSE;
  *plFrameSize = LONG(e.length);
  *pbKeyFrame = (e.flags & kIndexKeyFrame) ? 1 : 0;
  // Advanced before the sound is read, so after a sound error the next call goes on with the
  // following frame.
  m_lNextFrameEntry = n + 1;
  *plSoundSize = 0;

  // Looks for sound before taking a share, so the countdowns stay put once the sound has run out
  // and frames go on with a sound size of 0.
  Find found = FindSample(m_lNextSoundEntry, m_lSoundStream, n, e);
  if (found == Find::Error) return FALSE;
  if (found == Find::None) return TRUE;
  LONG share = TakeSoundShare();
  BYTE* out = static_cast<BYTE*>(lpSound);
  // A share may span chunks: with 4000 bytes due and 2500 left in the current chunk, it takes
  // 2500, moves on and takes 1500 from the next, where m_lSoundEntryOffset stays at 1500.
  while (share > 0) {
    found = FindSample(m_lNextSoundEntry, m_lSoundStream, n, e);
    if (found == Find::Error) return FALSE;
    if (found == Find::None) break;
    // The search passed over other entries, so the old offset does not belong to the chunk it
    // found.
    if (n != m_lNextSoundEntry) {
      m_lNextSoundEntry = n;
      m_lSoundEntryOffset = 0;
    }
    const int64_t left = int64_t(e.length) - m_lSoundEntryOffset;
    if (left > 0) {
      const LONG take = LONG(std::min<int64_t>(left, share));
      if (!ReadAt(int64_t(m_lDataBase) + e.offset + m_lSoundEntryOffset, out + *plSoundSize, take))
        return FALSE;
      *plSoundSize += take;
      share -= take;
      m_lSoundEntryOffset += take;
    }
    // Also steps over chunks of length 0, on which the loop would otherwise never end.
    if (m_lSoundEntryOffset >= int64_t(e.length)) {
      m_lNextSoundEntry = n + 1;
      m_lSoundEntryOffset = 0;
    }
  }
  return TRUE;
}
