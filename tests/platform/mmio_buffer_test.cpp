// Buffered mmio against a model: every read, write and seek is done on a stream and on
// a string, and the results and the file must agree, for several buffer sizes.
#include "kernel_test_support.h"

#include <win16/kernel.h>
#include <win16/mmsystem.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kerneltest::ReadFile;

enum Op { kWrite, kRead, kSeek };
// origin matters only to seeks; reads and writes leave it at 0.
struct Step {
  Op op;
  LONG a;  // byte count (read, write) or offset (seek)
  int origin;
};

// Odd sizes that straddle 64 KB buffers, seeks back into written data, past the end
// and relative to the end.
const std::vector<Step> kSteps = {
    {kWrite, 1, 0},          {kWrite, 65534, 0},  {kWrite, 3, 0},        // across 65536
    {kWrite, 70001, 0},      {kSeek, 65530, SEEK_SET},  {kWrite, 13, 0},  // patch over the boundary
    {kRead, 9, 0},           {kSeek, -7, SEEK_CUR},     {kRead, 131073, 0},
    {kSeek, 0, SEEK_END},    {kWrite, 5, 0},       {kSeek, -5, SEEK_END},
    {kRead, 11, 0},          {kRead, 1, 0},        {kSeek, 200000, SEEK_SET},  // past the end
    {kWrite, 3, 0},          {kSeek, 10, SEEK_SET}, {kRead, 65537, 0},
    {kWrite, 65536, 0},      {kSeek, -1, SEEK_SET}, {kSeek, -300000, SEEK_CUR},  // refused
    {kSeek, 3, 7},           {kRead, 0, 0},        {kSeek, 1, SEEK_SET},
    {kRead, 300000, 0},      {kSeek, 0, SEEK_CUR},
};

// The reference for the stream: a string as the file and a position that, as in a real file, may
// lie past the end. Seeking there doesn't lengthen the data; the next write does.
class Model {
 public:
  LONG Write(const std::string& bytes) {
    // Fills the gap left by a seek past the end with zeros. In kSteps the file has 135544 bytes
    // when 3 are written at 200000, so it grows to 200003.
    if (pos_ > LONG(data_.size())) data_.resize(size_t(pos_), '\0');
    if (size_t(pos_) + bytes.size() > data_.size()) data_.resize(size_t(pos_) + bytes.size());
    // The string is long enough by now, so this overwrites in place and keeps what follows: the 13
    // bytes patched in at 65530 don't change the length.
    data_.replace(size_t(pos_), bytes.size(), bytes);
    pos_ += LONG(bytes.size());
    return LONG(bytes.size());
  }
  std::string Read(LONG n) {
    // Without this check substr would throw for a position past the end.
    if (pos_ >= LONG(data_.size())) return "";
    std::string out = data_.substr(size_t(pos_), size_t(n));
    // Moves by the bytes delivered, not those asked for. Reading 131073 at 65545 of 135539 bytes
    // gives 69994 and stops at the end.
    pos_ += LONG(out.size());
    return out;
  }
  LONG Seek(LONG offset, int origin) {
    // An unknown origin, such as the 7 in kSteps, gets base -1 and is refused in the next line.
    long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? pos_ : origin == SEEK_END ? LONG(data_.size()) : -1;
    if (base < 0 && origin != SEEK_SET) return -1;
    long long t = base + offset;
    // A refused seek returns before pos_ is set, so the following step goes on from the old
    // position.
    if (t < 0) return -1;
    pos_ = LONG(t);
    return pos_;
  }
  const std::string& Data() const { return data_; }

 private:
  std::string data_;
  LONG pos_ = 0;
};

std::string Pattern(LONG n, int seed) {
  std::string s(size_t(n), '\0');
  // The seed shifts the whole pattern, so bytes from a different write show up as a mismatch. Seed
  // 1 starts with 14, 21, 28.
  for (LONG i = 0; i < n; ++i) s[size_t(i)] = char((i * 7 + seed * 13 + 1) & 0xFF);
  return s;
}

