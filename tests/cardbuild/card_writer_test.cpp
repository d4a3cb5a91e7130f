// The card writer: every record kind laid out at the offsets its payload has, read back
// through the card reader, with its blocks decoding to what was put in.
#include "cardbuild/CardWriter.h"

#include "card/CardBlocks.h"
#include "card/CardFile.h"
#include "card/card_test_files.h"
#include "common/Dib.h"
#include "common/ScanMask.h"

#include <util/endian.h>
#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using namespace cardbuild;
using CardWriter = cardtest::CardFolder;

// A picture of w x h pixels whose pixel (x, y) (row 0 at the bottom) is fill(x, y),
// with a colour table of grey steps.
std::unique_ptr<CDib> Picture(int w, int h, const std::function<BYTE(int, int)>& fill) {
  // The expectation inside a helper that returns a value has to be EXPECT, since gtest's ASSERT
  // macros need a function returning void.
  auto dib = std::make_unique<CDib>();
  EXPECT_TRUE(dib->Create(RECT{0, 0, w, h}, 8, nullptr));
  // RGBQUAD is laid out blue, green, red, reserved, so entry 10 is blue 10, green 245, red 5. No
  // two entries are equal, so a table that comes back shifted or with swapped channels fails the
  // 1024-byte comparison.
  for (int i = 0; i < 256; ++i) dib->pColors[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) dib->Row(y)[x] = fill(x, y);
  return dib;
}

// A mask of w x h whose rows hold one run each, moving to the right row by row.
std::unique_ptr<CScanMask> Mask(int w, int h) {
  // The width must be above 3: the start is taken modulo w - 3, which would divide by zero at 3.
  // The largest start is w - 4, so a run of 3 stays inside the row. At 37 x 11 the starts are
  // simply 0 to 10.
  auto mask = std::make_unique<CScanMask>();
  mask->rect = RECT{0, 0, w, h};
  EXPECT_TRUE(mask->AllocateRows(WORD(h)));
  for (int y = 0; y < h; ++y) {
    const CScanRun run = {WORD(y % (w - 3)), 3};
    mask->pScanSequences[y].SetRuns(&run, 1);
  }
  return mask;
}

// Copies the runs of each row into plain (start, length) pairs, so that two masks are compared by
// content and not by the pointers they hold.
std::vector<std::vector<std::pair<int, int>>> Runs(const CScanMask& m) {
  std::vector<std::vector<std::pair<int, int>>> rows(m.nSequences);
  for (int y = 0; y < m.nSequences; ++y)
    for (int i = 0; i < m.pScanSequences[y].nRuns; ++i)
      rows[y].push_back({m.pScanSequences[y].pRuns[i].nStart, m.pScanSequences[y].pRuns[i].nLength});
  return rows;
}

// A field of a payload as the format places it: record offset, width, value.
struct Field {
  // Counted from the start of the record, whose first 8 bytes are its header; the payload
  // therefore begins at 8.
  size_t at;
  int width;  // 1, 2 or 4 bytes; 0 for a string (length byte and characters)
  uint32_t value;
  // A non-null text selects the string check, and width and value are then not looked at.
  const char* text = nullptr;
};

// What a block reference at a record offset must lead to.
enum class Kind { Image, Mask, Bytes };
// A reference takes 8 bytes: the block's size at this offset and its file offset 4 bytes later,
// both big-endian.
struct Ref {
  size_t at;
  Kind kind;  // image: the picture; mask: the mask; bytes: the text
};

// The blocks every case may refer to.
struct Blocks {
  // The member none stays default-constructed. It stands for an absent mask, which the cases
  // expect to be written as a size and an offset of zero.
  CardBlock image, mask, text, none;
};

// One record kind: add puts the record into the writer, and the rest says what must then be found
// in the file. The payload length leaves out the 8 header bytes.
struct Case {
  const char* name;
  WORD type;
  size_t payloadLength;
  std::function<void(CCardWriter&, const Blocks&)> add;
  std::vector<Field> fields;
  std::vector<Ref> refs;
};

// The four sides differ, so a pair written in the wrong order shows up.
const CARDRECT kRect = {20, 30, 120, 230};  // top, left, bottom, right
// The twelve bytes run from 01 to 0C without a repeat, so a wrong byte order, a wrong width or a
// shifted field changes at least one expected value.
const PLAYBACKRECORD kPlay = {0x0102, 0x03040506, 0x0708, 0x090A0B0C};

