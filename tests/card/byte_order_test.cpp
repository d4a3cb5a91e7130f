// Conversion of card numbers between file order and memory order.
#include "card/ByteOrder.h"
#include "card/CardTypes.h"
#include "card_test_files.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using cardbuild::Bytes;

// The counts given to SwapWords and SwapLongs are numbers of values, not bytes, and the 0xEE at
// each end must survive.
TEST(ByteOrder, SwapsWordsAndLongsInPlaceAtAnyAlignment) {
  EXPECT_EQ(SwapWord(0x1234), 0x3412);
  EXPECT_EQ(SwapLong(0x12345678u), 0x78563412u);
  BYTE buf[12] = {0xEE, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xEE};
  SwapWords(buf + 1, 2);  // odd address
  EXPECT_EQ(Bytes(buf, buf + 12), (Bytes{0xEE, 2, 1, 4, 3, 5, 6, 7, 8, 9, 10, 0xEE}));
  // Starts at index 3, where the bytes are now 4 3 5 6 and 7 8 9 10; each group of four is
  // reversed to 6 5 3 4 and 10 9 8 7.
  SwapLongs(buf + 3, 2);
  EXPECT_EQ(Bytes(buf, buf + 12), (Bytes{0xEE, 2, 1, 6, 5, 3, 4, 10, 9, 8, 7, 0xEE}));
}

TEST(ByteOrder, CardHeaderConvertsItsNumbersAndNothingElse) {
  Bytes h = cardtest::NewCard()
                .Name("Happy Day")
                .Values(0xA1B2, 0x01020304, 0xF1F2F3F4)
                .Background(cardbuild::CardBlock::Fixed(9000, 5000))
                .Index();
  Bytes before = h;
  SwapCardHeader(h.data());
  // Copying the bytes out avoids any need for alignment and reads them in the machine's own order,
  // which the swap must have produced.
  auto word = [&](size_t at) { WORD w; std::memcpy(&w, &h[at], 2); return w; };
  auto dword = [&](size_t at) { DWORD l; std::memcpy(&l, &h[at], 4); return l; };
  EXPECT_EQ(word(CARDHDR_VERSION), 1);
  EXPECT_EQ(word(CARDHDR_VALUE2), 0xA1B2);
  EXPECT_EQ(word(CARDHDR_HEIGHT), 480);
  EXPECT_EQ(word(CARDHDR_WIDTH), 640);
  EXPECT_EQ(dword(CARDHDR_INDEX_LENGTH), 1084u);
  EXPECT_EQ(dword(CARDHDR_BACKGROUND_SIZE), 9000u);
  EXPECT_EQ(dword(CARDHDR_BACKGROUND_OFFSET), 5000u);
  EXPECT_EQ(dword(CARDHDR_VALUE20), 0x01020304u);
  EXPECT_EQ(dword(CARDHDR_VALUE24), 0xF1F2F3F4u);
  // The name and everything after it stay as they were.
  EXPECT_TRUE(std::equal(h.begin() + 28, h.end(), before.begin() + 28));
}

TEST(ByteOrder, AtomHeaderAndPlaybackRecord) {
  Bytes r = cardbuild::RecordBytes(-2, 7, Bytes(3, 0xAB), "xy");
  SwapAtomHeader(r.data());
  LONG start;
  WORD type, length;
  std::memcpy(&start, &r[0], 4);
  std::memcpy(&type, &r[4], 2);
  std::memcpy(&length, &r[6], 2);
  // Stored as FF FF FF FE; the start is signed, so its sign must survive the swap.
  EXPECT_EQ(start, -2);
  EXPECT_EQ(type, 7);
  // Counts the payload only, not the label "xy" behind it.
  EXPECT_EQ(length, 3);
  EXPECT_EQ(r[8], 0xAB);  // payload untouched

  // Fields of 2, 4, 2 and 4 bytes without gaps: 00 05, 00 00 01 02, FF FE, 80 00 00 01.
  Bytes pb = {0x00, 0x05, 0x00, 0x00, 0x01, 0x02, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01};
  SwapPlaybackRecord(pb.data());
  PLAYBACKRECORD rec;
  std::memcpy(&rec, pb.data(), sizeof rec);
  // The checks take references: the packed, misaligned fields are copied out first.
  const WORD w0 = rec.w0, w6 = rec.w6;
  const DWORD l2 = rec.l2, l8 = rec.l8;
  EXPECT_EQ(w0, 5);
  EXPECT_EQ(l2, 0x102u);
  EXPECT_EQ(w6, 0xFFFE);
  EXPECT_EQ(l8, 0x80000001u);
}

