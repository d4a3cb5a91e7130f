// The WAV writer: sizes and header byte for byte, frames ignored, odd lengths.
#include "movie/NewWaveFile.h"
#include "writer_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace writertest;

TEST(WaveWriter, HeaderAndSizesByteForByte) {
  struct Case {
    LONG bytes;
    int channels, bits;
    uint32_t hz;
  };
  const Case cases[] = {
      {1501, 1, 8, 11025}, {1500, 1, 8, 11025}, {4000, 2, 16, 44100}, {0, 1, 8, 8000}};
  for (const Case& c : cases) {
    std::string host = TempHostPath("sound" + std::to_string(c.bytes) + ".wav");
    Bytes sound = Pattern(size_t(c.bytes), 5);
    {
      TNewWaveFile w;
      ASSERT_TRUE(w.Create(DosPath(host).c_str(), 0, 0, nullptr, 0, 0, c.channels, c.bits,
                           c.hz << 16, 0, TRUE));
      // Two blocks, and a frame in between that is ignored; an empty block opens the
      // output when there is no sound.
      LONG half = c.bytes / 3;
      // A third and the rest: 1501 splits into 500 and 1001. With 4000 bytes, 1333 and 2667 both
      // cut through a four-byte stereo sample, which must not matter to the file.
      ASSERT_TRUE(w.AddSoundData(sound.data(), half));
      ASSERT_TRUE(w.AddVideoFrame("frame", 5, TRUE, 0));
      ASSERT_TRUE(w.AddSoundData(sound.data() + half, c.bytes - half));
    }
    Bytes file = ReadHostFile(host);
    // RIFF chunks start at even offsets, so an odd length gets one zero byte. The RIFF size at
    // offset 4 counts it; the data size at offset 40 does not.
    uint32_t pad = uint32_t(c.bytes) & 1;
    ASSERT_EQ(file.size(), 44 + size_t(c.bytes) + pad) << c.bytes;
    uint32_t align = uint32_t(c.channels * c.bits / 8);
    EXPECT_EQ(Code(file, 0), "RIFF");
    EXPECT_EQ(LE32(file, 4), file.size() - 8);
    EXPECT_EQ(Code(file, 8), "WAVE");
    EXPECT_EQ(Code(file, 12), "fmt ");
    EXPECT_EQ(LE32(file, 16), 16u);
    EXPECT_EQ(LE16(file, 20), 1);  // PCM
    EXPECT_EQ(LE16(file, 22), c.channels);
    EXPECT_EQ(LE32(file, 24), c.hz);
    EXPECT_EQ(LE32(file, 28), c.hz * align);
    EXPECT_EQ(LE16(file, 32), align);
    EXPECT_EQ(LE16(file, 34), c.bits);
    EXPECT_EQ(Code(file, 36), "data");
    EXPECT_EQ(LE32(file, 40), uint32_t(c.bytes));
    EXPECT_EQ(Bytes(file.begin() + 44, file.begin() + 44 + c.bytes), sound);
    if (pad) {
      EXPECT_EQ(file.back(), 0);
    }
  }
}

TEST(WaveWriter, TheSizesOfA1501ByteFile) {
  TNewWaveFile w;
  ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(16), 16, 1024, 0, 0, nullptr, 0, 0, 1, 8,
                               11025u << 16, 0, FALSE));
  // The temporary Pattern lives until the end of the full expression, so its pointer holds for the
  // whole call.
  ASSERT_TRUE(w.AddSoundData(Pattern(1501, 1).data(), 1501));
  EXPECT_EQ(w.GetSoundChunkCount(), 1);
  MemoryResult r = CloseMemoryWriter(w);
  // 44 header bytes + 1501 + 1 pad byte = 1546, and the RIFF size leaves out its own first 8
  // bytes: 1538.
  EXPECT_EQ(r.data.size(), 1546u);
  EXPECT_EQ(LE32(r.data, 4), 1538u);
  EXPECT_EQ(LE32(r.data, 40), 1501u);
}

// A frame is accepted and opens the output though none of its bytes are stored, while sound is
// refused without a channel count. What remains is a bare 44-byte header with a data size of 0.
TEST(WaveWriter, FramesAloneOpenTheOutputAndSoundNeedsAFormat) {
  TNewWaveFile w;
  ASSERT_TRUE(
      w.CreateInMemory(NewLockedBlock(16), 16, 1024, 0, 0, "anything", 0, 0, 0, 0, 0, 0, FALSE));
  EXPECT_TRUE(w.AddVideoFrame("frame", 5, TRUE, 0));
  EXPECT_TRUE(w.IsOpen());
  EXPECT_FALSE(w.AddSoundData("ab", 2));  // no channels
  MemoryResult r = CloseMemoryWriter(w);
  EXPECT_EQ(r.data.size(), 44u);
  EXPECT_EQ(LE32(r.data, 40), 0u);
}

}  // namespace
