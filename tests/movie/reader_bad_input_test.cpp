// Damaged and hostile movies: Open refuses what cannot be a movie, and tables that point
// outside the file give short reads, never a crash or an unbounded allocation.
#include "movie/AVIMovie.h"
#include "movie/QuickTimeMovie.h"
#include "movie/WaveFile.h"
#include "reader_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace readerfix;

namespace {

// Offset of the nth atom (from 0) of this type in the file: its size field.
size_t FindAtom(const Bytes& file, const char* type, int nth = 0) {
  // Any four bytes that spell the type count, not just real atom headers; the media from Pattern
  // steps by 7 and spells none of the types looked for here. nth goes down only on a match, so nth
  // 1 skips the first hit.
  for (size_t i = 4; i + 4 <= file.size(); ++i)
    if (std::memcmp(&file[i], type, 4) == 0 && nth-- == 0) return i - 4;
  ADD_FAILURE() << "no atom " << type;
  return 0;
}

void PutBe32(Bytes& file, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (24 - 8 * i));
}

struct QtSource {
  QtMovie movie;
  Bytes mdat;
};

// Three frames and two sound chunks; chunk offsets as laid out from offset 0.
QtSource GoodMovie() {
  // The 8-byte mdat header puts the frames at 8, 208 and 409 and the sound chunks at 611 and 1611,
  // so the media ends at 2611. The movie's 120 units are three frames of 40.
  QtSource s;
  Mdat mdat;
  std::vector<uint32_t> frames, sound;
  for (uint32_t i = 0; i < 3; ++i) frames.push_back(mdat.Place(Pattern(200 + i, uint8_t(i))));
  for (uint32_t i = 0; i < 2; ++i) sound.push_back(mdat.Place(Pattern(1000, uint8_t(0x80 + i))));
  s.mdat = mdat.Finish();
  s.movie.timeScale = 600;
  s.movie.duration = 120;
  s.movie.tracks = {SoundTrack(sound, {1000, 1000}), VideoTrack(frames, {200, 201, 202}, 40)};
  return s;
}

// The media must come first: the chunk offsets count from the start of the file, and a movie atom
// in front would shift them all.
Bytes FileOf(const QtSource& s) {
  Bytes file = s.mdat;
  Append(file, MoovAtom(s.movie));
  return file;
}

// These indexes follow the order in GoodMovie. The sound track is written first, so FindAtom meets
// its tables before the video's.
QtTrack& Video(QtSource& s) { return s.movie.tracks[1]; }
QtTrack& Sound(QtSource& s) { return s.movie.tracks[0]; }

}  // namespace

