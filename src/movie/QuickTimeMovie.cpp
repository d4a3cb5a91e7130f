#include "movie/QuickTimeMovie.h"

#include <util/endian.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

using endian::ReadBE32;

namespace {

// No table grows past this many rows (nearly 10 hours of video at 15 frames a second), so
// that a few bytes of tables cannot ask for unbounded memory or time.
constexpr size_t kMaxRows = size_t(1) << 19;

// One edit of an "elst" table, in movie time (duration) and media time.
struct Edit {
  uint64_t duration;
  int64_t mediaTime;  // -1: an empty edit, a pause in the track
};

bool ReadEdit(const TQuickTimeMovie::TrackScratch& track, DWORD i, Edit& out) {
  if (track.lEditVersion == 1) {
    const BYTE* e = &track.elst.entries[size_t(i) * 20];
    // 0 duration (64-bit), 8 media time (64-bit), 16 rate
    out.duration = (uint64_t(ReadBE32(e)) << 32) | ReadBE32(e + 4);
    out.mediaTime = int64_t((uint64_t(ReadBE32(e + 8)) << 32) | ReadBE32(e + 12));
  } else {
    const BYTE* e = &track.elst.entries[size_t(i) * 12];
    // 0 duration, 4 media time, 8 rate
    out.duration = ReadBE32(e);
    out.mediaTime = int32_t(ReadBE32(e + 4));
  }
  return out.duration <= 0xFFFFFFFFu;
}

}  // namespace

TQuickTimeMovie::TQuickTimeMovie()
    : m_pVideoChunks(new (std::nothrow) TChunkList), m_pSoundChunks(new (std::nothrow) TChunkList) {}

TQuickTimeMovie::~TQuickTimeMovie() { Close(); }

void TQuickTimeMovie::Close() { CloseFile(); }

BOOL TQuickTimeMovie::Open(LPCSTR lpszFileName, LONG lMovieStart, LONG lMovieSize, LONG lBase) {
  m_lBase = lBase;
  m_lMovieStart = lMovieStart;
  m_lMovieSize = lMovieSize;
  // A reader opens once: the tables of a first movie are never mixed with a second's.
  if (m_hmmio || m_bClosed) return FALSE;
  if (!m_pVideoChunks || !m_pSoundChunks) return FALSE;
  if (lMovieStart < 0 || lMovieSize < 0 || lBase < 0) return FALSE;
  if (!OpenForReading(lpszFileName, 0)) return FALSE;
  return ParseAndDerive();
}

BOOL TQuickTimeMovie::OpenInMemory(const void* lpData, LONG lSize) {
  if (m_hmmio || m_bClosed) return FALSE;
  if (!m_pVideoChunks || !m_pSoundChunks) return FALSE;
  m_lBase = 0;
  m_lMovieStart = 0;
  m_lMovieSize = lSize;
  if (!OpenMemoryForReading(lpData, lSize)) return FALSE;
  return ParseAndDerive();
}

BOOL TQuickTimeMovie::ParseAndDerive() {
  // An empty range, or one without a movie atom or tracks, opens (HasMovieAtom and
  // HasTracks tell): there is just nothing to read.
  if (!ParseRange()) return FALSE;
  DeriveDataRate();
  DerivePlaybackValues(true);
  return CheckFormat();
}

// ---- Tracks ---------------------------------------------------------------------------

BOOL TQuickTimeMovie::ProcessTrack() {
  // Only the first track of each kind is read: a second video or sound track would mix
  // two timelines in one table.
  switch (m_track.fccSubtype) {
    case BigFourcc("vide"):
      if (m_bHaveVideoTrack) return TRUE;
      m_bHaveVideoTrack = true;
      return ProcessVideoTrack();
    case BigFourcc("soun"):
      if (m_bHaveSoundTrack) return TRUE;
      m_bHaveSoundTrack = true;
      return ProcessSoundTrack();
    default:
      return TRUE;  // text, time code ... tracks are not ours to read
  }
}

