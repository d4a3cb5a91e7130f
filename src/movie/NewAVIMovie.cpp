#include "movie/NewAVIMovie.h"

#include "movie/writer_bytes.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <new>
#include <numeric>

using movie_writer::CodeValue;
using movie_writer::TByteBuilder;

namespace {

// Where the "movi" list's header begins: the header area ends with it.
constexpr LONG kMoviListAt = TNewAVIMovie::kDataStart - 12;
// Records end 12 bytes before a multiple of this, so that the next record's chunks start
// on one.
constexpr LONG kRecordAlign = 2048;
// Fill of the rounding bytes after a direct-mode video chunk.
constexpr BYTE kRoundingByte = 0x0D;

// Video stream handler, format compression code and chunk suffix by compressor code.
struct TCodecRow {
  const char* code;         // lower case, as stored
  const char* handler;      // stream handler
  const char* compression;  // format compression; null: 0 (uncompressed)
  const char* suffix;       // of the video chunk identifiers
};
const TCodecRow kCodecs[] = {
    {"rt21", "RT21", "RT21", "21"},  {"iv31", "IV31", "IV31", "dc"}, {"iv32", "IV32", "IV32", "dc"},
    {"cvid", "cvid", "cvid", "dc"},  {"yvu9", "yvu9", "YVU9", "dc"}, {"msvc", "msvc", "CRAM", "dc"},
    {"dib ", "DIB ", nullptr, "db"}, {"", "DIB ", nullptr, "db"},
};

LONG RoundUp8(LONG l) { return (l + 7) & ~LONG(7); }

}  // namespace

TNewAVIMovie::TNewAVIMovie(HINSTANCE hInstance) : TNewMovie(hInstance) {
  m_pIndex.reset(new (std::nothrow) TChunkList);
}

TNewAVIMovie::~TNewAVIMovie() { Close(); }

BOOL TNewAVIMovie::SetCompressor(LPCSTR lpszFourCC) {
  if (!lpszFourCC) return FALSE;
  size_t len = std::min<size_t>(std::strlen(lpszFourCC), sizeof m_szCompressor - 1);
  std::memset(m_szCompressor, 0, sizeof m_szCompressor);
  for (size_t i = 0; i < len; i++) m_szCompressor[i] = char(std::tolower(BYTE(lpszFourCC[i])));
  for (const TCodecRow& row : kCodecs) {
    if (std::strcmp(row.code, m_szCompressor)) continue;
    std::memcpy(m_fccHandler, row.handler, 4);
    if (row.compression)
      std::memcpy(m_fccCompression, row.compression, 4);
    else
      std::memset(m_fccCompression, 0, 4);
    std::memcpy(m_szChunkSuffix, row.suffix, 3);
    return TRUE;
  }
  char upper[5] = {};
  for (size_t i = 0; i < 4 && m_szCompressor[i]; i++)
    upper[i] = char(std::toupper(BYTE(m_szCompressor[i])));
  movie_writer::CodeFromString(upper, m_fccHandler);
  std::memcpy(m_fccCompression, m_fccHandler, 4);
  std::memcpy(m_szChunkSuffix, "dc", 3);
  return TRUE;
}

// ---- Output ---------------------------------------------------------------------------

BOOL TNewAVIMovie::OpenOutput() {
  if (!m_pIndex) return FALSE;
  if (m_hmmio) return TRUE;
  if (!OpenStream(TRUE)) return FALSE;
  // The header area is written by Close; the media starts after it.
  m_lDataStart = kDataStart;
  if (!SeekTo(m_lDataStart)) {
    CloseStream(FALSE);
    return FALSE;
  }
  m_bFirstVideo = m_bFirstSound = TRUE;
  m_nNextStream = 0;
  SetDefaultSoundBufferSize();
  // Queued mode: each record carries the sound of one frame; three quarters of a
  // second of sound lead the video.
  m_lSoundChunkSize = m_lSoundLead = 0;
  if (m_nChannels && m_nBitsPerSample && m_lSampleRate) {
    int64_t perSecond = SoundBytesPerSecond();
    int64_t frame = std::max<LONG>(FrameBytes(), 1);
    if (m_lMicroSecPerFrame > 0) {
      // Rounded to the nearest sample frame, so that the records keep pace with the
      // sound over a long movie.
      int64_t frames = (perSecond * m_lMicroSecPerFrame + frame * 500000) / (frame * 1000000);
      m_lSoundChunkSize = WholeFrames(LONG(std::min<int64_t>(frames * frame, kMaxOutputBytes)));
    } else {
      // Without a frame period the sound of one frame is nothing, and the records would
      // never empty the queue: half a second of sound per record instead.
      m_lSoundChunkSize = WholeFrames(LONG(perSecond / 2));
    }
    m_lSoundLead = WholeFrames(LONG(3 * perSecond / 4));
  }
  m_lFramesPerChunk = 1;
  return TRUE;
}

