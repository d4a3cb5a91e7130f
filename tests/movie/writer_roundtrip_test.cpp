// Files from the writers read back by the library's own readers: the parameters, and
// every frame and sound byte in presentation order.
#include "movie/AVIMovie.h"
#include "movie/NewAVIMovie.h"
#include "movie/NewQuickTimeMovie.h"
#include "movie/NewWaveFile.h"
#include "movie/QuickTimeMovie.h"
#include "movie/WaveFile.h"
#include "writer_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace writertest;

// One sample as ReadNextSample delivered it. key keeps the reader's own value, because a test
// compares it with exactly 1 and 0.
struct Sample {
  WORD kind;
  Bytes data;
  WORD key;
};

// Drains an open movie from its current position. One buffer sized by GetLargestSample serves
// every call, so the bytes of each sample are copied out before the next call overwrites them.
std::vector<Sample> ReadAll(TMovie& movie) {
  std::vector<Sample> samples;
  Bytes buffer(size_t(movie.GetLargestSample()));
  WORD kind = 0, key = 0;
  LONG size = 0;
  // The cap of 100000 turns a reader that never reports its end into a failed comparison instead
  // of a test that hangs.
  for (int n = 0; n < 100000 && movie.ReadNextSample(&kind, buffer.data(), &size, &key); n++)
    samples.push_back({kind, Bytes(buffer.begin(), buffer.begin() + size), key});
  return samples;
}

// "V1000K S6000 ..." in the order the samples came.
std::string Summary(const std::vector<Sample>& samples) {
  std::string s;
  for (const Sample& p : samples) {
    if (!s.empty()) s += ' ';
    s += (p.kind == kSampleVideo ? "V" : "S") + std::to_string(p.data.size());
    if (p.kind == kSampleVideo && p.key) s += 'K';
  }
  return s;
}

// Runs the samples of one kind together, so the content can be compared whatever the sample
// boundaries are; Summary checks the boundaries.
Bytes Joined(const std::vector<Sample>& samples, WORD kind) {
  Bytes all;
  for (const Sample& p : samples)
    if (p.kind == kind) all.insert(all.end(), p.data.begin(), p.data.end());
  return all;
}

// Rates are 16.16 fixed point, with whole hertz in the upper half. The operand has to be unsigned:
// 44100 << 16, used below, is 2890137600 and does not fit a signed 32-bit integer.
constexpr DWORD kRate22050 = 22050u << 16;

TEST(WriterRoundTrip, QuickTimeAppendedToACardAsTheProgramWritesIt) {
  std::string host = TempHostPath("card.zna");
  // These 1000 bytes stand for the card that comes before the movie; the same 1000 is passed to
  // Create and starts the first range read back.
  WriteHostFile(host, Pattern(1000, 42));
  Bytes frames, sound = Pattern(7349, 5);
  LONG movieEnd = 0;
  {
    TNewQuickTimeMovie w;
    w.m_bAppend = TRUE;
    ASSERT_TRUE(
        w.Create(DosPath(host).c_str(), 64, 48, "cvid", 8, 66666, 1, 8, kRate22050, 1000, FALSE));
    for (int i = 0; i < 5; i++) {
      Bytes f = Pattern(size_t(100 + i), uint8_t(i));
      ASSERT_TRUE(w.AddVideoFrame(f.data(), LONG(f.size()), TRUE, 0));
      frames.insert(frames.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(w.AddSoundData(sound.data(), LONG(sound.size())));
    // Closed by hand instead of by leaving the scope, because m_lMovieEnd is read from the writer
    // after the close.
    w.Close();
    movieEnd = w.m_lMovieEnd;
  }
  LONG fileSize = LONG(ReadHostFile(host).size());
  // The whole movie (data atom and movie atom), and the movie atom alone.
  const std::pair<LONG, LONG> ranges[] = {{1000, fileSize - 1000}, {movieEnd, fileSize - movieEnd}};
  // Both starts are offsets in the host file. In the second range the sample data lies before
  // start, so the reader has to find it by position in the file, not within the range.
  for (const auto& [start, size] : ranges) {
    TQuickTimeMovie r;
    ASSERT_TRUE(r.Open(DosPath(host).c_str(), start, size, 0)) << start;
    short width = 0, height = 0;
    r.GetFrameSize(&width, &height);
    char code[5];
    r.GetCompressor(code);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    EXPECT_STREQ(code, "cvid");
    EXPECT_EQ(r.GetMicroSecPerFrame(), 66666);
    EXPECT_EQ(r.GetBitDepth(), 8);
    EXPECT_EQ(r.GetChannels(), 1);
    EXPECT_EQ(r.GetBitsPerSample(), 8);
    EXPECT_EQ(r.GetSampleRate(), kRate22050);
    EXPECT_EQ(r.GetFrameCount(), 5);
    auto samples = ReadAll(r);
    // The sound was added after all five frames but is expected second: it starts at time 0, just
    // behind the frame of that time. Its 7349 bytes last 7349 / 22050 = 0.333 s, as long as five
    // frames of 66666 microseconds.
    EXPECT_EQ(Summary(samples), "V100K S7349 V101K V102K V103K V104K");
    EXPECT_EQ(Joined(samples, kSampleVideo), frames);
    EXPECT_EQ(Joined(samples, kSampleSound), sound);
    r.Close();
  }
}

struct QuickTimeCase {
  const char* name;
  BOOL queued;
  int channels, bits;
  DWORD rate;
  int frames;
  int soundPerFrame;
  LONG frameTime;  // 0: the nominal period
};
void PrintTo(const QuickTimeCase& c, std::ostream* os) { *os << c.name; }

class QuickTimeRoundTrip : public ::testing::TestWithParam<QuickTimeCase> {};

TEST_P(QuickTimeRoundTrip, EveryByteComesBack) {
  const QuickTimeCase& c = GetParam();
  TNewQuickTimeMovie w;
  // The block starts with 64 bytes, less than any of these movies needs, so the writer has to get
  // more memory while it writes.
  ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 65536, 32, 16, "cvid", 8, 66666, c.channels,
                               c.bits, c.rate, 0, c.queued));
  Bytes frames, sound;
  for (int i = 0; i < c.frames; i++) {
    Bytes f = Pattern(size_t(40 + i), uint8_t(i)),
          s = Pattern(size_t(c.soundPerFrame), uint8_t(i * 3));
    ASSERT_TRUE(w.AddVideoFrame(f.data(), LONG(f.size()), i % 3 == 0, c.frameTime));
    if (c.soundPerFrame) {
      ASSERT_TRUE(w.AddSoundData(s.data(), LONG(s.size())));
    }
    frames.insert(frames.end(), f.begin(), f.end());
    sound.insert(sound.end(), s.begin(), s.end());
  }
  MemoryResult m = CloseMemoryWriter(w);
  ASSERT_TRUE(m.gotBlock);
  TQuickTimeMovie r;
  ASSERT_TRUE(r.OpenInMemory(m.data.data(), LONG(m.data.size())));
  EXPECT_EQ(r.GetFrameCount(), c.frames);
  auto samples = ReadAll(r);
  EXPECT_EQ(Joined(samples, kSampleVideo), frames);
  EXPECT_EQ(Joined(samples, kSampleSound), sound);
  // n counts video samples alone, since sound samples can lie between them; frames 0, 3, 6 and so
  // on were added as key frames.
  for (size_t i = 0, n = 0; i < samples.size(); i++) {
    if (samples[i].kind != kSampleVideo) continue;
    EXPECT_EQ(samples[i].key, n % 3 == 0 ? 1 : 0) << n;
    n++;
  }
  r.Close();
}

