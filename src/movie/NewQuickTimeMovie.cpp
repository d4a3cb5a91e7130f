#include "movie/NewQuickTimeMovie.h"

#include "movie/MovieTypes.h"
#include "movie/writer_bytes.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <new>

using movie_writer::TByteBuilder;

namespace {

// Media time scale of the video track, and the movie's while it has video.
constexpr DWORD kVideoScale = 600;

// A time in microseconds in units of 1/600 s, rounded to the nearest.
DWORD Ticks(int64_t lMicroSec) {
  if (lMicroSec <= 0) return 0;
  int64_t tenths = 600 * lMicroSec / 100000;
  return DWORD(std::min<int64_t>((tenths + 5) / 10, 0xFFFFFFFF));
}

// Where frame i of a run of frames of the nominal period starts, in 1/600 s, rounded the
// same way as the whole video's duration.
DWORD NominalTime(int64_t lFrames, LONG lMicroSecPerFrame) {
  return Ticks(lFrames * std::max<LONG>(lMicroSecPerFrame, 0));
}

void VersionAndFlags(TByteBuilder& b, DWORD dwFlags = 0) { b.BE32(dwFlags); }

// The unity matrix of the movie and track headers.
void Matrix(TByteBuilder& b) {
  static const DWORD kMatrix[9] = {0x00010000, 0, 0, 0, 0x00010000, 0, 0, 0, 0x40000000};
  for (DWORD v : kMatrix) b.BE32(v);
}

// Handler: "mhlr" with the media type, or "dhlr" with the data reference type.
void Handler(TByteBuilder& b, const char* component, const char* subtype) {
  size_t at = b.BeginAtom("hdlr");
  VersionAndFlags(b);
  b.Code(component);  // component type
  b.Code(subtype);    // component subtype
  b.Code("appl");     // manufacturer
  b.BE32(0);          // component flags
  b.BE32(0);          // flags mask; no name follows
  b.EndAtom(at);
}

}  // namespace

// What the atoms of one track need.
struct TNewQuickTimeMovie::TTrack {
  BOOL bVideo = FALSE;
  DWORD dwTrackId = 0;
  DWORD dwTrackDuration = 0;  // in the movie's time scale: "tkhd" and the edit
  DWORD dwMediaScale = 0;
  DWORD dwMediaDuration = 0;
  const TChunkList* pChunks = nullptr;
  DWORD dwChunks = 0;
};

TNewQuickTimeMovie::TNewQuickTimeMovie(HINSTANCE hInstance) : TNewMovie(hInstance) {
  // A list that cannot be had stays null; the output then never opens.
  m_pVideoChunks.reset(new (std::nothrow) TChunkList);
  m_pSoundChunks.reset(new (std::nothrow) TChunkList);
}

TNewQuickTimeMovie::~TNewQuickTimeMovie() { Close(); }

BOOL TNewQuickTimeMovie::SetCompressor(LPCSTR lpszFourCC) {
  if (!lpszFourCC) return FALSE;
  size_t len = std::min<size_t>(std::strlen(lpszFourCC), sizeof m_szCompressor - 1);
  char code[sizeof m_szCompressor] = {};
  for (size_t i = 0; i < len; i++) code[i] = char(std::tolower(BYTE(lpszFourCC[i])));
  // The Intel codes are registered in upper case; everything else goes in lower case.
  if (!std::strcmp(code, "iv31") || !std::strcmp(code, "iv32") || !std::strcmp(code, "yvu9"))
    for (size_t i = 0; i < len; i++) code[i] = char(std::toupper(BYTE(code[i])));
  std::memcpy(m_szCompressor, code, sizeof m_szCompressor);
  return TRUE;
}

// ---- Output ---------------------------------------------------------------------------

