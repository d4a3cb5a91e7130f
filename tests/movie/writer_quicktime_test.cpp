// The QuickTime writer: a whole file checked byte for byte against the layout, then the
// tables and headers that vary (time-to-sample, sync samples, sample-to-chunk, tracks,
// compressor codes), append mode, and the queued-mode pattern.
#include "movie/NewQuickTimeMovie.h"
#include "writer_test_util.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace writertest;

// Sample rates are 16.16 fixed point, so 22050 sits in the upper half. The same word goes to
// Create and is expected unchanged in the sound description.
constexpr DWORD kRate22050 = 22050u << 16;
// The time 1000 handed to Create must appear with this offset added, in both time fields of mvhd,
// tkhd and mdhd.
constexpr DWORD kMacTime1000 = 1000 + 2082816000u;

// ---- An independent description of the layout, for the byte-for-byte check ----

struct Out {
  Bytes b;
  // Most significant byte first, so 0x10000 becomes 00 01 00 00. Returning the object lets fields
  // chain in file order, and a trailing .b copies the bytes out before a temporary Out is
  // destroyed.
  Out& u32(uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    return *this;
  }
  // Takes a 32-bit value but keeps only the low 16 bits.
  Out& u16(uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
    return *this;
  }
  // Copies exactly four characters without a terminator, so short codes must carry their padding,
  // as "raw " does.
  Out& code(const char* c) {
    b.insert(b.end(), c, c + 4);
    return *this;
  }
  Out& zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  Out& add(const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
};

// The size counts its own eight header bytes: an empty body gives 8, a 12-byte body gives 20.
Bytes Atom(const char* type, const Bytes& body) {
  return Out().u32(uint32_t(8 + body.size())).code(type).add(body).b;
}
// Children are joined in the order given, which is part of what the byte comparison checks.
Bytes Atoms(const char* type, std::initializer_list<Bytes> children) {
  Out body;
  for (const Bytes& c : children) body.add(c);
  return Atom(type, body.b);
}
// The identity matrix: the first two diagonal terms are 1.0 in 16.16, the last is 1.0 in 2.30. It
// returns the same Out so that the caller can go on appending.
Out& Matrix(Out& o) {
  return o.u32(0x10000).u32(0).u32(0).u32(0).u32(0x10000).u32(0).u32(0).u32(0).u32(0x40000000);
}

// Durations come in two units: trackDuration counts ticks of the movie's time scale, mediaDuration
// counts ticks of mediaScale. For sound the latter is the number of samples.
struct ExpectedTrack {
  bool video;
  uint32_t id, trackDuration, mediaScale, mediaDuration;
  Bytes stsd, stts, stss, stsc, stsz, stco;  // bodies after version and flags
};

// Builds a whole trak atom around the tables the test supplies. Width and height reach the file
// for a video track only; a sound track gets zeros there.
Bytes Track(const ExpectedTrack& t, uint32_t width, uint32_t height) {
  Out tkhd;
  // The ID lands at body offset 12 and the duration at 20, the offsets that the later tests read.
  tkhd.u32(0xF).u32(kMacTime1000).u32(kMacTime1000).u32(t.id).u32(600).u32(t.trackDuration);
  tkhd.zeros(8).u16(0).u16(0).u16(t.video ? 0 : 0xFF).u16(0);
  // Dimensions are 16.16 as well: a width of 64 is stored as 0x400000.
  Matrix(tkhd).u32(t.video ? width << 16 : 0).u32(t.video ? height << 16 : 0);
  // One edit that plays the whole track from media time 0 at rate 1.0.
  Bytes elst = Atom("elst", Out().u32(0).u32(1).u32(t.trackDuration).u32(0).u32(0x10000).b);
  Bytes mdhd = Atom("mdhd", Out()
                                .u32(0)
                                .u32(kMacTime1000)
                                .u32(kMacTime1000)
                                .u32(t.mediaScale)
                                .u32(t.mediaDuration)
                                .u16(0)
                                .u16(0)
                                .b);
  Bytes mhlr =
      Atom("hdlr",
           Out().u32(0).code("mhlr").code(t.video ? "vide" : "soun").code("appl").u32(0).u32(0).b);
  Bytes header = t.video
                     ? Atom("vmhd", Out().u32(1).u16(0x40).u16(0x8000).u16(0x8000).u16(0x8000).b)
                     : Atom("smhd", Out().u32(0).u16(0).u16(0).b);
  Bytes dhlr = Atom("hdlr", Out().u32(0).code("dhlr").code("alis").code("appl").u32(0).u32(0).b);
  // A single reference whose flag 1 marks the media data as being in the same file as the movie.
  Bytes dinf = Atoms("dinf", {Atom("dref", Out().u32(0).u32(1).u32(12).code("alis").u32(1).b)});
  // Puts the version and flags word in front, so an entry count that opens the given body ends up
  // at body offset 4.
  auto table = [](const char* type, const Bytes& body) {
    return Atom(type, Out().u32(0).add(body).b);
  };
  Out stbl;
  stbl.add(table("stsd", t.stsd)).add(table("stts", t.stts));
  // Sound has no sync sample table.
  if (t.video) stbl.add(table("stss", t.stss));
  stbl.add(table("stsc", t.stsc)).add(table("stsz", t.stsz)).add(table("stco", t.stco));
  Bytes minf = Atoms("minf", {header, dhlr, dinf, Atom("stbl", stbl.b)});
  return Atoms("trak",
               {Atom("tkhd", tkhd.b), Atoms("edts", {elst}), Atoms("mdia", {mdhd, mhlr, minf})});
}

TEST(QuickTimeWriter, FiveFramesAndSoundByteForByte) {
  std::string host = TempHostPath("five.mov");
  const uint32_t sizes[5] = {100, 101, 102, 103, 104};
  Bytes sound = Pattern(7349, 77);
  {
    TNewQuickTimeMovie w;
    // The compressor is given in capitals on purpose: the description below expects it stored as
    // "cvid".
    ASSERT_TRUE(
        w.Create(DosPath(host).c_str(), 64, 48, "CVID", 8, 66666, 1, 8, kRate22050, 1000, FALSE));
    for (int i = 0; i < 5; i++)
      ASSERT_TRUE(w.AddVideoFrame(Pattern(sizes[i], uint8_t(i)).data(), sizes[i], TRUE, 0));
    ASSERT_TRUE(w.AddSoundData(sound.data(), LONG(sound.size())));
    w.Close();
    // The end of the data atom: 8 header bytes, 510 bytes of frames and 7349 of sound make 7867,
    // padded to 7868. The moov atom starts there.
    EXPECT_EQ(w.GetMovieEnd(), 7868);
  }
  Bytes file = ReadHostFile(host);

  // The data atom: the frames, the sound chunk, one byte of padding.
  Out mdatBody;
  std::vector<uint32_t> offsets;
  // Offsets count from the start of the file, so the first frame follows the 8-byte mdat header.
  // The frames land at 8, 108, 209, 311 and 414, and the sound at 518.
  uint32_t at = 8;
  for (int i = 0; i < 5; i++) {
    offsets.push_back(at);
    mdatBody.add(Pattern(sizes[i], uint8_t(i)));
    at += sizes[i];
  }
  uint32_t soundAt = at;
  mdatBody.add(sound).zeros(1);

  // 7349 samples at 22050 Hz are 199.97 ticks of 1/600 second, expected as 200 in the track; the
  // media duration stays an exact sample count.
  ExpectedTrack s{false, 0, 200, 22050, 7349};
  // The 36 is the length of the description that follows, counting the size word itself but not
  // the entry count before it.
  s.stsd = Out()
               .u32(1)
               .u32(36)
               .code("raw ")
               .zeros(6)
               .u16(0)
               .u16(0)
               .u16(0)
               .code("appl")
               .u16(1)
               .u16(8)
               .u16(0)
               .u16(0)
               .u32(kRate22050)
               .b;
  // One run: 7349 samples of one tick each, since the media's time scale is the sample rate.
  s.stts = Out().u32(1).u32(7349).u32(1).b;
  s.stsc = Out().u32(1).u32(1).u32(7349).u32(1).b;
  // A nonzero common size means that no list of sizes follows the count.
  s.stsz = Out().u32(1).u32(7349).b;
  s.stco = Out().u32(1).u32(soundAt).b;

  // 66666 microseconds round to 40 ticks of 1/600 second, and five frames make 200.
  ExpectedTrack v{true, 1, 200, 600, 200};
  Out name;
  // The name is a length byte followed by 31 characters, filling a 32-byte field; the text is
  // padded with spaces to that length.
  name.b.push_back(31);
  std::string text = "Flickerbundle (xxxx)  cvid     ";
  name.b.insert(name.b.end(), text.begin(), text.end());
  // 86 bytes from the size word to the final 0xFFFF, including the 32-byte name. The two 0x480000
  // words are 72 dpi in 16.16.
  v.stsd = Out()
               .u32(1)
               .u32(86)
               .code("cvid")
               .zeros(6)
               .u16(0)
               .u16(1)
               .u16(1)
               .code("appl")
               .u32(1023)
               .u32(1023)
               .u16(64)
               .u16(48)
               .u32(0x480000)
               .u32(0x480000)
               .u32(0)
               .u16(0)
               .add(name.b)
               .u16(8)
               .u16(0xFFFF)
               .b;
  // The last frame has an entry of its own even when it lasts as long as the others, so the two
  // runs of 40 stay separate.
  v.stts = Out().u32(2).u32(4).u32(40).u32(1).u32(40).b;
  v.stss = Out().u32(5).u32(1).u32(2).u32(3).u32(4).u32(5).b;
  // One entry saying one frame per chunk. It holds for all the chunks that follow, which is why
  // stco lists an offset for each frame.
  v.stsc = Out().u32(1).u32(1).u32(1).u32(1).b;
  Out stsz;
  stsz.u32(0).u32(5);
  for (uint32_t n : sizes) stsz.u32(n);
  v.stsz = stsz.b;
  Out stco;
  stco.u32(5);
  for (uint32_t o : offsets) stco.u32(o);
  v.stco = stco.b;

  Out mvhd;
  mvhd.u32(0)
      .u32(kMacTime1000)
      .u32(kMacTime1000)
      .u32(600)
      .u32(200)
      .u32(0x10000)
      .u16(0xFF)
      .zeros(10);
  Matrix(mvhd).zeros(24).u32(2);
  Bytes expected = Atom("mdat", mdatBody.b);
  // Sound comes before video. With both present, trak#0 is therefore the sound and trak#1 the
  // video in the tests below.
  Bytes moov = Atoms("moov", {Atom("mvhd", mvhd.b), Track(s, 64, 48), Track(v, 64, 48)});
  expected.insert(expected.end(), moov.begin(), moov.end());
  // The sizes must agree before the loop indexes both buffers with one counter.
  ASSERT_EQ(file.size(), expected.size());
  for (size_t i = 0; i < file.size(); i++)
    ASSERT_EQ(file[i], expected[i]) << "first difference at byte " << i;
}

// ---- Tables that vary ----

// Writes a movie of the given frames (size 10 + i each) into memory and returns it.
struct FrameSpec {
  BOOL key = TRUE;
  // In microseconds: 100000 is 60 ticks of 1/600 second.
  LONG time = 0;
};
// Sound, if any, is added in one piece after the last frame. With soundBytes at 0 the channels,
// bits and rate are 0 too, so the movie gets no sound track. The checks are EXPECTs because ASSERT
// cannot be used in a function that returns a value.
Bytes WriteFrames(LONG microSec, const std::vector<FrameSpec>& frames, int soundBytes = 0,
                  LPCSTR compressor = "cvid") {
  TNewQuickTimeMovie w;
  EXPECT_TRUE(w.CreateInMemory(NewLockedBlock(256), 256, 4096, 32, 16, compressor, 8, microSec,
                               soundBytes ? 1 : 0, soundBytes ? 8 : 0, soundBytes ? kRate22050 : 0,
                               0, FALSE));
  for (size_t i = 0; i < frames.size(); i++)
    EXPECT_TRUE(w.AddVideoFrame(Pattern(10 + i, uint8_t(i)).data(), LONG(10 + i), frames[i].key,
                                frames[i].time));
  if (soundBytes) {
    EXPECT_TRUE(w.AddSoundData(Pattern(size_t(soundBytes), 9).data(), soundBytes));
  }
  return CloseMemoryWriter(w).data;
}

// Each entry is eight bytes, a frame count and a duration, starting after the version word and the
// entry count. A missing table gives an empty list, which fails the comparison in the caller
// instead of reading out of place.
std::vector<std::pair<uint32_t, uint32_t>> SttsEntries(const Bytes& file, const char* track) {
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  auto stts = FindAtom(file, std::string("moov/") + track + "/mdia/minf/stbl/stts");
  if (!stts) return entries;
  uint32_t n = BE32(file, stts->Body() + 4);
  for (uint32_t i = 0; i < n; i++)
    entries.push_back(
        {BE32(file, stts->Body() + 8 + 8 * i), BE32(file, stts->Body() + 12 + 8 * i)});
  return entries;
}

// The fallback is a value that no test expects, so a missing mdhd shows up as a mismatch.
uint32_t MediaDuration(const Bytes& file, const char* track) {
  auto mdhd = FindAtom(file, std::string("moov/") + track + "/mdia/mdhd");
  return mdhd ? BE32(file, mdhd->Body() + 16) : 0xDEADBEEF;
}

struct SttsCase {
  const char* name;
  LONG microSec;
  std::vector<FrameSpec> frames;
  std::vector<std::pair<uint32_t, uint32_t>> stts;
  uint32_t mediaDuration;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const SttsCase& c, std::ostream* os) { *os << c.name; }

class QuickTimeTimeToSample : public ::testing::TestWithParam<SttsCase> {};

TEST_P(QuickTimeTimeToSample, EntriesAndMediaDuration) {
  const SttsCase& c = GetParam();
  Bytes file = WriteFrames(c.microSec, c.frames);
  EXPECT_EQ(SttsEntries(file, "trak"), c.stts);
  EXPECT_EQ(MediaDuration(file, "trak"), c.mediaDuration);
  auto mvhd = FindAtom(file, "moov/mvhd");
  ASSERT_TRUE(mvhd);
  EXPECT_EQ(BE32(file, mvhd->Body() + 12), 600u);
  // The media and the movie both use a scale of 600 here, so the two durations must be equal.
  EXPECT_EQ(BE32(file, mvhd->Body() + 16), c.mediaDuration);
}

// At 90909 microseconds a frame is 54.55 ticks, rounded to 55, and five frames are 272.7, rounded
// to 273; four periods take 220 and leave 53 for the last. A single frame still gets a leading
// entry with a count of 0. In FrameTimes the durations 60, 30, 40 and 120 add up to 250.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickTimeTimeToSample,
    ::testing::Values(
        SttsCase{"FifteenPerSecond", 66666, std::vector<FrameSpec>(5), {{4, 40}, {1, 40}}, 200},
        // The last frame absorbs the rounding of the period.
        SttsCase{"ElevenPerSecond", 90909, std::vector<FrameSpec>(5), {{4, 55}, {1, 53}}, 273},
        SttsCase{"OneFrame", 66666, std::vector<FrameSpec>(1), {{0, 40}, {1, 40}}, 40},
        // Own frame times; 0 stands for the nominal period, and the media lasts as long
        // as the frames do.
        SttsCase{"FrameTimes",
                 66666,
                 {{TRUE, 100000}, {TRUE, 50000}, {TRUE, 0}, {TRUE, 200000}},
                 {{1, 60}, {1, 30}, {1, 40}, {1, 120}},
                 250}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuickTimeWriter, LongMovieWhosePeriodRoundsUpNeverGetsANegativeDuration) {
  // 200 frames at 90909 us: 199 periods of 55 ticks are more than the 10909 ticks of the
  // movie, so the last frame cannot take up the difference.
  Bytes file = WriteFrames(90909, std::vector<FrameSpec>(200));
  auto entries = SttsEntries(file, "trak");
  ASSERT_FALSE(entries.empty());
  uint64_t frames = 0, ticks = 0;
  for (size_t i = 0; i < entries.size(); i++) {
    // To reach 10909 ticks with 200 frames, 109 of them must last 55 and 91 must last 54; the
    // order is left open.
    EXPECT_TRUE(entries[i].second == 54 || entries[i].second == 55) << entries[i].second;
    if (i) {
      EXPECT_NE(entries[i].second, entries[i - 1].second);  // runs are merged
    }
    frames += entries[i].first;
    ticks += uint64_t(entries[i].first) * entries[i].second;
  }
  EXPECT_EQ(frames, 200u);
  EXPECT_EQ(ticks, 10909u);
  EXPECT_EQ(MediaDuration(file, "trak"), 10909u);
}

TEST(QuickTimeWriter, SyncSamplesListTheKeyFramesFromOne) {
  struct Case {
    std::vector<BOOL> keys;
    std::vector<uint32_t> listed;
  };
  const Case cases[] = {{{1, 0, 0, 1}, {1, 4}}, {{0, 0}, {}}, {{0, 1, 1}, {2, 3}}};
  for (const Case& c : cases) {
    std::vector<FrameSpec> frames;
    for (BOOL k : c.keys) frames.push_back({k, 0});
    Bytes file = WriteFrames(66666, frames);
    auto stss = FindAtom(file, "moov/trak/mdia/minf/stbl/stss");
    ASSERT_TRUE(stss);
    // 16 is the atom header, the version word and the count. Without key frames the table is still
    // present with a count of 0, since leaving it out would mean that every frame is a sync
    // sample.
    EXPECT_EQ(stss->size, 16 + 4 * c.listed.size());
    EXPECT_EQ(BE32(file, stss->Body() + 4), c.listed.size());
    EXPECT_EQ(BE32s(file, stss->Body() + 8, c.listed.size()), c.listed);
  }
}

TEST(QuickTimeWriter, SixteenBitStereoChunksAndSampleCount) {
  TNewQuickTimeMovie w;
  // No size, compressor or frame period: a movie of sound alone, so its only trak needs no index
  // in the paths below.
  ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 65536, 0, 0, nullptr, 0, 0, 2, 16,
                               44100u << 16, 0, FALSE));
  // Each call becomes a chunk of its own. A stereo 16-bit sample takes 4 bytes, so the 7 bytes at
  // the end hold one whole sample.
  for (LONG n : {100000, 50000, 7}) ASSERT_TRUE(w.AddSoundData(Pattern(size_t(n), 3).data(), n));
  Bytes file = CloseMemoryWriter(w).data;
  auto stbl = FindAtom(file, "moov/trak/mdia/minf/stbl");
  ASSERT_TRUE(stbl);
  // With a start offset the path is taken from there, here among the children of stbl.
  auto stsd = FindAtom(file, "stsd", stbl->Body());
  auto stsc = FindAtom(file, "stsc", stbl->Body());
  auto stsz = FindAtom(file, "stsz", stbl->Body());
  auto stco = FindAtom(file, "stco", stbl->Body());
  ASSERT_TRUE(stsd && stsc && stsz && stco);
  // Little-endian samples, labelled as such.
  EXPECT_EQ(Code(file, stsd->Body() + 12), "sowt");
  EXPECT_EQ(BE16(file, stsd->Body() + 32), 2);
  EXPECT_EQ(BE16(file, stsd->Body() + 34), 16);
  // The count, then first chunk, samples per chunk and description for each: 100000, 50000 and 7
  // bytes give 25000, 12500 and 1 samples.
  EXPECT_EQ(BE32s(file, stsc->Body() + 4, 10),
            (std::vector<uint32_t>{3, 1, 25000, 1, 2, 12500, 1, 3, 1, 1}));
  // The total is 25000 + 12500 + 1, and the common size is 1 although a sample takes 4 bytes.
  EXPECT_EQ(BE32s(file, stsz->Body() + 4, 2), (std::vector<uint32_t>{1, 37501}));
  EXPECT_EQ(BE32s(file, stco->Body() + 4, 4), (std::vector<uint32_t>{3, 8, 100008, 150008}));
  EXPECT_EQ(MediaDuration(file, "trak"), 37501u);
}

