// The readers on files written by ffmpeg: every frame and every sound byte must match
// what ffmpeg's own demuxers take out of the same file.
#include "movie/AVIMovie.h"
#include "movie/QuickTimeMovie.h"
#include "movie/WaveFile.h"
#include "reader_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include <unistd.h>

using namespace readerfix;

namespace {

const char kSources[] =
    "-f lavfi -i testsrc=size=160x120:rate=15:duration=2 "
    "-f lavfi -i sine=frequency=440:sample_rate=22050:duration=2 ";

struct FfmpegCase {
  const char* file;
  const char* options;  // after the sources
  const char* compressor;
  short bitDepth;
  short bitsPerSample;
  const char* soundFormat;  // raw sound as ffmpeg copies it out
  size_t emptyFrames;       // dropped frames written as empty chunks
};

// Test names and failure messages show the file, not the bytes of the record.
void PrintTo(const FfmpegCase& c, std::ostream* os) { *os << c.file; }

const FfmpegCase kCases[] = {
    {"raw.mov", "-c:v rawvideo -pix_fmt rgb24 -c:a pcm_u8 -f mov", "raw ", 24, 8, "u8", 0},
    {"cvid.mov", "-c:v cinepak -c:a pcm_s16le -f mov", "cvid", 24, 16, "s16le", 0},
    {"faststart.mov", "-c:v cinepak -c:a pcm_u8 -f mov -movflags +faststart", "cvid", 24, 8, "u8", 0},
    {"raw.avi", "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_u8", "", 24, 8, "u8", 0},
    {"cvid.avi", "-c:v cinepak -c:a pcm_s16le", "cvid", 24, 16, "s16le", 0},
    {"dropped.avi",
     "-vf select='not(between(n\\,5\\,7))' -fps_mode passthrough -c:v cinepak -c:a pcm_u8", "cvid", 24,
     8, "u8", 3},
    {"sound.wav", "-vn -c:a pcm_s16le", "", 0, 16, "s16le", 0},
};

// The file of a case, made once per test program.
std::string MakeFile(const FfmpegCase& c) {
  static std::vector<std::string> made;
  const std::string host = ::testing::TempDir() + "mirabel_movie_readers/ffmpeg." + c.file;
  if (std::find(made.begin(), made.end(), host) != made.end()) return host;
  std::filesystem::create_directories(std::filesystem::path(host).parent_path());
  // Test programs may run side by side: each writes its own copy and renames it into
  // place, so a reader never sees a half-written file.
  const std::string part = (std::filesystem::path(host).parent_path() /
                            ("part" + std::to_string(getpid()) + "." + c.file)).string();
  const std::string make = std::string("ffmpeg -nostdin -loglevel error -y ") + kSources + c.options +
                           " '" + part + "'";
  EXPECT_TRUE(RunCommand(make)) << make;
  std::filesystem::rename(part, host);
  made.push_back(host);
  return host;
}

std::unique_ptr<TMovie> OpenByName(const std::string& host) {
  const std::string dos = DosPath(host);
  std::string ext = host.substr(host.size() - 3);
  if (ext == "mov") {
    auto m = std::make_unique<TQuickTimeMovie>();
    LONG size = LONG(std::filesystem::file_size(host));
    return m->Open(dos.c_str(), 0, size, 0) ? std::move(m) : nullptr;
  }
  if (ext == "avi") {
    auto m = std::make_unique<TAVIMovie>();
    return m->Open(dos.c_str()) ? std::move(m) : nullptr;
  }
  auto m = std::make_unique<TWaveFile>();
  return m->Open(dos.c_str()) ? std::move(m) : nullptr;
}

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

class FfmpegFiles : public ::testing::TestWithParam<FfmpegCase> {
 protected:
  void SetUp() override {
    if (!HaveProgram("ffmpeg") || !HaveProgram("ffprobe")) GTEST_SKIP() << "ffmpeg is not installed";
  }
};

TEST_P(FfmpegFiles, ReadsEveryFrameAndSoundByteAsFfmpegDoes) {
  const FfmpegCase& c = GetParam();
  const std::string host = MakeFile(c);
  auto movie = OpenByName(host);
  ASSERT_TRUE(movie) << c.file;

  const bool hasVideo = c.bitDepth != 0;
  short w = 0, h = 0;
  movie->GetFrameSize(&w, &h);
  char fcc[5];
  movie->GetCompressor(fcc);
  if (hasVideo) {
    EXPECT_EQ(w, 160);
    EXPECT_EQ(std::abs(h), 120);
    EXPECT_STREQ(fcc, c.compressor);
    EXPECT_EQ(movie->GetBitDepth(), c.bitDepth);
    EXPECT_NEAR(movie->GetMicroSecPerFrame(), 66666, 1);
    EXPECT_EQ(movie->GetFrameCount(), 30);
  }
  EXPECT_EQ(movie->GetChannels(), 1);
  EXPECT_EQ(movie->GetBitsPerSample(), c.bitsPerSample);
  EXPECT_EQ(movie->GetSampleRate(), 22050u << 16);

  std::vector<Piece> pieces = ReadAll(*movie);
  EXPECT_FALSE(movie->HadReadError());
  Bytes frames, sound;
  std::vector<std::string> videoPackets;  // "size,K" as ffprobe lists them
  size_t empty = 0, videoCount = 0;
  LONG soundPieces = 0;
  for (const Piece& p : pieces) {
    if (p.kind == kSampleVideo) {
      ++videoCount;
      if (p.data.empty()) {
        ++empty;
        continue;
      }
      Append(frames, p.data);
      videoPackets.push_back(std::to_string(p.data.size()) + (p.key ? ",K_" : ",__"));
    } else {
      Append(sound, p.data);
      ++soundPieces;
      EXPECT_LE(p.data.size(), 44100u);
    }
  }
  const std::string quoted = "'" + host + "'";
  auto sound_out = RunCommand("ffmpeg -nostdin -v error -i " + quoted + " -map 0:a -c copy -f " +
                              c.soundFormat + " -");
  ASSERT_TRUE(sound_out);
  EXPECT_EQ(sound.size(), 2u * 22050 * c.bitsPerSample / 8);
  EXPECT_TRUE(sound == ToBytes(*sound_out)) << "sound differs from ffmpeg's";
  if (movie->GetSoundChunkCount() > 0 && std::string(c.file).find(".wav") == std::string::npos) {
    // Every sound chunk is a piece here: none of these chunks is longer than 44100.
    EXPECT_EQ(soundPieces, movie->GetSoundChunkCount());
  }
  if (!hasVideo) {
    EXPECT_EQ(videoCount, 0u);
    return;
  }
  EXPECT_EQ(videoCount, 30u);
  EXPECT_EQ(empty, c.emptyFrames);
  auto video_out =
      RunCommand("ffmpeg -nostdin -v error -i " + quoted + " -map 0:v -c copy -f rawvideo -");
  ASSERT_TRUE(video_out);
  EXPECT_TRUE(frames == ToBytes(*video_out)) << "frames differ from ffmpeg's";
  auto probe = RunCommand("ffprobe -v error -select_streams v -show_entries packet=size,flags -of csv=p=0 " +
                          quoted);
  ASSERT_TRUE(probe);
  std::vector<std::string> expected;
  std::istringstream lines(*probe);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) expected.push_back(line);
  EXPECT_EQ(videoPackets, expected);
}

