// Reading BMP files: files written by common tools, header variants built here, and
// files that must be refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "imaging_fixtures.h"

namespace {

using imaging_test::Bytes;
using imaging_test::HaveTool;
using imaging_test::RunCommand;
using imaging_test::ScratchDir;

// Plain ints, so that a failure prints numbers and not characters, and so that the test pictures
// can compute colours without casts.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

// Colour of pixel (x, y), y counted from the top, as the DIB shows it.
Rgb ColourAt(const CDib& dib, int x, int yTop) {
  // PixelAt counts rows from the bottom: in a picture 3 high, the top row 0 is row 2 there.
  const int y = dib.Height() - 1 - yTop;
  const uint32_t v = imaging_test::PixelAt(dib, x, y);
  // A 24-bit pixel comes back as one number with red in the high byte, so 0x0A1E00 is red 10,
  // green 30, blue 0. At lower depths the value is an index into the colour table.
  if (dib.BitCount() == 24) return {int(v >> 16), int((v >> 8) & 0xFF), int(v & 0xFF)};
  const RGBQUAD& q = dib.pColors[v];
  return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

// Two test pictures: one of 15 colours (tools write it at 4 bits), one of 27.
struct Picture {
  const char* file;
  int width, height;
  // A plain function pointer, which the lambdas below convert to because they capture nothing.
  Rgb (*colour)(int x, int y);
};
// All 5 * 3 pixels differ in colour, which fits 4 bits. The parts stay within a byte: red reaches
// 40 * 4 + 10 = 170.
const Picture kFew = {"few.ppm", 5, 3, [](int x, int y) { return Rgb{40 * x + 10, 60 * y + 30, 20 * (x + y)}; }};
// The 9 * 3 = 27 different colours are more than 16, which forces a palette of 8 bits. The largest
// part is green, 100 * 2 + 20 = 220.
const Picture kMany = {"many.ppm", 9, 3, [](int x, int y) { return Rgb{25 * x, 100 * y + 20, 7 * (3 * x + y)}; }};

void WritePpm(const ScratchDir& dir, const Picture& p) {
  // P3 is the text form of PPM, with the top row first, the same direction in which the test later
  // asks for colours.
  std::string text = "P3\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      Rgb c = p.colour(x, y);
      text += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\n";
    }
  dir.Write(p.file, Bytes(text.begin(), text.end()));
}

DWORD Le32(const Bytes& b, size_t at) {
  // The top byte is cast first, because shifting an int of 128 or more by 24 would reach the sign
  // bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (DWORD(b[at + 3]) << 24);
}

struct ToolCase {
  const char* name;
  const char* tool;
  const char* command;  // %1: input picture, %2: output file
  const Picture* picture;
  WORD bits;
  DWORD infoSize;
};
// gtest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.name; }

class ToolBmpTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolBmpTest, LoadsTheToolsPixels) {
  const ToolCase& c = GetParam();
  if (!HaveTool(c.tool)) GTEST_SKIP() << c.tool << " is not installed";
  ScratchDir dir;
  WritePpm(dir, *c.picture);
  std::string cmd = c.command;
  // The shell command needs the host's path, while LoadBitmapFile below is given the DOS form of
  // the same file. The quotes keep a path with spaces in one piece, also behind a prefix such as
  // BMP3:.
  cmd.replace(cmd.find("%1"), 2, "'" + dir.Host(c.picture->file) + "'");
  cmd.replace(cmd.find("%2"), 2, "'" + dir.Host("OUT.BMP") + "'");
  ASSERT_TRUE(RunCommand(cmd + " 2>/dev/null")) << cmd;
  const Bytes file = dir.Read("OUT.BMP");
  // 14 bytes of file header and 40 of info header, which covers the fields read directly below.
  ASSERT_GE(file.size(), 54u);
  // The tool wrote the kind of file this case is about.
  ASSERT_EQ(Le32(file, 14), c.infoSize);
  ASSERT_EQ(file[28], c.bits);
  // Compression 0 means plain rows. Together with the two checks above it makes the case fail if
  // the tool picks another format, instead of quietly testing something else.
  ASSERT_EQ(Le32(file, 30), 0u);

  CDib dib;
  ASSERT_TRUE(dib.LoadBitmapFile(dir.Dos("OUT.BMP").c_str()));
  EXPECT_EQ(dib.BitCount(), c.bits);
  // The record in memory has the 40-byte header even if the file came with one of 124 bytes.
  EXPECT_EQ(dib.pHeader->biSize, 40u);
  ASSERT_EQ(dib.Width(), c.picture->width);
  ASSERT_EQ(dib.Height(), c.picture->height);
  for (int y = 0; y < c.picture->height; ++y)
    for (int x = 0; x < c.picture->width; ++x)
      EXPECT_EQ(ColourAt(dib, x, y), c.picture->colour(x, y)) << x << "," << y;
}

