// RIFF navigation: chunks written with mmioCreateChunk/mmioAscend and found again with
// mmioDescend, byte for byte.
#include "kernel_test_support.h"

#include <win16/kernel.h>
#include <win16/mmsystem.h>

#include <cstring>
#include <string>

namespace {

// Little-endian 32-bit value as four bytes.
std::string U32(DWORD v) {
  // Lowest byte first; each cast keeps only the low eight bits of the shifted value. 42 gives 2A
  // 00 00 00. The braces build the string from four characters, so zero bytes are kept and do not
  // end it.
  return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

class MmioRiffTest : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    Start();
  }
  // Turns the DOS path into the host's and reads the file there, so the bytes are checked without
  // going back through the mmio calls under test.
  std::string HostFile(const char* dos) {
    platform::dos::HostFile f;
    EXPECT_EQ(platform::dos::DosToHost(dos, f), platform::dos::PathError::None);
    return kerneltest::ReadFile(f.path);
  }
  // RIFF "TEST" { LIST "hdrl" { "head" (5 bytes, padded) } "data" (4 bytes) } "tail" (1 byte)
  void WriteSample(HMMIO h) {
    // Chunks are closed from the inside out, because mmioAscend works out a chunk's size from the
    // current position and patches it into the header. Ascending from an outer chunk first would
    // give it a wrong size.
    MMCKINFO riff{}, list{}, head{}, data{}, tail{};
    riff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
    ASSERT_EQ(mmioCreateChunk(h, &riff, MMIO_CREATERIFF), 0u);
    // The data begins after the four-byte id and the four-byte size, so the form type counts as
    // data.
    EXPECT_EQ(riff.dwDataOffset, 8u);
    list.fccType = mmioFOURCC('h', 'd', 'r', 'l');
    ASSERT_EQ(mmioCreateChunk(h, &list, MMIO_CREATELIST), 0u);
    head.ckid = mmioFOURCC('h', 'e', 'a', 'd');
    ASSERT_EQ(mmioCreateChunk(h, &head, 0), 0u);
    ASSERT_EQ(mmioWrite(h, "12345", 5), 5);
    ASSERT_EQ(mmioAscend(h, &head, 0), 0u);
    // The pad byte is written but not counted in the chunk's own size; the parent's size below
    // does count it.
    EXPECT_EQ(head.cksize, 5u);
    ASSERT_EQ(mmioAscend(h, &list, 0), 0u);
    EXPECT_EQ(list.cksize, 4u + 8 + 6);  // type, header, padded data
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    data.cksize = 4;  // known in advance: nothing to patch
    ASSERT_EQ(mmioCreateChunk(h, &data, 0), 0u);
    ASSERT_EQ(mmioWrite(h, "abcd", 4), 4);
    ASSERT_EQ(mmioAscend(h, &data, 0), 0u);
    ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
    // The RIFF chunk is already closed, so this one lies beside it at offset 50.
    tail.ckid = mmioFOURCC('t', 'a', 'i', 'l');
    ASSERT_EQ(mmioCreateChunk(h, &tail, 0), 0u);
    ASSERT_EQ(mmioWrite(h, "!", 1), 1);
    ASSERT_EQ(mmioAscend(h, &tail, 0), 0u);
  }
};

// The RIFF size is 4 for "TEST", 26 for the list (8 + 18) and 12 for "data" (8 + 4), so 42. The
// pad bytes are added as separate strings because a zero inside a literal would end it early.
const std::string kSample = "RIFF" + U32(4 + 26 + 12) + "TEST" +      //
                            "LIST" + U32(18) + "hdrl" +                //
                            "head" + U32(5) + "12345" + std::string(1, '\0') +
                            "data" + U32(4) + "abcd" +                 //
                            "tail" + U32(1) + "!" + std::string(1, '\0');

TEST_F(MmioRiffTest, WritesChunksWithPatchedSizesAndPadding) {
  // 0 leaves the file unbuffered. 3 is smaller than a chunk header, so headers cross buffer edges
  // and size patches go back to bytes already written out. 65536 holds the whole 60-byte sample.
  for (LONG buffer : {0, 3, 65536}) {
    char name[128] = "T:\\SAMPLE.RIF";
    HMMIO h = mmioOpen(name, nullptr, MMIO_WRITE | MMIO_CREATE);
    ASSERT_NE(h, nullptr);
    if (buffer) {
      ASSERT_EQ(mmioSetBuffer(h, nullptr, buffer, 0), 0u);
    }
    WriteSample(h);
    ASSERT_EQ(mmioClose(h, 0), 0u);
    // The file must be closed before this, or buffered bytes could be missing from it.
    EXPECT_TRUE(HostFile("T:\\SAMPLE.RIF") == kSample) << "buffer " << buffer;
  }
}

