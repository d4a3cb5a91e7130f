// The run-length code of image blocks: the encoder byte for byte, decoding what it
// wrote, and decoding damaged blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "common/DibRle.h"
#include "imaging_fixtures.h"

namespace {

using imaging_test::Bytes;
using imaging_test::BuildBlock;
using imaging_test::MakeDib;

struct EncodeCase {
  const char* name;
  std::vector<Bytes> rows;  // memory order, all of one width
  Bytes expected;           // the encoded pixel data
};
// Found by GoogleTest through argument lookup, so a failing case prints its name instead of a dump
// of its bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

Bytes Seq(int n, const std::function<BYTE(int)>& f) {
  Bytes b(n);
  for (int i = 0; i < n; ++i) b[i] = f(i);
  return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The expected bytes use four forms: (count, value) for a run, (0, n, bytes) for a literal group
// with a zero pad when n is odd, (0, 0) to end a row and (0, 1) to end the picture. So 4, 4, 9
// becomes 0 3 4 4 9, a pad 0, then 0 0 and 0 1.
std::vector<EncodeCase> EncodeCases() {
  // BYTE wraps from 255 to 0, yet neighbours still differ, so the row holds no runs at all.
  const Bytes distinct300 = Seq(300, [](int i) { return BYTE(i); });
  // Holds 1 to 253, so the two zeros appended in the overflow case form a run of exactly two and
  // do not merge with the byte before them.
  const Bytes distinct253 = Seq(253, [](int i) { return BYTE(i + 1); });
  return {
      {"one pixel", {{7}}, {1, 7, 0, 0, 0, 1}},
      {"run of two", {{4, 4}}, {2, 4, 0, 0, 0, 1}},
      {"run of three", {{5, 5, 5}}, {3, 5, 0, 0, 0, 1}},
      {"two different", {{4, 9}}, {1, 4, 1, 9, 0, 0, 0, 1}},
      {"pair then single", {{4, 4, 9}}, {0, 3, 4, 4, 9, 0, 0, 0, 0, 1}},
      {"three different", {{1, 2, 3}}, {0, 3, 1, 2, 3, 0, 0, 0, 0, 1}},
      {"even literal group", {{1, 2, 2, 3}}, {0, 4, 1, 2, 2, 3, 0, 0, 0, 1}},
      {"literal group closed by a run", {{1, 2, 3, 4, 4, 4}}, {0, 3, 1, 2, 3, 0, 3, 4, 0, 0, 0, 1}},
      {"run of 255", {Bytes(255, 6)}, {255, 6, 0, 0, 0, 1}},
      {"run of 256", {Bytes(256, 6)}, {255, 6, 1, 6, 0, 0, 0, 1}},
      {"run of 257", {Bytes(257, 6)}, {255, 6, 2, 6, 0, 0, 0, 1}},
      {"run of 600", {Bytes(600, 8)}, {255, 8, 255, 8, 90, 8, 0, 0, 0, 1}},
      {"300 distinct split at 254",
       {distinct300},
       Cat({{0, 254}, Bytes(distinct300.begin(), distinct300.begin() + 254), {0, 46},
            Bytes(distinct300.begin() + 254, distinct300.end()), {0, 0, 0, 1}})},
      {"pair that would overflow a group of 253",
       {Cat({distinct253, {0, 0}})},
       Cat({{0, 253}, distinct253, {0}, {2, 0}, {0, 0, 0, 1}})},
      {"two rows", {{1, 2, 3}, {9, 9, 9}}, {0, 3, 1, 2, 3, 0, 0, 0, 3, 9, 0, 0, 0, 1}},
  };
}

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, WritesTheExpectedBytes) {
  const EncodeCase& c = GetParam();
  const int width = int(c.rows[0].size());
  auto dib = MakeDib(width, int(c.rows.size()), 8, [&](int x, int y) { return c.rows[y][x]; });
  ASSERT_TRUE(dib);
  // Marks one palette entry so the check below can tell that the colour table travels with the
  // encoded picture. The order is blue, green, red, which makes 2 the green value.
  dib->pColors[5] = {1, 2, 3, 0};
  // Pad bytes of the source rows are not pixels and must not be encoded.
  const DWORD stride = dib->Stride();
  for (size_t y = 0; y < c.rows.size(); ++y) {
    for (DWORD x = DWORD(width); x < stride; ++x) dib->Row(int(y))[x] = 0xEE;
  }
  auto encoded = dib->Compress();
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded->pHeader->biCompression, 1u);
  EXPECT_EQ(encoded->pHeader->biClrUsed, 256u);
  EXPECT_EQ(encoded->pColors[5].rgbGreen, 2);
  // Must be an ASSERT: the next line reads this many bytes from pBits.
  ASSERT_EQ(encoded->pHeader->biSizeImage, c.expected.size());
  EXPECT_EQ(Bytes(encoded->pBits, encoded->pBits + c.expected.size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rle8, EncodeTest, ::testing::ValuesIn(EncodeCases()),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, so "run of two" becomes run_of_two. Names must stay distinct
                           // after this replacement.
                           std::string n = info.param.name;
                           for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// The encoder's rule, one byte at a time: runs of three or more are (count, value)
// pairs of at most 255; shorter runs join a literal group of at most 254 bytes (never
// splitting a pair), and groups of one or two bytes are written as runs.
Bytes ReferenceRow(const Bytes& row) {
  Bytes out;
  // Position in out of the open literal group's 0 marker, or -1 when none is open. An index
  // survives the reallocations of out, which a pointer would not.
  long group = -1;
  auto close = [&] {
    if (group < 0) return;
    const BYTE length = out[group + 1];
    // Groups of one or two bytes are taken back out and rewritten as runs. The values are read
    // first because resize drops them: 0 1 x becomes 1 x, and 0 2 x y becomes 1 x 1 y, or 2 x when
    // both are equal.
    if (length == 1) {
      const BYTE x = out[group + 2];
      out.resize(group);
      out.insert(out.end(), {1, x});
    } else if (length == 2) {
      const BYTE x = out[group + 2], y = out[group + 3];
      out.resize(group);
      if (x == y) out.insert(out.end(), {2, x});
      else out.insert(out.end(), {1, x, 1, y});
    } else if (length & 1) {
      // Odd groups get a zero after the data; the length byte still counts only the pixels.
      out.push_back(0);
    }
    group = -1;
  };
  auto emit = [&](unsigned r, BYTE v) {
    if (r >= 3) {
      // A long run ends the open group first, since close() may shorten or pad the tail of out and
      // so needs the group to be the last thing in it.
      close();
      out.insert(out.end(), {BYTE(r), v});
      return;
    }
    // Checked before the bytes are added, so a pair goes whole into one group: 252 + 2 = 254 still
    // fits, while 253 + 2 = 255 starts a new group.
    if (group >= 0 && out[group + 1] + r > 254) close();
    if (group < 0) {
      group = long(out.size());
      // The marker and a length of 0, which grows as bytes join the group.
      out.insert(out.end(), {0, 0});
    }
    out[group + 1] = BYTE(out[group + 1] + r);
    for (unsigned k = 0; k < r; ++k) out.push_back(v);
  };
  // Each pass takes the longest stretch of equal bytes starting at i, then jumps past it.
  for (size_t i = 0; i < row.size();) {
    size_t j = i;
    while (j < row.size() && row[j] == row[i]) ++j;
    size_t r = j - i;
    // Takes off 255 at a time while more than 255 remain, leaving 1 to 255 for the last call: 600
    // gives 255, 255, 90. A remainder of one or two, as from 256 or 257, opens a literal group
    // that the following bytes may join.
    for (; r >= 256; r -= 255) emit(255, row[i]);
    emit(unsigned(r), row[i]);
    i = j;
  }
  // The last group has to be settled before the row end is written, or its pad or rewrite would
  // land after the 0 0.
  close();
  out.insert(out.end(), {0, 0});
  return out;
}

// Rows of every mix of runs (long runs past 255, pairs at a group's end, literal
// stretches past 254 bytes) give the bytes of the rule above.
TEST(Rle8, EncoderFollowsTheRuleOnEveryMixOfRuns) {
  // A fixed seed gives the same rows on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int width : {1, 2, 3, 7, 255, 256, 257, 511, 640, 1283}) {
    for (int kind = 0; kind < 4; ++kind) {
      Bytes row;
      while (int(row.size()) < width) {
        const unsigned pick = rng() % 10;
        // Kind 0 draws lengths 1 to 3, kind 1 mixes short pieces with runs of 250 to 269 around
        // the 255 limit, kind 2 goes up to 600, and kind 3 draws only singles and pairs.
        const int len = kind == 0 ? 1 + int(rng() % 3)                        // literals and pairs
                        : kind == 1 ? (pick < 7 ? 1 + int(rng() % 2) : 250 + int(rng() % 20))
                        : kind == 2 ? 1 + int(rng() % 600)
                                    : (pick < 5 ? 1 : 2);
        // With so few values, neighbouring pieces often share one and merge, so real runs can be
        // longer than the drawn length.
        const BYTE v = BYTE(rng() % (kind == 3 ? 2 : 5));
        for (int k = 0; k < len && int(row.size()) < width; ++k) row.push_back(v);
      }
      Bytes want;
      // The same row is used twice, which also shows that no group or run carries over from one
      // row to the next.
      for (int y = 0; y < 2; ++y) {
        const Bytes r = ReferenceRow(row);
        want.insert(want.end(), r.begin(), r.end());
      }
      // Every row already ends in 0 0; only the picture's end is added here.
      want.insert(want.end(), {0, 1});
      Bytes rows = row;
      rows.insert(rows.end(), row.begin(), row.end());
      // The buffer is sized by WorstCase alone, so the encoder relies on that bound for these
      // rows. Encode returns the bytes used, and only that part is compared.
      Bytes out(dibrle::WorstCase(size_t(width), 2));
      const size_t n = dibrle::Encode(rows.data(), size_t(width), size_t(width), 2, out.data());
      ASSERT_EQ(Bytes(out.begin(), out.begin() + long(n)), want) << "width " << width << " kind " << kind;
    }
  }
}

TEST(Rle1, MaskRowsAreEncodedAsPackedBytesWithCodeThree) {
  // Width 10: two bytes per row, the second holding two pixels and six pad bits.
  auto dib = MakeDib(10, 2, 1, [](int x, int y) { return y == 0 ? (x < 8) : 1; });
  ASSERT_TRUE(dib);
  auto encoded = dib->Compress();
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded->pHeader->biCompression, 3u);
  EXPECT_EQ(encoded->pHeader->biClrUsed, 2u);
  // Row 0 packs to FF 00 and row 1 to FF C0, pixels 8 and 9 being the top two bits. Two unequal
  // bytes form a group of two, so each is written as a run of one. The bytes that fill the row to
  // its stride are left out.
  const Bytes expected = {1, 0xFF, 1, 0x00, 0, 0, 1, 0xFF, 1, 0xC0, 0, 0, 0, 1};
  ASSERT_EQ(encoded->pHeader->biSizeImage, expected.size());
  EXPECT_EQ(Bytes(encoded->pBits, encoded->pBits + expected.size()), expected);
}

TEST(Rle8, WorstCaseInputFitsTheEncoderBuffer) {
  // Runs of three between three single bytes encode to 8 bytes per 6 pixels: more
  // than the 1.2 times the customary buffer estimate allows for large pictures.
  const int width = 640, height = 480;
  // Even rows repeat 10 10 10 23 24 25: the run takes 2 bytes and the three singles take 0 3,
  // their values and a pad, 6 bytes. Odd rows shift the singles by one, which keeps them distinct.
  auto dib = MakeDib(width, height, 8, [](int x, int y) {
    const int k = x % 6;
    return uint32_t(k < 3 ? 10 : 20 + k + (y & 1));
  });
  ASSERT_TRUE(dib);
  auto encoded = dib->Compress();
  ASSERT_TRUE(encoded);
  // A row is 106 full patterns at 8 bytes, 4 bytes for the last four pixels and 2 for the row end,
  // 854 in all. The picture takes 480 * 854 + 2 = 409922 bytes against a limit of 368640.
  EXPECT_GT(encoded->pHeader->biSizeImage, DWORD(width * height * 12 / 10));
  Bytes block = BuildBlock(width, height, 8, 1, 256,
                           Bytes(encoded->pBits, encoded->pBits + encoded->pHeader->biSizeImage));
  auto decoded = DecodeImageBlock(block.data(), DWORD(block.size()), TRUE);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(0, std::memcmp(decoded->pBits, dib->pBits, dib->PixelBytes()));
}

// decode(encode(x)) == x over many widths and kinds of content, pad bytes included.
TEST(RleRoundTrip, DecodingGivesBackEveryByte) {
  std::mt19937 rng(1234);
  // Widths lie on both sides of the 4-byte row alignment, the 8-pixel byte of 1-bit rows and the
  // 255 run limit.
  const int widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 31, 33, 64, 255, 256, 257, 300, 641};
  for (WORD bits : {WORD(8), WORD(1)}) {
    for (int width : widths) {
      for (int content = 0; content < 3; ++content) {
        const int height = 1 + int(rng() % 5);
        // Noise, long runs, or few values (short runs and literal groups mixed).
        std::vector<uint32_t> px(size_t(width) * height);
        // The run state lives outside the loop over all pixels, so a stretch of one value can
        // continue from one row into the next, where the encoder has to break it.
        uint32_t v = 0;
        int left = 0;
        for (auto& p : px) {
          if (content == 0) {
            p = rng() & 0xFF;
          } else if (content == 1) {
            // The test lets the current value last for the drawn count plus this pixel, 1 to 300
            // in all.
            if (left-- <= 0) {
              v = rng() & 0xFF;
              left = int(rng() % 300);
            }
            p = v;
          } else {
            p = rng() % 3;
          }
          if (bits == 1) p &= 1;
        }
        auto dib = MakeDib(width, height, bits, [&](int x, int y) { return px[size_t(y) * width + x]; });
        ASSERT_TRUE(dib);
        auto encoded = dib->Compress();
        ASSERT_TRUE(encoded);
        const BYTE* data = encoded->pBits;
        // The last row's end and the picture's end together make the final four bytes, whatever
        // the content.
        const Bytes tail(data + encoded->pHeader->biSizeImage - 4, data + encoded->pHeader->biSizeImage);
        EXPECT_EQ(tail, (Bytes{0, 0, 0, 1}));
        // 1-bit pictures carry compression code 3 and two colours, 8-bit ones code 1 and 256. The
        // block is rebuilt because the decoder is asked to swap a big-endian header.
        Bytes block = BuildBlock(width, height, bits, bits == 1 ? 3 : 1, bits == 1 ? 2 : 256,
                                 Bytes(data, data + encoded->pHeader->biSizeImage));
        auto decoded = DecodeImageBlock(block.data(), DWORD(block.size()), TRUE);
        ASSERT_TRUE(decoded) << "bits " << bits << " width " << width;
        ASSERT_EQ(decoded->PixelBytes(), dib->PixelBytes());
        // MakeDib writes no pad bytes and the encoder skips them, so this also requires the
        // decoder to leave them with the same contents as a newly created DIB.
        EXPECT_EQ(0, std::memcmp(decoded->pBits, dib->pBits, dib->PixelBytes()))
            << "bits " << bits << " width " << width << " content " << content;
      }
    }
  }
}