struct TracksCase {
  const char* name;
  int frames;
  int soundBytes;
  std::vector<uint32_t> trackIds;
  uint32_t nextTrack, scale, duration;
};

void PrintTo(const TracksCase& c, std::ostream* os) { *os << c.name; }

class QuickTimeTracks : public ::testing::TestWithParam<TracksCase> {};

TEST_P(QuickTimeTracks, IdsScaleAndDuration) {
  const TracksCase& c = GetParam();
  Bytes file = WriteFrames(66666, std::vector<FrameSpec>(size_t(c.frames)), c.soundBytes);
  std::vector<uint32_t> ids;
  // Walks the tracks by index and stops at the first one that is not found, so the number of IDs
  // also checks the number of tracks.
  for (int i = 0; auto tkhd = FindAtom(file, "moov/trak#" + std::to_string(i) + "/tkhd"); i++)
    ids.push_back(BE32(file, tkhd->Body() + 12));
  EXPECT_EQ(ids, c.trackIds);
  auto mvhd = FindAtom(file, "moov/mvhd");
  ASSERT_TRUE(mvhd);
  EXPECT_EQ(BE32(file, mvhd->Body() + 12), c.scale);
  EXPECT_EQ(BE32(file, mvhd->Body() + 16), c.duration);
  EXPECT_EQ(BE32(file, mvhd->Body() + 96), c.nextTrack);
}

