// Small builders of QuickTime, AVI and WAV files for the reader tests, and the helpers
// that put them in temporary files and read them back.
#pragma once

#include "movie/Movie.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace readerfix {

using Bytes = std::vector<uint8_t>;

inline void Be16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
inline void Be32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
inline void Le16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void Le32(Bytes& b, uint32_t v) {
  for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(v >> s));
}
inline void Tag(Bytes& b, const char* fourcc) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(fourcc[i]));
}
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void Zeros(Bytes& b, size_t n) { b.insert(b.end(), n, 0); }

// Bytes that say where they came from: byte i of a block made with seed s is (s + i * 7).
inline Bytes Pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7);
  return b;
}

// ---- QuickTime ----------------------------------------------------------------------

// An atom: size, type, body.
inline Bytes Atom(const char* type, const Bytes& body) {
  Bytes b;
  Be32(b, uint32_t(8 + body.size()));
  Tag(b, type);
  Append(b, body);
  return b;
}
inline Bytes Container(const char* type, const std::vector<Bytes>& children) {
  Bytes body;
  for (const Bytes& c : children) Append(body, c);
  return Atom(type, body);
}

struct QtTrack {
  bool video = true;
  const char* handler = nullptr;  // default "vide" or "soun"
  const char* format = "cvid";
  uint32_t timeScale = 600;
  uint32_t duration = 0;
  uint32_t languageQuality = 0;
  uint32_t tkhdWidth = 160, tkhdHeight = 120;  // integer parts
  uint16_t width = 160, height = 120, depth = 24;
  uint16_t channels = 1, bits = 8;
  uint32_t rate = 22050u << 16;
  uint32_t descriptions = 1;
  std::vector<std::pair<uint32_t, uint32_t>> stts;  // count, duration
  std::optional<std::vector<uint32_t>> stss;        // 1-based key frames
  std::vector<std::vector<uint32_t>> stsc;          // first chunk, per chunk, description
  uint32_t constantSize = 0;
  uint32_t sampleCount = 0;  // with a constant size
  std::vector<uint32_t> sizes;
  std::vector<uint32_t> chunkOffsets;
  std::vector<std::pair<uint32_t, int32_t>> edits;  // duration, media time
};

struct QtMovie {
  uint32_t timeScale = 600;
  uint32_t duration = 0;
  std::vector<QtTrack> tracks;
};

inline Bytes FullBody(uint32_t versionFlags = 0) {
  Bytes b;
  Be32(b, versionFlags);
  return b;
}

inline Bytes SampleDescription(const QtTrack& t) {
  Bytes d;
  Tag(d, t.format);
  Zeros(d, 6);
  Be16(d, 1);  // data reference index
  if (t.video) {
    Be16(d, 1);  // version
    Be16(d, 1);  // revision
    Tag(d, "test");
    Be32(d, 1023);
    Be32(d, 1023);
    Be16(d, t.width);
    Be16(d, t.height);
    Be32(d, 0x00480000);
    Be32(d, 0x00480000);
    Be32(d, 0);
    Be16(d, 1);
    Zeros(d, 32);  // compressor name
    Be16(d, t.depth);
    Be16(d, 0xFFFF);
  } else {
    Be16(d, 0);
    Be16(d, 0);
    Tag(d, "test");
    Be16(d, t.channels);
    Be16(d, t.bits);
    Be16(d, 0);
    Be16(d, 0);
    Be32(d, t.rate);
  }
  Bytes desc;
  Be32(desc, uint32_t(4 + d.size()));
  Append(desc, d);
  return desc;
}