BOOL TQuickTimeMovie::ProcessVideoTrack() {
  const TrackScratch& t = m_track;
  if (t.lDescriptions != 1 || t.stts.Empty() || t.stsz.Empty() || t.stco.Empty()) return FALSE;
  // Times are converted between the media's and the movie's scales.
  if (t.lTimeScale == 0 || m_lMovieTimeScale == 0) return FALSE;
  // The track header gives the frame size; the sample description stands in for it
  // when the header leaves it 0.
  m_nWidth = short(t.lWidth ? t.lWidth : DWORD(t.nDescWidth));
  m_nHeight = short(t.lHeight ? t.lHeight : DWORD(t.nDescHeight));
  const BYTE format[4] = {BYTE(t.fccFormat >> 24), BYTE(t.fccFormat >> 16), BYTE(t.fccFormat >> 8),
                          BYTE(t.fccFormat)};
  std::memcpy(m_fccCompressor, format, 4);
  m_nBitDepth = t.nDepth;
  m_lVideoTimeScale = t.lTimeScale;

  std::vector<Row> rows;
  if (!BuildVideoRows(rows)) return FALSE;
  // Key frames: with no "stss" every frame is one (BuildVideoRows set them all).
  for (DWORD i = 0; i < t.stss.lCount; ++i) {
    DWORD n = ReadBE32(&t.stss.entries[size_t(i) * 4]);
    if (n >= 1 && n <= rows.size()) rows[n - 1].lKey = 1;
  }
  // Presentation times from the durations of "stts". The media timeline starts at 0.
  uint64_t time = 0;
  size_t r = 0;
  for (DWORD i = 0; i < t.stts.lCount && r < rows.size(); ++i) {
    const BYTE* e = &t.stts.entries[size_t(i) * 8];
    DWORD count = ReadBE32(e);     // samples
    DWORD duration = ReadBE32(e + 4);  // duration of each
    for (DWORD k = 0; k < count && r < rows.size(); ++k) {
      if (time > 0xFFFFFFFFu) return FALSE;
      rows[r++].lTime = DWORD(time);
      time += duration;
    }
  }
  // Frames that "stts" does not reach follow the last one it times, so that the times
  // stay in order.
  if (time > 0xFFFFFFFFu && r < rows.size()) return FALSE;
  for (; r < rows.size(); ++r) rows[r].lTime = DWORD(time);
  // The frame period is the media's: its duration over its frames (the movie's
  // duration may be the longer sound's).
  uint64_t mediaDuration = t.lDuration ? t.lDuration : time;
  if (!rows.empty() && mediaDuration > 0) {
    uint64_t period = 1000000ull * mediaDuration / (uint64_t(t.lTimeScale) * rows.size());
    m_lMicroSecPerFrame = LONG(std::min<uint64_t>(period, INT32_MAX));
  }
  return CopyVideoRows(rows);
}

BOOL TQuickTimeMovie::BuildVideoRows(std::vector<Row>& rows) {
  const TrackScratch& t = m_track;
  const DWORD sampleCount = t.stsz.lCount;
  const DWORD chunkCount = t.stco.lCount;
  // Samples of one size must fit in the file side by side.
  if (t.lConstantSampleSize != 0 &&
      uint64_t(sampleCount) * t.lConstantSampleSize > uint64_t(m_lFileLength))
    return FALSE;
  const DWORD key = t.stss.Empty() ? 1 : 0;
  const DWORD entries = t.stsc.Empty() ? 1 : t.stsc.lCount;
  DWORD sample = 0;
  for (DWORD e = 0; e < entries && sample < sampleCount; ++e) {
    DWORD first = 1, perChunk = 1;
    uint64_t next = uint64_t(chunkCount) + 1;
    if (!t.stsc.Empty()) {
      const BYTE* p = &t.stsc.entries[size_t(e) * 12];
      first = ReadBE32(p);         // first chunk of the run, 1-based
      perChunk = ReadBE32(p + 4);  // samples in each chunk of the run
      if (e + 1 < entries) next = ReadBE32(p + 12);
      // Runs must start at chunk 1 or later and follow each other in order.
      if (first < 1 || next <= first) return FALSE;
    }
    for (uint64_t chunk = first; chunk < next && chunk <= chunkCount && sample < sampleCount;
         ++chunk) {
      uint64_t offset = ReadBE32(&t.stco.entries[size_t(chunk - 1) * 4]);
      for (DWORD s = 0; s < perChunk && sample < sampleCount; ++s) {
        DWORD size = t.lConstantSampleSize ? t.lConstantSampleSize
                                           : ReadBE32(&t.stsz.entries[size_t(sample) * 4]);
        if (offset + size > 0xFFFFFFFFu || rows.size() >= kMaxRows) return FALSE;
        rows.push_back({DWORD(offset), DWORD(offset + size), 0, key});
        offset += size;
        ++sample;
      }
    }
  }
  return TRUE;
}

