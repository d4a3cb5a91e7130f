// What the library's writers write, its readers read back: the same frames, key flags
// and sound bytes, in the order the layout puts them.
#include "movie/AVIMovie.h"
#include "movie/NewAVIMovie.h"
#include "movie/NewQuickTimeMovie.h"
#include "movie/NewWaveFile.h"
#include "movie/QuickTimeMovie.h"
#include "movie/WaveFile.h"
#include "reader_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace readerfix;

namespace {

// One call on a writer: `video` picks AddVideoFrame or AddSoundData. `key` reaches the writer for
// frames only, and sound steps leave it at its default.
struct Step {
  bool video;
  Bytes data;
  bool key = true;
};

// Feeds the steps to a writer created for `host` and closes it.
void Write(TNewMovie& writer, const std::string& host, const std::vector<Step>& steps,
           short channels, short bits, DWORD rateHz, bool interleave = false) {
  // Truncating first means that bytes from an earlier case using the same name cannot remain
  // behind the new movie.
  std::ofstream(host, std::ios::binary | std::ios::trunc).close();
  // The ASSERT macros need a function that returns void, and a failure leaves only Write, not the
  // test that called it. The rate goes in as 16.16 fixed point, so rateHz has to stay below 65536.
  ASSERT_TRUE(writer.Create(DosPath(host).c_str(), 160, 120, "cvid", 24, 66666, channels, bits,
                            rateHz << 16, 0, interleave));
  for (const Step& s : steps) {
    if (s.video)
      ASSERT_TRUE(writer.AddVideoFrame(s.data.data(), LONG(s.data.size()), s.key, 0));
    else
      ASSERT_TRUE(writer.AddSoundData(s.data.data(), LONG(s.data.size())));
  }
  // The tests keep their writer alive after this call, so it is closed here, before they take the
  // file's size or open a reader on it.
  writer.Close();
}

// Block boundaries are lost in the joined bytes, so a comparison holds even where the sound comes
// back cut into other blocks than the steps had.
Bytes Join(const std::vector<Step>& steps, bool video) {
  Bytes all;
  for (const Step& s : steps)
    if (s.video == video) Append(all, s.data);
  return all;
}

Bytes Join(const std::vector<Piece>& pieces, WORD kind) {
  Bytes all;
  for (const Piece& p : pieces)
    if (p.kind == kind) Append(all, p.data);
  return all;
}

// Sizes grow by one byte per frame, so a Summary tells which frame came out as well as its kind.
// Frames beyond the end of `keys` are key frames: {true, false, false} for 30 frames leaves only
// frames 1 and 2 without the flag.
std::vector<Step> Frames(size_t n, size_t size0, std::vector<bool> keys = {}) {
  std::vector<Step> steps;
  for (size_t i = 0; i < n; ++i)
    steps.push_back({true, Pattern(size0 + i, uint8_t(i)), i < keys.size() ? bool(keys[i]) : true});
  return steps;
}

}  // namespace

// The sound is added last, yet its chunk starts at time 0 and so comes out right behind frame 0.
// 7349 is the sound of five periods, 0.33333 s x 22050 Hz = 7349.9, cut down to whole samples.
TEST(WrittenQuickTime, FramesThenSoundReadBackInPresentationOrder) {
  // As the program converts a recording: every frame first, then all the sound.
  std::vector<Step> steps = Frames(5, 1000, {true, false, false, true, false});
  steps.push_back({false, Pattern(7349, 0x80)});
  const std::string host = TempHostPath("five.mov");
  TNewQuickTimeMovie writer;
  Write(writer, host, steps, 1, 8, 22050);
  // The range passed to Open must end exactly where the last atom ends, so the size is taken from
  // the closed file.
  const LONG size = LONG(std::filesystem::file_size(host));
  TQuickTimeMovie reader;
  ASSERT_TRUE(reader.Open(DosPath(host).c_str(), 0, size, 0));
  EXPECT_EQ(reader.GetFrameCount(), 5);
  EXPECT_EQ(reader.GetMicroSecPerFrame(), 66666);
  EXPECT_EQ(reader.GetSoundChunkCount(), 1);
  char fcc[5];
  reader.GetCompressor(fcc);
  EXPECT_STREQ(fcc, "cvid");
  std::vector<Piece> pieces = ReadAll(reader);
  EXPECT_EQ(Summary(pieces), "V1000K S7349 V1001 V1002 V1003K V1004");
  EXPECT_EQ(Join(pieces, kSampleVideo), Join(steps, true));
  EXPECT_EQ(Join(pieces, kSampleSound), Join(steps, false));
}