inline Bytes TrackAtom(const QtTrack& t) {
  Bytes tkhd = FullBody(0xF);
  Zeros(tkhd, 72);
  Be32(tkhd, t.tkhdWidth << 16);
  Be32(tkhd, t.tkhdHeight << 16);

  Bytes mdhd = FullBody();
  Be32(mdhd, 0);
  Be32(mdhd, 0);
  Be32(mdhd, t.timeScale);
  Be32(mdhd, t.duration);
  Be32(mdhd, t.languageQuality);

  Bytes hdlr = FullBody();
  Tag(hdlr, "mhlr");
  Tag(hdlr, t.handler ? t.handler : (t.video ? "vide" : "soun"));
  Zeros(hdlr, 12);

  Bytes stsd = FullBody();
  Be32(stsd, t.descriptions);
  for (uint32_t i = 0; i < std::max<uint32_t>(t.descriptions, 1); ++i) Append(stsd, SampleDescription(t));

  Bytes stts = FullBody();
  Be32(stts, uint32_t(t.stts.size()));
  for (auto [count, duration] : t.stts) {
    Be32(stts, count);
    Be32(stts, duration);
  }
  std::vector<Bytes> tables = {Atom("stsd", stsd), Atom("stts", stts)};
  if (t.stss) {
    Bytes stss = FullBody();
    Be32(stss, uint32_t(t.stss->size()));
    for (uint32_t n : *t.stss) Be32(stss, n);
    tables.push_back(Atom("stss", stss));
  }
  if (!t.stsc.empty()) {
    Bytes stsc = FullBody();
    Be32(stsc, uint32_t(t.stsc.size()));
    for (const auto& e : t.stsc)
      for (uint32_t v : e) Be32(stsc, v);
    tables.push_back(Atom("stsc", stsc));
  }
  Bytes stsz = FullBody();
  Be32(stsz, t.constantSize);
  Be32(stsz, t.constantSize ? t.sampleCount : uint32_t(t.sizes.size()));
  if (!t.constantSize)
    for (uint32_t s : t.sizes) Be32(stsz, s);
  tables.push_back(Atom("stsz", stsz));
  Bytes stco = FullBody();
  Be32(stco, uint32_t(t.chunkOffsets.size()));
  for (uint32_t o : t.chunkOffsets) Be32(stco, o);
  tables.push_back(Atom("stco", stco));

  Bytes dref = FullBody();
  Be32(dref, 1);
  Append(dref, Atom("url ", FullBody(1)));
  Bytes vmhd = FullBody(1);
  Zeros(vmhd, 8);
  Bytes minf = Container("minf", {Atom(t.video ? "vmhd" : "smhd", vmhd),
                                  Container("dinf", {Atom("dref", dref)}),
                                  Container("stbl", tables)});
  std::vector<Bytes> trak = {Atom("tkhd", tkhd)};
  if (!t.edits.empty()) {
    Bytes elst = FullBody();
    Be32(elst, uint32_t(t.edits.size()));
    for (auto [duration, mediaTime] : t.edits) {
      Be32(elst, duration);
      Be32(elst, uint32_t(mediaTime));
      Be32(elst, 0x00010000);
    }
    trak.push_back(Container("edts", {Atom("elst", elst)}));
  }
  trak.push_back(Container("mdia", {Atom("mdhd", mdhd), Atom("hdlr", hdlr), minf}));
  return Container("trak", trak);
}

inline Bytes MoovAtom(const QtMovie& m) {
  Bytes mvhd = FullBody();
  Be32(mvhd, 0);
  Be32(mvhd, 0);
  Be32(mvhd, m.timeScale);
  Be32(mvhd, m.duration);
  Be32(mvhd, 0x00010000);
  Be16(mvhd, 0x00FF);
  Zeros(mvhd, 10 + 36 + 24);
  Be32(mvhd, uint32_t(m.tracks.size()));
  std::vector<Bytes> children = {Atom("mvhd", mvhd)};
  for (const QtTrack& t : m.tracks) children.push_back(TrackAtom(t));
  return Container("moov", children);
}

// The media of a movie file: an "mdat" at `base` (its header included), each chunk
// placed one after the other; Place returns a chunk's file offset.
struct Mdat {
  explicit Mdat(uint32_t base = 0) : start(base) {
    Be32(bytes, 0);
    Tag(bytes, "mdat");
  }
  uint32_t Place(const Bytes& chunk) {
    uint32_t at = start + uint32_t(bytes.size());
    Append(bytes, chunk);
    return at;
  }
  Bytes Finish() {
    Bytes b = bytes;
    uint32_t size = uint32_t(b.size());
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(size >> (24 - 8 * i));
    return b;
  }
  uint32_t start;
  Bytes bytes;
};

