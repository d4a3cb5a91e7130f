// TAVIMovie and TWaveFile on files built here chunk by chunk.
#include "movie/AVIMovie.h"
#include "movie/WaveFile.h"
#include "reader_fixtures.h"

#include <gtest/gtest.h>

using namespace readerfix;

namespace {

// Frames of 100, 101 ... bytes (key frames where keys says so) and sound chunks, in
// the order given by `order` ('V' a frame, 'S' a sound chunk).
AviFile Interleaved(const char* order, const std::vector<size_t>& soundSizes, bool soundFirst = false,
                    std::vector<bool> keys = {}) {
  AviFile f;
  if (soundFirst) f.streams = {"auds", "vids"};
  const char* video = soundFirst ? "01dc" : "00dc";
  const char* sound = soundFirst ? "00wb" : "01wb";
  // soundSizes needs one entry for each 'S' in order; frames beyond the end of keys are key
  // frames. "VSV" with {2000} gives 00dc of 100 bytes, 01wb of 2000 and 00dc of 101; with
  // soundFirst the stream numbers change places.
  size_t frame = 0, piece = 0;
  for (const char* p = order; *p; ++p) {
    if (*p == 'V') {
      bool key = frame < keys.size() ? keys[frame] : true;
      // 0x10 is the key frame flag of an AVI index entry. Pattern's second argument differs from
      // chunk to chunk, from 0 up for frames and from 0x80 up for sound, so that chunks can be
      // told apart.
      f.samples.push_back({video, Pattern(100 + frame, uint8_t(frame)), key ? 0x10u : 0u});
      ++frame;
    } else {
      f.samples.push_back({sound, Pattern(soundSizes[piece], uint8_t(0x80 + piece)), 0});
      ++piece;
    }
  }
  // Samples that a test appends afterwards are not counted: in the test of the long sound chunk
  // this stays 2, while four frames are read.
  f.totalFrames = uint32_t(frame);
  return f;
}

// The third character of a chunk id tells sound (01wb) from video (00dc), whichever stream comes
// first.
Bytes SoundOf(const AviFile& f) {
  Bytes all;
  for (const AviSample& s : f.samples)
    if (s.id[2] == 'w') Append(all, s.data);
  return all;
}

}  // namespace

TEST(AviReader, ParametersFromTheHeaders) {
  AviFile f = Interleaved("VSVSV", {2000, 2000});
  f.maxBytesPerSec = 12345;
  f.handler = "CVID";
  f.height = -120;  // rows top down
  std::string path = WriteTemp("p.avi", BuildAvi(f));
  TAVIMovie reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  short w = 0, h = 0;
  reader.GetFrameSize(&w, &h);
  char fcc[5];
  reader.GetCompressor(fcc);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, -120);
  EXPECT_STREQ(fcc, "CVID");
  EXPECT_EQ(reader.GetBitDepth(), 24);
  // 15 frames per second: 1000000 / 15, cut to whole microseconds.
  EXPECT_EQ(reader.GetMicroSecPerFrame(), 66666);
  EXPECT_EQ(reader.GetFrameCount(), 3);
  EXPECT_EQ(reader.GetDataRate(), 12345);
  EXPECT_EQ(reader.GetChannels(), 1);
  EXPECT_EQ(reader.GetBitsPerSample(), 8);
  // The rate is 16.16 fixed point: the whole hertz stand in the upper 16 bits, so 22050 reads as
  // 0x56220000.
  EXPECT_EQ(reader.GetSampleRate(), 22050u << 16);
  EXPECT_EQ(reader.GetSoundChunkCount(), 2);
}