// SoundOutlastsVideo adds 3 * 15000 bytes, about 2 s at 22050 bytes a second, to 0.2 s of
// pictures. In Queued, the 1470 bytes per frame are 1/15 s, one nominal frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickTimeRoundTrip,
    ::testing::Values(
        // Sound that runs on past the last frame is read to its end.
        QuickTimeCase{"SoundOutlastsVideo", FALSE, 1, 8, kRate22050, 3, 15000, 0},
        QuickTimeCase{"SixteenBitStereo", FALSE, 2, 16, 44100u << 16, 10, 17640, 0},
        QuickTimeCase{"Queued", TRUE, 1, 8, kRate22050, 40, 1470, 0},
        QuickTimeCase{"FrameTimes", FALSE, 1, 8, kRate22050, 6, 1470, 50000},
        QuickTimeCase{"NoSound", FALSE, 0, 0, 0, 5, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriterRoundTrip, AVIDirectModeRoundingStaysWithTheFrames) {
  std::string host = TempHostPath("direct.avi");
  // Direct mode rounds frames up to multiples of 8: 1000 stays, 1001 and 1002 both become 1008.
  Bytes f[3] = {Pattern(1000, 1), Pattern(1001, 2), Pattern(1002, 3)};
  Bytes s0 = Pattern(6000, 4), s1 = Pattern(7001, 5);
  {
    // There is no Close call: the writer completes the file when it leaves this scope, which has
    // to happen before the reader opens it.
    TNewAVIMovie w;
    ASSERT_TRUE(
        w.Create(DosPath(host).c_str(), 64, 48, "cvid", 8, 66666, 1, 8, 11025u << 16, 0, FALSE));
    ASSERT_TRUE(w.AddVideoFrame(f[0].data(), 1000, TRUE, 0));
    ASSERT_TRUE(w.AddSoundData(s0.data(), 6000));
    ASSERT_TRUE(w.AddVideoFrame(f[1].data(), 1001, FALSE, 0));
    ASSERT_TRUE(w.AddSoundData(s1.data(), 7001));
    ASSERT_TRUE(w.AddVideoFrame(f[2].data(), 1002, TRUE, 0));
  }
  TAVIMovie r;
  ASSERT_TRUE(r.Open(DosPath(host).c_str()));
  EXPECT_EQ(r.GetMicroSecPerFrame(), 66666);
  EXPECT_EQ(r.GetFrameCount(), 3);
  EXPECT_EQ(r.GetChannels(), 1);
  EXPECT_EQ(r.GetSampleRate(), 11025u << 16);
  char code[5];
  r.GetCompressor(code);
  EXPECT_STREQ(code, "cvid");
  auto samples = ReadAll(r);
  // The frames bring their rounding bytes; the sound comes as it went in.
  EXPECT_EQ(Summary(samples), "V1000K S6000 V1008 S7001 V1008K");
  for (int i = 0, n = 0; i < int(samples.size()); i++) {
    if (samples[size_t(i)].kind != kSampleVideo) continue;
    const Bytes& got = samples[size_t(i)].data;
    EXPECT_TRUE(std::equal(f[n].begin(), f[n].end(), got.begin())) << n;
    // What follows the frame's own bytes is filler of 0x0D: none after 1000 bytes, 7 after 1001
    // and 6 after 1002.
    for (size_t b = f[n].size(); b < got.size(); b++) EXPECT_EQ(got[b], 0x0D);
    n++;
  }
  Bytes sound = s0;
  sound.insert(sound.end(), s1.begin(), s1.end());
  EXPECT_EQ(Joined(samples, kSampleSound), sound);
  r.Close();
}

struct AVICase {
  const char* name;
  BOOL queued;
  bool soundFirst;
};
void PrintTo(const AVICase& c, std::ostream* os) { *os << c.name; }

class AVIRoundTrip : public ::testing::TestWithParam<AVICase> {};

TEST_P(AVIRoundTrip, EveryByteComesBackAndNoRecordIsASample) {
  const AVICase& c = GetParam();
  TNewAVIMovie w;
  Bytes palette = Pattern(1024, 8);
  w.SetPalette(palette.data());
  ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 65536, 32, 16, "msvc", 8, 66666, 1, 8,
                               11025u << 16, 0, c.queued));
  Bytes frames, sound;
  // 8000 bytes at 11025 a second put about 0.73 s of sound, nearly eleven frames, ahead of the
  // first picture.
  if (c.soundFirst) {
    Bytes s = Pattern(8000, 99);
    ASSERT_TRUE(w.AddSoundData(s.data(), 8000));
    sound = s;
  }
  for (int i = 0; i < 30; i++) {
    // 735 bytes are one frame period at 11025 Hz. The count is odd, so a pad byte read as sound
    // would shift everything after it in the comparison.
    Bytes f = Pattern(size_t(64 + 8 * i), uint8_t(i)), s = Pattern(735, uint8_t(i * 3));
    ASSERT_TRUE(w.AddVideoFrame(f.data(), LONG(f.size()), TRUE, 0));
    ASSERT_TRUE(w.AddSoundData(s.data(), LONG(s.size())));
    frames.insert(frames.end(), f.begin(), f.end());
    sound.insert(sound.end(), s.begin(), s.end());
  }
  MemoryResult m = CloseMemoryWriter(w);
  TAVIMovie r;
  ASSERT_TRUE(r.OpenInMemory(m.data.data(), LONG(m.data.size())));
  EXPECT_EQ(r.GetFrameCount(), 30);
  char code[5];
  r.GetCompressor(code);
  EXPECT_STREQ(code, "msvc");
  Bytes colors(1024);
  EXPECT_TRUE(r.GetPalette(colors.data()));
  EXPECT_EQ(colors, palette);
  auto samples = ReadAll(r);
  EXPECT_EQ(Joined(samples, kSampleVideo), frames);  // frame sizes are multiples of 8
  EXPECT_EQ(Joined(samples, kSampleSound), sound);
  r.Close();
}

