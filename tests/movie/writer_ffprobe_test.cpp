// Files from the writers as an outside reader sees them: ffprobe's frame counts, frame
// sizes, durations, sample counts and rates, and ffmpeg's decoded sound.
#include "movie/NewAVIMovie.h"
#include "movie/NewQuickTimeMovie.h"
#include "movie/NewWaveFile.h"
#include "writer_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using namespace writertest;

// GTEST_SKIP returns from the function it stands in, so this belongs at the top of a test body,
// before any file is written; inside a helper it would end only the helper. Both programs are
// needed because ffprobe reads the structure and ffmpeg decodes the sound.
#define REQUIRE_FFPROBE()                                \
  if (!HaveProgram("ffprobe") || !HaveProgram("ffmpeg")) \
  GTEST_SKIP() << "ffprobe and ffmpeg are not installed"

struct Movie {
  LONG microSec = 66666;
  std::vector<LONG> frames;      // sizes
  // May be shorter than frames: a frame without an entry is added with time 0, the same as an
  // explicit 0, and is then expected to last one microSec period.
  std::vector<LONG> frameTimes;  // own durations, empty for none
  int channels = 1, bits = 8;
  // Unsigned because Write shifts it left 16 bits for Create: 44100 << 16 is 2890137600, which
  // fits 32 unsigned bits but not 32 signed ones. Rates above 65535 would lose their top bits.
  uint32_t hz = 22050;
  std::vector<LONG> soundBlocks;  // added after every frame when interleaved with frames
  bool soundFirst = false;
  bool soundLast = false;  // every frame, then the sound
  BOOL queued = FALSE;
};

struct Written {
  std::string host;
  Bytes sound;  // every sound byte in order
};

// Runs the same sequence on whichever writer it is given. The checks are EXPECT, not ASSERT,
// because ASSERT needs a function returning void; after a failed call the rest still runs and the
// test is marked failed.
Written Write(TNewMovie& w, const char* name, const Movie& m) {
  Written out{TempHostPath(name), {}};
  // A movie without sound blocks is created with 0 channels whatever m.channels says, so that no
  // audio stream is expected in the file.
  EXPECT_TRUE(w.Create(DosPath(out.host).c_str(), 32, 24, "cvid", 24, m.microSec,
                       m.soundBlocks.empty() ? 0 : m.channels, m.bits, m.hz << 16, 0, m.queued));
  // The seed 17 * i is cut to 8 bits (block 16 gets 272 - 256 = 16) but does not repeat within 256
  // blocks, because 17 is odd.
  auto addSound = [&](size_t i) {
    Bytes s = Pattern(size_t(m.soundBlocks[i]), uint8_t(17 * i));
    EXPECT_TRUE(w.AddSoundData(s.data(), LONG(s.size())));
    out.sound.insert(out.sound.end(), s.begin(), s.end());
  };
  // One index shared by the loops below, so each block is added exactly once. With two frames and
  // three blocks, blocks 0 and 1 follow their frames and block 2 goes out in the final loop, which
  // also carries everything for soundLast.
  size_t nextSound = 0;
  if (m.soundFirst)
    while (nextSound < m.soundBlocks.size()) addSound(nextSound++);
  for (size_t i = 0; i < m.frames.size(); i++) {
    LONG time = i < m.frameTimes.size() ? m.frameTimes[i] : 0;
    // The Pattern result is a temporary that lives until the end of this statement, so its pointer
    // is good only during the call. Frames 0, 4, 8 and so on are passed with TRUE as the key
    // argument.
    EXPECT_TRUE(w.AddVideoFrame(Pattern(size_t(m.frames[i]), uint8_t(i)).data(), m.frames[i],
                                i % 4 == 0, time));
    if (!m.soundLast && nextSound < m.soundBlocks.size()) addSound(nextSound++);
  }
  while (nextSound < m.soundBlocks.size()) addSound(nextSound++);
  // Must come before the file is read: a writer can hold back its last sound until Close.
  w.Close();
  return out;
}