std::vector<Field> RectAt(size_t at) {
  return {{at, 2, 20}, {at + 2, 2, 30}, {at + 4, 2, 120}, {at + 6, 2, 230}};
}
// The record is packed into 12 bytes: the 4-byte value follows the first 2-byte one directly at
// +2, with no alignment padding.
std::vector<Field> PlayAt(size_t at) {
  return {{at, 2, 0x0102}, {at + 2, 4, 0x03040506}, {at + 6, 2, 0x0708}, {at + 8, 4, 0x090A0B0C}};
}
std::vector<Field> Join(std::initializer_list<std::vector<Field>> parts) {
  std::vector<Field> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The expected offsets and type numbers are written out as literals and not computed from the
// writer's own definitions, so a change of layout in the writer makes a case fail.
std::vector<Case> Cases() {
  return {
      {"end of card", 0, 0, [](CCardWriter& w, const Blocks&) { w.Add(0, EndOfCardAtom{}); }, {}, {}},
      {"picture sequence", 1, 56,
       [](CCardWriter& w, const Blocks& b) {
         // A frame takes 20 bytes: 4 for its time and 8 for each of two references. The payload is
         // 2 + 8 + 4 + 2 + 2 * 20 = 56, and the second frame starts at 24 + 20 = 44.
         PictureSequenceAtom a;
         a.flags = kFlagOwnFrameTimes;
         a.rect = kRect;
         a.durationTicks = 180;
         a.frames = {{30, b.image, b.mask}, {45, b.image, b.none}};
         w.Add(0, a);
       },
       Join({{{8, 2, 0x8000}}, RectAt(10),
             {{18, 4, 180}, {22, 2, 2}, {24, 4, 30}, {44, 4, 45}, {56, 4, 0}, {60, 4, 0}}}),
       {{28, Kind::Image}, {36, Kind::Mask}, {48, Kind::Image}}},
      {"button", 2, 62,
       [](CCardWriter& w, const Blocks& b) {
         // The flags come after the four references here, not at the front: 24 + 4 * 8 = 56. The
         // playback record follows at 58 and ends the payload at 70 = 8 + 62.
         ButtonGoToTimeAtom a;
         a.targetTicks = 600;
         a.rect = kRect;
         a.durationTicks = 90;
         a.picture = b.image;
         a.mask = b.mask;
         a.picture2 = b.image;
         a.mask2 = b.mask;
         a.flags = kFlagSecondPicture;
         a.playback = kPlay;
         w.Add(0, a);
       },
       Join({{{8, 4, 600}}, RectAt(12), {{20, 4, 90}, {56, 2, 0x1000}}, PlayAt(58)}),
       {{24, Kind::Image}, {32, Kind::Mask}, {40, Kind::Image}, {48, Kind::Mask}}},
      {"jump to a time", 3, 4,
       [](CCardWriter& w, const Blocks&) { w.Add(0, GoToTimeAtom{.targetTicks = 0x01020304}); },
       {{8, 4, 0x01020304}}, {}},
      {"sound", 4, 14,
       [](CCardWriter& w, const Blocks& b) {
         // The reference sits between the two values, at 10 to 17, which puts the second value at
         // 18.
         w.Add(0, PlaySoundAtom{.value = 0xBEEF, .sound = b.text, .value2 = 0xCAFEF00D});
       },
       {{8, 2, 0xBEEF}, {18, 4, 0xCAFEF00D}}, {{10, Kind::Bytes}}},
      {"scrolling picture", 5, 38,
       [](CCardWriter& w, const Blocks& b) {
         ScrollingPictureAtom a;
         a.flags = 3;
         a.rect = kRect;
         a.durationTicks = 240;
         // A negative distance is stored as 16-bit two's complement, so -5 is expected as 0xFFFB.
         a.scroll = {-5, 400};
         a.scrollTicks = 200;
         a.picture = b.image;
         a.mask = b.mask;
         w.Add(0, a);
       },
       Join({{{8, 2, 3}}, RectAt(10), {{18, 4, 240}, {22, 2, 0xFFFB}, {24, 2, 400}, {26, 4, 200}}}),
       {{30, Kind::Image}, {38, Kind::Mask}}},
      {"animation", 6, 115,
       [](CCardWriter& w, const Blocks& b) {
         AnimationAtom a;
         a.flags = 1;
         a.rect = kRect;
         a.durationTicks = 300;
         // A frame takes 28 bytes here, 4 for its time and three references, so the second one
         // starts at 52. Its missing third block gives the zeros at 72 and 76.
         a.frames = {{12, b.image, b.mask, b.mask}, {15, b.image, b.mask, b.none}};
         // A path record is 8 bytes: time, x and y. Three of them from 82 end at 106, and -20 is
         // read back as 0xFFEC.
         a.path = {{15, {0, 10}}, {60, {-20, 40}}, {5, {1, 1}}};
         a.pathTail = {1, 2, 3, 4, 5, 6, 7, 8};
         // "Hi" with its length byte fills 114 to 116, an odd 3 bytes, so a zero at 117 brings the
         // name to the even offset 118. The name itself ends the payload unpadded, at 123 = 8 +
         // 115.
         a.prompt = "Hi";
         a.name = "Face";
         w.Add(0, a);
       },
       // N = 2: path count at 24 + 56 = 80, records from 82, tail at 106, prompt at 114.
       Join({{{8, 2, 1}}, RectAt(10),
             {{18, 4, 300}, {22, 2, 2}, {24, 4, 12}, {52, 4, 15}, {72, 4, 0}, {76, 4, 0},
              {80, 2, 3}, {82, 4, 15}, {86, 2, 0}, {88, 2, 10}, {90, 4, 60}, {94, 2, 0xFFEC},
              {96, 2, 40}, {106, 4, 0x01020304}, {110, 4, 0x05060708},
              {114, 0, 0, "Hi"}, {117, 1, 0}, {118, 0, 0, "Face"}}}),
       {{28, Kind::Image}, {36, Kind::Mask}, {44, Kind::Mask}, {56, Kind::Image}, {64, Kind::Mask}}},
      {"picture", 7, 70,
       [](CCardWriter& w, const Blocks& b) {
         PictureAtom a;
         a.flags = kFlagEditable | kFlagCarriesPalette;
         // In this kind the playback record stands before the rectangle, at 10, and moves the
         // rectangle to 22.
         a.playback = kPlay;
         a.rect = kRect;
         a.durationTicks = 0;
         a.picture = b.image;
         a.mask = b.mask;
         a.values = {0x11111111, 0x22222222};
         a.reserved = {9, 9, 9, 9, 8, 8, 8, 8};
         // "Smile" with its length byte takes 6 bytes, already even, so no pad byte follows and
         // the name starts at 66 + 6 = 72.
         a.prompt = "Smile";
         a.name = "Photo";
         w.Add(0, a);
       },
       Join({{{8, 2, 0x8001}}, PlayAt(10), RectAt(22),
             {{30, 4, 0}, {50, 4, 0x11111111}, {54, 4, 0x22222222}, {58, 4, 0x09090909},
              {62, 4, 0x08080808}, {66, 0, 0, "Smile"}, {72, 0, 0, "Photo"}}}),
       {{34, Kind::Image}, {42, Kind::Mask}}},
      {"fade", 8, 32,
       [](CCardWriter& w, const Blocks&) {
         FadeAtom a;
         a.flags = 2;
         a.rect = kRect;
         a.durationTicks = 30;
         a.playback = kPlay;
         // Each 8-bit colour part is widened to 16 bits by repeating its byte: 0x80 becomes
         // 0x8080, so 0xFF reaches the full 0xFFFF.
         a.color = CardColor(0xFF, 0x80, 0x01);
         w.Add(0, a);
       },
       Join({{{8, 2, 2}}, RectAt(10), {{18, 4, 30}}, PlayAt(22),
             {{34, 2, 0xFFFF}, {36, 2, 0x8080}, {38, 2, 0x0101}}}),
       {}},
      {"text", 9, 92,
       [](CCardWriter& w, const Blocks& b) {
         TextAtom a;
         a.flags = kFlagEditable;
         a.rect = kRect;
         a.text = b.text;
         a.height = 24;
         a.values = {0x0A0B, 0x0C0D};
         a.color = CardColor(0x12, 0x34, 0x56);
         a.durationTicks = 120;
         a.mask = b.mask;
         a.playback = kPlay;
         a.fontName = "Dom Casual";
         a.reserved = {1, 1, 1, 1, 2, 2, 2, 2};
         a.name = "Message";
         w.Add(0, a);
       },
       // The font name (10 characters) is padded, so the 8 bytes start at 82, the empty
       // prompt at 90 (with its pad byte) and the name at 92.
       Join({{{8, 2, 1}}, RectAt(10),
             {{26, 2, 24}, {28, 2, 0x0A0B}, {30, 2, 0x0C0D}, {32, 2, 0x1212}, {34, 2, 0x3434},
              {36, 2, 0x5656}, {38, 4, 120}, {42, 4, 0}, {46, 4, 0}},
             PlayAt(58),
             {{70, 0, 0, "Dom Casual"}, {81, 1, 0}, {82, 4, 0x01010101}, {86, 4, 0x02020202},
              {90, 1, 0}, {91, 1, 0}, {92, 0, 0, "Message"}}}),
       {{18, Kind::Bytes}, {50, Kind::Mask}}},
      {"movie", 10, 98,
       [](CCardWriter& w, const Blocks& b) {
         MovieAtom a;
         a.flags = kFlagEditable | kFlagNoSound;
         a.rect = kRect;
         a.durationTicks = 600;
         a.movie = b.text;  // any block: movie blocks come from the movie library
         a.movieMask = b.mask;
         a.firstFrameTicks = 6;
         a.firstPicture = b.image;
         a.firstMask = b.mask;
         a.lastFrameTicks = 12;
         a.lastPicture = b.image;
         a.lastMask = b.mask;
         // The playback record ends at 90. The 8 bytes after it are not checked; the prompt left
         // empty then takes a length byte and a pad byte at 98 and 99.
         a.playback = kPlay;
         a.name = "Movie";
         w.Add(0, a);
       },
       Join({{{8, 2, 0x0801}}, RectAt(10), {{18, 4, 600}, {38, 4, 6}, {58, 4, 12}}, PlayAt(78),
             {{98, 1, 0}, {99, 1, 0}, {100, 0, 0, "Movie"}}}),
       {{22, Kind::Bytes}, {30, Kind::Mask}, {42, Kind::Image}, {50, Kind::Mask},
        {62, Kind::Image}, {70, Kind::Mask}}},
      {"group", 11, 12,
       [](CCardWriter& w, const Blocks&) {
         w.Add(0, GroupAtom{.values = {1, 2, 0xFFFF}, .name = "Intro"});
       },
       {{8, 2, 1}, {10, 2, 2}, {12, 2, 0xFFFF}, {14, 0, 0, "Intro"}}, {}},
  };
}

// Strings are handled by the caller, so the default branch stands for a width of 4.
uint32_t ReadField(const BYTE* rec, const Field& f) {
  switch (f.width) {
    case 1: return rec[f.at];
    case 2: return endian::ReadBE16(rec + f.at);
    default: return endian::ReadBE32(rec + f.at);
  }
}

// Each case gets a card of its own with two records, the one under test and an end of card. The
// raw record is checked field by field, then each reference is followed to its block and the block
// decoded.
TEST_F(CardWriter, EveryRecordKindReadsBackWithItsFieldsAndBlocks) {
  // The left 20 pixels of a row are equal and the others change from pixel to pixel, so the
  // run-length coding meets both long runs and unequal pixels. A width of 37 also leaves padding
  // at the end of each 4-byte aligned row.
  const auto picture = Picture(37, 11, [](int x, int y) { return BYTE(x < 20 ? 7 : x * 3 + y); });
  const auto mask = Mask(37, 11);
  const std::string text = "Many happy returns";

  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    CCardWriter w = cardtest::NewCard();
    w.Name(c.name);
    Blocks b;
    // The three blocks are added before the record because the record holds the handles returned
    // here. They are added even for kinds that refer to none of them.
    b.image = w.AddImage(*picture);
    b.mask = w.AddMask(*mask);
    b.text = w.AddText(text);
    c.add(w, b);
    w.Add(60, EndOfCardAtom{}, "end");
    ASSERT_TRUE(w.Ok()) << w.Error();

    const Bytes bytes = w.Card();
    const std::string path = Put("KIND.ZNA", bytes);
    CCardFile card;
    ASSERT_TRUE(card.Load(path.c_str(), 0, FALSE)) << card.GetFailureReason();
    UINT n = 0;
    const BYTE* name = card.GetCardName(&n);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name), n), c.name);

    CAtomCursor cursor = card.Atoms();
    ATOMRECORD rec;
    ASSERT_TRUE(cursor.Next(rec));
    EXPECT_TRUE(rec.bComplete);
    EXPECT_EQ(rec.nType, c.type);
    EXPECT_EQ(rec.nPayloadLength, c.payloadLength);
    const BYTE* raw = rec.pRawRecord;
    for (const Field& f : c.fields) {
      SCOPED_TRACE("record offset " + std::to_string(f.at));
      // Asserted, because the reads below would otherwise leave the record. A string needs its
      // length byte too: the animation's name needs 118 + 1 + 4 = 123 bytes, exactly the 8 + 115
      // there are.
      ASSERT_LE(f.at + (f.text ? 1 + std::strlen(f.text) : size_t(f.width)), 8u + c.payloadLength);
      if (f.text) {
        EXPECT_EQ(raw[f.at], std::strlen(f.text));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + f.at + 1), raw[f.at]), f.text);
      } else {
        EXPECT_EQ(ReadField(raw, f), f.value);
      }
    }
    for (const Ref& r : c.refs) {
      SCOPED_TRACE("reference at " + std::to_string(r.at));
      const DWORD size = endian::ReadBE32(raw + r.at), offset = endian::ReadBE32(raw + r.at + 4);
      // Added in 64 bits, since a bad offset close to 4 GB plus the size would wrap to a small
      // number in 32 bits and pass.
      ASSERT_LE(uint64_t(offset) + size, bytes.size());
      // Both kinds of block begin with a bitmap info header stored big-endian, in which the bit
      // count is at 14 and the compression at 16. Text blocks have no header.
      if (r.kind != Kind::Bytes) {
        // Pictures run-length encoded as 8-bit pixels, masks as packed 1-bit rows.
        EXPECT_EQ(endian::ReadBE16(&bytes[offset + 14]), r.kind == Kind::Image ? 8 : 1);
        EXPECT_EQ(endian::ReadBE32(&bytes[offset + 16]), r.kind == Kind::Image ? 1u : 3u);
      }
      if (r.kind == Kind::Image) {
        auto got = ReadDibFromCard(card.GetFile(), offset, size, TRUE, FALSE);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(got->Width(), 37);
        ASSERT_EQ(got->Height(), 11);
        // Compares the 37 pixels and leaves out the padding bytes of the row, which carry no
        // picture data.
        for (int y = 0; y < 11; ++y) EXPECT_EQ(0, std::memcmp(got->Row(y), picture->Row(y), 37)) << y;
        EXPECT_EQ(0, std::memcmp(got->pColors, picture->pColors, 1024));
      } else if (r.kind == Kind::Mask) {
        auto got = ReadMaskFromCard(card.GetFile(), offset, size, TRUE);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(Runs(*got), Runs(*mask));
      } else {
        // ReadBlock hands back a locked pointer and the global handle behind it. The test owns the
        // handle and has to unlock it before freeing it. The text carries no terminator, so its
        // length comes from the reference.
        HGLOBAL h = nullptr;
        auto* p = static_cast<const char*>(ReadBlock(card.GetFile(), &h, offset, size));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::string(p, size), text);
        GlobalUnlock(h);
        GlobalFree(h);
      }
    }
    ASSERT_TRUE(cursor.Next(rec));
    // The closing record must come next and be the last, which shows that the length of the first
    // record led the cursor to the right place.
    EXPECT_EQ(rec.nType, ATOM_END_OF_CARD);
    EXPECT_FALSE(cursor.Next(rec));
  }
}

