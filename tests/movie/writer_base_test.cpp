// What every writer shares, seen through the QuickTime writer's chunk tables: the output
// opening on the first data, the sound buffer, whole sample frames per chunk, the end of
// a writer's life, and the input it refuses.
#include "movie/NewQuickTimeMovie.h"
#include "writer_test_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace writertest;

constexpr DWORD kRate22050 = 22050u << 16;

std::vector<LONG> SoundChunkSizes(const TNewQuickTimeMovie& w) {
  std::vector<LONG> sizes;
  const TChunkList* s = w.GetSoundChunks();
  for (DWORD i = 0; i < DWORD(s->GetCount()); i++) sizes.push_back(s->GetEnd(i) - s->GetStart(i));
  return sizes;
}

TEST(WriterBase, CreatedAndClosedWithoutDataWritesNoFile) {
  std::string host = TempHostPath("nothing.mov");
  {
    TNewQuickTimeMovie w;
    ASSERT_TRUE(
        w.Create(DosPath(host).c_str(), 32, 16, "cvid", 8, 66666, 1, 8, kRate22050, 0, FALSE));
    w.Close();
  }
  EXPECT_FALSE(HostFileExists(host));
  // The destructor closes too, and a later Close does nothing.
  {
    TNewQuickTimeMovie w;
    ASSERT_TRUE(w.Create(DosPath(host).c_str(), 32, 16, "cvid", 8, 66666, 0, 0, 0, 0, FALSE));
  }
  EXPECT_FALSE(HostFileExists(host));
}

TEST(WriterBase, EmptyAddsSucceedChangeNothingButOpenTheOutput) {
  for (bool video : {true, false}) {
    std::string host = TempHostPath(video ? "v.mov" : "s.mov");
    TNewQuickTimeMovie w;
    ASSERT_TRUE(
        w.Create(DosPath(host).c_str(), 32, 16, "cvid", 8, 66666, 1, 8, kRate22050, 0, FALSE));
    EXPECT_FALSE(w.IsOpen());
    EXPECT_TRUE(video ? w.AddVideoFrame(nullptr, 0, TRUE, 0) : w.AddSoundData(nullptr, 0));
    EXPECT_TRUE(w.IsOpen());
    EXPECT_EQ(w.GetFrameCount(), 0);
    EXPECT_EQ(w.GetSoundBytes(), 0);
    w.Close();
    EXPECT_TRUE(HostFileExists(host));
  }
}

TEST(WriterBase, SoundBufferMergesSmallBlocksAndLargeBlocksStandAlone) {
  // 22050 Hz 8-bit mono: the buffer takes half a second, 11025 bytes.
  TNewQuickTimeMovie w;
  ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 65536, 0, 0, nullptr, 0, 0, 1, 8, kRate22050,
                               0, FALSE));
  Bytes all;
  for (LONG n : {4000, 4000, 4000, 20000, 100}) {
    Bytes block = Pattern(size_t(n), uint8_t(n));
    ASSERT_TRUE(w.AddSoundData(block.data(), n));
    all.insert(all.end(), block.begin(), block.end());
  }
  EXPECT_EQ(w.GetSoundBufferSize(), 11025);
  // The third block did not fit with the first two; the large block follows the buffered
  // bytes; the last block waits for Close.
  EXPECT_EQ(SoundChunkSizes(w), (std::vector<LONG>{8000, 4000, 20000}));
  Bytes file = CloseMemoryWriter(w).data;
  EXPECT_EQ(SoundChunkSizes(w), (std::vector<LONG>{8000, 4000, 20000, 100}));
  EXPECT_EQ(w.GetSoundBytes(), 32100);
  EXPECT_EQ(Bytes(file.begin() + 8, file.begin() + 8 + long(all.size())), all);
}

TEST(WriterBase, SixteenBitSoundInOddBlocksNeverSplitsASampleBetweenChunks) {
  // 11025 Hz 16-bit mono: half a second is 11025 bytes, an odd number; the buffer holds
  // 11024. Blocks of 3 bytes and a large odd block: every chunk but the last holds whole
  // samples and the bytes come out in order.
  TNewQuickTimeMovie w;
  ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 65536, 0, 0, nullptr, 0, 0, 1, 16,
                               11025u << 16, 0, FALSE));
  EXPECT_EQ(w.GetSoundBufferSize(), 0);  // set when the output opens
  Bytes all;
  auto add = [&](size_t n, uint8_t seed) {
    Bytes block = Pattern(n, seed);
    ASSERT_TRUE(w.AddSoundData(block.data(), LONG(n)));
    all.insert(all.end(), block.begin(), block.end());
  };
  for (int i = 0; i < 5000; i++) add(3, uint8_t(i));
  add(30001, 1);
  add(3, 2);
  EXPECT_EQ(w.GetSoundBufferSize(), 11024);
  Bytes file = CloseMemoryWriter(w).data;
  std::vector<LONG> sizes = SoundChunkSizes(w);
  ASSERT_GE(sizes.size(), 3u);
  for (size_t i = 0; i + 1 < sizes.size(); i++) EXPECT_EQ(sizes[i] % 2, 0) << i;
  Bytes back;
  const TChunkList* s = w.GetSoundChunks();
  for (DWORD i = 0; i < DWORD(s->GetCount()); i++)
    back.insert(back.end(), file.begin() + s->GetStart(i), file.begin() + s->GetEnd(i));
  EXPECT_EQ(back, all);
  auto stsz = FindAtom(file, "moov/trak/mdia/minf/stbl/stsz");
  ASSERT_TRUE(stsz);
  EXPECT_EQ(BE32(file, stsz->Body() + 8), all.size() / 2);
}