// Sound decoded by ffmpeg, as the bytes the writer was given (8-bit unsigned or 16-bit
// little-endian).
std::optional<Bytes> DecodeSound(const std::string& host, int bits) {
  // The output is headerless samples, so it can be compared byte for byte with what was added. The
  // -y lets ffmpeg replace a file left by an earlier run instead of asking, and any depth other
  // than 8 is decoded as 16-bit.
  std::string raw = host + ".raw";
  std::string format = bits == 8 ? "u8" : "s16le";
  auto ok =
      RunCommand("ffmpeg -v error -y -i '" + host + "' -vn -f " + format + " '" + raw + "' 2>&1");
  if (!ok) return std::nullopt;
  return ReadHostFile(raw);
}

long Sum(const std::vector<Packet>& packets, long Packet::*field) {
  long total = 0;
  for (const Packet& p : packets) total += p.*field;
  return total;
}

// The name serves as both the file name and the test name, so it must be unique and hold only
// letters and digits. Holding a factory rather than a writer gives each run a fresh one, since a
// closed writer takes nothing more.
struct ProbeCase {
  const char* name;
  std::function<std::unique_ptr<TNewMovie>()> make;
  const char* extension;
  Movie movie;
  // Expected durations of the frames in the video stream's time base; empty: not checked.
  std::vector<long> frameDurations;
  // Sizes ffprobe reports for the frames, when they differ from the sizes given.
  std::vector<long> reportedSizes;
};

// GoogleTest finds this by overload and prints the name instead of the raw bytes of the struct.
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class OutsideReader : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(OutsideReader, ReadsFramesSoundAndDurations) {
  REQUIRE_FFPROBE();
  const ProbeCase& c = GetParam();
  auto w = c.make();
  Written file = Write(*w, (std::string(c.name) + c.extension).c_str(), c.movie);
  auto probe = RunFfprobe(file.host);
  ASSERT_TRUE(probe) << "ffprobe could not read " << file.host;

  int video = StreamOf(*probe, "video");
  if (c.movie.frames.empty()) {
    EXPECT_EQ(video, -1);
  } else {
    // Stops here if there is no video stream, since the index is used to pick packets next.
    ASSERT_GE(video, 0);
    std::vector<Packet> packets = Packets(*probe, video);
    std::vector<long> sizes;
    for (const Packet& p : packets) sizes.push_back(p.size);
    std::vector<long> expected(c.movie.frames.begin(), c.movie.frames.end());
    if (!c.reportedSizes.empty()) expected = c.reportedSizes;
    // Comparing whole vectors checks the frame count, the order and the sizes at once.
    EXPECT_EQ(sizes, expected);
    if (!c.frameDurations.empty()) {
      std::vector<long> durations;
      for (const Packet& p : packets) durations.push_back(p.duration);
      EXPECT_EQ(durations, c.frameDurations);
    }
  }

  int audio = StreamOf(*probe, "audio");
  if (c.movie.soundBlocks.empty()) {
    EXPECT_EQ(audio, -1);
    return;
  }
  ASSERT_GE(audio, 0);
  std::string s = "streams.stream." + std::to_string(audio) + ".";
  EXPECT_EQ(Get(*probe, s + "sample_rate"), std::to_string(c.movie.hz));
  EXPECT_EQ(Get(*probe, s + "channels"), std::to_string(c.movie.channels));
  // Bytes in one sample across all channels: 16-bit stereo gives 2 * 16 / 8 = 4, so the 150008
  // bytes of QuickTimeSixteenBitStereo must last 37502 samples.
  long frameBytes = c.movie.channels * c.movie.bits / 8;
  std::vector<Packet> packets = Packets(*probe, audio);
  // Every sample is there: packet durations count samples at the stream's 1/rate.
  EXPECT_EQ(Get(*probe, s + "time_base"), "1/" + std::to_string(c.movie.hz));
  EXPECT_EQ(Sum(packets, &Packet::duration), long(file.sound.size()) / frameBytes);
  // Padding must not be counted as sound: the odd blocks 6001, 7001 and 3 of AVIOddSound must
  // total exactly 13005.
  EXPECT_EQ(Sum(packets, &Packet::size), long(file.sound.size()));
  auto decoded = DecodeSound(file.host, c.movie.bits);
  ASSERT_TRUE(decoded);
  // A plain comparison keeps a mismatch from printing both buffers; the two sizes tell lost bytes
  // from changed ones.
  EXPECT_TRUE(*decoded == file.sound)
      << "decoded " << decoded->size() << " bytes of " << file.sound.size();
}