TEST_P(FfmpegFiles, FramesWithSoundShareOutTheWholeSound) {
  const FfmpegCase& c = GetParam();
  auto movie = OpenByName(MakeFile(c));
  ASSERT_TRUE(movie);
  std::vector<uint8_t> frame(size_t(movie->GetLargestSample()));
  std::vector<uint8_t> sound(size_t(movie->GetLargestSoundShare()));
  LONG fs = 0, ss = 0, total = 0;
  WORD key = 0;
  int frames = 0;
  while (movie->ReadFrameWithSound(frame.data(), &fs, &key, sound.data(), &ss)) {
    ++frames;
    total += ss;
  }
  if (c.bitDepth == 0) {  // no frames, so no shares
    EXPECT_EQ(frames, 0);
    return;
  }
  // 2 seconds of sound over 30 frames at 15 per second (dropped frames included):
  // 1470 samples a frame, except that the AVI reader's first frame gets one less.
  EXPECT_EQ(frames, 30);
  const bool avi = std::string(c.file).find(".avi") != std::string::npos;
  EXPECT_EQ(total, (44100 - (avi ? 1 : 0)) * LONG(c.bitsPerSample / 8));
}

INSTANTIATE_TEST_SUITE_P(Files, FfmpegFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FfmpegCase>& info) {
                           std::string name = info.param.file;
                           for (char& ch : name)
                             if (ch == '.') ch = '_';
                           return name;
                         });