TEST(WriterBase, AfterCloseNothingIsTaken) {
  TNewQuickTimeMovie w;
  ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 4096, 32, 16, "cvid", 8, 66666, 1, 8,
                               kRate22050, 0, FALSE));
  ASSERT_TRUE(w.AddVideoFrame("abcd", 4, TRUE, 0));
  w.Close();
  EXPECT_TRUE(w.IsClosed());
  EXPECT_FALSE(w.AddVideoFrame("abcd", 4, TRUE, 0));
  EXPECT_FALSE(w.AddSoundData("abcd", 4));
  EXPECT_FALSE(w.AddVideoFrame("", 0, TRUE, 0));
  EXPECT_EQ(w.GetFrameCount(), 1);
  EXPECT_EQ(w.GetSoundBytes(), 0);
  // Parameters cannot change under a finished movie either.
  EXPECT_FALSE(w.Create(nullptr, 32, 16, nullptr, 8, 66666, 0, 0, 0, 0, FALSE));
  CloseMemoryWriter(w);
}

struct RefusedCase {
  const char* name;
  int width, height, depth;
  LONG microSec;
  int channels, bits;
  DWORD rate;
  bool createFails;
  bool frameFails;
  bool soundFails;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class WriterRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(WriterRefuses, BadParametersFailTheirCalls) {
  const RefusedCase& c = GetParam();
  TNewQuickTimeMovie w;
  void* block = NewLockedBlock(64);
  BOOL created = w.CreateInMemory(block, 64, 4096, c.width, c.height, "cvid", c.depth, c.microSec,
                                  c.channels, c.bits, c.rate, 0, FALSE);
  EXPECT_EQ(!created, c.createFails);
  if (!created) {
    GlobalUnlock(GlobalHandle(block));
    GlobalFree(GlobalHandle(block));
    return;
  }
  EXPECT_EQ(!w.AddVideoFrame("abcd", 4, TRUE, 0), c.frameFails);
  EXPECT_EQ(!w.AddSoundData("abcd", 4), c.soundFails);
  CloseMemoryWriter(w);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterRefuses,
    ::testing::Values(
        RefusedCase{"Good", 32, 16, 8, 66666, 1, 8, kRate22050, false, false, false},
        RefusedCase{"WidthPast16Bits", 40000, 16, 8, 66666, 1, 8, kRate22050, true, false, false},
        RefusedCase{"NegativePeriod", 32, 16, 8, -5, 1, 8, kRate22050, true, false, false},
        RefusedCase{"NegativeChannels", 32, 16, 8, 66666, -1, 8, kRate22050, true, false, false},
        RefusedCase{"NoPeriodNoFrames", 32, 16, 8, 0, 1, 8, kRate22050, false, true, false},
        RefusedCase{"NoChannelsNoSound", 32, 16, 8, 66666, 0, 8, kRate22050, false, false, true},
        RefusedCase{"TwelveBitSound", 32, 16, 8, 66666, 1, 12, kRate22050, false, false, true},
        RefusedCase{"NoSampleRate", 32, 16, 8, 66666, 1, 8, 0x8000, false, false, true},
        RefusedCase{"TooManyChannels", 32, 16, 8, 66666, 33, 8, kRate22050, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriterBase, BadDataArgumentsFail) {
  TNewQuickTimeMovie w;
  ASSERT_TRUE(w.CreateInMemory(NewLockedBlock(64), 64, 4096, 32, 16, "cvid", 8, 66666, 1, 8,
                               kRate22050, 0, FALSE));
  EXPECT_FALSE(w.AddVideoFrame("abcd", -1, TRUE, 0));
  EXPECT_FALSE(w.AddVideoFrame(nullptr, 4, TRUE, 0));
  EXPECT_FALSE(w.AddSoundData("abcd", -4));
  EXPECT_FALSE(w.AddSoundData(nullptr, 4));
  EXPECT_FALSE(w.SetCompressor(nullptr));
  EXPECT_EQ(w.GetFrameCount(), 0);
  CloseMemoryWriter(w);
}

TEST(WriterBase, FileNamesAreQualifiedAndOverlongNamesRefused) {
  TNewQuickTimeMovie w;
  std::string host = TempHostPath("name.mov");
  std::string dos = DosPath(host);
  ASSERT_TRUE(w.SetFileName(dos.c_str()));
  EXPECT_STREQ(w.GetFileName(), dos.c_str());
  // A relative name becomes a full DOS path on the current drive and folder.
  ASSERT_TRUE(w.SetFileName("movie.mov"));
  std::string full = w.GetFileName();
  ASSERT_GE(full.size(), 13u);
  EXPECT_EQ(full.substr(1, 2), ":\\") << full;
  EXPECT_EQ(full.substr(full.size() - 10), "\\movie.mov") << full;
  ASSERT_TRUE(w.SetFileName(dos.c_str()));
  std::string tooLong(300, 'A');
  EXPECT_FALSE(w.SetFileName(tooLong.c_str()));
  EXPECT_STREQ(w.GetFileName(), dos.c_str());  // unchanged
  EXPECT_FALSE(w.Create(tooLong.c_str(), 32, 16, "cvid", 8, 66666, 0, 0, 0, 0, FALSE));
}

}  // namespace