TEST(WrittenQuickTime, AppendedMovieReadFromItsRange) {
  // A movie appended to a 1000-byte file, as a card carries it: the range may hold the
  // data atom and the movie atom, or the movie atom alone.
  const std::string host = TempHostPath("card.zna");
  {
    Bytes head = Pattern(1000, 0x11);
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the writer opens it to append.
    std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(head.data()), 1000);
  }
  std::vector<Step> steps = Frames(3, 500);
  steps.push_back({false, Pattern(30000, 0x40)});
  TNewQuickTimeMovie writer;
  // Write() cannot be used here: it truncates the file and would lose the 1000 bytes in front of
  // the movie.
  writer.SetAppend(TRUE);
  ASSERT_TRUE(writer.Create(DosPath(host).c_str(), 160, 120, "cvid", 24, 66666, 1, 8, 22050u << 16, 0, FALSE));
  for (const Step& s : steps)
    ASSERT_TRUE(s.video ? writer.AddVideoFrame(s.data.data(), LONG(s.data.size()), TRUE, 0)
                        : writer.AddSoundData(s.data.data(), LONG(s.data.size())));
  writer.Close();
  const LONG end = LONG(std::filesystem::file_size(host));
  ASSERT_EQ(writer.GetMdatStart(), 1000);
  struct Case {
    const char* name;
    LONG start;
  } cases[] = {{"data and movie atoms", 1000}, {"movie atom alone", writer.GetMovieEnd()}};
  // Both ranges are read with a base of 0 and must give the same pieces. In the second one the
  // media bytes lie in front of the range, so they are found only because the chunk offsets count
  // from the start of the whole file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TQuickTimeMovie reader;
    ASSERT_TRUE(reader.Open(DosPath(host).c_str(), c.start, end - c.start, 0));
    std::vector<Piece> pieces = ReadAll(reader);
    EXPECT_EQ(Summary(pieces), "V500K S30000 V501K V502K");
    EXPECT_EQ(Join(pieces, kSampleVideo), Join(steps, true));
    EXPECT_EQ(Join(pieces, kSampleSound), Join(steps, false));
  }
}

TEST(WrittenAvi, DirectModeChunksComeBackWithTheirRoundingBytes) {
  // 11025 Hz 8-bit mono: the sound buffer holds half a second (5512 bytes), so both
  // sound blocks are chunks of their own.
  std::vector<Step> steps = {{true, Pattern(1000, 1)}, {false, Pattern(6000, 2)},
                             {true, Pattern(1001, 3)}, {false, Pattern(7000, 4)},
                             {true, Pattern(1002, 5)}};
  const std::string host = TempHostPath("direct.avi");
  TNewAVIMovie writer;
  Write(writer, host, steps, 1, 8, 11025);
  TAVIMovie reader;
  ASSERT_TRUE(reader.Open(DosPath(host).c_str()));
  EXPECT_EQ(reader.GetFrameCount(), 3);
  EXPECT_EQ(reader.GetSoundChunkCount(), 2);
  std::vector<Piece> pieces = ReadAll(reader);
  EXPECT_EQ(Summary(pieces), "V1000K S6000 V1008K S7000 V1008K");
  ASSERT_EQ(pieces.size(), 5u);
  EXPECT_EQ(Bytes(pieces[2].data.begin(), pieces[2].data.begin() + 1001), steps[2].data);
  // The rounding bytes are counted in the chunk's length, so the reader cannot tell them from
  // frame data: 1001 bytes come back as 1008, the last 7 being filler.
  EXPECT_EQ(Bytes(pieces[2].data.begin() + 1001, pieces[2].data.end()), Bytes(7, 0x0D));
}

TEST(WrittenAvi, QueuedAndSoundFirstFilesGiveEverySampleOnce) {
  struct Case {
    const char* name;
    bool interleave;
    bool soundFirst;
  } cases[] = {
      {"queued records", true, false},
      {"sound as stream 0", false, true},
      {"queued, sound first", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Step> steps = Frames(30, 700, {true, false, false});
    std::vector<Step> sound;
    // 30000 bytes at 11025 Hz last about 2.7 seconds against 2 seconds of video, so sound is still
    // left after the last frame.
    for (int i = 0; i < 20; ++i) sound.push_back({false, Pattern(1500, uint8_t(0x90 + i))});
    steps.insert(c.soundFirst ? steps.begin() : steps.end(), sound.begin(), sound.end());
    const std::string host = TempHostPath("queued.avi");
    TNewAVIMovie writer;
    Write(writer, host, steps, 1, 8, 11025, c.interleave);
    TAVIMovie reader;
    ASSERT_TRUE(reader.Open(DosPath(host).c_str()));
    std::vector<Piece> pieces = ReadAll(reader);
    EXPECT_FALSE(reader.HadReadError());
    EXPECT_EQ(Join(pieces, kSampleSound), Join(steps, false));
    // Each frame with its key flag; direct-mode chunks carry rounding bytes (0x0D) up to
    // a multiple of 8, queued records none.
    std::vector<Step> written, read;
    for (const Step& s : steps)
      if (s.video) written.push_back(s);
    for (const Piece& p : pieces)
      if (p.kind == kSampleVideo) read.push_back({true, p.data, p.key != 0});
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
      Bytes expected = written[i].data;
      // Rounds up to the next multiple of 8 and leaves exact multiples alone: 700 becomes 704, 704
      // stays 704, 705 becomes 712.
      if (!c.interleave) expected.resize((expected.size() + 7) / 8 * 8, 0x0D);
      EXPECT_EQ(read[i].data, expected) << "frame " << i;
      EXPECT_EQ(read[i].key, written[i].key) << "frame " << i;
    }
    LONG soundPieces = 0;
    for (const Piece& p : pieces) soundPieces += p.kind == kSampleSound;
    EXPECT_EQ(reader.GetSoundChunkCount(), soundPieces);
  }
}

// 1501 bytes come out as one full block of 1024 and a rest of 477. The odd length also shows that
// nothing beyond the sound itself is handed out.
TEST(WrittenWave, SoundComesBackInBlocks) {
  std::vector<Step> steps = {{false, Pattern(1501, 7)}};
  const std::string host = TempHostPath("s.wav");
  TNewWaveFile writer;
  Write(writer, host, steps, 1, 8, 11025);
  TWaveFile reader;
  ASSERT_TRUE(reader.Open(DosPath(host).c_str()));
  std::vector<Piece> pieces = ReadAll(reader);
  EXPECT_EQ(Summary(pieces), "S1024 S477");
  EXPECT_EQ(Join(pieces, kSampleSound), steps[0].data);
}