// VariantName uses these values as indexes into its list of names, so the two orders must match.
enum class Buffering { None, Own, Caller, AllocBuf };
struct Variant {
  Buffering kind;
  LONG size;
};

// Test names and failure messages show the buffering, not the bytes of the record.
void PrintTo(const Variant& v, std::ostream* os) { *os << int(v.kind) << "/" << v.size; }

class MmioBufferTest : public kerneltest::KernelTest, public ::testing::WithParamInterface<Variant> {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    Start();
  }
};

TEST_P(MmioBufferTest, ReadsWritesAndSeeksAgreeWithTheModel) {
  Variant v = GetParam();
  char path[128] = "T:\\MODEL.BIN";
  MMIOINFO info{};
  // Only the Caller variant hands this memory to the stream. It is declared before the stream is
  // opened and outlives the close, which may still write from it.
  std::vector<char> callerBuffer(size_t(v.size) + 1);
  // MMIO_CREATE starts with an empty file, as the model starts with an empty string.
  DWORD flags = MMIO_READWRITE | MMIO_CREATE;
  if (v.kind == Buffering::AllocBuf) {
    info.cchBuffer = v.size;
    flags |= MMIO_ALLOCBUF;
  }
  HMMIO h = mmioOpen(path, &info, flags);
  ASSERT_NE(h, nullptr) << info.wErrorRet;
  EXPECT_EQ(info.hmmio, h);
  // A null pointer makes mmioSetBuffer allocate the buffer itself, which is the Own variant.
  LPSTR given = v.kind == Buffering::Caller ? callerBuffer.data() : nullptr;
  if (v.kind == Buffering::Own || v.kind == Buffering::Caller) {
    ASSERT_EQ(mmioSetBuffer(h, given, v.size, 0), 0u);
  }
  MMIOINFO now{};
  ASSERT_EQ(mmioGetInfo(h, &now, 0), 0u);
  // A size of 0 with MMIO_ALLOCBUF asks for the default size; 4099 is kept as it is.
  LONG expected = v.kind == Buffering::None ? 0 : v.size ? v.size : MMIO_DEFAULTBUFFER;
  EXPECT_EQ(now.cchBuffer, expected);
  if (given) {
    EXPECT_EQ(now.pchBuffer, given);
  }

  Model model;
  int seed = 0;
  // The first three writes end at 1, 65535 and 65538, so the third crosses a 65536-byte buffer.
  // Any difference stops the test, since every later step builds on the position.
  for (size_t i = 0; i < kSteps.size(); ++i) {
    const Step& s = kSteps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    if (s.op == kWrite) {
      std::string bytes = Pattern(s.a, ++seed);
      ASSERT_EQ(mmioWrite(h, bytes.data(), s.a), model.Write(bytes));
    } else if (s.op == kRead) {
      std::string expected = model.Read(s.a);
      std::string got(size_t(s.a), '\0');
      LONG n = mmioRead(h, got.data(), s.a);
      ASSERT_EQ(n, LONG(expected.size()));
      got.resize(size_t(n));
      // Compared with == inside ASSERT_TRUE so that a failure doesn't print strings of many
      // thousand bytes.
      ASSERT_TRUE(got == expected);
    } else {
      ASSERT_EQ(mmioSeek(h, s.a, s.origin), model.Seek(s.a, s.origin));
    }
  }
  // The last bytes may still be in the buffer until the close, so the file is compared only
  // afterwards.
  ASSERT_EQ(mmioClose(h, 0), 0u);
  platform::dos::HostFile f;
  ASSERT_EQ(platform::dos::DosToHost("T:\\MODEL.BIN", f), platform::dos::PathError::None);
  std::string onDisk = ReadFile(f.path);
  EXPECT_EQ(onDisk.size(), model.Data().size());
  EXPECT_TRUE(onDisk == model.Data());
}

std::string VariantName(const ::testing::TestParamInfo<Variant>& info) {
  static const char* const kinds[] = {"Unbuffered", "Own", "Caller", "AllocBuf"};
  // The size is part of the name because some kinds occur twice: Own7 and Own65536 must differ.
  return std::string(kinds[int(info.param.kind)]) + std::to_string(info.param.size);
}

