// The codecs behind the compression manager: the formats decoded by our own code,
// frames with rounding bytes, and codecs that are not there.
#include "media_fixtures.h"

#include "media/codecs/VideoCodec.h"

#include <win16/kernel.h>
#include <win16/vfw.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace mediatest {
namespace {

using media::codecs::PackedDib;

// Gives the header as plain bytes, since MakeDecoder takes a pointer and a length. A negative `h`
// means top-down rows; `sizeImage` may stay 0 for uncompressed pictures.
std::vector<BYTE> Format(int w, int h, int bits, DWORD compression, DWORD sizeImage = 0) {
  std::vector<BYTE> f(40);
  BITMAPINFOHEADER b = {};
  b.biSize = 40;
  b.biWidth = w;
  b.biHeight = h;
  b.biPlanes = 1;
  b.biBitCount = WORD(bits);
  b.biCompression = compression;
  b.biSizeImage = sizeImage;
  std::memcpy(f.data(), &b, 40);
  return f;
}

// One pixel through a decoder, as B, G, R.
std::array<int, 3> DecodePixel(const std::vector<BYTE>& format, const std::vector<BYTE>& data) {
  LONG err = 0;
  auto d = media::codecs::MakeDecoder(format.data(), format.size(), err);
  EXPECT_NE(d, nullptr) << err;
  // The test has already failed at this point; returning keeps the null decoder from being used.
  if (!d) return {-1, -1, -1};
  PackedDib out;
  EXPECT_EQ(d->Decode(data.data(), data.size(), 24, out), ICERR_OK);
  // The output is 24 bits deep, so the first three bytes are the blue, green and red of the first
  // stored pixel.
  const BYTE* p = out.Bits();
  return {p[0], p[1], p[2]};
}

TEST(Codecs, OwnDecodersGiveTheRightColours) {
  struct Case {
    const char* name;
    std::vector<BYTE> format, data;
    std::array<int, 3> bgr;
  };
  // YVU9, 4 x 4: Y plane, then one V and one U value.
  std::vector<BYTE> yvu9(16, 81);
  // One V and one U value serve all 16 pixels, so the picture takes 18 bytes, or 9 bits a pixel. V
  // comes before U; swapped, the colour would not be red.
  yvu9.push_back(240);  // V
  yvu9.push_back(90);   // U
  // Rows are padded to 4 bytes, hence the trailing zeros. The 16-bit pixel is stored low byte
  // first: 0x7C1F has red 31, green 0 and blue 31, which widen to 255, 0 and 255.
  const Case cases[] = {
      {"16-bit 5-5-5", Format(1, 1, 16, 0), {0x1F, 0x7C, 0, 0}, {255, 0, 255}},
      {"32-bit", Format(1, 1, 32, 0), {10, 20, 30, 0}, {10, 20, 30}},
      {"24-bit top-down", Format(1, -1, 24, 0), {1, 2, 3, 0}, {1, 2, 3}},
      // Y 81, U 90, V 240 is pure red in studio range.
      {"YVU9", Format(4, 4, 9, mmioFOURCC('Y', 'V', 'U', '9')), yvu9, {0, 0, 255}},
  };
  for (const Case& c : cases) {
    const auto got = DecodePixel(c.format, c.data);
    // A difference of 2 allows for rounding in the colour conversion.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[size_t(i)], c.bgr[size_t(i)], 2) << c.name << " channel " << i;
  }
}

TEST(Codecs, MissingCodecsSaySo) {
  LONG err = 0;
  const auto f = Format(16, 16, 24, mmioFOURCC('X', 'Y', 'Z', 'W'));
  EXPECT_EQ(media::codecs::MakeDecoder(f.data(), f.size(), err), nullptr);
  EXPECT_EQ(err, ICERR_UNSUPPORTED);
  EXPECT_EQ(ICOpen(ICTYPE_VIDEO, mmioFOURCC('X', 'Y', 'Z', 'W'), ICMODE_DECOMPRESS), nullptr);
  // MSVC can be opened for decompressing, as the list below shows, but not for compressing, so the
  // mode has to be checked as well as the code.
  EXPECT_EQ(ICOpen(ICTYPE_VIDEO, mmioFOURCC('M', 'S', 'V', 'C'), ICMODE_COMPRESS), nullptr);
  for (const char* code : {"cvid", "CRAM", "MSVC", "IV32", "RT21", "YVU9"}) {
    HIC hic = ICOpen(ICTYPE_VIDEO, mmioFOURCC(code[0], code[1], code[2], code[3]), ICMODE_DECOMPRESS);
    EXPECT_NE(hic, nullptr) << code;
    if (hic) ICClose(hic);
  }
  BITMAPINFO bi = {};
  std::memcpy(&bi, f.data(), 40);
  BYTE bits[16] = {};
  EXPECT_EQ(ICImageDecompress(nullptr, 0, &bi, bits, nullptr), nullptr);
  // 16 x 16 pixels at 3 bytes need 768 bytes, but the header promises only 10. The call has to
  // refuse this and not read on past the data.
  const auto truncated = Format(16, 16, 24, 0, 10);  // less than one frame
  std::memcpy(&bi, truncated.data(), 40);
  EXPECT_EQ(ICImageDecompress(nullptr, 0, &bi, bits, nullptr), nullptr);
}

TEST(Codecs, CinepakFramesWithRoundingBytesDecodeAsWithout) {
  HIC enc = ICOpen(ICTYPE_VIDEO, mmioFOURCC('c', 'v', 'i', 'd'), ICMODE_COMPRESS);
  ASSERT_NE(enc, nullptr);
  auto in = Format(64, 48, 24, 0);
  auto frame = MovingFrame(64, 48, 2);
  BITMAPINFOHEADER out = {};
  // The buffer is made for the largest possible result. The true size is known only after
  // compression, from `out.biSizeImage`, and the buffer is cut to it below.
  std::vector<BYTE> data(ICCompressGetSize(enc, reinterpret_cast<BITMAPINFOHEADER*>(in.data())));
  DWORD flags = 0;
  // A key frame refers to no earlier picture, so the last two arguments, the previous format and
  // bits, are null.
  ASSERT_EQ(ICCompress(enc, ICCOMPRESS_KEYFRAME, &out, data.data(), reinterpret_cast<BITMAPINFOHEADER*>(in.data()),
                       frame.data(), nullptr, &flags, 0, 0, DWORD(-1), nullptr, nullptr),
            ICERR_OK);
  EXPECT_EQ(flags, DWORD(AVIIF_KEYFRAME));
  ICClose(enc);
  data.resize(out.biSizeImage);

  auto decodeWith = [&](const std::vector<BYTE>& bytes) {
    BITMAPINFO bi = {};
    bi.bmiHeader = out;
    // The size in the header includes any added bytes, so the decoder is told they belong to the
    // frame and must itself find where the real data ends.
    bi.bmiHeader.biSizeImage = DWORD(bytes.size());
    HANDLE h = ICImageDecompress(nullptr, 0, &bi, (void*)bytes.data(), nullptr);
    EXPECT_NE(h, nullptr);
    if (!h) return std::string();
    // The picture is copied out while the memory is locked, because the handle belongs to the
    // caller and is freed right after.
    const std::string picture = TopDownBgr(GlobalLock(h));
    GlobalUnlock(h);
    GlobalFree(h);
    return picture;
  };
  const std::string plain = decodeWith(data);
  EXPECT_GT(Psnr(plain, FlipRows(frame, 64, 48)), 24.0);
  std::vector<BYTE> rounded = data;
  // The seven added bytes are not zero, so a decoder that took them for picture data could not
  // pass them over as empty. The result must equal the plain one exactly.
  rounded.insert(rounded.end(), 7, 0x0D);
  EXPECT_EQ(decodeWith(rounded), plain);
}

}  // namespace
}  // namespace mediatest