TEST(QuickTimeBadInput, OpenRefusesWhatCannotBeAMovie) {
  struct Case {
    const char* name;
    std::function<void(QtSource&)> movie;  // changes to the movie before it is built
    // Counts are patched at fixed distances from the size field: 8 bytes of header and 4 of
    // version and flags put the count of stts and stco at 12, and the constant size in stsz moves
    // it to 16. The count 0x40000000 times 4 bytes per offset is 2^32, which wraps to 0 in 32
    // bits.
    std::function<void(Bytes&)> bytes;     // changes to the built file
  } cases[] = {
      {"an atom size below 8", {}, [](Bytes& f) { PutBe32(f, FindAtom(f, "mvhd"), 4); }},
      {"an atom running past its parent", {},
       [](Bytes& f) { size_t at = FindAtom(f, "stts"); PutBe32(f, at, 24 + 64); }},
      {"more sample sizes than the atom holds", {},
       [](Bytes& f) { PutBe32(f, FindAtom(f, "stsz", 1) + 16, 1000); }},  // the video's
      {"more chunk offsets than the atom holds", {},
       [](Bytes& f) { PutBe32(f, FindAtom(f, "stco") + 12, 0x40000000); }},
      {"more time entries than the atom holds", {},
       [](Bytes& f) { PutBe32(f, FindAtom(f, "stts") + 12, 0xFFFFFFFF); }},
      {"a table atom shorter than its header", [](QtSource& s) { Video(s).stss = {{1}}; },
       [](Bytes& f) {
         // "stss" keeps its version and flags only; a "free" atom takes the rest.
         size_t at = FindAtom(f, "stss");
         // With one key frame the atom is 20 bytes: header 8, version and flags 4, count 4, entry
         // 4. Splitting it into 12 + 8 keeps the total, so the parent's size still fits and what
         // is wrong is the missing count.
         PutBe32(f, at, 12);
         PutBe32(f, at + 12, 8);
         PutBe32(f, at + 16, 0x66726565);
       }},
      {"first chunks out of order", [](QtSource& s) { Video(s).stsc = {{2, 1, 1}, {1, 1, 1}}; }, {}},
      {"a first chunk of 0", [](QtSource& s) { Sound(s).stsc[0][0] = 0; }, {}},
      {"more same-size frames than the file could hold",
       [](QtSource& s) {
         // With a constant size the stsz atom holds a count and no table, so its length cannot
         // expose the count. 1000 bytes times 0x7FFFFFFF frames is about 2 TB, claimed by a file
         // of a few kilobytes.
         Video(s).constantSize = 1000;
         Video(s).sampleCount = 0x7FFFFFFF;
         Video(s).stsc = {{1, 0x7FFFFFFF, 1}};
       },
       {}},
      {"a sound chunk ending past 4 GB",
       [](QtSource& s) { Sound(s).stsc[1][1] = 0xFFFFFFF0; }, {}},
      {"two video sample descriptions", [](QtSource& s) { Video(s).descriptions = 2; }, {}},
      {"sound without a constant sample size",
       [](QtSource& s) {
         Sound(s).constantSize = 0;
         Sound(s).sizes = {1, 1};
       },
       {}},
      {"a video track without chunk offsets", [](QtSource& s) { Video(s).chunkOffsets.clear(); }, {}},
      {"a movie time scale of 0", [](QtSource& s) { s.movie.timeScale = 0; }, {}},
      {"a media time scale of 0", [](QtSource& s) { Sound(s).timeScale = 0; }, {}},
      {"sound without bytes per sample", [](QtSource& s) { Sound(s).bits = 0; }, {}},
      {"the file cut inside the movie atom", {}, [](Bytes& f) { f.resize(f.size() - 30); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QtSource s = GoodMovie();
    if (c.movie) c.movie(s);
    Bytes file = FileOf(s);
    // Taken before the bytes change: the cut file is still opened with its full length, so the
    // reader has to notice the 30 missing bytes itself.
    const LONG size = LONG(file.size());
    if (c.bytes) c.bytes(file);
    std::string path = WriteTemp("bad.mov", file);
    TQuickTimeMovie reader;
    EXPECT_FALSE(reader.Open(path.c_str(), 0, size, 0));
    EXPECT_STRNE(reader.GetFailureReason(), "");
    // What is left is still safe to use.
    std::vector<uint8_t> buffer(size_t(reader.GetLargestSample()));
    // Reading goes on after the failed Open: the buffer has the size the reader itself announces,
    // and no piece may report more than that.
    WORD kind = 0, key = 0;
    LONG n = 0;
    while (reader.ReadNextSample(&kind, buffer.data(), &n, &key)) ASSERT_LE(size_t(n), buffer.size());
    reader.Close();
  }
}

TEST(QuickTimeBadInput, TablesPointingOutsideTheFileGiveShortReads) {
  // These tables are well formed, so Open succeeds and the damage shows at the read. The expected
  // order follows start times, not file offsets: the second sound chunk starts at 1000 / 22050 s,
  // about 45 ms, before the second frame at 40 / 600 s, about 67 ms. With no stss atom each frame
  // is a key frame.
  struct Case {
    const char* name;
    std::function<void(QtSource&)> change;
    const char* readable;  // what comes out before the short read
  } cases[] = {
      {"a frame offset past the end", [](QtSource& s) { Video(s).chunkOffsets[1] = 0xFFFFFF00; },
       "V200K S1000 S1000"},
      {"a frame larger than the file", [](QtSource& s) { Video(s).sizes[2] = 1 << 20; },
       "V200K S1000 S1000 V201K"},
      {"a sound chunk past the end", [](QtSource& s) { Sound(s).chunkOffsets[0] = 0x7FFFFFF0; },
       "V200K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QtSource s = GoodMovie();
    c.change(s);
    Bytes file = FileOf(s);
    std::string path = WriteTemp("outside.mov", file);
    TQuickTimeMovie reader;
    ASSERT_TRUE(reader.Open(path.c_str(), 0, LONG(file.size()), 0));
    // A frame stated as 1 MB in a file of a few kilobytes must not set the buffer size. The floor
    // of 44100 lets the reader ask for more than such a small file holds.
    EXPECT_LE(size_t(reader.GetLargestSample()), std::max<size_t>(file.size(), 44100));
    EXPECT_EQ(Summary(ReadAll(reader)), c.readable);
    EXPECT_TRUE(reader.HadReadError());
    EXPECT_NE(std::string(reader.GetFailureReason()).find("lie past the end of the file"), std::string::npos)
        << reader.GetFailureReason();
    // The same failing read again: still FALSE, the cursor stays.
    std::vector<uint8_t> buffer(size_t(reader.GetLargestSample()));
    WORD kind = 0, key = 0;
    LONG n = 0;
    EXPECT_FALSE(reader.ReadNextSample(&kind, buffer.data(), &n, &key));
  }
}

TEST(QuickTimeBadInput, MediaCutShortReadsWhatIsThere) {
  // The movie atom first (its offsets behind it), then the media cut in the middle.
  QtSource probe = GoodMovie();
  // Each offset takes four bytes whatever its value, so the atom measured here keeps its size once
  // the offsets are moved by it.
  const size_t moovSize = MoovAtom(probe.movie).size();
  QtSource s = GoodMovie();
  for (QtTrack& t : s.movie.tracks)
    for (uint32_t& o : t.chunkOffsets) o += uint32_t(moovSize);
  Bytes file = MoovAtom(s.movie);
  Append(file, s.mdat);
  // Kept are the mdat header (8), the three frames (200 + 201 + 202 = 603), the first sound chunk
  // and 10 bytes of the second. The last two frames are whole in the file but do not come out: the
  // second sound chunk is due before them, and reading ends there.
  file.resize(moovSize + 8 + 603 + 1000 + 10);  // the second sound chunk is cut
  std::string path = WriteTemp("cut.mov", file);
  TQuickTimeMovie reader;
  // The length given covers just the movie atom. The media lies behind it and is still read, so
  // this range does not limit the samples.
  ASSERT_TRUE(reader.Open(path.c_str(), 0, LONG(moovSize), 0));
  EXPECT_EQ(Summary(ReadAll(reader)), "V200K S1000");
  EXPECT_TRUE(reader.HadReadError());
}

TEST(AviBadInput, BrokenFilesAreRefusedOrReadUpToTheDamage) {
  AviFile good;
  for (int i = 0; i < 4; ++i) {
    good.samples.push_back({"00dc", Pattern(300, uint8_t(i)), 0x10});
    good.samples.push_back({"01wb", Pattern(500, uint8_t(0x80 + i)), 0});
  }
  good.totalFrames = 4;
  const Bytes file = BuildAvi(good);
  // The index is the last chunk: an 8-byte header and 8 entries of 16 bytes, each with id, flags,
  // offset and length of 4 bytes. The cases below count from here, so a change to the number of
  // samples must change the last 8.
  const size_t idx1 = file.size() - (8 + 16 * 8);

  struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
    bool opens;
    // Entries before the damaged one still come out. Cutting the index after 3 entries and 5 bytes
    // leaves three pieces; a cut at 60 falls 28 bytes into the 56-byte avih body, and Open
    // refuses.
    const char* readable;
  } cases[] = {
      {"the index cut short by the end of the file", [&](Bytes& f) { f.resize(idx1 + 8 + 16 * 3 + 5); },
       true, "V300K S500 V300K"},
      {"an index offset past the end of the file",
       [&](Bytes& f) {
         size_t e = idx1 + 8 + 16 * 2 + 8;  // third entry's offset
         f[e + 3] = 0x7F;
       },
       true, "V300K S500"},
      {"an index length past the end of the file",
       [&](Bytes& f) {
         size_t e = idx1 + 8 + 16 * 1 + 12;  // second entry's length
         // Byte 3 is the highest of a little-endian number: 500 is 0x1F4, so the length becomes
         // 0x400001F4, over 1 GB. The sound chunk is dropped, not clipped to what the file has.
         f[e + 3] = 0x40;
       },
       true, "V300K"},
      {"the file cut inside the header list", [](Bytes& f) { f.resize(60); }, false, ""},
      {"a RIFF form of another type", [](Bytes& f) { std::memcpy(&f[8], "WAVE", 4); }, false, ""},
      {"not a RIFF file", [](Bytes& f) { std::memcpy(&f[0], "JUNK", 4); }, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bad = file;
    c.change(bad);
    std::string path = WriteTemp("bad.avi", bad);
    TAVIMovie reader;
    ASSERT_EQ(bool(reader.Open(path.c_str())), c.opens);
    if (!c.opens) continue;
    EXPECT_LE(size_t(reader.GetLargestSample()), std::max<size_t>(bad.size(), 44100));
    EXPECT_EQ(Summary(ReadAll(reader)), c.readable);
    EXPECT_TRUE(reader.HadReadError());
  }
}

// A file cut short: what is there is read, and the reader says the rest is missing.
TEST(WaveBadInput, DataSizeLargerThanTheFileIsReadToItsEndAndIncomplete) {
  Bytes data = Pattern(3000, 1);
  std::string path = WriteTemp("long.wav", BuildWave(data, 1, 8, 22050, {}, 100000));
  TWaveFile reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  // The count comes from the bytes present: 3000 is 1024 + 1024 + 952, three chunks, where the
  // stated 100000 would make 98.
  EXPECT_EQ(reader.GetSoundChunkCount(), 3);
  std::vector<Piece> pieces = ReadAll(reader);
  EXPECT_EQ(Summary(pieces), "S1024 S1024 S952");
  Bytes got;
  for (const Piece& p : pieces) Append(got, p.data);
  EXPECT_EQ(got, data);
  EXPECT_TRUE(reader.HadReadError());
  // Offset 36 is the RIFF header (12) plus the format chunk (8 + 16), and 97000 is 100000 - 3000.
  EXPECT_STREQ(reader.GetFailureReason(),
               "chunk 'data' at 36 holds 97000 bytes more than the file has: the file is cut short");
}

// Why a reader refuses a movie: the first check that failed, with the atom or chunk and
// where it is.
TEST(MovieBadInput, RefusalsNameTheFirstFailedCheck) {
  struct Case {
    const char* name;
    std::function<bool(std::string&)> open;  // false when Open fails; the reason
    const char* reason;
  } cases[] = {
      {"a QuickTime atom size below 8",
       [](std::string& why) {
         Bytes f = FileOf(GoodMovie());
         size_t at = FindAtom(f, "mvhd");
         PutBe32(f, at, 4);
         std::string path = WriteTemp("why.mov", f);
         TQuickTimeMovie r;
         bool ok = r.Open(path.c_str(), 0, LONG(f.size()), 0);
         why = r.GetFailureReason();
         return ok;
       },
       "atom 'mvhd' at "},
      {"QuickTime sound without bytes per sample",
       [](std::string& why) {
         QtSource s = GoodMovie();
         Sound(s).bits = 0;
         Bytes f = FileOf(s);
         std::string path = WriteTemp("why.mov", f);
         TQuickTimeMovie r;
         bool ok = r.Open(path.c_str(), 0, LONG(f.size()), 0);
         why = r.GetFailureReason();
         return ok;
       },
       "the sound track's description ('stsd'): 0 bits per sound sample"},
      {"a QuickTime frame over 64 MB",
       [](std::string& why) {
         QtSource s = GoodMovie();
         // The 1 MB frame in the test of tables pointing outside the file is under the 64 MB limit
         // and opens; this size is refused by Open.
         Video(s).sizes[2] = 0x7FFFFFF0;
         Bytes f = FileOf(s);
         std::string path = WriteTemp("why.mov", f);
         TQuickTimeMovie r;
         bool ok = r.Open(path.c_str(), 0, LONG(f.size()), 0);
         why = r.GetFailureReason();
         return ok;
       },
       "a frame of 2147483632 bytes is larger than the 64 MB a frame may have"},
      {"a WAV file without a data chunk",
       [](std::string& why) {
         Bytes f = BuildWave(Pattern(100, 1));
         std::memcpy(&f[36], "atad", 4);
         std::string path = WriteTemp("why.wav", f);
         TWaveFile r;
         bool ok = r.Open(path.c_str());
         why = r.GetFailureReason();
         return ok;
       },
       "no 'data' chunk in the 'WAVE' form"},
      {"an AVI file of another form",
       [](std::string& why) {
         AviFile a;
         a.samples.push_back({"00dc", Pattern(30, 1), 0x10});
         Bytes f = BuildAvi(a);
         std::memcpy(&f[8], "WAVE", 4);
         std::string path = WriteTemp("why.avi", f);
         TAVIMovie r;
         bool ok = r.Open(path.c_str());
         why = r.GetFailureReason();
         return ok;
       },
       "no RIFF form of type 'AVI ' at 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(c.open(why));
    EXPECT_EQ(why.substr(0, std::strlen(c.reason)), c.reason) << why;
  }
}

TEST(WaveBadInput, FilesWithoutTheirChunksAreRefused) {
  const Bytes good = BuildWave(Pattern(100, 1));
  struct Case {
    const char* name;
    // Offsets in the built file: form type at 8, the format chunk's id at 12, the data chunk's id
    // at 36. A cut at 20 keeps the format chunk's header and none of its 16 bytes.
    std::function<void(Bytes&)> change;
  } cases[] = {
      {"no format chunk", [](Bytes& f) { std::memcpy(&f[12], "fmtx", 4); }},
      {"no data chunk", [](Bytes& f) { std::memcpy(&f[36], "atad", 4); }},
      {"an AVI file", [](Bytes& f) { std::memcpy(&f[8], "AVI ", 4); }},
      {"cut inside the format", [](Bytes& f) { f.resize(20); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bad = good;
    c.change(bad);
    std::string path = WriteTemp("bad.wav", bad);
    TWaveFile reader;
    EXPECT_FALSE(reader.Open(path.c_str()));
  }
}

TEST(QuickTimeBadInput, EditListsCannotBlowUpTheTables) {
  // 1000 frames of one byte each, and edit lists of many entries.
  Mdat mdat;
  const uint32_t at = mdat.Place(Pattern(1000, 1));
  QtTrack video = VideoTrack({at}, {}, 40);
  // VideoTrack took its tables from an empty size list, so the count, duration and time table are
  // set again here: one chunk of 1000 frames, 40 units each, 40000 in all.
  video.sizes.clear();
  video.constantSize = 1;
  video.sampleCount = 1000;
  video.stsc = {{1, 1000, 1}};
  video.stts = {{1000, 40}};
  video.duration = 40000;
  struct Case {
    const char* name;
    // Duration and media time, both in scale 600. A media time of 50000 is past the media's 40000,
    // so such an entry selects no frame; {40000, 0} plays all 1000.
    std::pair<uint32_t, int32_t> edit;
    uint32_t entries;
    bool opens;
    LONG frames;
  } cases[] = {
      // Each entry repeats the whole media: 3000 x 1000 frames are more than a table holds.
      {"repeats past the table limit", {40000, 0}, 3000, false, 0},
      // Entries that select nothing cost nothing.
      {"many entries after the media", {40, 50000}, 20000, true, 0},
      {"a few repeats", {40000, 0}, 3, true, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QtMovie movie;
    movie.timeScale = 600;
    movie.duration = 40000;
    video.edits.assign(c.entries, c.edit);
    movie.tracks = {video};
    Bytes file = mdat.Finish();
    Append(file, MoovAtom(movie));
    std::string path = WriteTemp("edits.mov", file);
    TQuickTimeMovie reader;
    EXPECT_EQ(bool(reader.Open(path.c_str(), 0, LONG(file.size()), 0)), c.opens);
    if (c.opens) {
      EXPECT_EQ(reader.GetFrameCount(), c.frames);
    }
  }
}