BOOL TNewQuickTimeMovie::OpenOutput() {
  if (!m_pVideoChunks || !m_pSoundChunks) return FALSE;
  if (m_hmmio) return TRUE;
  if (!OpenStream(!m_bAppend)) return FALSE;
  LONG start = m_bInMemory ? 0 : mmioSeek(m_hmmio, 0, SEEK_END);
  // The data atom's header; its size is fixed by Close.
  static const BYTE kHeader[8] = {0, 0, 0, 8, 'm', 'd', 'a', 't'};
  if (start < 0 || start > kMaxOutputBytes - kFileBufferBytes) {
    CloseStream(FALSE);
    return Refused("the file to add to is too large");
  }
  if (!WriteBytes(kHeader, sizeof kHeader)) {
    CloseStream(FALSE);
    return FALSE;
  }
  m_lMdatStart = start;
  SetDefaultSoundBufferSize();
  // Queued mode: chunks of half a second of sound, one and a half seconds of it ahead
  // of the video, and the frames of half a second between two sound chunks.
  m_lSoundChunkSize = m_lSoundLead = 0;
  if (m_nChannels && m_nBitsPerSample && m_lSampleRate) {
    int64_t perSecond = SoundBytesPerSecond();
    m_lSoundChunkSize = WholeFrames(LONG(perSecond / 2));
    m_lSoundLead = WholeFrames(LONG(std::min<int64_t>(3 * perSecond / 2, kMaxOutputBytes)));
  }
  m_lFramesPerChunk = 0;
  if (m_nWidth > 0 && m_nHeight > 0 && m_nBitDepth > 0 && m_lMicroSecPerFrame > 0)
    // At least one: with frames longer than half a second none would ever go out
    // before Close.
    m_lFramesPerChunk = std::max<LONG>(1, 500000 / m_lMicroSecPerFrame);
  return TRUE;
}

BOOL TNewQuickTimeMovie::BeginChunk(TChunk& chunk) {
  // Chunks carry no framing: a frame's bytes, or sound bytes.
  chunk.lStart = Tell();
  return chunk.lStart >= 0;
}

BOOL TNewQuickTimeMovie::EndChunk(const TChunk& chunk) {
  LONG end = chunk.lStart + chunk.lSize;
  if (!chunk.bVideo) return m_pSoundChunks->Add(chunk.lStart, end, 0, 0, 0);
  if (!m_pVideoChunks->Add(chunk.lStart, end, 0, chunk.bKeyFrame ? 1 : 0, chunk.lFrameTime))
    return FALSE;
  if (chunk.lFrameTime > 0) m_bHasFrameTimes = TRUE;
  return TRUE;
}

BOOL TNewQuickTimeMovie::InterleaveStep() {
  BOOL closing = m_bClosed;
  // Three half-second sound chunks lead the video.
  if (!closing && m_lSoundLead > 0) {
    if (m_lQueuedSoundBytes < m_lSoundChunkSize) return TRUE;
    if (!WriteQueuedSound(m_lSoundChunkSize)) return FALSE;
    m_lSoundLead -= m_lSoundChunkSize;
    return TRUE;
  }
  if (!closing && (m_lQueuedFrames < m_lFramesPerChunk || m_lQueuedSoundBytes < m_lSoundChunkSize))
    return TRUE;
  LONG sound = std::min(m_lQueuedSoundBytes, m_lSoundChunkSize);
  if (sound > 0 && !WriteQueuedSound(sound)) return FALSE;
  // While closing, chunks of whatever sound is left when the sound format gave none.
  if (closing && m_lSoundChunkSize <= 0 && m_lQueuedSoundBytes > 0 &&
      !WriteQueuedSound(m_lQueuedSoundBytes))
    return FALSE;
  LONG frames = closing ? m_lQueuedFrames : std::min(m_lQueuedFrames, m_lFramesPerChunk);
  for (LONG i = 0; i < frames; i++)
    if (!WriteQueuedFrame()) return FALSE;
  return TRUE;
}

