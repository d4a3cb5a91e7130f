// Custom I/O procedures: a memory stream like the movie library's memory output,
// routed messages, installed procedures, and DOS files opened by handle.
#include "kernel_test_support.h"

#include <win16/kernel.h>
#include <win16/mmsystem.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The owner of a memory stream; its address travels in adwInfo[0].
struct MemoryOutput {
  // A write or seek beyond the end grows this with zero bytes, so it holds the whole stream as a
  // file would.
  std::string data;
  size_t limit = 1 << 20;  // writes past this fail, like a block that cannot grow
  // Codes in order of arrival. Each is recorded before it is handled, so failed and unknown
  // messages are listed too.
  std::vector<UINT> messages;
  bool openedWithoutName = false;
  DWORD openFlags = 0;
};

// The stream has no position of its own: reads, writes and seeks start from info->lDiskOffset and
// must move it themselves when they succeed. The failing paths return -1 before touching the data
// or the position, so a caller can try again from the same place.
LRESULT CALLBACK MemoryProc(LPSTR lpmmioinfo, UINT msg, LPARAM l1, LPARAM l2) {
  auto* info = reinterpret_cast<MMIOINFO*>(lpmmioinfo);
  auto* out = reinterpret_cast<MemoryOutput*>(info->adwInfo[0]);
  out->messages.push_back(msg);
  LONG pos = info->lDiskOffset;
  switch (msg) {
    case MMIOM_OPEN:
      out->openedWithoutName = l1 == 0;
      out->openFlags = info->dwFlags;
      return 0;
    case MMIOM_CLOSE: return 0;
    case MMIOM_READ: {
      // At the exact end avail is 0 and the read returns 0; only a position beyond the data is an
      // error. With 20 bytes stored and 32 asked for from position 0, n becomes 20.
      LONG avail = LONG(out->data.size()) - pos;
      if (avail < 0) return -1;
      LONG n = std::min<LONG>(avail, LONG(l2));
      std::memcpy(reinterpret_cast<char*>(l1), out->data.data() + pos, size_t(n));
      info->lDiskOffset += n;
      return n;
    }
    case MMIOM_WRITE: {
      // The limit is checked before anything grows. With a limit of 24 and the position at 20, 6
      // bytes would end at 26 and are refused, while 4 bytes end at 24 and fit.
      size_t end = size_t(pos) + size_t(l2);
      if (end > out->limit) return -1;
      // Grows only when the write ends beyond the data; overwriting the middle must not cut off
      // what follows.
      if (end > out->data.size()) out->data.resize(end, '\0');
      std::memcpy(out->data.data() + pos, reinterpret_cast<const char*>(l1), size_t(l2));
      info->lDiskOffset = LONG(end);
      return l2;
    }
    case MMIOM_SEEK: {
      // l1 is the distance and l2 the origin. An unknown origin gives base -1, which the next line
      // turns into a failure.
      long long base = l2 == SEEK_SET ? 0 : l2 == SEEK_CUR ? pos : l2 == SEEK_END ? LONG(out->data.size()) : -1;
      if (base < 0 && l2 != SEEK_SET) return -1;
      long long target = base + l1;
      if (target < 0 || size_t(target) > out->limit) return -1;
      // A seek past the end stores the gap as zeros at once, without waiting for a write: 12
      // beyond an end of 8 makes the data 20 bytes long.
      if (size_t(target) > out->data.size()) out->data.resize(size_t(target), '\0');
      info->lDiskOffset = LONG(target);
      return target;
    }
    // A private message whose answer depends on l1, so a test can see that both the parameter and
    // the result pass through unchanged: 5 gives 1005.
    case MMIOM_USER + 1: return 1000 + l1;
    default: return -1;
  }
}

// Opens a stream with no name and no MMIO_ALLOCBUF, so it starts unbuffered. Only the address of
// out is passed on, so out must outlive the returned handle.
HMMIO OpenMemory(MemoryOutput& out) {
  MMIOINFO info;
  std::memset(&info, 0, sizeof info);
  info.pIOProc = MemoryProc;
  info.adwInfo[0] = reinterpret_cast<ULONG_PTR>(&out);
  return mmioOpen(nullptr, &info, MMIO_WRITE | MMIO_CREATE);
}