// A video track of n frames of the given sizes, one frame per chunk, each frame
// `duration` units long in scale 600; every frame a key frame unless keys are given.
inline QtTrack VideoTrack(const std::vector<uint32_t>& offsets, const std::vector<uint32_t>& sizes,
                          uint32_t duration, std::optional<std::vector<uint32_t>> keys = {}) {
  QtTrack t;
  t.video = true;
  t.timeScale = 600;
  t.duration = duration * uint32_t(sizes.size());
  t.stts = {{uint32_t(sizes.size()), duration}};
  t.stss = std::move(keys);
  t.stsc = {{1, 1, 1}};
  t.sizes = sizes;
  t.chunkOffsets = offsets;
  return t;
}

// A sound track of 8-bit mono chunks (bytes = samples) at `rateHz`.
inline QtTrack SoundTrack(const std::vector<uint32_t>& offsets, const std::vector<uint32_t>& samples,
                          uint32_t rateHz = 22050) {
  QtTrack t;
  t.video = false;
  t.format = "raw ";
  t.timeScale = rateHz;
  t.rate = rateHz << 16;
  uint32_t total = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    t.stsc.push_back({uint32_t(i + 1), samples[i], 1});
    total += samples[i];
  }
  t.duration = total;
  t.stts = {{total, 1}};
  t.constantSize = 1;
  t.sampleCount = total;
  t.chunkOffsets = offsets;
  return t;
}

// ---- RIFF (AVI, WAV) ----------------------------------------------------------------

inline Bytes Chunk(const char* id, const Bytes& data) {
  Bytes b;
  Tag(b, id);
  Le32(b, uint32_t(data.size()));
  Append(b, data);
  if (data.size() & 1) b.push_back(0);
  return b;
}
inline Bytes List(const char* listType, const char* type, const std::vector<Bytes>& children) {
  Bytes data;
  Tag(data, type);
  for (const Bytes& c : children) Append(data, c);
  Bytes b;
  Tag(b, listType);
  Le32(b, uint32_t(data.size()));
  Append(b, data);
  return b;
}

struct AviSample {
  const char* id;         // "00dc", "01wb" ...
  Bytes data;
  uint32_t flags = 0x10;  // index flags
};

struct AviFile {
  uint32_t microSecPerFrame = 66666;
  uint32_t avihFlags = 0x10;
  uint32_t totalFrames = 0;
  uint32_t maxBytesPerSec = 0;
  // Streams in file order: "vids" or "auds".
  std::vector<const char*> streams = {"vids", "auds"};
  const char* handler = "cvid";
  int32_t width = 160, height = 120;
  uint16_t bitCount = 24;
  Bytes colourTable;  // bytes after the 40-byte bitmap header
  uint16_t channels = 1, bitsPerSample = 8;
  uint32_t samplesPerSec = 22050;
  std::vector<AviSample> samples;  // the "movi" chunks in order
  bool fileOffsets = false;        // index offsets from the file start
  bool recordLists = false;        // wrap each sample in a "rec " list with its own entry
  bool writeIndex = true;
  std::optional<uint32_t> statedStreams;  // "avih" stream count, when not the real one
};