void TNewQuickTimeMovie::WriteHeaders() {
  LONG pos = Tell();
  if (pos < 0) {
    Failed("the output's position is lost");
    return;
  }
  // The data atom ends on a multiple of 4 and covers its padding.
  LONG end = pos + (4 - pos % 4) % 4;
  WriteFill(0, end - pos);
  BYTE size[4];
  endian::WriteBE32(size, DWORD(end - m_lMdatStart));
  if (SeekTo(m_lMdatStart)) WriteBytes(size, sizeof size);
  SeekTo(end);
  m_lMovieEnd = end;
  m_lVideoDuration = LONG(ComputeVideoDuration());
  TByteBuilder b;
  WriteMovieAtom(b);
  WriteBytes(b.data(), LONG(b.size()));
}

// ---- Values of the movie atom ---------------------------------------------------------

DWORD TNewQuickTimeMovie::MacTime() const { return DWORD(m_lCreationTime) + movie::kMacTimeOffset; }

DWORD TNewQuickTimeMovie::VideoFrames() const { return DWORD(m_pVideoChunks->GetCount()); }

DWORD TNewQuickTimeMovie::SoundSamples() const {
  // The sum of the chunks' samples, so that the sample count and the sample-to-chunk
  // table always agree.
  LONG frame = FrameBytes();
  if (frame <= 0) return 0;
  DWORD total = 0;
  for (DWORD i = 0; i < DWORD(m_pSoundChunks->GetCount()); i++)
    total += DWORD(m_pSoundChunks->GetEnd(i) - m_pSoundChunks->GetStart(i)) / DWORD(frame);
  return total;
}

DWORD TNewQuickTimeMovie::MovieScale() const {
  if (VideoFrames() > 0) return kVideoScale;
  // A movie opened without any data has no sound rate to take; 0 is no time scale.
  return RateHz() ? RateHz() : kVideoScale;
}

DWORD TNewQuickTimeMovie::MovieDuration() const {
  return VideoFrames() > 0 ? DWORD(m_lVideoDuration) : SoundSamples();
}

DWORD TNewQuickTimeMovie::FrameTicks(DWORD i) const {
  LONG t = m_pVideoChunks->GetTime(i);
  // A frame time of 0 stands for the nominal period, as AddVideoFrame takes it.
  return Ticks(t > 0 ? t : m_lMicroSecPerFrame);
}

DWORD TNewQuickTimeMovie::ComputeVideoDuration() const {
  DWORD n = VideoFrames();
  if (!m_bHasFrameTimes) return NominalTime(n, m_lMicroSecPerFrame);
  // With frame times the media lasts as long as its samples, so that readers that
  // follow the edit list keep every frame.
  uint64_t total = 0;
  for (DWORD i = 0; i < n; i++) total += FrameTicks(i);
  return DWORD(std::min<uint64_t>(total, 0xFFFFFFFF));
}

// ---- The movie atom -------------------------------------------------------------------

void TNewQuickTimeMovie::WriteMovieAtom(TByteBuilder& b) {
  DWORD frames = VideoFrames();
  DWORD soundChunks = DWORD(m_pSoundChunks->GetCount());
  DWORD tracks = (soundChunks > 0) + (frames > 0);
  size_t moov = b.BeginAtom("moov");
  WriteMovieHeader(b, tracks);
  if (soundChunks > 0) {
    TTrack sound;
    sound.dwTrackId = 0;
    sound.dwMediaScale = RateHz();
    sound.dwMediaDuration = SoundSamples();
    // The sound's own length in the movie's time scale, rounded up: taking the video's
    // duration here would make players cut the sound that runs past the last frame.
    uint64_t scaled = uint64_t(sound.dwMediaDuration) * MovieScale();
    sound.dwTrackDuration =
        sound.dwMediaScale ? DWORD((scaled + sound.dwMediaScale - 1) / sound.dwMediaScale) : 0;
    sound.pChunks = m_pSoundChunks.get();
    sound.dwChunks = soundChunks;
    WriteTrack(b, sound);
  }
  if (frames > 0) {
    TTrack video;
    video.bVideo = TRUE;
    video.dwTrackId = 1;
    video.dwTrackDuration = MovieDuration();
    video.dwMediaScale = kVideoScale;
    video.dwMediaDuration = DWORD(m_lVideoDuration);
    video.pChunks = m_pVideoChunks.get();
    video.dwChunks = frames;
    WriteTrack(b, video);
  }
  b.EndAtom(moov);
}