TEST(MmioIOProc, UnbufferedMemoryStreamGetsEveryCall) {
  MemoryOutput out;
  HMMIO h = OpenMemory(out);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(out.openedWithoutName);
  EXPECT_EQ(out.openFlags & (MMIO_WRITE | MMIO_CREATE), DWORD(MMIO_WRITE | MMIO_CREATE));
  EXPECT_EQ(mmioWrite(h, "header..", 8), 8);
  // Moving by 0 from the current place reports the position without changing it.
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 8);
  EXPECT_EQ(mmioSeek(h, 2, SEEK_SET), 2);
  EXPECT_EQ(mmioWrite(h, "AD", 2), 2);
  EXPECT_EQ(mmioSeek(h, 12, SEEK_END), 20);  // past the end extends the output
  EXPECT_EQ(out.data.size(), 20u);
  // Both this seek and the next aim at -1: 0 - 1 here, and 20 - 21 from the end below.
  EXPECT_EQ(mmioSeek(h, -1, SEEK_SET), -1);
  EXPECT_EQ(mmioSeek(h, -21, SEEK_END), -1);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_SET), 0);
  char buf[32];
  EXPECT_EQ(mmioRead(h, buf, 32), 20);
  EXPECT_EQ(std::string(buf, 8), "heADer..");
  MMIOINFO info{};
  ASSERT_EQ(mmioGetInfo(h, &info, 0), 0u);
  // The read took all 20 bytes, and the position the procedure stored is the one reported here.
  EXPECT_EQ(info.lDiskOffset, 20);
  EXPECT_EQ(info.adwInfo[0], reinterpret_cast<ULONG_PTR>(&out));
  EXPECT_EQ(info.pchBuffer, nullptr);

  out.limit = 24;  // the block cannot grow: the write fails, as a short write
  ASSERT_EQ(mmioSeek(h, 0, SEEK_END), 20);
  // 20 + 6 passes the limit of 24. The position stays at 20, which is why the four bytes written
  // next land directly after the zeros.
  EXPECT_EQ(mmioWrite(h, "123456", 6), -1);
  EXPECT_EQ(mmioWrite(h, "1234", 4), 4);  // what fits still goes in
  EXPECT_EQ(mmioSendMessage(h, MMIOM_USER + 1, 5, 0), 1005);
  // MemoryProc itself would answer 0 to this seek, so -1 shows that the message was refused before
  // reaching it.
  EXPECT_EQ(mmioSendMessage(h, MMIOM_SEEK, 0, SEEK_SET), -1);  // not through the back door
  EXPECT_EQ(mmioClose(h, 0), 0u);
  EXPECT_EQ(out.messages.front(), UINT(MMIOM_OPEN));
  EXPECT_EQ(out.messages.back(), UINT(MMIOM_CLOSE));
  EXPECT_EQ(out.data, std::string("heADer..") + std::string(12, '\0') + "1234");
}

TEST(MmioIOProc, BufferedCustomStreamWritesWholeBuffers) {
  MemoryOutput out;
  HMMIO h = OpenMemory(out);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(mmioSetBuffer(h, nullptr, 16, 0), 0u);
  // Forgets the messages from opening and setting the buffer, so the count below covers the loop
  // alone.
  out.messages.clear();
  std::string all;
  for (int i = 0; i < 10; ++i) {
    std::string piece(5, char('a' + i));
    all += piece;
    ASSERT_EQ(mmioWrite(h, piece.data(), 5), 5);
  }
  size_t writes = 0;
  for (UINT m : out.messages) writes += m == MMIOM_WRITE;
  EXPECT_EQ(writes, 3u);  // 48 of 50 bytes written back in three 16-byte pieces
  EXPECT_EQ(out.data.size(), 48u);
  // The last two bytes, 50 - 48, are still in the buffer until this call.
  ASSERT_EQ(mmioFlush(h, 0), 0u);
  EXPECT_EQ(out.data, all);
  // Offsets 3 to 5 are rewritten with no flush afterwards, so the result below holds only if
  // closing writes the changed buffer back.
  ASSERT_EQ(mmioSeek(h, 3, SEEK_SET), 3);
  ASSERT_EQ(mmioWrite(h, "XYZ", 3), 3);
  ASSERT_EQ(mmioClose(h, 0), 0u);
  EXPECT_EQ(out.data.substr(0, 8), "aaaXYZbb");
}

