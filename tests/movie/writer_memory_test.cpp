// The memory output: the I/O procedure's messages on their own (growth, seeks, reads,
// refusals), and whole movies written to memory compared with the same movies written to
// a file.
#include "movie/NewAVIMovie.h"
#include "movie/NewQuickTimeMovie.h"
#include "movie/NewWaveFile.h"
#include "writer_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using namespace writertest;

// A writer in memory mode and an I/O information record pointing at it, as the mmio
// layer would hand it to the procedure.
struct MemoryRig {
  TNewQuickTimeMovie writer;
  MMIOINFO info{};

  MemoryRig(LONG size, LONG growBy) {
    void* block = NewLockedBlock(size);
    EXPECT_TRUE(writer.CreateInMemory(block, size, growBy, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0));
    info.adwInfo[0] = reinterpret_cast<ULONG_PTR>(&writer);
  }
  ~MemoryRig() {
    HGLOBAL h = nullptr;
    void* p = nullptr;
    LONG n = 0;
    writer.CloseToMemory(&h, &p, &n);
    if (h) {
      GlobalUnlock(h);
      GlobalFree(h);
    }
  }
  LRESULT Send(UINT message, LPARAM a, LPARAM b) {
    return TNewMovie::NewMovieIOProc(reinterpret_cast<LPSTR>(&info), message, a, b);
  }
  LRESULT Write(const Bytes& bytes) {
    return Send(MMIOM_WRITE, reinterpret_cast<LPARAM>(bytes.data()), LPARAM(bytes.size()));
  }
  LRESULT Seek(LONG offset, int origin) { return Send(MMIOM_SEEK, offset, origin); }
  Bytes ReadFrom(LONG at, LONG n) {
    EXPECT_EQ(Seek(at, SEEK_SET), at);
    Bytes out(size_t(n) + 16, 0xEE);
    LRESULT got = Send(MMIOM_READ, reinterpret_cast<LPARAM>(out.data()), n);
    EXPECT_GE(got, 0);
    out.resize(size_t(std::max<LRESULT>(got, 0)));
    return out;
  }
};

TEST(MemoryOutput, WritesPastTheBlockGrowItByAtLeastTheStep) {
  MemoryRig rig(16, 100);
  EXPECT_EQ(rig.Write(Pattern(10, 1)), 10);
  EXPECT_EQ(rig.writer.GetMemorySize(), 16);
  EXPECT_EQ(rig.writer.GetMemoryUsed(), 10);
  // 20 bytes do not fit in 16: the block grows by the step, not just to 20.
  EXPECT_EQ(rig.Write(Pattern(10, 2)), 10);
  EXPECT_EQ(rig.writer.GetMemorySize(), 116);
  EXPECT_EQ(rig.writer.GetMemoryUsed(), 20);
  // A write larger than the step grows the block to exactly what it needs.
  EXPECT_EQ(rig.Write(Pattern(300, 3)), 300);
  EXPECT_EQ(rig.writer.GetMemorySize(), 320);
  EXPECT_EQ(rig.info.lDiskOffset, 320);
  Bytes expected = Pattern(10, 1);
  for (uint8_t seed : {2, 3}) {
    Bytes more = Pattern(seed == 2 ? 10 : 300, seed);
    expected.insert(expected.end(), more.begin(), more.end());
  }
  EXPECT_EQ(rig.ReadFrom(0, 1000), expected);  // a read stops at the data's end
}