void TNewQuickTimeMovie::WriteMovieHeader(TByteBuilder& b, DWORD dwTracks) {
  size_t at = b.BeginAtom("mvhd");
  VersionAndFlags(b);
  b.BE32(MacTime());        // creation time
  b.BE32(MacTime());        // modification time
  b.BE32(MovieScale());     // time scale
  b.BE32(MovieDuration());  // duration
  b.BE32(0x00010000);       // preferred rate 1.0
  b.BE16(0x00FF);           // preferred volume
  b.Zeros(10);              // reserved
  Matrix(b);
  b.Zeros(24);       // preview time and duration, poster time, selection, current time
  b.BE32(dwTracks);  // next track ID
  b.EndAtom(at);
}

void TNewQuickTimeMovie::WriteTrack(TByteBuilder& b, const TTrack& track) {
  size_t trak = b.BeginAtom("trak");

  size_t tkhd = b.BeginAtom("tkhd");
  VersionAndFlags(b, 0x00000F);  // enabled, in movie, in preview, in poster
  b.BE32(MacTime());             // creation time
  b.BE32(MacTime());             // modification time
  b.BE32(track.dwTrackId);
  b.BE32(MovieScale());  // in the reserved field after the track ID
  b.BE32(track.dwTrackDuration);
  b.Zeros(8);                         // reserved
  b.BE16(0);                          // layer
  b.BE16(0);                          // alternate group
  b.BE16(track.bVideo ? 0 : 0x00FF);  // volume
  b.BE16(0);                          // reserved
  Matrix(b);
  b.BE32(track.bVideo ? DWORD(WORD(m_nWidth)) << 16 : 0);   // width, 16.16
  b.BE32(track.bVideo ? DWORD(WORD(m_nHeight)) << 16 : 0);  // height, 16.16
  b.EndAtom(tkhd);

  size_t edts = b.BeginAtom("edts");
  size_t elst = b.BeginAtom("elst");
  VersionAndFlags(b);
  b.BE32(1);                      // entries
  b.BE32(track.dwTrackDuration);  // track duration
  b.BE32(0);                      // media time
  b.BE32(0x00010000);             // media rate 1.0
  b.EndAtom(elst);
  b.EndAtom(edts);

  size_t mdia = b.BeginAtom("mdia");
  size_t mdhd = b.BeginAtom("mdhd");
  VersionAndFlags(b);
  b.BE32(MacTime());              // creation time
  b.BE32(MacTime());              // modification time
  b.BE32(track.dwMediaScale);     // time scale
  b.BE32(track.dwMediaDuration);  // duration
  b.BE16(0);                      // language
  b.BE16(0);                      // quality
  b.EndAtom(mdhd);
  Handler(b, "mhlr", track.bVideo ? "vide" : "soun");

  size_t minf = b.BeginAtom("minf");
  if (track.bVideo) {
    size_t vmhd = b.BeginAtom("vmhd");
    VersionAndFlags(b, 0x000001);
    b.BE16(0x0040);  // graphics mode: dither copy
    b.BE16(0x8000);  // opcolor red
    b.BE16(0x8000);  // opcolor green
    b.BE16(0x8000);  // opcolor blue
    b.EndAtom(vmhd);
  } else {
    size_t smhd = b.BeginAtom("smhd");
    VersionAndFlags(b);
    b.BE16(0);  // balance
    b.BE16(0);  // reserved
    b.EndAtom(smhd);
  }
  Handler(b, "dhlr", "alis");
  size_t dinf = b.BeginAtom("dinf");
  size_t dref = b.BeginAtom("dref");
  VersionAndFlags(b);
  b.BE32(1);  // entries
  size_t alis = b.BeginAtom("alis");
  VersionAndFlags(b, 0x000001);  // the data is in this file
  b.EndAtom(alis);
  b.EndAtom(dref);
  b.EndAtom(dinf);

  size_t stbl = b.BeginAtom("stbl");
  WriteSampleDescription(b, track);
  WriteTimeToSample(b, track);
  if (track.bVideo) WriteSyncSamples(b);
  WriteSampleToChunk(b, track);
  WriteSampleSizes(b, track);
  WriteChunkOffsets(b, track);
  b.EndAtom(stbl);
  b.EndAtom(minf);
  b.EndAtom(mdia);
  b.EndAtom(trak);
}