TEST_F(CardWriter, BlocksAreStoredOnceWhereverTheyAreReferred) {
  // Squares of 8 pixels: at x = 0, row 0 gives 0 % 2 = 0, so 40, and row 8 gives 1 % 2 = 1, so
  // 200. The two values are looked up again below to show that the rows come back in order.
  const auto thumb = Picture(120, 90, [](int x, int y) { return BYTE((x / 8 + y / 8) % 2 ? 200 : 40); });
  const auto scene = Picture(64, 48, [](int x, int) { return BYTE(x); });
  CCardWriter w = cardtest::NewCard();
  w.Name("Shared").Thumbnail(*thumb);
  const CardBlock shared = w.AddImage(*scene);
  PictureAtom one, two;
  // Both records hold the same handle, so the writer has one block to store and two places to
  // refer to it from.
  one.picture = two.picture = shared;
  w.Add(0, one).Add(30, two).Add(60, EndOfCardAtom{});
  ASSERT_TRUE(w.Ok()) << w.Error();

  // Inside a runnable card every offset counts the player program in front.
  const Bytes prefix = cardtest::Prefix(3000);
  // The length of the prefix has to be passed to Card as well as put in front, because the offsets
  // inside the card count from the start of the whole file.
  const Bytes file = Container(prefix, w.Card(uint32_t(prefix.size())));
  const std::string path = Put("SHARED.EXE", file);
  CCardFile card;
  ASSERT_TRUE(card.Load(path.c_str(), 0, FALSE)) << card.GetFailureReason();
  EXPECT_EQ(card.GetContainer(), CARD_CONTAINER_RUNNABLE);

  const BLOCKREF bg = card.GetBackground();
  EXPECT_EQ(bg.offset, 3000u + card.GetIndexLength()) << "the first block follows the index";
  auto got = ReadDibFromCard(card.GetFile(), bg.offset, bg.size, TRUE, FALSE);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->Width(), 120);
  EXPECT_EQ(got->Height(), 90);
  EXPECT_EQ(got->Row(0)[0], 40);
  EXPECT_EQ(got->Row(8)[0], 200);

  std::vector<std::pair<DWORD, DWORD>> refs;  // size, offset
  CAtomCursor cursor = card.Atoms();
  ATOMRECORD rec;
  // In a picture record the reference is at 34, size first and offset at 38.
  while (cursor.Next(rec))
    if (rec.nType == ATOM_PICTURE)
      refs.push_back({endian::ReadBE32(rec.pRawRecord + 34), endian::ReadBE32(rec.pRawRecord + 38)});
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0], refs[1]) << "one block for both";
  // The thumbnail, the shared picture, the trailer: nothing else after the index.
  EXPECT_EQ(refs[0].second, bg.offset + bg.size);
  // The last 4 bytes are the trailer. A second copy of the shared picture would make the file
  // longer than this sum.
  EXPECT_EQ(file.size(), refs[0].second + refs[0].first + 4);
}

