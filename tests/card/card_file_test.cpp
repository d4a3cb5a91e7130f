// Locating and reading a card in its containers, and refusing files that are no card.
#include "card/CardFile.h"
#include "card/CardFormatError.h"
#include "card_test_files.h"

#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using cardbuild::Bytes;
using cardbuild::CCardWriter;
using CardFile = cardtest::CardFolder;

// Three records that exercise the walk over the index: one with an even length, one that needs a
// pad byte and whose type 12 has no entry in the type table, and a last one without even a label
// length byte. With the 1084-byte header they make an index of 1084 + 84 + 18 + 10 = 1196 bytes.
CCardWriter HappyDay() {
  CCardWriter b = cardtest::NewCard();
  b.Name("Happy Day").Values(7, 0x11223344, 0x55667788).Background(cardbuild::CardBlock::Fixed(0, 0));
  b.Atom(0, 7, Bytes(70, 0x11), "Front");
  b.Atom(60, 12, Bytes(5, 0x22), "abc");
  b.Atom(120, 0, Bytes(2, 0x33), std::nullopt);
  return b;
}

TEST_F(CardFile, PlainCardKeepsBothCopiesOfItsIndex) {
  CCardWriter b = HappyDay();
  const Bytes index = b.Index();
  std::string path = Put("HAPPY.ZNA", b.Card());
  CCardFile card;
  ASSERT_TRUE(card.Load(path.c_str(), 0, FALSE)) << card.GetFailureReason();
  EXPECT_EQ(card.GetContainer(), CARD_CONTAINER_PLAIN);
  EXPECT_STREQ(card.GetFileName(), path.c_str());
  EXPECT_EQ(card.GetStart(), 0u);
  EXPECT_TRUE(card.GetSwap());
  EXPECT_NE(card.GetFile(), HFILE_ERROR);
  ASSERT_EQ(card.GetIndexLength(), index.size());
  // The raw image is the index as it stands in the file.
  EXPECT_EQ(0, std::memcmp(card.GetRawImage(), index.data(), index.size()));
  // The working copy has a converted header and unconverted records.
  EXPECT_EQ(card.GetHeaderWord(CARDHDR_VERSION), 1);
  EXPECT_EQ(card.GetHeaderWord(CARDHDR_VALUE2), 7);
  EXPECT_EQ(card.GetHeaderWord(CARDHDR_HEIGHT), 480);
  EXPECT_EQ(card.GetHeaderLong(CARDHDR_VALUE24), 0x55667788u);
  // The first 28 bytes hold the converted numbers and are skipped; from the name onward the
  // working copy must still equal the file.
  EXPECT_EQ(0, std::memcmp(card.GetWorkingCopy() + 28, index.data() + 28, index.size() - 28));
  UINT n = 0;
  // The length comes back through n, so the string is built from pointer and count rather than by
  // looking for a terminator.
  const BYTE* name = card.GetCardName(&n);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name), n), "Happy Day");
  EXPECT_TRUE(IsNoBlock(card.GetBackground()));

  std::vector<WORD> types, steps;
  CAtomCursor cursor = card.Atoms();
  ATOMRECORD rec;
  while (cursor.Next(rec)) {
    types.push_back(rec.nType);
    steps.push_back(rec.nStep);
  }
  EXPECT_EQ(types, (std::vector<WORD>{7, 12, 0}));
  // A step is the whole record: 8 header bytes, payload, label length byte, label and padding. So
  // 8 + 70 + 1 + 5 = 84, then 8 + 5 + 1 + 3 = 17 padded to 18, and 8 + 2 = 10 for the record
  // without a label.
  EXPECT_EQ(steps, (std::vector<WORD>{84, 18, 10}));

  // The two copies have separate lifetimes: dropping the working copy must leave the raw image in
  // place.
  card.FreeWorkingCopy();
  EXPECT_EQ(card.GetWorkingCopy(), nullptr);
  EXPECT_NE(card.GetRawImage(), nullptr);
}