void TNewQuickTimeMovie::WriteSampleDescription(TByteBuilder& b, const TTrack& track) {
  size_t stsd = b.BeginAtom("stsd");
  VersionAndFlags(b);
  b.BE32(1);  // entries
  if (!track.bVideo) {
    size_t desc = b.size();
    b.BE32(0);  // description size, patched below
    // 8-bit samples are unsigned. 16-bit samples are stored as they come, little-endian
    // as the platform's sound is, and labelled so: "twos" would make readers take them
    // as big-endian and play noise.
    b.Code(m_nBitsPerSample == 8 ? "raw " : "sowt");
    b.Zeros(6);  // reserved
    b.BE16(0);   // data reference index
    b.BE16(0);   // version
    b.BE16(0);   // revision
    b.Code("appl");
    b.BE16(DWORD(m_nChannels));
    b.BE16(DWORD(m_nBitsPerSample));
    b.BE16(0);              // compression ID
    b.BE16(0);              // packet size
    b.BE32(m_lSampleRate);  // 16.16
    b.PatchBE32(desc, DWORD(b.size() - desc));
  } else {
    size_t desc = b.size();
    b.BE32(0);  // description size, patched below
    char code[4];
    movie_writer::CodeFromString(m_szCompressor, code);
    b.Code(code);  // data format
    b.Zeros(6);    // reserved
    b.BE16(0);     // data reference index
    b.BE16(1);     // version
    b.BE16(1);     // revision
    b.Code("appl");
    b.BE32(1023);  // temporal quality
    b.BE32(1023);  // spatial quality
    b.BE16(DWORD(WORD(m_nWidth)));
    b.BE16(DWORD(WORD(m_nHeight)));
    b.BE32(0x00480000);  // horizontal resolution, 72 dpi
    b.BE32(0x00480000);  // vertical resolution
    b.BE32(0);           // data size
    b.BE16(0);           // frame count
    // Compressor name: a length byte, then the program's text with the code in it.
    BYTE name[32];
    std::memset(name, ' ', sizeof name);
    name[0] = 31;
    std::memcpy(name + 1, "Flickerbundle (xxxx)  ", 22);
    std::memcpy(name + 23, code, 4);
    b.Bytes(name, sizeof name);
    b.BE16(DWORD(WORD(m_nBitDepth)));  // depth
    b.BE16(0xFFFF);                    // colour table ID: none
    b.PatchBE32(desc, DWORD(b.size() - desc));
  }
  b.EndAtom(stsd);
}