// With video the scale is 600 and the duration is that of the frames: in Both, 5000 samples would
// last 136 ticks, yet the movie stays at 120. Sound alone uses its sample rate as the scale and
// its sample count as the duration.
INSTANTIATE_TEST_SUITE_P(Cases, QuickTimeTracks,
                         ::testing::Values(TracksCase{"VideoOnly", 3, 0, {1}, 1, 600, 120},
                                           TracksCase{"SoundOnly", 0, 5000, {0}, 1, 22050, 5000},
                                           TracksCase{"Both", 3, 5000, {0, 1}, 2, 600, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuickTimeWriter, SoundPastTheLastFrameKeepsItsOwnTrackDuration) {
  // 5 frames last 200 ticks; 44100 bytes of 22050 Hz sound last 1200.
  Bytes file = WriteFrames(66666, std::vector<FrameSpec>(5), 44100);
  auto sound = FindAtom(file, "moov/trak#0");
  auto video = FindAtom(file, "moov/trak#1");
  ASSERT_TRUE(sound && video);
  // Looks inside the given trak only, so the same path can be read from either track.
  auto duration = [&](const Span& trak, const char* path, size_t at) {
    auto atom = FindAtom(file, path, trak.Body());
    return atom ? BE32(file, atom->Body() + at) : 0xDEADBEEF;
  };
  EXPECT_EQ(duration(*sound, "tkhd", 20), 1200u);
  EXPECT_EQ(duration(*sound, "edts/elst", 8), 1200u);
  // Still in samples, unlike the two above: 44100 samples at 22050 Hz are 2 seconds, or 1200
  // ticks.
  EXPECT_EQ(duration(*sound, "mdia/mdhd", 16), 44100u);
  EXPECT_EQ(duration(*video, "tkhd", 20), 200u);
  EXPECT_EQ(duration(*video, "edts/elst", 8), 200u);
  auto mvhd = FindAtom(file, "moov/mvhd");
  EXPECT_EQ(BE32(file, mvhd->Body() + 16), 200u);  // the movie's duration stays the video's
}

TEST(QuickTimeWriter, CompressorCodeInTheDescriptionAndItsName) {
  // The stored case depends on the code, not on how it was given: the IV and YVU codes become
  // capitals, cvid and msvc small letters, and a three-letter code is padded with a space.
  const std::pair<const char*, const char*> cases[] = {{"iv32", "IV32"}, {"IV31", "IV31"},
                                                       {"YvU9", "YVU9"}, {"CVID", "cvid"},
                                                       {"MSVC", "msvc"}, {"rle", "rle "}};
  for (const auto& [given, stored] : cases) {
    Bytes file = WriteFrames(66666, std::vector<FrameSpec>(1), 0, given);
    auto stsd = FindAtom(file, "moov/trak/mdia/minf/stbl/stsd");
    ASSERT_TRUE(stsd) << given;
    // Skips the version word and the entry count. Within the description the name's length byte is
    // at 50, its 22-character prefix at 51 and the code at 73.
    size_t desc = stsd->Body() + 8;
    EXPECT_EQ(Code(file, desc + 4), stored) << given;
    EXPECT_EQ(file[desc + 50], 31) << given;
    EXPECT_EQ(std::string(file.begin() + long(desc + 51), file.begin() + long(desc + 73)),
              "Flickerbundle (xxxx)  ");
    EXPECT_EQ(Code(file, desc + 73), stored) << given;
  }
}

TEST(QuickTimeWriter, OutputOpenedOnlyByAnEmptyFrameHasATimeScale) {
  TNewQuickTimeMovie w;
  ASSERT_TRUE(
      w.CreateInMemory(NewLockedBlock(16), 16, 256, 32, 16, "cvid", 8, 66666, 0, 0, 0, 0, FALSE));
  // A frame of no bytes opens the output but is not counted, so Close has a movie to finish
  // without a single track.
  ASSERT_TRUE(w.AddVideoFrame("", 0, TRUE, 0));
  EXPECT_TRUE(w.IsOpen());
  EXPECT_EQ(w.GetFrameCount(), 0);
  Bytes file = CloseMemoryWriter(w).data;
  EXPECT_EQ(BE32(file, 0), 8u);  // an empty data atom
  EXPECT_EQ(Code(file, 4), "mdat");
  auto mvhd = FindAtom(file, "moov/mvhd");
  ASSERT_TRUE(mvhd);
  EXPECT_EQ(BE32(file, mvhd->Body() + 12), 600u);  // not 0
  EXPECT_EQ(BE32(file, mvhd->Body() + 16), 0u);
  EXPECT_EQ(BE32(file, mvhd->Body() + 96), 0u);
  EXPECT_FALSE(FindAtom(file, "moov/trak"));
}

TEST(QuickTimeWriter, AppendKeepsTheFileAndCountsOffsetsFromItsStart) {
  std::string host = TempHostPath("card.zna");
  Bytes card = Pattern(1000, 42);
  WriteHostFile(host, card);
  Bytes frame = Pattern(3, 1), sound = Pattern(6, 2);
  TNewQuickTimeMovie w;
  w.m_bAppend = TRUE;
  ASSERT_TRUE(
      w.Create(DosPath(host).c_str(), 32, 16, "cvid", 8, 66666, 1, 8, kRate22050, 0, FALSE));
  ASSERT_TRUE(w.AddVideoFrame(frame.data(), 3, TRUE, 0));
  ASSERT_TRUE(w.AddSoundData(sound.data(), 6));
  w.Close();
  Bytes file = ReadHostFile(host);
  // Guards the fixed offsets read below.
  ASSERT_GT(file.size(), 1020u);
  EXPECT_TRUE(std::equal(card.begin(), card.end(), file.begin()));
  EXPECT_EQ(w.GetMdatStart(), 1000);
  // mdat at 1000, the frame at 1008, the sound at 1011, padding up to 1020.
  EXPECT_EQ(BE32(file, 1000), 20u);
  EXPECT_EQ(Code(file, 1004), "mdat");
  EXPECT_EQ(Bytes(file.begin() + 1008, file.begin() + 1011), frame);
  EXPECT_EQ(Bytes(file.begin() + 1011, file.begin() + 1017), sound);
  EXPECT_EQ(Bytes(file.begin() + 1017, file.begin() + 1020), Bytes(3, 0));
  EXPECT_EQ(w.GetMovieEnd(), 1020);
  EXPECT_EQ(Code(file, 1024), "moov");
  EXPECT_EQ(BE32(file, 1020), file.size() - 1020);
  // The file does not begin with an atom, so the search has to start inside the moov at 1020
  // rather than at 0.
  auto moov = Span{1020, file.size() - 1020};
  auto videoStco = FindAtom(file, "trak#1/mdia/minf/stbl/stco", moov.Body());
  auto soundStco = FindAtom(file, "trak#0/mdia/minf/stbl/stco", moov.Body());
  ASSERT_TRUE(videoStco && soundStco);
  EXPECT_EQ(BE32(file, videoStco->Body() + 8), 1008u);
  EXPECT_EQ(BE32(file, soundStco->Body() + 8), 1011u);
}

TEST(QuickTimeWriter, AppendToAMissingFileFails) {
  std::string host = TempHostPath("missing.zna");
  TNewQuickTimeMovie w;
  w.SetAppend(TRUE);
  // Create succeeds because the file is not opened until the first data arrives; the frame is what
  // fails, and no file may be left behind.
  ASSERT_TRUE(w.Create(DosPath(host).c_str(), 32, 16, "cvid", 8, 66666, 0, 0, 0, 0, FALSE));
  EXPECT_FALSE(w.AddVideoFrame("abc", 3, TRUE, 0));
  w.Close();
  EXPECT_FALSE(HostFileExists(host));
}

TEST(QuickTimeWriter, QueuedModeLeadsWithSoundThenHalfSecondRuns) {
  // 15 frames per second with 22050 Hz 8-bit mono sound: sound chunks of 11025 bytes,
  // three of them ahead of the video, then a sound chunk and 7 frames at a time.
  TNewQuickTimeMovie w;
  // 11025 bytes are half a second of sound. In half a second 7.5 periods of 66666 microseconds
  // fit, cut to 7 whole frames.
  ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 65536, 32, 16, "cvid", 8, 66666, 1, 8,
                               kRate22050, 0, TRUE));
  Bytes frames, sound;
  for (int i = 0; i < 60; i++) {
    // 1470 bytes are a fifteenth of a second, so sound and video advance together; 60 rounds give
    // 88200 bytes, exactly 8 sound chunks.
    Bytes f = Pattern(50 + i, uint8_t(i)), s = Pattern(1470, uint8_t(i * 3));
    ASSERT_TRUE(w.AddVideoFrame(f.data(), LONG(f.size()), TRUE, 0));
    ASSERT_TRUE(w.AddSoundData(s.data(), LONG(s.size())));
    frames.insert(frames.end(), f.begin(), f.end());
    sound.insert(sound.end(), s.begin(), s.end());
  }
  EXPECT_EQ(w.GetSoundChunkSize(), 11025);
  EXPECT_EQ(w.GetSoundLead(), 0);  // the lead went out while the movie was written
  EXPECT_EQ(w.GetFramesPerChunk(), 7);
  std::string pattern;
  Bytes file;
  {
    HGLOBAL h;
    void* p;
    LONG n;
    w.CloseToMemory(&h, &p, &n);
    // The data is copied out before the block is unlocked and freed, as p is of no use afterwards.
    // The writer's chunk tables are still read after this.
    file.assign(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + n);
    GlobalUnlock(h);
    GlobalFree(h);
  }
  // Chunks in file order, from both tables.
  const TChunkList* v = w.GetVideoChunks();
  const TChunkList* s = w.GetSoundChunks();
  struct Chunk {
    LONG start, end;
    char kind;
  };
  std::vector<Chunk> chunks;
  for (DWORD i = 0; i < DWORD(v->GetCount()); i++)
    chunks.push_back({v->GetStart(i), v->GetEnd(i), 'F'});
  for (DWORD i = 0; i < DWORD(s->GetCount()); i++)
    chunks.push_back({s->GetStart(i), s->GetEnd(i), 'S'});
  // The tables are kept per kind; ordering by start offset recovers how the chunks were
  // interleaved.
  std::sort(chunks.begin(), chunks.end(), [](auto& a, auto& b) { return a.start < b.start; });
  Bytes framesBack, soundBack;
  // The first chunk follows the 8-byte mdat header. Ends are exclusive, so each chunk must start
  // where the one before it ended.
  LONG expectStart = 8;
  for (const Chunk& c : chunks) {
    EXPECT_EQ(c.start, expectStart);  // nothing between the chunks
    expectStart = c.end;
    pattern += c.kind;
    // Joining each kind again shows that interleaving neither lost nor reordered any bytes.
    Bytes& to = c.kind == 'F' ? framesBack : soundBack;
    to.insert(to.end(), file.begin() + c.start, file.begin() + c.end);
  }
  EXPECT_EQ(framesBack, frames);
  EXPECT_EQ(soundBack, sound);
  // Three lead chunks, then one sound chunk before each run of at most 7 frames; Close
  // writes what is left.
  ASSERT_GE(pattern.size(), 4u);
  // The three lead chunks are followed directly by the sound chunk of the first regular group,
  // hence four in a row.
  EXPECT_EQ(pattern.substr(0, 4), "SSSS") << pattern;
  EXPECT_EQ(pattern.substr(0, 12), "SSSSFFFFFFFS") << pattern;
  EXPECT_EQ(s->GetEnd(0) - s->GetStart(0), 11025);
  // Cuts the pattern at its last sound chunk, because what Close writes at the end may be a
  // shorter run.
  std::string whileOpen = pattern.substr(0, pattern.rfind('S'));
  // Starts after the four leading sound chunks and measures each run up to the next one: the first
  // goes from 4 to 11, which is 7 frames, and the next starts at 12.
  for (size_t at = 4; at < whileOpen.size();) {
    size_t next = whileOpen.find('S', at);
    if (next == std::string::npos) break;
    EXPECT_EQ(next - at, 7u) << pattern;
    at = next + 1;
  }
}

}  // namespace
