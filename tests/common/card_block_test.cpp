// Image and mask blocks in card files, with and without the shared data registry.
#include <gtest/gtest.h>

#include <util/endian.h>

#include <cstring>

#include "common/Registry.h"
#include "imaging_fixtures.h"

namespace {

using imaging_test::Bytes;
using imaging_test::MakeDib;
using imaging_test::MakeMask;
using imaging_test::Rect;
using imaging_test::RunsOf;
using imaging_test::ScratchDir;

// A file written with the kernel calls, closed when the object goes.
class OutFile {
 public:
  // The prefix pushes the first block away from the start of the file, so offsets other than 0 get
  // tested. With prefix 0 nothing is written and the first block starts at offset 0.
  OutFile(const ScratchDir& dir, const std::string& name, size_t prefix) {
    m_h = _lcreat(dir.Dos(name).c_str(), 0);
    EXPECT_NE(m_h, HFILE_ERROR);
    Bytes zeros(prefix, 0x5A);
    if (prefix) {
      EXPECT_EQ(_lwrite(m_h, zeros.data(), UINT(prefix)), prefix);
    }
  }
  // Tests put the writer in an inner scope so that this runs before the same file is read again.
  ~OutFile() { _lclose(m_h); }
  HFILE h() const { return m_h; }

 private:
  HFILE m_h;
};

class InFile {
 public:
  InFile(const ScratchDir& dir, const std::string& name) {
    m_h = _lopen(dir.Dos(name).c_str(), READ);
    EXPECT_NE(m_h, HFILE_ERROR);
  }
  ~InFile() { _lclose(m_h); }
  HFILE h() const { return m_h; }