inline Bytes BuildAvi(const AviFile& f) {
  Bytes avih;
  Le32(avih, f.microSecPerFrame);
  Le32(avih, f.maxBytesPerSec);
  Le32(avih, 0);
  Le32(avih, f.avihFlags);
  Le32(avih, f.totalFrames);
  Le32(avih, 0);
  Le32(avih, f.statedStreams ? *f.statedStreams : uint32_t(f.streams.size()));
  Le32(avih, 0);
  Le32(avih, uint32_t(f.width));
  Le32(avih, uint32_t(f.height));
  Zeros(avih, 16);
  std::vector<Bytes> hdrl = {Chunk("avih", avih)};
  for (const char* type : f.streams) {
    bool video = std::strcmp(type, "vids") == 0;
    Bytes strh;
    Tag(strh, type);
    if (video)
      Tag(strh, f.handler);
    else
      Le32(strh, 0);
    Zeros(strh, 48);
    Bytes strf;
    if (video) {
      Le32(strf, 40);
      Le32(strf, uint32_t(f.width));
      Le32(strf, uint32_t(f.height));
      Le16(strf, 1);
      Le16(strf, f.bitCount);
      Zeros(strf, 24);
      Append(strf, f.colourTable);
    } else {
      Le16(strf, 1);
      Le16(strf, f.channels);
      Le32(strf, f.samplesPerSec);
      Le32(strf, f.samplesPerSec * f.channels * (f.bitsPerSample / 8));
      Le16(strf, uint16_t(f.channels * (f.bitsPerSample / 8)));
      Le16(strf, f.bitsPerSample);
    }
    hdrl.push_back(List("LIST", "strl", {Chunk("strh", strh), Chunk("strf", strf)}));
  }
  Bytes head;
  Tag(head, "AVI ");
  Append(head, List("LIST", "hdrl", hdrl));
  Append(head, Chunk("JUNK", Bytes(20)));
  // "movi": its type field lands at 12 + head.size() + 8.
  const uint32_t moviType = uint32_t(8 + head.size() + 8);
  Bytes movi;
  Tag(movi, "movi");
  Bytes idx;
  auto entry = [&](const char* id, uint32_t flags, uint32_t at, uint32_t length) {
    Tag(idx, id);
    Le32(idx, flags);
    Le32(idx, f.fileOffsets ? at : at - moviType);
    Le32(idx, length);
  };
  for (const AviSample& s : f.samples) {
    if (f.recordLists) {
      uint32_t at = moviType + uint32_t(movi.size());
      Bytes rec = List("LIST", "rec ", {Chunk(s.id, s.data)});
      entry("rec ", 0x1, at, uint32_t(rec.size() - 8));
      entry(s.id, s.flags, at + 12, uint32_t(s.data.size()));
      Append(movi, rec);
    } else {
      entry(s.id, s.flags, moviType + uint32_t(movi.size()), uint32_t(s.data.size()));
      Append(movi, Chunk(s.id, s.data));
    }
  }
  Bytes body = head;
  Tag(body, "LIST");
  Le32(body, uint32_t(movi.size()));
  Append(body, movi);
  if (f.writeIndex) Append(body, Chunk("idx1", idx));
  Bytes file;
  Tag(file, "RIFF");
  Le32(file, uint32_t(body.size()));
  Append(file, body);
  return file;
}

// A PCM WAV file; `after` are chunks that follow "data".
inline Bytes BuildWave(const Bytes& data, uint16_t channels = 1, uint16_t bits = 8,
                       uint32_t rate = 22050, const Bytes& after = {},
                       std::optional<uint32_t> statedSize = {}) {
  Bytes fmt;
  Le16(fmt, 1);
  Le16(fmt, channels);
  Le32(fmt, rate);
  Le32(fmt, rate * channels * (bits / 8));
  Le16(fmt, uint16_t(channels * (bits / 8)));
  Le16(fmt, bits);
  Bytes body;
  Tag(body, "WAVE");
  Append(body, Chunk("fmt ", fmt));
  Bytes dataChunk = Chunk("data", data);
  if (statedSize) {
    for (int i = 0; i < 4; ++i) dataChunk[4 + i] = uint8_t(*statedSize >> (8 * i));
  }
  Append(body, dataChunk);
  Append(body, after);
  Bytes file;
  Tag(file, "RIFF");
  Le32(file, uint32_t(body.size()));
  Append(file, body);
  return file;
}

// ---- Files and reading back -----------------------------------------------------------

// Writes bytes to a fresh file in the test's temporary folder; returns its DOS path.
std::string WriteTemp(const std::string& name, const Bytes& bytes);
// A fresh host path in the test's temporary folder, and the DOS path of a host path.
std::string TempHostPath(const std::string& name);
std::string DosPath(const std::string& hostPath);

struct Piece {
  WORD kind;
  Bytes data;
  WORD key;
  bool operator==(const Piece&) const = default;
};

// Every sample ReadNextSample hands out, until it returns FALSE.
std::vector<Piece> ReadAll(TMovie& movie);
// Kind and size of each piece: "V1000 S6000 ..." (K after a key frame's size).
std::string Summary(const std::vector<Piece>& pieces);

// Whether a program is on the PATH (ffmpeg, ffprobe).
bool HaveProgram(const char* name);
// Runs a shell command; returns its standard output, or nullopt when it fails.
std::optional<std::string> RunCommand(const std::string& command);

}  // namespace readerfix