BOOL TQuickTimeMovie::ProcessSoundTrack() {
  const TrackScratch& t = m_track;
  if (t.stsz.Empty() || t.stco.Empty() || t.lConstantSampleSize == 0) return FALSE;
  if (t.lTimeScale == 0 || m_lMovieTimeScale == 0) return FALSE;
  if (!CheckSoundFormat("the sound track's description ('stsd')", -1, WORD(t.nChannels), WORD(t.nSampleSize),
                        t.lSampleRate >> 16))
    return FALSE;
  m_nChannels = t.nChannels;
  m_nBitsPerSample = t.nSampleSize;
  m_lSampleRate = t.lSampleRate;
  m_lSoundTimeScale = t.lTimeScale;
  // Chunk lengths are counted in whole sample frames.
  if (SoundFrameBytes() <= 0) return FALSE;
  std::vector<Row> rows;
  return BuildSoundRows(rows) && CopySoundRows(rows);
}

BOOL TQuickTimeMovie::BuildSoundRows(std::vector<Row>& rows) {
  const TrackScratch& t = m_track;
  const DWORD chunkCount = t.stco.lCount;
  const uint64_t frameBytes = SoundFrameBytes();
  const DWORD entries = t.stsc.Empty() ? 1 : t.stsc.lCount;
  uint64_t sampleNumber = 0;  // the sound timeline starts at 0
  for (DWORD e = 0; e < entries; ++e) {
    DWORD first = 1, perChunk = 1;
    uint64_t next = uint64_t(chunkCount) + 1;
    if (!t.stsc.Empty()) {
      const BYTE* p = &t.stsc.entries[size_t(e) * 12];
      first = ReadBE32(p);
      perChunk = ReadBE32(p + 4);
      if (e + 1 < entries) next = ReadBE32(p + 12);
      if (first < 1 || next <= first) return FALSE;
    }
    for (uint64_t chunk = first; chunk < next && chunk <= chunkCount; ++chunk) {
      uint64_t offset = ReadBE32(&t.stco.entries[size_t(chunk - 1) * 4]);
      uint64_t end = offset + perChunk * frameBytes;
      if (end > 0xFFFFFFFFu || sampleNumber > 0xFFFFFFFFu || rows.size() >= kMaxRows)
        return FALSE;
      rows.push_back({DWORD(offset), DWORD(end), DWORD(sampleNumber), 0});
      sampleNumber += perChunk;
    }
  }
  return TRUE;
}

// ---- Edit lists -----------------------------------------------------------------------

bool TQuickTimeMovie::EditListIsTrivial() const {
  if (m_track.elst.Empty()) return true;
  Edit edit;
  return m_track.elst.lCount == 1 && ReadEdit(m_track, 0, edit) &&
         edit.duration == m_lMovieDuration && edit.mediaTime == 0;
}

BOOL TQuickTimeMovie::AddRow(TChunkList& table, const Row& row) {
  if (DWORD(table.GetCount()) >= kMaxRows) return FALSE;
  return table.Add(LONG(row.lStart), LONG(row.lEnd), LONG(row.lTime), LONG(row.lKey), 0);
}

