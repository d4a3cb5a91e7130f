// Data blocks and the layout of a written card: a card written with the layout helpers
// reads back through the reader, byte for byte where the layout is exact.
#include "card/AtomCursor.h"
#include "card/CardBlocks.h"
#include "card/CardFile.h"
#include "card/CardLayout.h"
#include "card_test_files.h"

#include <util/endian.h>
#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using cardbuild::Bytes;
using cardbuild::CCardWriter;
using CardWrite = cardtest::CardFolder;

// Closes its handle at the end of the scope, which also covers a failing ASSERT that returns
// early. A test that closes h by hand must set it to HFILE_ERROR, or the destructor closes it a
// second time.
struct OpenFile {
  HFILE h;
  explicit OpenFile(HFILE file) : h(file) {}
  ~OpenFile() {
    if (h != HFILE_ERROR) _lclose(h);
  }
};

// AppendBlock writes at the end of the file and stores the block's start big-endian in the 4 bytes
// at place. The file holds 1000 bytes, so the first block starts at 1000, the second at 1000 + 3 =
// 1003, and the end is 1003 + 70000 = 71003.
TEST_F(CardWrite, AppendBlockStoresWhereTheBytesWent) {
  Put("OUT.BIN", Bytes(1000, 0xAA));
  OpenFile out(_lopen("C:\\CARDS\\OUT.BIN", OF_READWRITE));
  ASSERT_NE(out.h, HFILE_ERROR);
  BYTE place[4] = {};
  // 70000 does not fit in 16 bits, so a length cut to a WORD would show in the file size.
  const Bytes first = {1, 2, 3}, second(70000, 0x42);
  ASSERT_TRUE(AppendBlock(out.h, first.data(), DWORD(first.size()), place));
  EXPECT_EQ(endian::ReadBE32(place), 1000u);
  ASSERT_TRUE(AppendBlock(out.h, second.data(), DWORD(second.size()), place));
  EXPECT_EQ(endian::ReadBE32(place), 1003u);
  _lclose(out.h);
  out.h = HFILE_ERROR;
  Bytes file = Get("OUT.BIN");
  ASSERT_EQ(file.size(), 71003u);
  EXPECT_EQ(Bytes(file.begin() + 1000, file.begin() + 1003), first);
  EXPECT_EQ(file.back(), 0x42);
}

// A good read returns a locked pointer and its handle, and the caller unlocks and frees it. A
// refused read returns null and sets the handle to null as well.
TEST_F(CardWrite, ReadBlockGivesTheBlockOrNothing) {
  Bytes data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = BYTE(i * 3);
  Put("DATA.BIN", data);
  OpenFile in(_lopen("C:\\CARDS\\DATA.BIN", OF_READ));
  ASSERT_NE(in.h, HFILE_ERROR);

  HGLOBAL h = nullptr;
  BYTE* p = static_cast<BYTE*>(ReadBlock(in.h, &h, 1000, 300));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(0, std::memcmp(p, data.data() + 1000, 300));
  GlobalUnlock(h);
  GlobalFree(h);

  // 4900 + 101 is 5001, one byte more than the file has. 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32
  // bits, which would pass a check made on the plain sum.
  const struct {
    const char* what;
    DWORD offset, size;
  } none[] = {
      {"no block (0, 0)", 0, 0},
      {"size 0 elsewhere", 100, 0},
      {"runs past the end", 4900, 101},
      {"starts past the end", 5001, 1},
      {"4 GB", 0, 0xFFFFFFFF},
      {"offset wraps", 0xFFFFFFF0, 0x20},
  };
  for (const auto& c : none) {
    SCOPED_TRACE(c.what);
    // Starts out non-null so that the check below proves ReadBlock cleared it.
    HGLOBAL handle = reinterpret_cast<HGLOBAL>(1);
    EXPECT_EQ(ReadBlock(in.h, &handle, c.offset, c.size), nullptr);
    EXPECT_EQ(handle, nullptr);
  }
  // The last byte of the file is still in reach.
  p = static_cast<BYTE*>(ReadBlock(in.h, &h, 4999, 1));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, data[4999]);
  GlobalUnlock(h);
  GlobalFree(h);
}