 private:
  HFILE m_h;
};

struct Written {
  DWORD offset, size;  // native values
};

// WriteToCard hands back offset and size in the card's big-endian order. They are swapped here
// because the read functions take native values. A failed write is only reported, and the test
// goes on with whatever the two variables hold.
Written Write(const CDib& dib, HFILE h, BOOL registry) {
  DWORD off = 0, size = 0;
  EXPECT_TRUE(dib.WriteToCard(h, &off, &size, registry));
  return {endian::Swap32(off), endian::Swap32(size)};
}

// Masks have no registry flag: if a registry exists, the write uses it without being asked, as
// RegistrySharesOneMaskAndWritesItOnce relies on.
Written Write(const CScanMask& mask, HFILE h) {
  DWORD off = 0, size = 0;
  EXPECT_TRUE(mask.WriteToCard(h, &off, &size));
  return {endian::Swap32(off), endian::Swap32(size)};
}

// Mixes repeated and changing values so that rows are not uniform. Pixel (0, 0) gives 0 % 5 == 0
// and so 3; pixel (4, 2) gives 66 % 5 == 1 and so 4 ^ 2 = 6.
uint32_t Picture(int x, int y) { return uint32_t((x * 13 + y * 7) % 5 == 0 ? 3 : x ^ y); }

class CardBlockTest : public ::testing::Test {
 protected:
  // The registry is global, so one left behind would leak into the next test. This runs after the
  // test body's pictures are gone, and also when no registry was made or the test has already
  // destroyed it.
  void TearDown() override { DestroyImageRegistry(); }
  ScratchDir dir;
};

TEST_F(CardBlockTest, WrittenBlockHasTheCardLayoutAndReadsBack) {
  // 37 pixels of 8 bits are padded to a row of 40 bytes, so the block also has to carry pad bytes.
  auto dib = MakeDib(37, 5, 8, Picture);
  // Each channel follows its own formula, so swapped channels or shifted entries would show.
  for (int i = 0; i < 256; ++i) dib->pColors[i] = {BYTE(i), BYTE(i ^ 0x55), BYTE(255 - i), 0};
  Written w;
  {
    OutFile out(dir, "CARD.ZNA", 100);
    w = Write(*dib, out.h(), FALSE);
  }
  const Bytes file = dir.Read("CARD.ZNA");
  EXPECT_EQ(w.offset, 100u);
  ASSERT_EQ(file.size(), 100u + w.size);
  const BYTE* block = file.data() + 100;
  EXPECT_EQ(endian::ReadBE32(block + 0), 40u);    // biSize
  EXPECT_EQ(endian::ReadBE32(block + 4), 37u);    // biWidth
  EXPECT_EQ(endian::ReadBE32(block + 8), 5u);     // biHeight
  EXPECT_EQ(endian::ReadBE16(block + 12), 1u);    // biPlanes
  EXPECT_EQ(endian::ReadBE16(block + 14), 8u);    // biBitCount
  EXPECT_EQ(endian::ReadBE32(block + 16), 1u);    // biCompression: RLE8
  EXPECT_EQ(endian::ReadBE32(block + 32), 256u);  // biClrUsed
  // After packing, biSizeImage holds the length of the packed data, so header, 256 four-byte
  // colours and that length add up to the whole block.
  EXPECT_EQ(w.size, 40 + 1024 + endian::ReadBE32(block + 20));
  // Entry 7 starts at 40 + 28 = 68, and its third byte, red, is 248. Only the header fields are in
  // big-endian order.
  EXPECT_EQ(block[40 + 4 * 7 + 2], 255 - 7);      // the table is not swapped
  // In RLE8, 0 0 ends a line and 0 1 ends the bitmap.
  const Bytes tail(file.end() - 4, file.end());
  EXPECT_EQ(tail, (Bytes{0, 0, 0, 1}));

  InFile in(dir, "CARD.ZNA");
  auto back = ReadDibFromCard(in.h(), w.offset, w.size, TRUE, FALSE);
  ASSERT_TRUE(back);
  // The block stores only width and height, so a picture read back stands at the origin.
  EXPECT_EQ(back->rect, Rect(0, 0, 37, 5));
  EXPECT_EQ(back->lFromLoc, 0u);
  EXPECT_EQ(0, std::memcmp(back->pColors, dib->pColors, 1024));
  // PixelBytes counts whole rows, so the pad bytes are compared as well.
  EXPECT_EQ(0, std::memcmp(back->pBits, dib->pBits, dib->PixelBytes()));
}

TEST_F(CardBlockTest, MaskBlockIsAOneBitCodeThreeImage) {
  // The rows cover the edge cases: run (10, 20) ends exactly at the width of 30, the middle row is
  // empty, and run (29, 1) is the last column alone.
  const std::vector<std::vector<CScanRun>> rows = {{{0, 3}, {10, 20}}, {}, {{29, 1}}};
  auto mask = MakeMask(Rect(40, 50, 70, 53), rows);
  Written w;
  {
    OutFile out(dir, "CARD.ZNA", 8);
    w = Write(*mask, out.h());
  }
  const Bytes file = dir.Read("CARD.ZNA");
  ASSERT_EQ(file.size(), 8u + w.size);
  EXPECT_EQ(endian::ReadBE16(file.data() + 8 + 14), 1u);  // biBitCount
  EXPECT_EQ(endian::ReadBE32(file.data() + 8 + 16), 3u);  // biCompression
  InFile in(dir, "CARD.ZNA");
  auto back = ReadMaskFromCard(in.h(), w.offset, w.size, TRUE);
  ASSERT_TRUE(back);
  // As with pictures, the position (40, 50) is not stored; only the size of 30 by 3 comes back.
  EXPECT_EQ(back->rect, Rect(0, 0, 30, 3));
  EXPECT_EQ(RunsOf(*back), rows);
}

TEST_F(CardBlockTest, UnreadableBlocksGiveNothing) {
  auto dib = MakeDib(4, 4, 8, Picture);
  Written w;
  {
    OutFile out(dir, "CARD.ZNA", 0);
    w = Write(*dib, out.h(), FALSE);
  }
  InFile in(dir, "CARD.ZNA");
  // The bad ranges are an empty block, one ending a byte past the file, and one shifted by a byte,
  // which also runs past the end.
  EXPECT_FALSE(ReadDibFromCard(in.h(), w.offset, 0, TRUE, FALSE));
  EXPECT_FALSE(ReadDibFromCard(in.h(), w.offset, w.size + 1, TRUE, FALSE));
  EXPECT_FALSE(ReadDibFromCard(in.h(), w.offset + 1, w.size, TRUE, FALSE));
  // In 32 bits this offset plus size wraps around to 0xF0, which lies inside the file, so a plain
  // check of the sum would let it through.
  EXPECT_FALSE(ReadDibFromCard(in.h(), 0xFFFFFFF0u, 0x100, TRUE, FALSE));
  EXPECT_FALSE(ReadMaskFromCard(in.h(), w.offset, w.size + 10, TRUE));
  // The same handle still reads a good block after the failures, so a refused read leaves nothing
  // behind that matters to the next.
  EXPECT_TRUE(ReadDibFromCard(in.h(), w.offset, w.size, TRUE, FALSE));
}

// A card file holding one picture block and one mask block.
struct Card {
  Written picture, mask;
};
// The prefix keeps both offsets above zero, because a block at offset 0 is not registered. The
// file is closed on return, so callers can open it for reading.
Card WriteCard(const ScratchDir& dir) {
  auto dib = MakeDib(9, 4, 8, Picture);
  auto mask = MakeMask(Rect(0, 0, 9, 4), {{{1, 2}}, {}, {}, {{0, 9}}});
  OutFile out(dir, "CARD.ZNA", 1084);
  Card c;
  c.picture = Write(*dib, out.h(), FALSE);
  c.mask = Write(*mask, out.h());
  return c;
}

TEST_F(CardBlockTest, RegistrySharesOnePictureAndWritesItOncePerSave) {
  const Card card = WriteCard(dir);
  CreateImageRegistry();
  InFile in(dir, "CARD.ZNA");
  // The last argument asks for the registry. The first read registers the picture and owns its
  // pixels; the second finds that entry and only borrows them.
  auto owner = ReadDibFromCard(in.h(), card.picture.offset, card.picture.size, TRUE, TRUE);
  auto copy = ReadDibFromCard(in.h(), card.picture.offset, card.picture.size, TRUE, TRUE);
  ASSERT_TRUE(owner && copy);
  EXPECT_FALSE(owner->bIsCopy);
  EXPECT_TRUE(copy->bIsCopy);
  EXPECT_EQ(copy->hDib, owner->hDib);
  EXPECT_EQ(copy->pBits, owner->pBits);
  EXPECT_EQ(owner->lFromLoc, card.picture.offset);
  EXPECT_EQ(copy->lFromLoc, card.picture.offset);
  EXPECT_EQ(copy->pScanMask, nullptr);

  // A change through one holder shows in the other; both are written as one block.
  owner->pBits[0] = 0x77;
  EXPECT_EQ(copy->pBits[0], 0x77);
  for (const char* name : {"SAVE1.ZNA", "SAVE2.ZNA"}) {
    // Each save needs its own reset. Without it the entry would still hold the place written in
    // SAVE1, and writing the owner again would end the program, as the last test shows.
    ResetImageRegistry();
    OutFile out(dir, name, 1084);
    const Written a = Write(*owner, out.h(), TRUE);
    const Written b = Write(*copy, out.h(), TRUE);
    EXPECT_EQ(a.offset, 1084u);
    EXPECT_EQ(b.offset, a.offset);
    EXPECT_EQ(b.size, a.size);
    // Seeking to the end returns the file length, which proves that writing the copy added no
    // bytes.
    EXPECT_EQ(_llseek(out.h(), 0, 2), LONG(1084 + a.size)) << name;
  }

  // The copy goes first; the registered picture keeps its pixels.
  const Bytes before(owner->pBits, owner->pBits + owner->PixelBytes());
  // Copies must go before their owner, since they point into its memory. The locals are declared
  // in that order too, so the automatic cleanup also destroys a copy first.
  copy.reset();
  EXPECT_EQ(Bytes(owner->pBits, owner->pBits + owner->PixelBytes()), before);
}

TEST_F(CardBlockTest, RegistrySharesOneMaskAndWritesItOnce) {
  const Card card = WriteCard(dir);
  CreateImageRegistry();
  InFile in(dir, "CARD.ZNA");
  auto owner = ReadMaskFromCard(in.h(), card.mask.offset, card.mask.size, TRUE);
  auto copy = ReadMaskFromCard(in.h(), card.mask.offset, card.mask.size, TRUE);
  ASSERT_TRUE(owner && copy);
  EXPECT_FALSE(owner->bIsCopy);
  EXPECT_TRUE(copy->bIsCopy);
  EXPECT_EQ(copy->pScanSequences, owner->pScanSequences);
  EXPECT_EQ(copy->lFromLoc, card.mask.offset);
  // Only the run data is shared; each holder has its own rect, so moving one does not move the
  // other.
  copy->rect = Rect(100, 100, 109, 104);  // holders place their copies themselves
  EXPECT_EQ(owner->rect, Rect(0, 0, 9, 4));

  ResetImageRegistry();
  OutFile out(dir, "SAVE.ZNA", 1084);
  const Written a = Write(*owner, out.h());
  const Written b = Write(*copy, out.h());
  EXPECT_EQ(a.offset, 1084u);
  EXPECT_EQ(b.offset, a.offset);
  EXPECT_EQ(b.size, a.size);
  EXPECT_EQ(_llseek(out.h(), 0, 2), LONG(1084 + a.size));
  copy.reset();
  // Reads the shared runs through the owner once the copy is gone. Row 3 holds the single run (0,
  // 9).
  EXPECT_EQ(owner->pScanSequences[3].nRuns, 1);
}

TEST_F(CardBlockTest, PictureAndMaskAtOneOffsetAreKeptApart) {
  const Card card = WriteCard(dir);
  CreateImageRegistry();
  InFile in(dir, "CARD.ZNA");
  // A damaged card may name one block as a picture and as a mask.
  auto dib = ReadDibFromCard(in.h(), card.mask.offset, card.mask.size, TRUE, TRUE);
  // The picture read just before registered this offset, yet the mask is no copy: the kind is part
  // of the key, so a mask is never handed a picture's entry.
  auto mask = ReadMaskFromCard(in.h(), card.mask.offset, card.mask.size, TRUE);
  ASSERT_TRUE(dib && mask);
  EXPECT_FALSE(mask->bIsCopy);
  EXPECT_EQ(mask->nSequences, 4);
  EXPECT_EQ(dib->BitCount(), 1);
  CRegistry* reg = GetImageRegistry();
  EXPECT_EQ(reg->Find(card.mask.offset, RegistryKind::Image)->pObject, dib.get());
  EXPECT_EQ(reg->Find(card.mask.offset, RegistryKind::Mask)->pObject, mask.get());
}

// An lFromLoc of 0 is what an unregistered picture carries, so offset 0 cannot serve as a key.
// Both reads get their own memory and the list stays empty.
TEST_F(CardBlockTest, OffsetZeroIsNeverRegistered) {
  auto dib = MakeDib(3, 3, 8, Picture);
  Written w;
  {
    OutFile out(dir, "RAW.ZNA", 0);
    w = Write(*dib, out.h(), FALSE);
  }
  ASSERT_EQ(w.offset, 0u);
  CreateImageRegistry();
  InFile in(dir, "RAW.ZNA");
  auto a = ReadDibFromCard(in.h(), 0, w.size, TRUE, TRUE);
  auto b = ReadDibFromCard(in.h(), 0, w.size, TRUE, TRUE);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(b->bIsCopy);
  EXPECT_NE(a->hDib, b->hDib);
  EXPECT_EQ(GetImageRegistry()->pHead, nullptr);
}

TEST_F(CardBlockTest, WithoutRegistryEveryReadIsItsOwn) {
  const Card card = WriteCard(dir);
  InFile in(dir, "CARD.ZNA");
  // Relies on TearDown having removed the registry of the test before. The reads below ask for
  // sharing, but with no registry they quietly load separate blocks.
  ASSERT_EQ(GetImageRegistry(), nullptr);
  auto a = ReadDibFromCard(in.h(), card.picture.offset, card.picture.size, TRUE, TRUE);
  auto b = ReadDibFromCard(in.h(), card.picture.offset, card.picture.size, TRUE, TRUE);
  auto m1 = ReadMaskFromCard(in.h(), card.mask.offset, card.mask.size, TRUE);
  auto m2 = ReadMaskFromCard(in.h(), card.mask.offset, card.mask.size, TRUE);
  ASSERT_TRUE(a && b && m1 && m2);
  EXPECT_FALSE(b->bIsCopy);
  EXPECT_NE(a->hDib, b->hDib);
  EXPECT_FALSE(m2->bIsCopy);
  EXPECT_NE(m1->pScanSequences, m2->pScanSequences);
  // Without a registry, nothing remembers where a block came from.
  EXPECT_EQ(a->lFromLoc, 0u);
}

TEST_F(CardBlockTest, PicturesOutliveTheRegistry) {
  const Card card = WriteCard(dir);
  CreateImageRegistry();
  InFile in(dir, "CARD.ZNA");
  auto dib = ReadDibFromCard(in.h(), card.picture.offset, card.picture.size, TRUE, TRUE);
  auto mask = ReadMaskFromCard(in.h(), card.mask.offset, card.mask.size, TRUE);
  // The registry only refers to the objects and does not own them, so it can go first. Both stay
  // readable, and their destructors later run without it.
  DestroyImageRegistry();
  ASSERT_TRUE(dib && mask);
  EXPECT_EQ(imaging_test::PixelAt(*dib, 4, 2), Picture(4, 2));
  EXPECT_EQ(mask->pScanSequences[0].pRuns[0], (CScanRun{1, 2}));
  OutFile out(dir, "SAVE.ZNA", 0);
  // Asking for the registry when there is none is allowed: the block is simply written, here at
  // the start of an empty file.
  EXPECT_EQ(Write(*dib, out.h(), TRUE).offset, 0u);
}

TEST_F(CardBlockTest, RegistryNodesGoToTheFrontAndResetForgetsWrites) {
  CreateImageRegistry();
  CRegistry* reg = GetImageRegistry();
  int a = 0, b = 0;
  ASSERT_TRUE(reg->Add(500, &a, RegistryKind::Sound));
  // A second entry with the same key is accepted, not refused. It goes in front, so Find meets b
  // before a.
  ASSERT_TRUE(reg->Add(500, &b, RegistryKind::Sound));
  EXPECT_EQ(reg->Find(500, RegistryKind::Sound)->pObject, &b);
  EXPECT_EQ(reg->Find(500, RegistryKind::Movie), nullptr);
  EXPECT_EQ(reg->Find(501, RegistryKind::Sound), nullptr);
  // Stands for a finished write; the reset must clear the destination but keep the node itself.
  reg->pHead->lToLoc = 9;
  ResetImageRegistry();
  EXPECT_EQ(reg->pHead->lToLoc, 0u);
  CreateImageRegistry();  // a new registry starts empty
  EXPECT_EQ(GetImageRegistry()->pHead, nullptr);
}

TEST_F(CardBlockTest, WritingARegisteredPictureTwiceInOneSaveIsAnError) {
  const Card card = WriteCard(dir);
  CreateImageRegistry();
  InFile in(dir, "CARD.ZNA");
  auto owner = ReadDibFromCard(in.h(), card.picture.offset, card.picture.size, TRUE, TRUE);
  ASSERT_TRUE(owner);
  OutFile out(dir, "SAVE.ZNA", 1084);
  Write(*owner, out.h(), TRUE);
  // The first write noted a destination in the entry. Only copies may meet an entry that is
  // already written, so the owner's second write fails the check on bIsCopy. The death test runs
  // in a child process, so the other tests go on.
  EXPECT_DEATH(Write(*owner, out.h(), TRUE), "bIsCopy");
}

}  // namespace