TEST(MmioIOProc, InstalledProceduresAreFoundByCode) {
  const FOURCC code = mmioFOURCC('M', 'E', 'M', 'T');
  EXPECT_EQ(mmioInstallIOProc(code, nullptr, MMIO_FINDPROC), nullptr);
  EXPECT_EQ(mmioInstallIOProc(code, MemoryProc, MMIO_INSTALLPROC), MemoryProc);
  EXPECT_EQ(mmioInstallIOProc(code, nullptr, MMIO_FINDPROC), MemoryProc);
  // The DOS procedure is found although this test never installed it.
  EXPECT_NE(mmioInstallIOProc(FOURCC_DOS, nullptr, MMIO_FINDPROC), nullptr);

  MemoryOutput out;
  MMIOINFO info{};
  // pIOProc stays null, so the procedure has to be looked up by this code.
  info.fccIOProc = code;
  info.adwInfo[0] = reinterpret_cast<ULONG_PTR>(&out);
  char name[] = "anything";
  HMMIO h = mmioOpen(name, &info, MMIO_READWRITE);
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(out.openedWithoutName);
  EXPECT_EQ(mmioWrite(h, "xy", 2), 2);
  mmioClose(h, 0);
  EXPECT_EQ(out.data, "xy");

  // Removal returns the procedure it took out, so a second removal finds nothing. It also keeps
  // the code from staying registered after this test.
  EXPECT_EQ(mmioInstallIOProc(code, nullptr, MMIO_REMOVEPROC), MemoryProc);
  EXPECT_EQ(mmioInstallIOProc(code, nullptr, MMIO_REMOVEPROC), nullptr);
  // info still carries the removed code, so the open fails and leaves the reason in wErrorRet.
  EXPECT_EQ(mmioOpen(name, &info, MMIO_READWRITE), nullptr);
  EXPECT_EQ(info.wErrorRet, UINT(MMIOERR_CANNOTOPEN));
}

class MmioHandleTest : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    Start();
  }
};

TEST_F(MmioHandleTest, DosFileOpenedByItsHandle) {
  HFILE f = _lcreat("C:\\SHARED.BIN", 0);
  ASSERT_NE(f, HFILE_ERROR);
  _lwrite(f, "abc", 3);
  MMIOINFO info{};
  info.fccIOProc = FOURCC_DOS;
  // With a null file name, the DOS procedure takes an already open file handle from here.
  info.adwInfo[0] = ULONG_PTR(f);
  HMMIO h = mmioOpen(nullptr, &info, MMIO_READWRITE | MMIO_ALLOCBUF);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 3);  // it starts where the handle stood
  EXPECT_EQ(mmioWrite(h, "def", 3), 3);
  ASSERT_EQ(mmioClose(h, MMIO_FHOPEN), 0u);  // the handle stays open
  // Origin 0 is the start of the file. The rewind and the read also prove that f still works and
  // that the buffered "def" reached the file.
  EXPECT_EQ(_llseek(f, 0, 0), 0);
  char buf[8] = {};
  EXPECT_EQ(_lread(f, buf, 8), 6u);
  EXPECT_STREQ(buf, "abcdef");

  info.adwInfo[0] = ULONG_PTR(f);
  h = mmioOpen(nullptr, &info, MMIO_READ);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(mmioClose(h, 0), 0u);  // this time the handle is closed with it
  // Closing the handle a second time fails, which shows that mmioClose without MMIO_FHOPEN had
  // already closed it.
  EXPECT_EQ(_lclose(f), HFILE_ERROR);
  // A number that is no open handle must make the open fail, not the first read.
  info.adwInfo[0] = 12345;
  EXPECT_EQ(mmioOpen(nullptr, &info, MMIO_READ), nullptr);
}

}  // namespace