std::unique_ptr<TNewMovie> QuickTime() { return std::make_unique<TNewQuickTimeMovie>(); }
std::unique_ptr<TNewMovie> AVI() { return std::make_unique<TNewAVIMovie>(); }
std::unique_ptr<TNewMovie> Wave() { return std::make_unique<TNewWaveFile>(); }

Movie Frames(std::vector<LONG> frames, LONG microSec = 66666) {
  Movie m;
  m.frames = std::move(frames);
  m.microSec = microSec;
  return m;
}
// Like the other helpers here, takes the movie by value and returns the changed copy, so calls
// nest, as in Queued(WithSound(Frames(...))). It sets channels, bits and hz every time, defaults
// included.
Movie WithSound(Movie m, std::vector<LONG> blocks, int channels = 1, int bits = 8,
                uint32_t hz = 22050) {
  m.soundBlocks = std::move(blocks);
  m.channels = channels;
  m.bits = bits;
  m.hz = hz;
  return m;
}
Movie Queued(Movie m) {
  m.queued = TRUE;
  return m;
}
Movie SoundFirst(Movie m) {
  m.soundFirst = true;
  return m;
}
Movie SoundLast(Movie m) {
  m.soundLast = true;
  return m;
}
Movie FrameTimes(Movie m, std::vector<LONG> times) {
  m.frameTimes = std::move(times);
  return m;
}