TEST_F(CardWriter, PlacedBlockIsMadeForTheOffsetItLandsAt) {
  CCardWriter w;
  w.AddText("abc");
  uint32_t seen = 0;
  // The writer calls this once the block's position is known, at the latest during Card. It
  // captures seen by reference, so seen has to live until then.
  const CardBlock placed = w.AddPlacedBlock([&seen](uint32_t offset) {
    seen = offset;
    Bytes b(8);
    PutBE32(b, 0, offset);  // refers to itself, as a movie's chunk offsets do
    return b;
  });
  PlaySoundAtom s;
  s.sound = placed;
  w.Add(0, s).Add(0, EndOfCardAtom{});
  const Bytes card = w.Card(100);
  const size_t index = w.TrueIndexLength();
  // The 100 bytes counted in front, the index, and the 3 bytes of "abc" stored before it: blocks
  // follow each other without padding.
  EXPECT_EQ(seen, 100 + index + 3);
  // The first record starts at 1084 in the card. Past its 8 header bytes and the 2-byte value
  // comes the reference, with the size at 1094 and the offset at 1098.
  EXPECT_EQ(endian::ReadBE32(&card[1084 + 8 + 2]), 8u);
  EXPECT_EQ(endian::ReadBE32(&card[1084 + 8 + 6]), seen);
  // The returned bytes do not contain the 100 in front, so a file offset has to be reduced by 100
  // to index them.
  EXPECT_EQ(endian::ReadBE32(&card[seen - 100]), seen);
}