INSTANTIATE_TEST_SUITE_P(Buffers, MmioBufferTest,
                         ::testing::Values(Variant{Buffering::None, 0}, Variant{Buffering::Own, 65536},
                                           Variant{Buffering::Caller, 65536}, Variant{Buffering::Own, 7},
                                           Variant{Buffering::AllocBuf, 0}, Variant{Buffering::AllocBuf, 4099}),
                         VariantName);

class MmioFileTest : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    Start();
  }
};

TEST_F(MmioFileTest, OpenModesAndNameRequests) {
  kerneltest::WriteFile(root_ + "/c/Movie.mov", "0123456789");
  char name[128] = "c:movie.MOV";
  // MMIO_PARSE writes the full path back into the array, so name must be writable. The non-null
  // result only means success and is not a stream to close.
  ASSERT_NE(mmioOpen(name, nullptr, MMIO_PARSE), nullptr);
  EXPECT_STREQ(name, "C:\\movie.MOV");
  char bad[128] = "C:\\a|b";
  MMIOINFO info{};
  EXPECT_EQ(mmioOpen(bad, &info, MMIO_PARSE), nullptr);
  EXPECT_NE(info.wErrorRet, 0u);
  // The file on disk is Movie.mov and the name says movie.MOV, so the match ignores case.
  EXPECT_NE(mmioOpen(name, nullptr, MMIO_EXIST), nullptr);
  char missing[128] = "C:\\NONE.MOV";
  EXPECT_EQ(mmioOpen(missing, &info, MMIO_EXIST), nullptr);
  EXPECT_EQ(info.wErrorRet, UINT(MMIOERR_FILENOTFOUND));
  EXPECT_EQ(mmioOpen(missing, &info, MMIO_READ), nullptr);
  EXPECT_EQ(info.wErrorRet, UINT(MMIOERR_FILENOTFOUND));

  // Read only: writes fail, reads are short at the end.
  HMMIO h = mmioOpen(name, nullptr, MMIO_READ | MMIO_ALLOCBUF | MMIO_DENYWRITE);
  ASSERT_NE(h, nullptr);
  char buf[32];
  EXPECT_EQ(mmioWrite(h, "x", 1), -1);
  EXPECT_EQ(mmioRead(h, buf, 4), 4);
  // Four of the ten bytes are read already, so a request for 32 returns 6, and the next one 0.
  EXPECT_EQ(mmioRead(h, buf, 32), 6);
  EXPECT_EQ(std::string(buf, 6), "456789");
  EXPECT_EQ(mmioRead(h, buf, 32), 0);
  EXPECT_EQ(mmioRead(h, buf, -1), -1);
  // Eleven back from the end of ten bytes would be position -1 and is refused; ten back is exactly
  // the start.
  EXPECT_EQ(mmioSeek(h, -11, SEEK_END), -1);
  EXPECT_EQ(mmioSeek(h, -10, SEEK_END), 0);
  EXPECT_EQ(mmioClose(h, 0), 0u);

  // Write only, created over the old file; reading fails.
  h = mmioOpen(name, nullptr, MMIO_WRITE | MMIO_CREATE);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(mmioRead(h, buf, 4), -1);
  EXPECT_EQ(mmioWrite(h, "abc", 3), 3);
  EXPECT_EQ(mmioClose(h, 0), 0u);
  // Only the new three bytes remain: MMIO_CREATE dropped the ten digits.
  EXPECT_EQ(ReadFile(root_ + "/c/Movie.mov"), "abc");

  // Read-write keeps the contents.
  h = mmioOpen(name, nullptr, MMIO_READWRITE);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_END), 3);
  EXPECT_EQ(mmioWrite(h, "d", 1), 1);
  EXPECT_EQ(mmioFlush(h, 0), 0u);
  // The file is read while the stream is still open, so the flush, not the close, must have
  // brought the fourth byte there.
  EXPECT_EQ(ReadFile(root_ + "/c/Movie.mov"), "abcd");
  EXPECT_EQ(mmioClose(h, 0), 0u);

  EXPECT_NE(mmioOpen(name, nullptr, MMIO_DELETE), nullptr);
  EXPECT_FALSE(kerneltest::Exists(root_ + "/c/Movie.mov"));
  EXPECT_EQ(mmioOpen(name, &info, MMIO_DELETE), nullptr);

  HMMIO bogus = reinterpret_cast<HMMIO>(uintptr_t(4242));
  EXPECT_EQ(mmioRead(bogus, buf, 1), -1);
  EXPECT_EQ(mmioWrite(bogus, buf, 1), -1);
  EXPECT_EQ(mmioSeek(bogus, 0, SEEK_SET), -1);
  // Read, write and seek report a bad handle as -1, but close returns an error code.
  EXPECT_EQ(mmioClose(bogus, 0), UINT(MMSYSERR_INVALHANDLE));
  EXPECT_EQ(mmioClose(nullptr, 0), UINT(MMSYSERR_INVALHANDLE));
  EXPECT_EQ(mmioOpen(nullptr, nullptr, MMIO_READ), nullptr);
}