// The BMP3: prefix asks ImageMagick for the 40-byte header; without it these cases expect 124. The
// names become part of the test names, so they hold letters and digits and no spaces.
INSTANTIATE_TEST_SUITE_P(
    Tools, ToolBmpTest,
    ::testing::Values(
        ToolCase{"ImageMagick4", "convert", "convert %1 -type Palette -compress None BMP3:%2", &kFew, 4, 40},
        ToolCase{"ImageMagick8", "convert", "convert %1 -type Palette -compress None BMP3:%2", &kMany, 8, 40},
        ToolCase{"ImageMagick8V5", "convert", "convert %1 -type Palette -compress None %2", &kMany, 8, 124},
        ToolCase{"ImageMagick24", "convert", "convert %1 -type TrueColor BMP3:%2", &kFew, 24, 40},
        ToolCase{"ImageMagick24V5", "convert", "convert %1 -type TrueColor %2", &kMany, 24, 124},
        ToolCase{"Ffmpeg24", "ffmpeg", "ffmpeg -loglevel error -y -i %1 -pix_fmt bgr24 %2", &kMany, 24, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolBmp, CompressedFileIsRefused) {
  if (!HaveTool("convert")) GTEST_SKIP() << "convert is not installed";
  ScratchDir dir;
  WritePpm(dir, kMany);
  ASSERT_TRUE(RunCommand("convert '" + dir.Host(kMany.file) + "' -type Palette -compress RLE BMP3:'" +
                  dir.Host("RLE.BMP") + "' 2>/dev/null"));
  // Makes sure that the tool really compressed the file, since otherwise the refusal below would
  // have another cause.
  ASSERT_EQ(Le32(dir.Read("RLE.BMP"), 30), 1u);  // RLE8
  CDib dib;
  EXPECT_FALSE(dib.LoadBitmapFile(dir.Dos("RLE.BMP").c_str()));
  EXPECT_EQ(dib.pHeader, nullptr);
}

// ---- Files built here ---------------------------------------------------------------

struct BmpSpec {
  // The defaults describe a valid file of 78 bytes: 14 + 40 of headers, 4 * 4 of colour table and
  // two rows of 4. A case changes just what it is about.
  WORD bits = 8;
  LONG width = 3;
  LONG height = 2;          // negative: top-down
  DWORD infoSize = 40;
  // Kept apart from tableEntries so that a header can claim a number of colours the file does not
  // hold.
  DWORD clrUsed = 4;        // written into the header
  DWORD tableEntries = 4;   // entries actually in the file
  DWORD compression = 0;
  size_t gap = 0;           // bytes between the table and the pixels
  bool offBitsZero = false;
  const char* magic = "BM";
};

// Table entry i: red i, green 2i, blue 3i. Pixel rows in file order; each row's pixel
// x of file row r has the value 1 + x + r (8-bit: an index; 24-bit: all three bytes).
Bytes BuildBmp(const BmpSpec& s) {
  const LONG h = s.height < 0 ? -s.height : s.height;
  // Rows are rounded up to 4 bytes: 3 pixels of 8 bits give (24 + 31) / 32 * 4 = 4, and 3 of 24
  // bits give 12.
  const size_t stride = size_t((s.width * s.bits + 31) / 32 * 4);
  Bytes table(4 * size_t(s.tableEntries));
  for (DWORD i = 0; i < s.tableEntries; ++i) {
    // Table entries are stored blue, green, red, and the fourth byte stays 0. The values wrap at
    // 256: entry 235 has blue 705 - 512 = 193.
    table[4 * i] = BYTE(3 * i);
    table[4 * i + 1] = BYTE(2 * i);
    table[4 * i + 2] = BYTE(i);
  }
  Bytes pixels(stride * size_t(h > 0 ? h : 0));
  for (LONG r = 0; r < h; ++r)
    for (LONG x = 0; x < s.width; ++x) {
      // Depths other than 24 and 8 keep zero pixels, as the cases that use them are meant to be
      // refused.
      if (s.bits == 24) std::memset(&pixels[r * stride + 3 * x], 1 + x + r, 3);
      else if (s.bits == 8) pixels[r * stride + x] = BYTE(1 + x + r);
    }
  const size_t offBits = 14 + s.infoSize + table.size() + s.gap;
  Bytes b(14 + s.infoSize);
  auto put32 = [&](size_t at, DWORD v) { for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i)); };
  b[0] = BYTE(s.magic[0]);
  b[1] = BYTE(s.magic[1]);
  put32(2, DWORD(offBits + pixels.size()));     // bfSize
  // A zero offset leaves the reader to find the pixels from the sizes of the header and the table.
  put32(10, s.offBitsZero ? 0 : DWORD(offBits));  // bfOffBits
  if (s.infoSize >= 4) put32(14, s.infoSize);     // biSize
  // A 12-byte header gets its size field and nothing more; the buffer ends at 26 then, and the
  // writes below would run past it.
  if (s.infoSize >= 40) {
    put32(18, DWORD(s.width));
    put32(22, DWORD(s.height));
    b[26] = 1;                                    // biPlanes
    b[28] = BYTE(s.bits);                         // biBitCount
    put32(30, s.compression);
    put32(34, DWORD(pixels.size()));              // biSizeImage
    put32(46, s.clrUsed);
  }
  b.insert(b.end(), table.begin(), table.end());
  // The filler 0xAB is far above the small pixel values used, so reading the pixels from the wrong
  // place shows at once.
  b.insert(b.end(), s.gap, 0xAB);
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

struct LayoutCase {
  const char* name;
  BmpSpec spec;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class BmpLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BmpLayoutTest, PixelsLandInBottomUpRows) {
  const BmpSpec& s = GetParam().spec;
  const Bytes file = BuildBmp(s);
  CDib dib;
  ASSERT_TRUE(dib.LoadBitmapMemory(file.data(), file.size()));
  const LONG h = s.height < 0 ? -s.height : s.height;
  ASSERT_EQ(dib.Width(), s.width);
  ASSERT_EQ(dib.Height(), h);
  EXPECT_EQ(dib.pHeader->biSize, 40u);
  for (LONG y = 0; y < h; ++y) {
    // Bottom-up files store memory row y as file row y; top-down ones reversed.
    const LONG fileRow = s.height < 0 ? h - 1 - y : y;
    for (LONG x = 0; x < s.width; ++x) {
      const uint32_t v = imaging_test::PixelAt(dib, int(x), int(y));
      const uint32_t want = uint32_t(1 + x + fileRow);
      // At 24 bits the three bytes of a pixel are equal, so an expected 2 becomes 0x020202.
      EXPECT_EQ(v, s.bits == 24 ? want * 0x010101u : want) << x << "," << y;
    }
  }
  if (s.bits <= 8) {
    // A count of 0 in the file means the full table of the depth, and the loader is expected to
    // write that out: 256 at 8 bits.
    EXPECT_EQ(dib.pHeader->biClrUsed, s.clrUsed ? s.clrUsed : (1u << s.bits));
    // The last entry is the one lost first if the table is read too short or from the wrong start.
    EXPECT_EQ(dib.pColors[s.tableEntries - 1].rgbRed, BYTE(s.tableEntries - 1));
    EXPECT_EQ(dib.pColors[s.tableEntries - 1].rgbBlue, BYTE(3 * (s.tableEntries - 1)));
  }
}

BmpSpec Spec(std::function<void(BmpSpec&)> f) {
  BmpSpec s;
  f(s);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BmpLayoutTest,
    ::testing::Values(
        LayoutCase{"Plain", {}},
        LayoutCase{"V4Header", Spec([](BmpSpec& s) { s.infoSize = 108; })},
        LayoutCase{"V5Header", Spec([](BmpSpec& s) { s.infoSize = 124; })},
        LayoutCase{"TopDown", Spec([](BmpSpec& s) { s.height = -3; })},
        LayoutCase{"TopDown24V5", Spec([](BmpSpec& s) {
                     s.bits = 24;
                     s.height = -4;
                     s.infoSize = 124;
                     s.clrUsed = s.tableEntries = 0;
                   })},
        LayoutCase{"GapBeforeThePixels", Spec([](BmpSpec& s) { s.gap = 22; })},
        LayoutCase{"ZeroBitOffset", Spec([](BmpSpec& s) { s.offBitsZero = true; })},
        LayoutCase{"TableOf236", Spec([](BmpSpec& s) { s.clrUsed = s.tableEntries = 236; })},
        LayoutCase{"FullTableByDefault", Spec([](BmpSpec& s) {
                     s.clrUsed = 0;
                     s.tableEntries = 256;
                   })},
        LayoutCase{"TwentyFourBitWithHintTable", Spec([](BmpSpec& s) {
                     // True-colour files may still carry a table. With no pixel offset given, the
                     // reader has to step over its 3 entries to reach the pixels at 14 + 40 + 12 =
                     // 66.
                     s.bits = 24;
                     s.clrUsed = s.tableEntries = 3;
                     s.offBitsZero = true;
                   })}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BmpLayout, TableOf236KeepsTheCountAndAFullTableInMemory) {
  BmpSpec s;
  s.clrUsed = s.tableEntries = 236;
  const Bytes file = BuildBmp(s);
  CDib dib;
  ASSERT_TRUE(dib.LoadBitmapMemory(file.data(), file.size()));
  EXPECT_EQ(dib.pHeader->biClrUsed, 236u);
  // The pixels follow room for 256 entries of 4 bytes although the count stays 236, so looking up
  // an index above 235 stays inside the table and finds zeros.
  EXPECT_EQ(dib.pBits, reinterpret_cast<BYTE*>(dib.pColors) + 1024);
  EXPECT_EQ(dib.pColors[236].rgbRed, 0);
}

struct BadCase {
  const char* name;
  Bytes file;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadBmpTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBmpTest, IsRefusedAndLeavesTheRecordEmpty) {
  const Bytes& file = GetParam().file;
  CDib dib;
  EXPECT_FALSE(dib.LoadBitmapMemory(file.data(), file.size()));
  // A refusal must not leave a half-filled record behind: both the header pointer and the memory
  // handle are null.
  EXPECT_EQ(dib.pHeader, nullptr);
  EXPECT_EQ(dib.hDib, nullptr);
}

Bytes Cut(Bytes b, size_t n) {
  // The cut must not be longer than the file, or the unsigned size would wrap to a huge one.
  b.resize(b.size() - n);
  return b;
}

// Apart from its one defect, each file follows the defaults or a consistent variant of them.
// ShortInfoHeader cuts 8 pixel, 16 table and 16 header bytes from the 78, so 24 bytes are left of
// a header that claims 40.
INSTANTIATE_TEST_SUITE_P(
    Files, BadBmpTest,
    ::testing::Values(
        BadCase{"NotABitmap", BuildBmp(Spec([](BmpSpec& s) { s.magic = "PK"; }))},
        BadCase{"Rle8", BuildBmp(Spec([](BmpSpec& s) { s.compression = 1; }))},
        BadCase{"BitFields", BuildBmp(Spec([](BmpSpec& s) {
                  s.bits = 24;
                  s.compression = 3;
                  s.clrUsed = s.tableEntries = 0;
                }))},
        BadCase{"ColourCountAbove256", BuildBmp(Spec([](BmpSpec& s) { s.clrUsed = s.tableEntries = 257; }))},
        BadCase{"ColourCountAboveTheDepth", BuildBmp(Spec([](BmpSpec& s) {
                  // One bit per pixel allows 2 colours, so a count of 3 cannot be right even
                  // though the table is there.
                  s.bits = 1;
                  s.clrUsed = s.tableEntries = 3;
                }))},
        BadCase{"TableBeyondTheFile", BuildBmp(Spec([](BmpSpec& s) {
                  // The header claims 256 * 4 = 1024 bytes of table, but just the 8 pixel bytes
                  // follow it.
                  s.clrUsed = 256;
                  s.tableEntries = 0;
                  s.offBitsZero = true;
                }))},
        BadCase{"ZeroWidth", BuildBmp(Spec([](BmpSpec& s) { s.width = 0; }))},
        BadCase{"ZeroHeight", BuildBmp(Spec([](BmpSpec& s) { s.height = 0; }))},
        BadCase{"WidthBeyond16Bits", BuildBmp(Spec([](BmpSpec& s) { s.width = 40000; s.height = 1; }))},
        BadCase{"HugeClaimedSize", Cut(BuildBmp(Spec([](BmpSpec& s) { s.width = 30000; s.height = 1; })), 20000)},
        BadCase{"TruncatedPixels", Cut(BuildBmp({}), 1)},
        BadCase{"ShortInfoHeader", Cut(BuildBmp({}), 8 + 16 + 16)},
        BadCase{"CoreHeader", BuildBmp(Spec([](BmpSpec& s) { s.infoSize = 12; }))},
        BadCase{"SixteenBits", BuildBmp(Spec([](BmpSpec& s) {
                  s.bits = 16;
                  s.clrUsed = s.tableEntries = 0;
                }))},
        BadCase{"ThirtyTwoBits", BuildBmp(Spec([](BmpSpec& s) {
                  s.bits = 32;
                  s.clrUsed = s.tableEntries = 0;
                }))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BmpFile, MissingFileIsRefused) {
  ScratchDir dir;
  CDib dib;
  // The scratch folder is new and nothing was written to it, so the name cannot exist.
  EXPECT_FALSE(dib.LoadBitmapFile(dir.Dos("NONE.BMP").c_str()));
}

}  // namespace