// Writes a loaded card the way the editor does, with the records after the first end of
// card left as placeholders, and a background block.
TEST_F(CardWrite, RunnableCardRoundTrip) {
  const Bytes player = cardtest::Prefix(3000);
  Put("TEMPLATE.EXE", player);
  CCardWriter b = cardtest::NewCard();
  b.Name("Round Trip").Background(cardbuild::CardBlock::Fixed(0, 0));
  b.Atom(0, 7, Bytes(12, 0x01), "pic");
  b.Atom(30, 0, Bytes(4, 0x02), "end");
  b.Atom(60, 3, Bytes(6, 0x03), "");  // after the end of card: keeps its placeholder
  std::string source = Put("SOURCE.ZNA", b.Card());

  CCardFile card;
  ASSERT_TRUE(card.Load(source.c_str(), 0, FALSE));
  BYTE* raw = card.GetRawImage();
  const DWORD length = card.GetIndexLength();

  OpenFile prefix(_lopen("C:\\CARDS\\TEMPLATE.EXE", OF_READ));
  OpenFile out(_lcreat("C:\\CARDS\\OUT.EXE", 0));
  ASSERT_NE(prefix.h, HFILE_ERROR);
  ASSERT_NE(out.h, HFILE_ERROR);
  DWORD P = 0;
  ASSERT_TRUE(WriteCardPrefix(out.h, prefix.h, &P));
  EXPECT_EQ(P, player.size());
  // Reserves the index with the bytes raw holds now. The real records can follow only after the
  // blocks are appended, because their offsets are not known before that.
  ASSERT_TRUE(WriteIndexPlaceholder(out.h, raw, length));
  ASSERT_TRUE(WriteReservedBytes(out.h, 3));
  const Bytes background = {9, 8, 7, 6, 5};
  // The append stores the offset straight into the raw header, here P + length + 3. The size is a
  // separate field and has to be set by hand.
  ASSERT_TRUE(AppendBlock(out.h, background.data(), DWORD(background.size()), raw + CARDHDR_BACKGROUND_OFFSET));
  endian::WriteBE32(raw + CARDHDR_BACKGROUND_SIZE, DWORD(background.size()));
  // Change the raw record of the picture, as an element patches its block reference.
  raw[1084 + 8] = 0xEE;
  // The record after the end of card keeps its placeholder bytes, whatever the raw
  // image holds by now.
  raw[length - 1] ^= 0xFF;

  CIndexRewriter rewriter(P);
  ASSERT_TRUE(rewriter.WriteHeader(out.h, raw));
  CAtomCursor cursor = card.Atoms();
  ATOMRECORD rec;
  // Stops after the end of card record, so the third record is not rewritten. The cursor then
  // stands past the header and the two records of 24 and 16 bytes.
  while (cursor.Next(rec)) {
    ASSERT_TRUE(rewriter.WriteRecord(out.h, rec.pRawRecord, rec.nStep));
    if (rec.nType == ATOM_END_OF_CARD) break;
  }
  EXPECT_EQ(rewriter.GetCursor(), P + 1084 + 24 + 16);
  ASSERT_TRUE(AppendCardTrailer(out.h, P));
  _lclose(out.h);
  out.h = HFILE_ERROR;

  Bytes file = Get("OUT.EXE");
  const DWORD dataAt = P + length + 3;
  ASSERT_EQ(file.size(), dataAt + background.size() + 4);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + P), player);
  EXPECT_EQ(Bytes(file.begin() + P + length, file.begin() + dataAt), Bytes(3, 0));
  EXPECT_EQ(Bytes(file.end() - 4, file.end()), (Bytes{0, 0, 0x0B, 0xB8}));  // 3000
  // Undoes the flip made before the rewrite, since the file still has the placeholder byte there.
  raw[length - 1] ^= 0xFF;
  EXPECT_EQ(0, std::memcmp(file.data() + P, raw, length));

  CCardFile again;
  ASSERT_TRUE(again.Load("C:\\CARDS\\OUT.EXE", 0, FALSE)) << again.GetFailureReason();
  EXPECT_EQ(again.GetContainer(), CARD_CONTAINER_RUNNABLE);
  EXPECT_EQ(again.GetStart(), P);
  BLOCKREF bg = again.GetBackground();
  EXPECT_EQ(bg.size, background.size());
  EXPECT_EQ(bg.offset, dataAt);
  HGLOBAL h = nullptr;
  BYTE* p = static_cast<BYTE*>(ReadBlock(again.GetFile(), &h, bg.offset, bg.size));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Bytes(p, p + bg.size), background);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(CardWrite, PlainCardHasNoPrefixAndNoTrailer) {
  OpenFile out(_lcreat("C:\\CARDS\\PREVIEW.CRD", 0));
  ASSERT_NE(out.h, HFILE_ERROR);
  // Any value but 0 will do, to show that WriteCardPrefix sets P even when there is no prefix to
  // copy.
  DWORD P = 99;
  ASSERT_TRUE(WriteCardPrefix(out.h, HFILE_ERROR, &P));
  EXPECT_EQ(P, 0u);
  const Bytes index = cardtest::NewCard().Atom(0, 0, {}, "").Index();
  ASSERT_TRUE(WriteIndexPlaceholder(out.h, index.data(), DWORD(index.size())));
  CIndexRewriter rewriter(P);
  ASSERT_TRUE(rewriter.WriteHeader(out.h, index.data()));
  ASSERT_TRUE(rewriter.WriteRecord(out.h, index.data() + 1084, 10));
  _lclose(out.h);
  out.h = HFILE_ERROR;
  // Placeholder and rewrite carry the same bytes, so equality shows that the rewriter wrote over
  // the index in place and did not append to it.
  EXPECT_EQ(Get("PREVIEW.CRD"), index);
}

}  // namespace