TEST_F(CardFile, ContainersAreFoundByHeaderOrTrailer) {
  const Bytes card = HappyDay().Card();
  Bytes plainWithTrailer = card;
  // A file that begins with a card is read from 0, even when its end looks like the
  // trailer of a second card further on.
  const uint32_t second = uint32_t(plainWithTrailer.size());
  Bytes other = cardtest::NewCard().Name("Other").Atom(0, 0, {}).Card();
  plainWithTrailer.insert(plainWithTrailer.end(), other.begin(), other.end());
  // The trailer holds the offset at which "Other" starts, so a reader that tried the trailer
  // before the header at 0 would return the wrong name below.
  cardbuild::AppendBE32(plainWithTrailer, second);

  // The runnable and Macintosh entries have the same layout of prefix, card and trailer; the file
  // name, in either letter case, decides which container is reported. The starts 5001 and 3 show
  // that a card may begin at an odd offset and behind a prefix shorter than a header.
  const struct {
    const char* file;
    Bytes bytes;
    CardContainer container;
    DWORD start;
  } cases[] = {
      {"PLAIN.ZNA", card, CARD_CONTAINER_PLAIN, 0},
      {"TRAILED.ZNA", plainWithTrailer, CARD_CONTAINER_PLAIN, 0},
      {"CARD.EXE", cardbuild::Container(cardtest::Prefix(256), card), CARD_CONTAINER_RUNNABLE, 256},
      {"!DOUBLE-.CLI", cardbuild::Container(cardtest::Prefix(5001), card), CARD_CONTAINER_MAC, 5001},
      {"!double-.cli", cardbuild::Container(cardtest::Prefix(3), card), CARD_CONTAINER_MAC, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = Put(c.file, c.bytes);
    CCardFile f;
    ASSERT_TRUE(f.Load(path.c_str(), 0, FALSE)) << f.GetFailureReason();
    EXPECT_EQ(f.GetContainer(), c.container);
    EXPECT_EQ(f.GetStart(), c.start);
    UINT n = 0;
    const BYTE* name = f.GetCardName(&n);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name), n), "Happy Day");
    EXPECT_EQ(0, std::memcmp(f.GetRawImage(), c.bytes.data() + c.start, f.GetIndexLength()));
  }
}

TEST_F(CardFile, TrailerOf256PutsTheCardAt256) {
  Bytes file = cardbuild::Container(cardtest::Prefix(256), HappyDay().Card());
  // The trailer is big-endian: 00 00 01 00 is 256, while the opposite order would give 65536.
  ASSERT_EQ(Bytes(file.end() - 4, file.end()), (Bytes{0, 0, 1, 0}));
  std::string path = Put("RUN.EXE", file);
  CCardFile f;
  ASSERT_TRUE(f.Load(path.c_str(), 0, FALSE));
  EXPECT_EQ(f.GetStart(), 256u);
}

TEST_F(CardFile, StubSendsTheReaderToTheDataFileBesideIt) {
  const Bytes card = HappyDay().Card();
  Put("!DOUBLE-.CLI", cardbuild::Container(cardtest::Prefix(700), card));
  std::string stub = Put("HELLO.MAC", cardtest::Stub());
  ASSERT_EQ(stub, "C:\\CARDS\\HELLO.MAC");
  CCardFile f;
  ASSERT_TRUE(f.Load(stub.c_str(), 0, FALSE)) << f.GetFailureReason();
  EXPECT_EQ(f.GetContainer(), CARD_CONTAINER_STUB);
  // After following the stub, the object reports the data file's name, not the name passed to
  // Load.
  EXPECT_STREQ(f.GetFileName(), "C:\\CARDS\\!DOUBLE-.CLI");
  EXPECT_EQ(f.GetStart(), 700u);
  // The card's blocks are read from the data file.
  char head[2];
  // The open handle belongs to the data file and seeks from that file's beginning, so the card's
  // start of 700 has to be included. The second byte there is the low half of the big-endian
  // version, 1.
  ASSERT_EQ(_llseek(f.GetFile(), 700, 0), 700);
  ASSERT_EQ(_lread(f.GetFile(), head, 2), 2u);
  EXPECT_EQ(head[1], 1);
}

TEST_F(CardFile, StubWithoutItsDataFileOrItsCardIsRefused) {
  std::string stub = Put("HELLO.MAC", cardtest::Stub());
  CCardFile f;
  EXPECT_FALSE(f.Load(stub.c_str(), 0, FALSE));
  // Container and file name are set even though the load failed, so a caller can tell which data
  // file was looked for.
  EXPECT_EQ(f.GetContainer(), CARD_CONTAINER_STUB);
  EXPECT_STREQ(f.GetFileName(), "C:\\CARDS\\!DOUBLE-.CLI");

  // A data file that is a plain card: the stub's bytes stay in the header buffer, so
  // the reader goes to the data file's trailer, which here leads nowhere.
  Put("!DOUBLE-.CLI", cardtest::NewCard().Atom(0, 0, {}, "xyzw").Card());
  EXPECT_FALSE(f.Load(stub.c_str(), 0, FALSE));
}