void TNewAVIMovie::AssignStream(BOOL bVideo) {
  BOOL& first = bVideo ? m_bFirstVideo : m_bFirstSound;
  if (!first) return;
  char* ckid = bVideo ? m_ckidVideo : m_ckidSound;
  ckid[0] = char('0' + m_nNextStream / 10);
  ckid[1] = char('0' + m_nNextStream % 10);
  std::memcpy(ckid + 2, bVideo ? m_szChunkSuffix : "wb", 2);
  first = FALSE;
  m_nNextStream = 1;
}

void TNewAVIMovie::OnQueued(BOOL bVideo) { AssignStream(bVideo); }

BOOL TNewAVIMovie::BeginChunk(TChunk& chunk) {
  AssignStream(chunk.bVideo);
  chunk.lStart = Tell();
  if (chunk.lStart < 0) return FALSE;
  // Direct-mode frames are rounded up to a multiple of 8 bytes and say so in their
  // size. Sound is not: the rounding bytes would be played as samples.
  LONG stated = (!m_bInterleave && chunk.bVideo) ? RoundUp8(chunk.lSize) : chunk.lSize;
  BYTE header[8];
  std::memcpy(header, chunk.bVideo ? m_ckidVideo : m_ckidSound, 4);
  endian::WriteLE32(header + 4, DWORD(stated));
  return WriteBytes(header, sizeof header);
}

BOOL TNewAVIMovie::EndChunk(const TChunk& chunk) {
  LONG stated = chunk.lSize;
  if (!m_bInterleave && chunk.bVideo) {
    stated = RoundUp8(chunk.lSize);
    if (!WriteFill(kRoundingByte, stated - chunk.lSize)) return FALSE;
  } else if (chunk.lSize & 1) {
    if (!WriteFill(0, 1)) return FALSE;  // RIFF pad byte, not part of the chunk
  }
  LONG flags = (chunk.bVideo && chunk.bKeyFrame) ? kIndexKeyFrame : 0;
  return m_pIndex->Add(chunk.lStart, stated,
                       LONG(CodeValue(chunk.bVideo ? m_ckidVideo : m_ckidSound)), flags, 0);
}

BOOL TNewAVIMovie::WriteRecord(BOOL bFrame, LONG lSoundBytes) {
  const TQueuedBlock* frame = bFrame ? FrameQueueHead() : nullptr;
  LONG sound = std::max<LONG>(0, std::min(lSoundBytes, m_lQueuedSoundBytes));
  if (!frame && sound == 0) return TRUE;
  LONG pos = Tell();
  if (pos < 0) return FALSE;
  // The record's length is known before it is written: the list header, its chunks in
  // RIFF framing, and a "JUNK" chunk up to 12 bytes before the next 2048-byte boundary.
  int64_t chunks = 0;
  if (frame) chunks += 8 + frame->lSize + (frame->lSize & 1);
  if (sound) chunks += 8 + sound + (sound & 1);
  int64_t junkData = int64_t(pos) + 12 + chunks + 8;
  int64_t end = (junkData + 12 + kRecordAlign - 1) / kRecordAlign * kRecordAlign - 12;
  if (end + kRecordAlign > kMaxOutputBytes) return FALSE;
  LONG listSize = LONG(end - pos - 8);
  if (!m_pIndex->Add(pos, listSize, LONG(CodeValue("rec ")), kIndexList | kIndexNoTime, 0))
    return FALSE;
  BYTE header[12];
  std::memcpy(header, "LIST", 4);
  endian::WriteLE32(header + 4, DWORD(listSize));
  std::memcpy(header + 8, "rec ", 4);
  if (!WriteBytes(header, sizeof header)) return FALSE;
  if (frame && !WriteQueuedFrame()) return FALSE;
  if (sound && !WriteQueuedSound(sound)) return FALSE;
  BYTE junk[8];
  std::memcpy(junk, "JUNK", 4);
  endian::WriteLE32(junk + 4, DWORD(end - junkData));
  return WriteBytes(junk, sizeof junk) && WriteFill(0, LONG(end - junkData));
}