// Whichever stream comes first and however the index counts its offsets, the same
// samples come out in index order; interleave records never do.
TEST(AviReader, StreamOrderIndexOffsetsAndRecordsGiveTheSameSamples) {
  struct Case {
    const char* name;
    bool soundFirst, fileOffsets, records;
  } cases[] = {
      {"movi-relative offsets", false, false, false},
      {"file offsets", false, true, false},
      {"sound is stream 0", true, false, false},
      {"interleave records", false, false, true},
      {"records with sound as stream 0", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AviFile f = Interleaved("SVSVVS", {3000, 1500, 700}, c.soundFirst, {true, false, true});
    f.fileOffsets = c.fileOffsets;
    f.recordLists = c.records;
    std::string path = WriteTemp("order.avi", BuildAvi(f));
    TAVIMovie reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    EXPECT_EQ(reader.GetSoundChunkCount(), 3);
    std::vector<Piece> pieces = ReadAll(reader);
    // K marks a key frame; V101 has none because keys holds false for the second frame.
    EXPECT_EQ(Summary(pieces), "S3000 V100K S1500 V101 V102K S700");
    // f.samples holds no record entries, so an interleave record handed out as a sample would make
    // the counts differ.
    ASSERT_EQ(pieces.size(), f.samples.size());
    for (size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ(pieces[i].data, f.samples[i].data) << i;
    EXPECT_FALSE(reader.HadReadError());
  }
}

TEST(AviReader, LongSoundChunkInPiecesAndEmptyFramesAsTheyStand) {
  AviFile f = Interleaved("VSV", {100000});
  f.samples.push_back({"00dc", {}, 0});  // a dropped frame: an empty chunk
  f.samples.push_back({"00dc", Pattern(50, 9), 0x10});
  std::string path = WriteTemp("long.avi", BuildAvi(f));
  TAVIMovie reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  std::vector<Piece> pieces = ReadAll(reader);
  // The 100000 bytes of sound come out as two pieces of 44100 and a rest of 11800. The empty chunk
  // is handed out as V0 and not skipped, so the frames after it keep their place in time.
  EXPECT_EQ(Summary(pieces), "V100K S44100 S44100 S11800 V101K V0 V50K");
  Bytes sound;
  for (int i = 1; i <= 3; ++i) Append(sound, pieces[i].data);
  EXPECT_EQ(sound, f.samples[1].data);
  EXPECT_FALSE(reader.HadReadError());
}

TEST(AviReader, FrameWithSoundStartsItsCountdownsAtZero) {
  // 15 frames per second at 22050 Hz: the first frame gets 1469 samples, the next 15
  // get 1470. The sound chunks lie wherever the index puts them.
  AviFile f = Interleaved("SVVSVSVVS", {2500, 2500, 2500, 2500});
  f.samples.push_back({"00dc", {}, 0});  // a dropped frame still takes its share
  std::string path = WriteTemp("share.avi", BuildAvi(f));
  TAVIMovie reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  std::vector<uint8_t> frame(size_t(reader.GetLargestSample()));
  std::vector<uint8_t> sound(size_t(reader.GetLargestSoundShare()));
  std::vector<LONG> frames, shares;
  Bytes got;
  LONG fs = 0, ss = 0;
  WORD key = 0;
  // The loop ends with the frames, not with the sound. The second share covers bytes 1469 to 2938
  // and so runs past the first chunk of 2500 into one that the index lists after this frame: the
  // reader must look ahead for it.
  while (reader.ReadFrameWithSound(frame.data(), &fs, &key, sound.data(), &ss)) {
    frames.push_back(fs);
    shares.push_back(ss);
    got.insert(got.end(), sound.begin(), sound.begin() + ss);
  }
  EXPECT_EQ(frames, (std::vector<LONG>{100, 101, 102, 103, 104, 0}));
  // 10000 bytes of sound: 1469 + 5 * 1470 = 8819, the rest stays unread.
  EXPECT_EQ(shares, (std::vector<LONG>{1469, 1470, 1470, 1470, 1470, 1470}));
  Bytes all = SoundOf(f);
  EXPECT_EQ(got, Bytes(all.begin(), all.begin() + 8819));
}

TEST(AviReader, ColourTableOfTheVideoFormat) {
  struct Case {
    const char* name;
    size_t tableBytes;
    bool hasPalette;
  } cases[] = {
      {"256 colours", 1024, true},
      {"16 colours", 64, true},
      {"no colour table", 0, false},
      {"more than a colour table", 1028, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AviFile f = Interleaved("V", {});
    f.bitCount = 8;
    f.colourTable = Pattern(c.tableBytes, 0x41);
    std::string path = WriteTemp("pal.avi", BuildAvi(f));
    TAVIMovie reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    BYTE palette[1024];
    // Filled with a mark so that bytes GetPalette leaves alone show up. It has to write all 1024:
    // zeros after a short table (64 bytes for 16 colours), and zeros throughout when it returns
    // false.
    std::memset(palette, 0xEE, sizeof palette);
    EXPECT_EQ(bool(reader.GetPalette(palette)), c.hasPalette);
    Bytes expected(1024, 0);
    if (c.hasPalette) std::copy(f.colourTable.begin(), f.colourTable.end(), expected.begin());
    EXPECT_EQ(Bytes(palette, palette + 1024), expected);
  }
}

TEST(AviReader, HeadersItNeedsMustBeThere) {
  struct Case {
    const char* name;
    // Each change spoils one thing in a file that is otherwise complete. The lambdas capture
    // nothing, which lets them convert to a plain function pointer.
    void (*change)(AviFile&);
  } cases[] = {
      {"no index flag", [](AviFile& f) { f.avihFlags = 0; }},
      {"no index", [](AviFile& f) { f.writeIndex = false; }},
      {"more streams than stream lists", [](AviFile& f) { f.statedStreams = 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AviFile f = Interleaved("VS", {100});
    c.change(f);
    Bytes file = BuildAvi(f);
    std::string path = WriteTemp("bad.avi", file);
    TAVIMovie reader;
    EXPECT_FALSE(reader.Open(path.c_str()));
    // Closing after a failed Open has to work too, whatever Open had set up by then.
    reader.Close();
  }
}

TEST(WaveReader, DataInBlocksOf1024) {
  struct Case {
    const char* name;
    size_t bytes;
    // The number of blocks is bytes / 1024 + 1: 2049 gives 3, 2048 also gives 3 with the last one
    // empty, and 0 gives 1.
    std::vector<size_t> blocks;
  } cases[] = {
      {"2049 bytes", 2049, {1024, 1024, 1}},
      {"a multiple of 1024 ends with an empty block", 2048, {1024, 1024, 0}},
      {"empty", 0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = Pattern(c.bytes, 3);
    // A chunk after "data" must never show up in a block.
    std::string path = WriteTemp("a.wav", BuildWave(data, 2, 16, 11025, Chunk("LIST", Pattern(30, 0xAA))));
    TWaveFile reader;
    ASSERT_TRUE(reader.Open(path.c_str()));
    EXPECT_EQ(reader.GetChannels(), 2);
    EXPECT_EQ(reader.GetBitsPerSample(), 16);
    EXPECT_EQ(reader.GetSampleRate(), 11025u << 16);
    // 11025 samples of 2 channels at 2 bytes are 44100 bytes per second.
    EXPECT_EQ(reader.GetDataRate(), 44100);
    EXPECT_EQ(reader.GetFrameCount(), 0);
    EXPECT_EQ(reader.GetMicroSecPerFrame(), 0);
    EXPECT_EQ(reader.GetSoundChunkCount(), LONG(c.blocks.size()));
    std::vector<Piece> pieces = ReadAll(reader);
    std::vector<size_t> sizes;
    Bytes got;
    for (const Piece& p : pieces) {
      EXPECT_EQ(p.kind, kSampleSound);
      sizes.push_back(p.data.size());
      Append(got, p.data);
    }
    EXPECT_EQ(sizes, c.blocks);
    EXPECT_EQ(got, data);
    BYTE b[8];
    LONG n = 0;
    WORD key = 0;
    // A wave file has no frames, so this has to return false; b and n can serve for both frame and
    // sound because nothing is to be read.
    EXPECT_FALSE(reader.ReadFrameWithSound(b, &n, &key, b, &n));
  }
}