BOOL TQuickTimeMovie::CopyVideoRows(const std::vector<Row>& rows) {
  TChunkList& table = *m_pVideoChunks;
  auto keep = [&](const Row& row) -> BOOL {
    if (!AddRow(table, row)) return FALSE;
    m_lVideoBytes = LONG(DWORD(m_lVideoBytes) + (row.lEnd - row.lStart));
    m_lLargestFrame = std::max<int64_t>(m_lLargestFrame, row.lEnd - row.lStart);
    ++m_lFrameCount;
    return TRUE;
  };
  if (EditListIsTrivial()) {
    for (const Row& row : rows)
      if (!keep(row)) return FALSE;
    return TRUE;
  }
  const uint64_t scale = m_lVideoTimeScale;
  uint64_t out = 0;  // output time, in the media's scale, across all edits
  for (DWORD i = 0; i < m_track.elst.lCount; ++i) {
    Edit edit;
    if (!ReadEdit(m_track, i, edit)) return FALSE;
    const uint64_t span = edit.duration * scale / m_lMovieTimeScale;
    if (edit.mediaTime == -1) {
      // An empty edit shows nothing for its duration: the frames after it start later.
      out += span;
      continue;
    }
    if (edit.mediaTime < 0) return FALSE;
    if (edit.mediaTime > 0xFFFFFFFFll) continue;  // starts after every frame
    const uint64_t from = uint64_t(edit.mediaTime), to = from + span;
    DWORD skipped = 0;  // frames in the range before its first key frame
    bool haveKey = false;
    // Times are in order: the range starts at the first frame at or after its start.
    auto first = std::lower_bound(rows.begin(), rows.end(), from,
                                  [](const Row& row, uint64_t t) { return row.lTime < t; });
    for (size_t r = size_t(first - rows.begin()); r < rows.size(); ++r) {
      const Row& row = rows[r];
      if (row.lTime >= to) break;
      DWORD copies = 1;
      if (!haveKey) {
        if (!row.lKey) {
          ++skipped;
          continue;
        }
        // The first key frame stands in for the frames before it.
        haveKey = true;
        copies += skipped;
      }
      const uint64_t step = r + 1 < rows.size() && rows[r + 1].lTime > row.lTime
                                ? rows[r + 1].lTime - row.lTime
                                : 0;
      for (DWORD c = 0; c < copies; ++c) {
        if (out > 0xFFFFFFFFu) return FALSE;
        if (!keep({row.lStart, row.lEnd, DWORD(out), row.lKey})) return FALSE;
        out += step;
      }
    }
  }
  return TRUE;
}

BOOL TQuickTimeMovie::CopySoundRows(const std::vector<Row>& rows) {
  TChunkList& table = *m_pSoundChunks;
  const uint64_t frameBytes = SoundFrameBytes();
  auto keep = [&](const Row& row) -> BOOL {
    if (!AddRow(table, row)) return FALSE;
    ++m_lSoundChunkCount;
    return TRUE;
  };
  if (EditListIsTrivial()) {
    for (const Row& row : rows)
      if (!keep(row)) return FALSE;
    return TRUE;
  }
  uint64_t out = 0;  // output sample number across all edits
  for (DWORD i = 0; i < m_track.elst.lCount; ++i) {
    Edit edit;
    if (!ReadEdit(m_track, i, edit)) return FALSE;
    const uint64_t span = edit.duration * m_lSoundTimeScale / m_lMovieTimeScale;
    if (edit.mediaTime == -1) {
      out += span;
      continue;
    }
    if (edit.mediaTime < 0) return FALSE;
    if (edit.mediaTime > 0xFFFFFFFFll) continue;
    const uint64_t from = uint64_t(edit.mediaTime), to = from + span;
    // Chunks follow each other on the timeline: start at the last one that begins at or
    // before the range.
    auto after = std::upper_bound(rows.begin(), rows.end(), from,
                                  [](uint64_t t, const Row& row) { return t < row.lTime; });
    for (auto it = after == rows.begin() ? after : after - 1; it != rows.end(); ++it) {
      const Row& row = *it;
      const uint64_t first = row.lTime;
      if (first >= to) break;
      const uint64_t samples = (row.lEnd - row.lStart) / frameBytes;
      const uint64_t last = first + samples;
      // A row that ends where the range begins holds none of it.
      if (first >= to || last <= from) continue;
      const uint64_t head = from > first ? from - first : 0;
      const uint64_t tail = last > to ? last - to : 0;
      if (out > 0xFFFFFFFFu) return FALSE;
      Row cut{DWORD(row.lStart + head * frameBytes), DWORD(row.lEnd - tail * frameBytes),
              DWORD(out), 0};
      if (!keep(cut)) return FALSE;
      out += samples - head - tail;
    }
  }
  return TRUE;
}

// ---- Reading --------------------------------------------------------------------------

uint64_t TQuickTimeMovie::NextFrameTime() const {
  return uint64_t(DWORD(m_pVideoChunks->GetParam(DWORD(m_lNextFrame)))) * m_lMovieTimeScale /
         m_lVideoTimeScale;
}

uint64_t TQuickTimeMovie::NextSoundTime() const {
  return uint64_t(DWORD(m_pSoundChunks->GetParam(DWORD(m_lNextSoundChunk)))) * m_lMovieTimeScale /
         m_lSoundTimeScale;
}