BOOL TNewAVIMovie::InterleaveStep() {
  BOOL closing = m_bClosed;
  // Records of sound alone lead the video; they count as its initial frames.
  if (!closing && m_lSoundLead > 0) {
    if (m_lQueuedSoundBytes < m_lSoundChunkSize) return TRUE;
    if (!WriteRecord(FALSE, m_lSoundChunkSize)) return FALSE;
    m_lSoundLead -= m_lSoundChunkSize;
    m_lInitialFrames++;
    return TRUE;
  }
  // Then a frame and the sound of one frame per record. A writer that can take no
  // frames does not wait for them.
  if (!closing &&
      ((VideoUsable() && m_lQueuedFrames < 1) || m_lQueuedSoundBytes < m_lSoundChunkSize))
    return TRUE;
  LONG sound = m_lSoundChunkSize > 0 ? std::min(m_lQueuedSoundBytes, m_lSoundChunkSize)
                                     : (closing ? m_lQueuedSoundBytes : 0);
  return WriteRecord(m_lQueuedFrames > 0, sound);
}

// ---- Headers and index ----------------------------------------------------------------

void TNewAVIMovie::WriteStreamList(TByteBuilder& b, BOOL bVideo, DWORD dwFrames,
                                   DWORD dwSoundBytes) {
  DWORD blockAlign = DWORD(std::max<LONG>(FrameBytes(), 0));
  size_t strl = b.BeginChunk("LIST", "strl");
  size_t strh = b.BeginChunk("strh");
  if (bVideo) {
    b.Code("vids");
    b.Code(m_fccHandler);
    b.LE32(0);  // flags
    b.LE16(0);  // priority
    b.LE16(0);  // language
    b.LE32(0);  // initial frames
    // The frame rate as an exact fraction (1000000 / period): whole frames per second
    // would give outside players the wrong duration (24074 us is not 41 fps).
    DWORD period = DWORD(std::max<LONG>(m_lMicroSecPerFrame, 1));
    DWORD common = std::gcd(period, DWORD(1000000));
    b.LE32(period / common);   // scale
    b.LE32(1000000 / common);  // rate
    b.LE32(0);                 // start
    b.LE32(dwFrames);          // length
    b.LE32(0);                 // suggested buffer size
    b.LE32(0xFFFFFFFF);        // quality: default
    b.LE32(0);                 // sample size: varies
  } else {
    b.Code("auds");
    b.LE32(0);  // handler
    b.LE32(0);  // flags
    b.LE16(0);  // priority
    b.LE16(0);  // language
    b.LE32(DWORD(m_lInitialFrames));
    b.LE32(1);                                           // scale
    b.LE32(RateHz());                                    // rate: sample frames per second
    b.LE32(0);                                           // start
    b.LE32(blockAlign ? dwSoundBytes / blockAlign : 0);  // length in sample frames
    b.LE32(0);                                           // suggested buffer size
    b.LE32(0xFFFFFFFF);                                  // quality: default
    b.LE32(blockAlign);                                  // sample size
  }
  b.Zeros(16);  // frame rectangle and 8 bytes more
  b.EndChunk(strh);

  size_t strf = b.BeginChunk("strf");
  if (bVideo) {
    b.LE32(40);  // header size
    b.LE32(DWORD(LONG(m_nWidth)));
    b.LE32(DWORD(LONG(m_nHeight)));
    b.LE16(1);  // planes
    b.LE16(DWORD(WORD(m_nBitDepth)));
    b.Bytes(m_fccCompression, 4);
    b.Zeros(20);  // image size, resolution, colours used and important
    if (m_bHasPalette) b.Bytes(m_aPalette, sizeof m_aPalette);
  } else {
    b.LE16(1);  // PCM
    b.LE16(DWORD(WORD(m_nChannels)));
    b.LE32(RateHz());
    b.LE32(DWORD(std::max<LONG>(FrameBytes(), 0)) * RateHz());  // average bytes per second
    b.LE16(blockAlign);
    b.LE16(DWORD(WORD(m_nBitsPerSample)));
  }
  b.EndChunk(strf);
  b.EndChunk(strl);
}