void TNewQuickTimeMovie::WriteTimeToSample(TByteBuilder& b, const TTrack& track) {
  size_t stts = b.BeginAtom("stts");
  VersionAndFlags(b);
  if (!track.bVideo) {
    b.BE32(1);               // entries
    b.BE32(SoundSamples());  // samples
    b.BE32(1);               // duration of each
  } else if (m_bHasFrameTimes) {
    b.BE32(track.dwChunks);
    for (DWORD i = 0; i < track.dwChunks; i++) {
      b.BE32(1);
      b.BE32(FrameTicks(i));
    }
  } else {
    DWORD n = track.dwChunks;
    DWORD period = Ticks(m_lMicroSecPerFrame);
    uint64_t leading = uint64_t(n - 1) * period;
    if (leading <= track.dwMediaDuration) {
      // Every frame the nominal period; the last absorbs the rounding so that the
      // durations add up to the media duration.
      b.BE32(2);
      b.BE32(n - 1);
      b.BE32(period);
      b.BE32(1);
      b.BE32(DWORD(track.dwMediaDuration - leading));
    } else {
      // The rounded period runs past the media duration over many frames, and the last
      // frame would need a negative duration. Each frame lasts from its own rounded
      // start to the next one's instead, in runs of equal durations.
      size_t countAt = b.size();
      b.BE32(0);  // entries, patched below
      DWORD entries = 0;
      DWORD runLength = 0, runDuration = 0;
      for (DWORD i = 0; i < n; i++) {
        DWORD d =
            NominalTime(int64_t(i) + 1, m_lMicroSecPerFrame) - NominalTime(i, m_lMicroSecPerFrame);
        if (runLength && d == runDuration) {
          runLength++;
          continue;
        }
        if (runLength) {
          b.BE32(runLength);
          b.BE32(runDuration);
          entries++;
        }
        runLength = 1;
        runDuration = d;
      }
      b.BE32(runLength);
      b.BE32(runDuration);
      entries++;
      b.PatchBE32(countAt, entries);
    }
  }
  b.EndAtom(stts);
}

void TNewQuickTimeMovie::WriteSyncSamples(TByteBuilder& b) {
  size_t stss = b.BeginAtom("stss");
  VersionAndFlags(b);
  size_t countAt = b.size();
  b.BE32(0);  // entries, patched below
  DWORD keys = 0;
  for (DWORD i = 0; i < VideoFrames(); i++) {
    if (!m_pVideoChunks->GetFlags(i)) continue;
    b.BE32(i + 1);  // frame numbers count from 1
    keys++;
  }
  b.PatchBE32(countAt, keys);
  b.EndAtom(stss);
}

void TNewQuickTimeMovie::WriteSampleToChunk(TByteBuilder& b, const TTrack& track) {
  size_t stsc = b.BeginAtom("stsc");
  VersionAndFlags(b);
  if (track.bVideo) {
    b.BE32(1);  // entries
    b.BE32(1);  // first chunk
    b.BE32(1);  // samples per chunk
    b.BE32(1);  // sample description
  } else {
    DWORD frame = DWORD(std::max<LONG>(FrameBytes(), 1));
    b.BE32(track.dwChunks);
    for (DWORD i = 0; i < track.dwChunks; i++) {
      b.BE32(i + 1);  // first chunk
      b.BE32(DWORD(track.pChunks->GetEnd(i) - track.pChunks->GetStart(i)) / frame);
      b.BE32(1);  // sample description
    }
  }
  b.EndAtom(stsc);
}

void TNewQuickTimeMovie::WriteSampleSizes(TByteBuilder& b, const TTrack& track) {
  size_t stsz = b.BeginAtom("stsz");
  VersionAndFlags(b);
  if (!track.bVideo) {
    b.BE32(1);               // every sample one unit
    b.BE32(SoundSamples());  // samples
  } else {
    b.BE32(0);  // sizes follow
    b.BE32(track.dwChunks);
    for (DWORD i = 0; i < track.dwChunks; i++)
      b.BE32(DWORD(track.pChunks->GetEnd(i) - track.pChunks->GetStart(i)));
  }
  b.EndAtom(stsz);
}

void TNewQuickTimeMovie::WriteChunkOffsets(TByteBuilder& b, const TTrack& track) {
  size_t stco = b.BeginAtom("stco");
  VersionAndFlags(b);
  b.BE32(track.dwChunks);
  for (DWORD i = 0; i < track.dwChunks; i++) b.BE32(DWORD(track.pChunks->GetStart(i)));
  b.EndAtom(stco);
}