TEST(MemoryOutput, SeeksFromEveryOriginAndPastTheEndExtendWithZeros) {
  MemoryRig rig(8, 0);
  ASSERT_EQ(rig.Write(Pattern(6, 9)), 6);
  struct Case {
    LONG offset;
    int origin;
    LRESULT result;
  };
  const Case cases[] = {
      {2, SEEK_SET, 2},   {3, SEEK_CUR, 5},   {-1, SEEK_END, 5},  {0, SEEK_END, 6},
      {-1, SEEK_SET, -1}, {-7, SEEK_CUR, -1}, {-7, SEEK_END, -1}, {0, 3, -1},
  };
  rig.Seek(0, SEEK_SET);
  for (const Case& c : cases) {
    LONG before = rig.info.lDiskOffset;
    EXPECT_EQ(rig.Seek(c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
    if (c.result < 0) {
      EXPECT_EQ(rig.info.lDiskOffset, before);  // a refused seek stays put
    }
  }
  EXPECT_EQ(rig.writer.GetMemoryUsed(), 6);
  // Past the end: the output reaches the target as a write there would, with zeros
  // between (the block's fresh bytes are not zero).
  EXPECT_EQ(rig.Seek(40, SEEK_SET), 40);
  EXPECT_EQ(rig.writer.GetMemoryUsed(), 40);
  EXPECT_GE(rig.writer.GetMemorySize(), 40);
  EXPECT_EQ(rig.Seek(4, SEEK_END), 44);
  ASSERT_EQ(rig.Write(Pattern(2, 50)), 2);
  Bytes expected = Pattern(6, 9);
  expected.resize(44, 0);
  expected.push_back(50);
  expected.push_back(57);
  EXPECT_EQ(rig.ReadFrom(0, 100), expected);
  EXPECT_EQ(rig.writer.GetMemoryUsed(), 46);
}

TEST(MemoryOutput, FailedGrowthLeavesTheBlockAndLaterWritesThatFitSucceed) {
  MemoryRig rig(64, 16);
  ASSERT_EQ(rig.Write(Pattern(40, 4)), 40);
  // More than any block can be: refused without being tried in full, nothing changes.
  Bytes small = Pattern(8, 5);
  EXPECT_EQ(rig.Send(MMIOM_WRITE, reinterpret_cast<LPARAM>(small.data()), 0x12000000), -1);
  EXPECT_EQ(rig.Seek(0x50000000, SEEK_SET), -1);
  EXPECT_EQ(rig.writer.GetMemorySize(), 64);
  EXPECT_EQ(rig.writer.GetMemoryUsed(), 40);
  EXPECT_EQ(rig.info.lDiskOffset, 40);
  EXPECT_EQ(rig.Write(small), 8);
  Bytes expected = Pattern(40, 4);
  expected.insert(expected.end(), small.begin(), small.end());
  EXPECT_EQ(rig.ReadFrom(0, 100), expected);
}

TEST(MemoryOutput, OtherMessagesAndWritersWithoutMemory) {
  MemoryRig rig(8, 8);
  EXPECT_EQ(rig.Send(MMIOM_OPEN, 0, 0), 0);
  EXPECT_EQ(rig.Send(MMIOM_CLOSE, 0, 0), 0);
  EXPECT_EQ(rig.Send(MMIOM_RENAME, 0, 0), -1);
  EXPECT_EQ(rig.Send(MMIOM_USER, 0, 0), -1);
  Bytes out(4);
  EXPECT_EQ(rig.Send(MMIOM_READ, reinterpret_cast<LPARAM>(out.data()), -1), -1);

  // A file writer has no memory: only open and close are answered.
  TNewQuickTimeMovie fileWriter;
  MMIOINFO info{};
  info.adwInfo[0] = reinterpret_cast<ULONG_PTR>(&fileWriter);
  auto send = [&](UINT m, LPARAM a, LPARAM b) {
    return TNewMovie::NewMovieIOProc(reinterpret_cast<LPSTR>(&info), m, a, b);
  };
  EXPECT_EQ(send(MMIOM_OPEN, 0, 0), 0);
  EXPECT_EQ(send(MMIOM_WRITE, reinterpret_cast<LPARAM>(out.data()), 4), -1);
  EXPECT_EQ(send(MMIOM_READ, reinterpret_cast<LPARAM>(out.data()), 4), -1);
  EXPECT_EQ(send(MMIOM_SEEK, 0, SEEK_SET), -1);
  EXPECT_EQ(send(MMIOM_CLOSE, 0, 0), 0);
}

TEST(MemoryOutput, CreateInMemoryRefusesBlocksItCannotTrustAndSetFileNameIsRefused) {
  TNewQuickTimeMovie writer;
  char notGlobal[64];
  EXPECT_FALSE(writer.CreateInMemory(notGlobal, 64, 16, 8, 8, "cvid", 8, 66666, 0, 0, 0, 0, 0));
  EXPECT_FALSE(writer.CreateInMemory(nullptr, 64, 16, 8, 8, "cvid", 8, 66666, 0, 0, 0, 0, 0));
  void* block = NewLockedBlock(64);
  // Larger than the block really is: writes would run past it.
  EXPECT_FALSE(writer.CreateInMemory(block, 65, 16, 8, 8, "cvid", 8, 66666, 0, 0, 0, 0, 0));
  EXPECT_FALSE(writer.CreateInMemory(block, 64, -1, 8, 8, "cvid", 8, 66666, 0, 0, 0, 0, 0));
  ASSERT_TRUE(writer.CreateInMemory(block, 64, 16, 8, 8, "cvid", 8, 66666, 0, 0, 0, 0, 0));
  EXPECT_FALSE(writer.SetFileName("C:\\MOVIE.MOV"));
  MemoryResult r = CloseMemoryWriter(writer);
  // Closed without data: nothing was written into the block.
  ASSERT_TRUE(r.gotBlock);
  EXPECT_TRUE(r.data.empty());
}

// The same movie written to a file and to memory.
using Feed = std::function<void(TNewMovie&)>;

void FeedMovie(TNewMovie& w) {
  for (int i = 0; i < 12; i++) {
    ASSERT_TRUE(w.AddVideoFrame(Pattern(size_t(300 + 37 * i), uint8_t(i)).data(), 300 + 37 * i,
                                i % 5 == 0, 0));
    ASSERT_TRUE(w.AddSoundData(Pattern(1470, uint8_t(100 + i)).data(), 1470));
  }
}

struct SameOutputCase {
  const char* name;
  std::function<std::unique_ptr<TNewMovie>()> make;
  BOOL interleave;
};

void PrintTo(const SameOutputCase& c, std::ostream* os) { *os << c.name; }

class MemoryMatchesFile : public ::testing::TestWithParam<SameOutputCase> {};

TEST_P(MemoryMatchesFile, ByteForByte) {
  const SameOutputCase& c = GetParam();
  std::string host = TempHostPath(std::string(c.name) + ".out");
  Bytes fromFile;
  {
    auto w = c.make();
    ASSERT_TRUE(w->Create(DosPath(host).c_str(), 64, 48, "cvid", 8, 66666, 1, 8, 22050u << 16, 1000,
                          c.interleave));
    FeedMovie(*w);
    w->Close();
    fromFile = ReadHostFile(host);
  }
  ASSERT_FALSE(fromFile.empty());
  auto w = c.make();
  // A tiny block with a small step: the output grows many times on the way.
  ASSERT_TRUE(w->CreateInMemory(NewLockedBlock(1), 1, 100, 64, 48, "cvid", 8, 66666, 1, 8,
                                22050u << 16, 1000, c.interleave));
  FeedMovie(*w);
  MemoryResult r = CloseMemoryWriter(*w);
  ASSERT_TRUE(r.gotBlock);
  EXPECT_EQ(r.blockSize, LONG(r.data.size()));  // shrunk to the data
  EXPECT_EQ(r.data, fromFile);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, MemoryMatchesFile,
    ::testing::Values(
        SameOutputCase{"QuickTime", [] { return std::make_unique<TNewQuickTimeMovie>(); }, FALSE},
        SameOutputCase{"QuickTimeQueued", [] { return std::make_unique<TNewQuickTimeMovie>(); },
                       TRUE},
        SameOutputCase{"AVI", [] { return std::make_unique<TNewAVIMovie>(); }, FALSE},
        SameOutputCase{"AVIQueued", [] { return std::make_unique<TNewAVIMovie>(); }, TRUE},
        SameOutputCase{"WAV", [] { return std::make_unique<TNewWaveFile>(); }, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