// A failing call does not throw; it leaves the writer not Ok with a message. The strings here are
// too long for a length byte, which holds at most 255.
TEST(CardWriterErrors, WhatCannotBeWrittenIsReported) {
  struct {
    const char* what;
    std::function<void(CCardWriter&)> act;
  } cases[] = {
      {"24-bit picture",
       [](CCardWriter& w) {
         CDib dib;
         dib.Create(RECT{0, 0, 4, 4}, 24, nullptr);
         // The refused picture also yields an empty handle.
         EXPECT_TRUE(w.AddImage(dib).IsNone());
       }},
      {"name of 256 characters", [](CCardWriter& w) { w.Name(std::string(256, 'x')); }},
      {"prompt of 300 characters",
       [](CCardWriter& w) {
         PictureAtom p;
         p.prompt = std::string(300, 'x');
         w.Add(0, p);
       }},
      {"label of 256 characters",
       [](CCardWriter& w) { w.Add(0, EndOfCardAtom{}, std::string(256, 'x')); }},
      {"index past 65535 bytes",
       [](CCardWriter& w) {
         // Each record is small enough by itself; it is the sum that fails, with 70 * 1000 = 70000
         // payload bytes before any header is counted.
         for (int i = 0; i < 70; ++i) w.Atom(0, 3, Bytes(1000), "");
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new writer for each case, so that an error left by one cannot make the next one pass.
    CCardWriter w;
    EXPECT_TRUE(w.Ok());
    c.act(w);
    EXPECT_FALSE(w.Ok());
    EXPECT_FALSE(w.Error().empty());
  }
}

}  // namespace