BOOL TQuickTimeMovie::ReadRow(TChunkList& table, LONG lRow, void* lpBuffer, LONG lOffset,
                              LONG lBytes) {
  DWORD start = DWORD(table.GetStart(DWORD(lRow)));
  return ReadAt(int64_t(m_lBase) + start + DWORD(lOffset), lpBuffer, lBytes);
}

BOOL TQuickTimeMovie::ReadNextSample(WORD* pnKind, void* lpBuffer, LONG* plSize,
                                     WORD* pbKeyFrame) {
  if (!m_hmmio) return FALSE;
  if (m_lPendingSoundBytes > 0)
    return ReadPendingSound(m_lBase, pnKind, lpBuffer, plSize, pbKeyFrame);
  const bool videoLeft = m_lNextFrame < LONG(m_pVideoChunks->GetCount());
  const bool soundLeft = m_lNextSoundChunk < LONG(m_pSoundChunks->GetCount());
  if (!videoLeft && !soundLeft) return FALSE;
  const uint64_t videoTime = videoLeft ? NextFrameTime() : UINT64_MAX;
  const uint64_t soundTime = soundLeft ? NextSoundTime() : UINT64_MAX;
  if (videoTime <= soundTime) {
    TChunkList& table = *m_pVideoChunks;
    const DWORD row = DWORD(m_lNextFrame);
    const DWORD bytes = DWORD(table.GetEnd(row)) - DWORD(table.GetStart(row));
    if (!ReadRow(table, m_lNextFrame, lpBuffer, 0, LONG(bytes))) return FALSE;
    *pnKind = kSampleVideo;
    *pbKeyFrame = table.GetFlags(row) != 0 ? 1 : 0;
    *plSize = LONG(bytes);
    ++m_lNextFrame;
    return TRUE;
  }
  TChunkList& table = *m_pSoundChunks;
  const DWORD row = DWORD(m_lNextSoundChunk);
  const DWORD start = DWORD(table.GetStart(row));
  const DWORD bytes = DWORD(table.GetEnd(row)) - start;
  if (!ReadSoundPiece(m_lBase, start, bytes, pnKind, lpBuffer, plSize, pbKeyFrame))
    return FALSE;
  ++m_lNextSoundChunk;
  return TRUE;
}

BOOL TQuickTimeMovie::ReadFrameWithSound(void* lpFrame, LONG* plFrameSize, WORD* pbKeyFrame,
                                         void* lpSound, LONG* plSoundSize) {
  if (!m_hmmio || m_lNextFrame >= LONG(m_pVideoChunks->GetCount())) return FALSE;
  TChunkList& video = *m_pVideoChunks;
  const DWORD frame = DWORD(m_lNextFrame);
  const DWORD frameBytes = DWORD(video.GetEnd(frame)) - DWORD(video.GetStart(frame));
  if (!ReadRow(video, m_lNextFrame, lpFrame, 0, LONG(frameBytes))) return FALSE;
  *plFrameSize = LONG(frameBytes);
  *pbKeyFrame = video.GetFlags(frame) != 0 ? 1 : 0;
  ++m_lNextFrame;
  *plSoundSize = 0;

  TChunkList& sound = *m_pSoundChunks;
  const LONG rows = LONG(sound.GetCount());
  if (m_lNextSoundChunk >= rows) return TRUE;
  LONG share = TakeSoundShare();
  BYTE* out = static_cast<BYTE*>(lpSound);
  while (share > 0 && m_lNextSoundChunk < rows) {
    const DWORD row = DWORD(m_lNextSoundChunk);
    const int64_t rowBytes = int64_t(DWORD(sound.GetEnd(row))) - DWORD(sound.GetStart(row));
    const int64_t left = rowBytes - m_lSoundChunkOffset;
    if (left > 0) {
      const LONG take = LONG(std::min<int64_t>(left, share));
      if (!ReadRow(sound, m_lNextSoundChunk, out + *plSoundSize, m_lSoundChunkOffset, take))
        return FALSE;
      *plSoundSize += take;
      share -= take;
      m_lSoundChunkOffset += take;
    }
    if (m_lSoundChunkOffset >= rowBytes) {
      ++m_lNextSoundChunk;
      m_lSoundChunkOffset = 0;
    }
  }
  return TRUE;
}