// The QuickTime durations are in 1/600 second: 66666 microseconds is 40 units and 100000 is 60. At
// 90909 a frame is 54.55 units, so the five whole durations 55, 55, 55, 55, 53 add up to 273, the
// rounded total of 272.7. AVI durations count frame periods. In AVIDirect, frames of 1001 and 1002
// bytes are reported as 1008, the next multiple of 8.
INSTANTIATE_TEST_SUITE_P(
    Writers, OutsideReader,
    ::testing::Values(
        // The program's own use: every frame, then the sound.
        ProbeCase{"QuickTimeVideoOnly",
                  QuickTime,
                  ".mov",
                  Frames({900, 700, 800, 600, 500}),
                  {40, 40, 40, 40, 40},
                  {}},
        ProbeCase{"QuickTimeFramesThenSound",
                  QuickTime,
                  ".mov",
                  SoundLast(WithSound(Frames({900, 700, 800, 600, 500}), {6000, 6000, 2000})),
                  {40, 40, 40, 40, 40},
                  {}},
        ProbeCase{"QuickTimeWithSound",
                  QuickTime,
                  ".mov",
                  WithSound(Frames({900, 700, 800, 600, 500}), {7349}),
                  {40, 40, 40, 40, 40},
                  {}},
        ProbeCase{"QuickTimeSoundOutlastsVideo",
                  QuickTime,
                  ".mov",
                  WithSound(Frames({100, 100, 100}), {30000, 30000}),
                  {40, 40, 40},
                  {}},
        ProbeCase{"QuickTimeSixteenBitStereo",
                  QuickTime,
                  ".mov",
                  WithSound(Frames({300, 300}), {100000, 50000, 8}, 2, 16, 44100),
                  {},
                  {}},
        ProbeCase{"QuickTimeElevenPerSecond",
                  QuickTime,
                  ".mov",
                  Frames({50, 50, 50, 50, 50}, 90909),
                  {55, 55, 55, 55, 53},
                  {}},
        ProbeCase{"QuickTimeOneFrame", QuickTime, ".mov", Frames({64}), {40}, {}},
        ProbeCase{"QuickTimeFrameTimes",
                  QuickTime,
                  ".mov",
                  FrameTimes(Frames({40, 40, 40, 40}), {100000, 50000, 0, 200000}),
                  {60, 30, 40, 120},
                  {}},
        ProbeCase{"QuickTimeLongElevenPerSecond",
                  QuickTime,
                  ".mov",
                  Frames(std::vector<LONG>(200, 20), 90909),
                  {},
                  {}},
        ProbeCase{
            "QuickTimeQueued",
            QuickTime,
            ".mov",
            Queued(WithSound(Frames(std::vector<LONG>(40, 333)), std::vector<LONG>(40, 1470))),
            std::vector<long>(40, 40),
            {}},
        ProbeCase{
            "QuickTimeSoundOnly", QuickTime, ".mov", WithSound(Movie{}, {5000, 5000}), {}, {}},
        ProbeCase{"AVIDirect",
                  AVI,
                  ".avi",
                  WithSound(Frames({1000, 1001, 1002}), {6000, 7000}, 1, 8, 11025),
                  {1, 1, 1},
                  {1000, 1008, 1008}},
        ProbeCase{"AVIOddSound",
                  AVI,
                  ".avi",
                  WithSound(Frames({64, 64}), {6001, 7001, 3}, 1, 8, 11025),
                  {1, 1},
                  {}},
        ProbeCase{"AVISoundFirst",
                  AVI,
                  ".avi",
                  SoundFirst(WithSound(Frames({64, 64, 64}), {6000}, 1, 8, 11025)),
                  {},
                  {}},
        ProbeCase{"AVIQueued",
                  AVI,
                  ".avi",
                  Queued(WithSound(Frames(std::vector<LONG>(40, 504)), std::vector<LONG>(40, 735),
                                   1, 8, 11025)),
                  {},
                  {}},
        ProbeCase{"AVIQueuedSixteenBit",
                  AVI,
                  ".avi",
                  Queued(WithSound(Frames(std::vector<LONG>(30, 200), 24074),
                                   std::vector<LONG>(30, 2124), 2, 16, 22050)),
                  {},
                  {}},
        ProbeCase{"AVISoundOnlyQueued",
                  AVI,
                  ".avi",
                  Queued(WithSound(Frames({}, 0), std::vector<LONG>(10, 1000), 1, 8, 11025)),
                  {},
                  {}},
        ProbeCase{"Wave", Wave, ".wav", WithSound(Movie{}, {1501, 2000}, 1, 8, 11025), {}, {}},
        ProbeCase{
            "WaveStereo", Wave, ".wav", WithSound(Movie{}, {4000, 4000}, 2, 16, 44100), {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Stream and format durations that players go by.
TEST(OutsideReader, DurationsMatchTheFramePeriod) {
  REQUIRE_FFPROBE();
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TNewMovie>()> make;
    LONG microSec;
    int frames;
  };
  // The 24074 period shows rounding that piles up: it is 14.44 units of 1/600 second, and 83
  // frames of 14 units would last 1.937 seconds instead of 1.998, well outside the tolerance
  // below.
  const Case cases[] = {{"q24074.mov", QuickTime, 24074, 83},
                        {"a24074.avi", AVI, 24074, 83},
                        {"a66666.avi", AVI, 66666, 30}};
  for (const Case& c : cases) {
    auto w = c.make();
    Written file = Write(*w, c.name, Frames(std::vector<LONG>(size_t(c.frames), 32), c.microSec));
    // The nw and nk options strip the section wrapper and the key, leaving a bare number for atof.
    // Text that is not a number would read as 0 and fail the comparison.
    auto out = RunCommand(
        "ffprobe -v error -select_streams v:0 -show_entries stream=duration "
        "-of default=nw=1:nk=1 '" +
        file.host + "'");
    ASSERT_TRUE(out) << c.name;
    double expected = c.frames * c.microSec / 1e6;
    EXPECT_NEAR(std::atof(out->c_str()), expected, 0.01) << c.name;
  }
}

}  // namespace