TEST_F(CardFile, FilesThatAreNoCardGiveTheFormatError) {
  const Bytes good = HappyDay().Card();
  // Overwrites the four bytes at offset 8, where the header states its index length, and leaves
  // the rest of the card intact.
  auto withIndexLength = [&](uint32_t length) {
    Bytes b = good;
    cardbuild::PutBE32(b, 8, length);
    return b;
  };
  Bytes littleEndian = good;
  littleEndian[0] = 1;
  littleEndian[1] = 0;
  // Each entry breaks one condition for a card. The lengths sit right at the limits: 1083 is one
  // less than the header, and good.size() + 1 is one more than the file holds. With good.size() as
  // trailer, only the 64 prefix bytes and the 4 trailer bytes remain after the start, too few for
  // a header.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty file", {}},
      {"three bytes", {0, 1, 0}},
      {"little-endian version", littleEndian},
      {"truncated header", Bytes(good.begin(), good.begin() + 600)},
      {"index length below the header", withIndexLength(1083)},
      {"index length zero", withIndexLength(0)},
      {"index length past the file", withIndexLength(uint32_t(good.size() + 1))},
      {"index length above 65535", withIndexLength(70000)},
      {"index length 4 GB", withIndexLength(0xFFFFFFFF)},
      {"trailer past the end", cardbuild::Container(cardtest::Prefix(64), good, 0xFFFFFF00)},
      {"trailer leaves no room for a header",
       cardbuild::Container(cardtest::Prefix(64), good, uint32_t(good.size()))},
      {"trailer at a non-card", cardbuild::Container(cardtest::Prefix(64), good, 10)},
      {"runnable with a truncated index",
       [&] {
         Bytes card = good;
         // Keeps the header and 16 bytes of records while the header still states the full index
         // length, so the bytes left in the file cannot satisfy it.
         card.resize(1100);
         return cardbuild::Container(cardtest::Prefix(64), card);
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Put("BAD.ZNA", c.bytes);
    CCardFile f;
    EXPECT_FALSE(f.Load(path.c_str(), 0, FALSE));
    EXPECT_FALSE(f.GetFailureReason().empty());
    // A refused load must leave nothing behind: no open handle and neither copy of the index.
    EXPECT_EQ(f.GetFile(), HFILE_ERROR);
    EXPECT_EQ(f.GetWorkingCopy(), nullptr);
    EXPECT_EQ(f.GetRawImage(), nullptr);
  }
  // A card written the wrong way round is called what it is, not a bad trailer.
  CCardFile swapped;
  EXPECT_FALSE(swapped.Load(Put("LE.ZNA", littleEndian).c_str(), 0, FALSE));
  EXPECT_EQ(swapped.GetFailureReason(),
            "the header at offset 0 is little-endian (its version reads 1 backwards); cards are stored big-endian");
  CCardFile missing;
  EXPECT_FALSE(missing.Load("C:\\CARDS\\NOSUCH.ZNA", 0, FALSE));
  // A file that cannot be opened reports no container, unlike a stub whose data file is absent.
  EXPECT_EQ(missing.GetContainer(), CARD_CONTAINER_NONE);
}

TEST_F(CardFile, IndexOf65535BytesIsRead) {
  CCardWriter b = cardtest::NewCard();
  // One record fills the index up to the largest length a 16-bit number can hold: 1084 + 8 + 64443
  // = 65535. Without a label byte the record ends exactly where the index ends.
  b.Atom(0, 3, Bytes(65535 - 1084 - 8, 0x5A), std::nullopt);
  ASSERT_EQ(b.Index().size(), 65535u);
  std::string path = Put("BIG.EXE", cardbuild::Container(cardtest::Prefix(10), b.Card()));
  CCardFile f;
  ASSERT_TRUE(f.Load(path.c_str(), 0, FALSE)) << f.GetFailureReason();
  EXPECT_EQ(f.GetIndexLength(), 65535u);
  EXPECT_EQ(f.GetRawImage()[65534], 0x5A);
  ATOMRECORD rec;
  CAtomCursor cursor = f.Atoms();
  ASSERT_TRUE(cursor.Next(rec));
  // A record that stops at the end of the index without a label still counts as complete; the
  // cursor then has no bytes left, so the next call fails.
  EXPECT_TRUE(rec.bComplete);
  EXPECT_EQ(rec.nStep, 65535 - 1084);
  EXPECT_FALSE(cursor.Next(rec));
}

TEST_F(CardFile, LoadingAgainReleasesTheFirstCard) {
  std::string a = Put("A.ZNA", HappyDay().Card());
  std::string b = Put("B.ZNA", cardtest::NewCard().Name("B").Atom(0, 0, {}).Card());
  CCardFile f;
  ASSERT_TRUE(f.Load(a.c_str(), 0, FALSE));
  // Load may be called again on an object that already holds a card; name and file name must then
  // come from the second one.
  ASSERT_TRUE(f.Load(b.c_str(), 0, FALSE));
  UINT n = 0;
  f.GetCardName(&n);
  EXPECT_EQ(n, 1u);
  EXPECT_STREQ(f.GetFileName(), b.c_str());
  // A detached file stays open for its new owner.
  HFILE h = f.DetachFile();
  f.Close();
  EXPECT_EQ(_llseek(h, 0, 0), 0);
  EXPECT_EQ(_lclose(h), 0);
}

TEST(CardFormatError, TextAndCaption) {
  // The text is compared exactly, including the space after the line break.
  EXPECT_STREQ(kCardFormatErrorText,
               "This card failed to load.\n Make sure you are trying to load a valid Zinnia File.");
  EXPECT_STREQ(kCardFormatErrorCaption, "ERROR");
}

}  // namespace