TEST(ByteOrder, QuickDrawValuesBecomeWindowsValues) {
  // Converted card rectangle: top -5, left 10, bottom 300, right 640.
  const int16_t rect[4] = {-5, 10, 300, 640};
  RECT rc = MacRectToRect(rect);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.top, -5);
  EXPECT_EQ(rc.right, 640);
  EXPECT_EQ(rc.bottom, 300);

  const int16_t point[2] = {-7, 33};  // vertical, horizontal
  POINT pt = MacPointToPoint(point);
  EXPECT_EQ(pt.x, 33);
  EXPECT_EQ(pt.y, -7);

  // Only the high byte of each 16-bit component is kept: 0x80FF gives 0x80 and 0x00FF gives 0,
  // with no rounding up.
  const WORD color[3] = {0xFF01, 0x80FF, 0x00FF};
  PALETTEENTRY pe = MacColorToPaletteEntry(color);
  EXPECT_EQ(pe.peRed, 0xFF);
  EXPECT_EQ(pe.peGreen, 0x80);
  EXPECT_EQ(pe.peBlue, 0x00);
  EXPECT_EQ(pe.peFlags, PC_NOCOLLAPSE);
}

// The result is ticks * 1000 / 60, cut toward zero: 59 gives 983.33, so 983, and -1 gives -16, not
// -17. In the last case 2147484000 wraps to -2147483296 before the division, giving -35791388.
TEST(CardTypes, TicksToMillisecondsTruncates) {
  const struct {
    LONG ticks, ms;
  } cases[] = {{0, 0}, {1, 16}, {120, 2000}, {59, 983}, {-1, -16}, {-120, -2000},
               // The 32-bit product wraps: 2147484 x 1000 is just past the top.
               {2147484, LONG(DWORD(2147484) * 1000u) / 60}};
  for (const auto& c : cases) EXPECT_EQ(TicksToMs(c.ticks), c.ms) << c.ticks;
}

TEST(CardTypes, BlockReferences) {
  BYTE place[8];
  StoreBlockRef(place, 0x01020304, 0xA0B0C0D0);
  EXPECT_EQ(Bytes(place, place + 8), (Bytes{1, 2, 3, 4, 0xA0, 0xB0, 0xC0, 0xD0}));
  // StoreBlockRef writes file order but GetBlockRef reads memory order, so both longs must be
  // swapped in between.
  SwapLongs(place, 2);
  BLOCKREF ref = GetBlockRef(place);
  EXPECT_EQ(ref.size, 0x01020304u);
  EXPECT_EQ(ref.offset, 0xA0B0C0D0u);
  EXPECT_FALSE(IsNoBlock(ref));
  EXPECT_TRUE(IsNoBlock(BLOCKREF{0, 0}));
  // Size and offset must both be zero to mean no block; a zero size alone is not enough.
  EXPECT_FALSE(IsNoBlock(BLOCKREF{0, 4}));
}

TEST(CardTypes, AtomTypeTable) {
  EXPECT_STREQ(GetAtomTypeInfo(0)->className, "CEndOfCardData");
  EXPECT_STREQ(GetAtomTypeInfo(7)->className, "CPictureData");
  EXPECT_STREQ(GetAtomTypeInfo(11)->className, "CGroupData");
  // The known types end at 11. Larger numbers give a null pointer, which callers must check before
  // using the entry.
  EXPECT_EQ(GetAtomTypeInfo(12), nullptr);
  EXPECT_EQ(GetAtomTypeInfo(0xFFFF), nullptr);
}

}  // namespace