TEST_F(MmioRiffTest, DescendFindsFormsListsAndChunksInsideTheirParents) {
  char name[128] = "T:\\SAMPLE.RIF";
  HMMIO h = mmioOpen(name, nullptr, MMIO_READWRITE | MMIO_CREATE);
  ASSERT_NE(h, nullptr);
  WriteSample(h);
  ASSERT_EQ(mmioSetBuffer(h, nullptr, 65536, 0), 0u);
  ASSERT_EQ(mmioSeek(h, 0, SEEK_SET), 0);

  MMCKINFO riff{}, list{}, ck{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  EXPECT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), UINT(MMIOERR_CHUNKNOTFOUND));
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 0);  // a failed search leaves the position
  riff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
  EXPECT_EQ(riff.ckid, FOURCC_RIFF);
  // 4 + 26 + 12, as in kSample.
  EXPECT_EQ(riff.cksize, 42u);
  EXPECT_EQ(riff.dwDataOffset, 8u);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 12);  // past the form type

  ck.ckid = mmioFOURCC('d', 'a', 't', 'a');  // skips the whole list to get there
  ASSERT_EQ(mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK), 0u);
  EXPECT_EQ(ck.cksize, 4u);
  // RIFF header, form type, whole list and the chunk's own header: 46.
  EXPECT_EQ(ck.dwDataOffset, 8u + 4 + 26 + 8);
  char buf[8];
  ASSERT_EQ(mmioRead(h, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  ASSERT_EQ(mmioAscend(h, &ck, 0), 0u);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 50);

  // Inside the form only: "tail" comes after it.
  ck.ckid = mmioFOURCC('t', 'a', 'i', 'l');
  // A search starts at the current position, so it has to go back to the first chunk after the
  // form type.
  ASSERT_EQ(mmioSeek(h, 12, SEEK_SET), 12);
  // The form ends at 8 + 42 = 50, exactly where the "tail" header starts.
  EXPECT_EQ(mmioDescend(h, &ck, &riff, MMIO_FINDCHUNK), UINT(MMIOERR_CHUNKNOTFOUND));
  // The failed search left the position at 12. From there the walk passes the list (12 to 38) and
  // "data" (38 to 50), then reads the header at 50, so the data is at 58.
  ASSERT_EQ(mmioDescend(h, &ck, nullptr, MMIO_FINDCHUNK), 0u);  // without a parent it is found
  EXPECT_EQ(ck.dwDataOffset, 58u);

  ASSERT_EQ(mmioSeek(h, 12, SEEK_SET), 12);
  list.fccType = mmioFOURCC('h', 'd', 'r', 'l');
  ASSERT_EQ(mmioDescend(h, &list, &riff, MMIO_FINDLIST), 0u);
  EXPECT_EQ(list.cksize, 18u);
  // ck still holds "tail" from the search above. With no find flag that is ignored and overwritten
  // by the chunk found.
  ASSERT_EQ(mmioDescend(h, &ck, &list, 0), 0u);  // the next chunk, whatever it is
  EXPECT_EQ(ck.ckid, mmioFOURCC('h', 'e', 'a', 'd'));
  EXPECT_EQ(ck.cksize, 5u);
  EXPECT_EQ(ck.fccType, 0u);
  ASSERT_EQ(mmioAscend(h, &ck, 0), 0u);
  // The "head" data runs from 32 to 37 and its pad byte ends at 38, which is also the end of the
  // list.
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 38);  // the pad byte skipped
  EXPECT_EQ(mmioDescend(h, &ck, &list, 0), UINT(MMIOERR_CHUNKNOTFOUND));  // the list is done
  ASSERT_EQ(mmioAscend(h, &list, 0), 0u);
  ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 50);
  // The chunk structure is required; only the parent may be null.
  EXPECT_EQ(mmioDescend(h, nullptr, nullptr, 0), UINT(MMSYSERR_INVALPARAM));
  mmioClose(h, 0);
}

TEST_F(MmioRiffTest, BrokenFilesEndTheSearchWithoutHarm) {
  // Each file must end the search with "not found", not with a crash or an endless loop. The size
  // 0xFFFFFFFF tests the arithmetic: added to the 8 header bytes in 32 bits it wraps to 7, back
  // inside the same header.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short header", "RIF"},
      {"size past the end", "junk" + U32(0x7FFFFFF0) + "x"},
      {"size beyond 32 bits", "junk" + U32(0xFFFFFFFF) + "RIFF"},
      {"list too small for a type", "LIST" + U32(2) + "ab"},
      {"form type cut off", "RIFF" + U32(8) + "WA"},
  };
  for (const Case& c : cases) {
    platform::dos::HostFile f;
    platform::dos::DosToHost("T:\\BROKEN.RIF", f);
    // Written through the host path, since these bytes could not come from mmioCreateChunk and
    // mmioAscend.
    kerneltest::WriteFile(f.path, c.bytes);
    char name[128] = "T:\\BROKEN.RIF";
    HMMIO h = mmioOpen(name, nullptr, MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(h, nullptr);
    MMCKINFO ck{};
    ck.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    EXPECT_EQ(mmioDescend(h, &ck, nullptr, MMIO_FINDRIFF), UINT(MMIOERR_CHUNKNOTFOUND)) << c.what;
    mmioClose(h, 0);
  }
}

TEST(MmioFourcc, CodesFromStrings) {
  // Short texts are filled up with spaces, longer ones are cut after four characters, and
  // MMIO_TOUPPER leaves digits alone.
  struct Case {
    const char* text;
    UINT flags;
    FOURCC code;
  } cases[] = {
      {"cvid", 0, mmioFOURCC('c', 'v', 'i', 'd')},
      {"cvid", MMIO_TOUPPER, mmioFOURCC('C', 'V', 'I', 'D')},
      {"avi", 0, mmioFOURCC('a', 'v', 'i', ' ')},
      {"WAVEfmt", 0, mmioFOURCC('W', 'A', 'V', 'E')},
      {"", 0, mmioFOURCC(' ', ' ', ' ', ' ')},
      {"a1b2", MMIO_TOUPPER, mmioFOURCC('A', '1', 'B', '2')},
  };
  for (const Case& c : cases) EXPECT_EQ(mmioStringToFOURCC(c.text, c.flags), c.code) << c.text;
  EXPECT_EQ(FOURCC_RIFF, 0x46464952u);  // "RIFF" read as a little-endian number
}

}  // namespace