INSTANTIATE_TEST_SUITE_P(Cases, AVIRoundTrip,
                         ::testing::Values(AVICase{"Direct", FALSE, false},
                                           AVICase{"DirectSoundFirst", FALSE, true},
                                           AVICase{"Queued", TRUE, false},
                                           AVICase{"QueuedSoundFirst", TRUE, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriterRoundTrip, WaveBlocks) {
  std::string host = TempHostPath("sound.wav");
  Bytes sound = Pattern(2049, 3);
  {
    TNewWaveFile w;
    ASSERT_TRUE(w.Create(DosPath(host).c_str(), 0, 0, nullptr, 0, 0, 1, 8, 11025u << 16, 0, FALSE));
    ASSERT_TRUE(w.AddSoundData(sound.data(), 1000));
    ASSERT_TRUE(w.AddSoundData(sound.data() + 1000, 1049));
  }
  TWaveFile r;
  ASSERT_TRUE(r.Open(DosPath(host).c_str()));
  EXPECT_EQ(r.GetChannels(), 1);
  EXPECT_EQ(r.GetBitsPerSample(), 8);
  EXPECT_EQ(r.GetSampleRate(), 11025u << 16);
  auto samples = ReadAll(r);
  // The reader hands out blocks of 1024 bytes, whatever the writes of 1000 and 1049 were: 2049 = 2
  // * 1024 + 1. S1 also shows that the pad byte after the odd length is not read as sound.
  EXPECT_EQ(Summary(samples), "S1024 S1024 S1");
  EXPECT_EQ(Joined(samples, kSampleSound), sound);
  r.Close();
}

}  // namespace