TEST_F(MmioFileTest, DirectBufferAccessWithGetInfoAndAdvance) {
  char name[128] = "T:\\DIRECT.BIN";
  HMMIO h = mmioOpen(name, nullptr, MMIO_READWRITE | MMIO_CREATE);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(mmioAdvance(h, nullptr, MMIO_WRITE), UINT(MMIOERR_UNBUFFERED));
  ASSERT_EQ(mmioSetBuffer(h, nullptr, 10, 0), 0u);
  MMIOINFO info{};
  ASSERT_EQ(mmioGetInfo(h, &info, 0), 0u);
  // Fill 25 bytes through the buffer, ten at a time, as a writer with direct access does.
  for (int i = 0; i < 25; ++i) {
    // The writer has filled the buffer, so mmioAdvance stores it and sets the pointers for the
    // next part. For 25 bytes this happens before the 11th and the 21st, leaving five in the
    // buffer.
    if (info.pchNext == info.pchEndWrite) {
      ASSERT_EQ(mmioAdvance(h, &info, MMIO_WRITE), 0u);
    }
    *info.pchNext++ = char('a' + i);
    // Marks the buffer as changed; without it the stream has no sign that the bytes put in
    // directly need writing.
    info.dwFlags |= MMIO_DIRTY;
  }
  // info is a copy, so the stream learns of the moved pointer and the dirty flag only here. Then
  // 20 stored and 5 buffered bytes give position 25.
  ASSERT_EQ(mmioSetInfo(h, &info, 0), 0u);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 25);
  ASSERT_EQ(mmioSeek(h, 3, SEEK_SET), 3);

  // The seek moved the stream's pointers, so the old copy can't be used further.
  ASSERT_EQ(mmioGetInfo(h, &info, 0), 0u);
  std::string read;
  for (;;) {
    if (info.pchNext == info.pchEndRead) {
      ASSERT_EQ(mmioAdvance(h, &info, MMIO_READ), 0u);
      // Still nothing to read after advancing means the end of the file, not just of the buffer.
      if (info.pchNext == info.pchEndRead) break;  // the end of the file
    }
    read += *info.pchNext++;
  }
  ASSERT_EQ(mmioSetInfo(h, &info, 0), 0u);
  // From position 3 to 24, that is 22 letters: d up to y.
  EXPECT_EQ(read, "defghijklmnopqrstuvwxy");
  MMIOINFO wild = info;
  // The buffer has 10 bytes, so an offset of 10 is its end and 11 lies beyond it. Only the copy is
  // changed.
  wild.pchNext = info.pchBuffer + 11;  // outside the buffer
  EXPECT_EQ(mmioSetInfo(h, &wild, 0), UINT(MMSYSERR_INVALPARAM));
  EXPECT_EQ(mmioClose(h, 0), 0u);
}

}  // namespace