// ---- Damaged blocks --------------------------------------------------------------------

struct DecodeCase {
  const char* name;
  Bytes block;
  // False means that DecodeImageBlock must return null; rows is then not looked at.
  bool decodes;
  Bytes rows;  // expected pixel bytes of the whole picture when it decodes
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

Bytes Rle8Block(LONG w, LONG h, const Bytes& data) { return BuildBlock(w, h, 8, 1, 256, data); }

// Damage inside run-length data still gives a picture: what overruns a row or the picture is
// dropped, and pixels never reached stay 0. A header that contradicts the block or asks for an
// unsupported format or size gives none. For example, a run of 10 in a row of 4 fills four pixels,
// and the next row starts at its own first pixel.
std::vector<DecodeCase> DecodeCases() {
  Bytes tooManyColors = BuildBlock(2, 1, 8, 0, 256, {1, 2, 0, 0});
  // 256 is stored as 0 0 1 0 at offsets 32 to 35, so ones at 34 and 35 make 0x0101, which is 257.
  tooManyColors[34] = 1;  // biClrUsed 257, big-endian at 32
  tooManyColors[35] = 1;
  Bytes hugeHeaderSize = BuildBlock(2, 1, 8, 0, 2, {1, 2, 0, 0});
  // Turns the stored 40 into 0x7F000028, far past the end of the block.
  hugeHeaderSize[0] = 0x7F;
  // Where an 8-bit block states 0 colours, a full table of 256 entries is meant: 1024 bytes, while
  // that case has only 2 bytes after its header.
  return {
      {"run past its row stays in the row", Rle8Block(4, 2, {10, 7, 0, 0, 1, 3, 0, 0, 0, 1}), true,
       {7, 7, 7, 7, 3, 0, 0, 0}},
      {"literal past its row stays in the row", Rle8Block(4, 2, {0, 6, 1, 2, 3, 4, 5, 6, 0, 0, 1, 9}),
       true, {1, 2, 3, 4, 9, 0, 0, 0}},
      {"literal past the end of the data", Rle8Block(4, 1, {0, 200, 1, 2, 3}), true, {1, 2, 3, 0}},
      {"run without its value", Rle8Block(4, 1, {1, 5, 3}), true, {5, 0, 0, 0}},
      {"escape without its code", Rle8Block(4, 1, {2, 5, 0}), true, {5, 5, 0, 0}},
      {"more rows than the picture", Rle8Block(1, 2, {1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 0}), true,
       {1, 0, 0, 0, 2, 0, 0, 0}},
      {"end of picture stops decoding", Rle8Block(1, 2, {1, 1, 0, 1, 1, 2}), true, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"delta escape skips only its code", Rle8Block(4, 1, {0, 2, 1, 5, 0, 1}), true, {5, 0, 0, 0}},
      {"unknown compression", BuildBlock(2, 1, 8, 2, 256, {0, 1}), false, {}},
      {"block shorter than a header", Bytes(39, 0), false, {}},
      {"uncompressed pixels beyond the block", BuildBlock(4, 4, 8, 0, 256, {1, 2, 3}), false, {}},
      {"colour count above 256", tooManyColors, false, {}},
      {"colour table beyond the block", BuildBlock(2, 1, 8, 0, 0, {1, 2}), false, {}},
      {"header size beyond the block", hugeHeaderSize, false, {}},
      {"negative height", Rle8Block(4, -2, {0, 1}), false, {}},
      {"width beyond 16 bits", Rle8Block(40000, 1, {0, 1}), false, {}},
      {"tiny block asking for a huge picture", Rle8Block(30000, 30000, {0, 1}), false, {}},
      {"16-bit pixels", BuildBlock(1, 1, 16, 0, 0, {1, 2, 0, 0}), false, {}},
  };
}

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesThePictureOrNone) {
  DecodeCase c = GetParam();
  auto dib = DecodeImageBlock(c.block.data(), DWORD(c.block.size()), TRUE);
  // Stops on a mismatch, so past the next line dib is known to be set and rows to hold its
  // expected bytes.
  ASSERT_EQ(bool(dib), c.decodes);
  if (!dib) return;
  // PixelBytes counts whole rows with padding, which is why a picture one pixel wide and two high
  // lists 8 bytes.
  ASSERT_EQ(dib->PixelBytes(), c.rows.size());
  EXPECT_EQ(Bytes(dib->pBits, dib->pBits + c.rows.size()), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Blocks, DecodeTest, ::testing::ValuesIn(DecodeCases()),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(DecodeBlock, UncompressedBlockKeepsItsTableAndColourCount) {
  // 236 colours: the pixels follow the 236th entry in the block.
  Bytes block = BuildBlock(3, 2, 8, 0, 236, {1, 2, 3, 0, 4, 5, 6, 0});
  // Pixels start at 40 + 4 * 236 = 984 in a block of 992 bytes. A reader that assumed 256 entries
  // would look at 1064, past the end.
  auto dib = DecodeImageBlock(block.data(), DWORD(block.size()), TRUE);
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->pHeader->biClrUsed, 236u);
  // BuildBlock stores red as 255 - i, so the last entry shows that the table was read to its end
  // and in the right channel order.
  EXPECT_EQ(dib->pColors[235].rgbRed, 255 - 235);
  EXPECT_EQ(Bytes(dib->pBits, dib->pBits + 8), (Bytes{1, 2, 3, 0, 4, 5, 6, 0}));
  EXPECT_EQ(dib->rect, imaging_test::Rect(0, 0, 3, 2));
}

TEST(DecodeBlock, LittleEndianHeaderWithoutSwap) {
  auto src = MakeDib(2, 2, 8, [](int x, int y) { return uint32_t(10 * y + x); });
  ASSERT_TRUE(src);
  // Copies the header, 256 table entries of 4 bytes and the pixels as one stretch, so it depends
  // on the DIB keeping them together in memory in that order.
  Bytes block(reinterpret_cast<BYTE*>(src->pHeader),
              reinterpret_cast<BYTE*>(src->pHeader) + 40 + 1024 + src->PixelBytes());
  // FALSE leaves the header fields unswapped, as they come straight from a DIB in memory.
  auto dib = DecodeImageBlock(block.data(), DWORD(block.size()), FALSE);
  ASSERT_TRUE(dib);
  EXPECT_EQ(0, std::memcmp(dib->pBits, src->pBits, src->PixelBytes()));
}

}  // namespace