void TNewAVIMovie::WriteHeaders() {
  LONG end = Tell();
  if (end < m_lDataStart) {
    Failed("the output's position is lost");
    return;
  }

  // What the streams hold, from the index.
  DWORD videoCode = CodeValue(m_ckidVideo), soundCode = CodeValue(m_ckidSound);
  DWORD frames = 0, soundBytes = 0;
  DWORD rows = DWORD(m_pIndex->GetCount());
  for (DWORD i = 0; i < rows; i++) {
    DWORD code = DWORD(m_pIndex->GetParam(i));
    if (!m_bFirstVideo && code == videoCode) frames++;
    if (!m_bFirstSound && code == soundCode) soundBytes += DWORD(m_pIndex->GetEnd(i));
  }
  // Every stream that has a number is listed, in number order, so that the numbers in
  // the chunk identifiers always name a listed stream.
  BOOL hasVideo = !m_bFirstVideo, hasSound = !m_bFirstSound;
  BOOL videoFirst = hasVideo && (!hasSound || m_ckidVideo[1] == '0');

  TByteBuilder b;
  size_t riff = b.BeginChunk("RIFF", "AVI ");
  size_t hdrl = b.BeginChunk("LIST", "hdrl");
  size_t avih = b.BeginChunk("avih");
  DWORD maxBytes = RateHz() * DWORD(std::max<short>(m_nChannels, 0)) *
                   DWORD(std::max<short>(m_nBitsPerSample, 0) / 8);
  if (frames > 0 && m_lMicroSecPerFrame > 0)
    maxBytes += DWORD(int64_t(m_lVideoBytes) * 1000000 / m_lMicroSecPerFrame / frames);
  b.LE32(DWORD(m_lMicroSecPerFrame));  // microseconds per frame
  b.LE32(maxBytes);                    // maximum bytes per second
  b.LE32(0);                           // padding granularity
  b.LE32(0x310);                       // has index, interleaved, 0x200
  b.LE32(frames);                      // total frames
  b.LE32(DWORD(m_lInitialFrames));     // initial frames
  b.LE32(DWORD(hasVideo + hasSound));  // streams
  b.LE32(0);                           // suggested buffer size
  b.LE32(DWORD(LONG(m_nWidth)));
  b.LE32(DWORD(LONG(m_nHeight)));
  b.Zeros(16);  // reserved
  b.EndChunk(avih);
  if (videoFirst) WriteStreamList(b, TRUE, frames, soundBytes);
  if (hasSound) WriteStreamList(b, FALSE, frames, soundBytes);
  if (hasVideo && !videoFirst) WriteStreamList(b, TRUE, frames, soundBytes);
  size_t vedt = b.BeginChunk("vedt");
  b.LE32(1);
  b.LE32(0);
  b.EndChunk(vedt);
  size_t junk = b.BeginChunk("JUNK");
  if (b.size() > size_t(kMoviListAt)) {  // cannot happen: the headers take ~1.4 KB
    Failed("the headers do not fit before the data");
    return;
  }
  b.Zeros(size_t(kMoviListAt) - b.size());     // up to the "movi" list
  b.EndChunk(junk);
  b.EndChunk(hdrl);
  size_t movi = b.BeginChunk("LIST", "movi");
  b.PatchLE32(movi + 4, DWORD(end - (m_lDataStart - 4)));  // covers all the media
  // The RIFF form runs to the end of the index.
  b.PatchLE32(riff + 4, DWORD(end) + 8 + 16 * rows - 8);

  if (!SeekTo(0) || !WriteBytes(b.data(), LONG(b.size())) || !SeekTo(end)) return;

  TByteBuilder idx;
  size_t idx1 = idx.BeginChunk("idx1");
  for (DWORD i = 0; i < rows; i++) {
    idx.LE32(DWORD(m_pIndex->GetParam(i)));  // chunk identifier
    idx.LE32(DWORD(m_pIndex->GetFlags(i)));  // flags
    // Offsets count from the "movi" list's type field.
    idx.LE32(DWORD(m_pIndex->GetStart(i) - m_lDataStart + 4));
    idx.LE32(DWORD(m_pIndex->GetEnd(i)));  // length
  }
  idx.EndChunk(idx1);
  WriteBytes(idx.data(), LONG(idx.size()));
}
