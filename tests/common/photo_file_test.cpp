// Photographs as users have them: JPEG files turned upright by their EXIF orientation,
// PNG files, large pictures reduced by area averaging, damaged files refused.
#include "common/PhotoFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "imaging_fixtures.h"

namespace {

using imaging_test::Bytes;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// An APP1 "Exif" payload whose only entry is the orientation, in big-endian TIFF order.
Bytes ExifBlock(WORD orientation) {
  return {'E', 'x', 'i', 'f', 0, 0,
          'M', 'M', 0, 42, 0, 0, 0, 8,        // TIFF header, first IFD at 8
          0, 1,                               // one entry
          0x01, 0x12, 0, 3, 0, 0, 0, 1,       // Orientation, SHORT, count 1
          BYTE(orientation >> 8), BYTE(orientation), 0, 0,
          0, 0, 0, 0};                        // no next IFD
}

// A picture of four solid quadrants (top-left, top-right, bottom-left, bottom-right).
RgbPicture Quadrants(LONG w, LONG h, const uint32_t q[4]) {
  RgbPicture p;
  p.width = w;
  p.height = h;
  p.rgb.resize(size_t(w) * h * 3);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      const uint32_t c = q[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
      BYTE* d = &p.rgb[(size_t(y) * w + x) * 3];
      d[0] = BYTE(c >> 16);
      d[1] = BYTE(c >> 8);
      d[2] = BYTE(c);
    }
  return p;
}

Bytes EncodeJpeg(const RgbPicture& p, const Bytes& app1) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(p.width);
  c.image_height = JDIMENSION(p.height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  if (!app1.empty()) jpeg_write_marker(&c, JPEG_APP0 + 1, app1.data(), unsigned(app1.size()));
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<BYTE*>(&p.rgb[size_t(c.next_scanline) * p.width * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes bytes(out, out + size);
  free(out);
  return bytes;
}

Bytes EncodePng(const RgbPicture& p) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(p.width);
  image.height = png_uint_32(p.height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, p.rgb.data(), 0, nullptr));
  Bytes bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, p.rgb.data(), 0, nullptr));
  bytes.resize(size);
  return bytes;
}

// The colour of a DIB pixel (x, y counted from the top), snapped to the nearest of the
// four quadrant colours so that JPEG's small errors do not matter.
uint32_t Snapped(const CDib& dib, int x, int y) {
  const uint32_t c = imaging_test::PixelAt(dib, x, int(dib.Height()) - 1 - y);
  const uint32_t kAll[4] = {kRed, kGreen, kBlue, kWhite};
  uint32_t best = 0;
  int bestDist = 1 << 30;
  for (uint32_t k : kAll) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = int((c >> shift) & 0xFF), b = int((k >> shift) & 0xFF);
      d += (a - b) * (a - b);
    }
    if (d < bestDist) bestDist = d, best = k;
  }
  return best;
}

TEST(PhotoFile, JpegOrientationsComeOutUpright) {
  // For each orientation: how the camera stored the picture (quadrants TL, TR, BL, BR,
  // and whether it is stored turned, 32 x 64). Upright it is always 64 x 32 red, green
  // over blue, white.
  struct Case {
    WORD n;
    bool turned;
    uint32_t stored[4];
  };
  const Case cases[] = {
      {1, false, {kRed, kGreen, kBlue, kWhite}},  {2, false, {kGreen, kRed, kWhite, kBlue}},
      {3, false, {kWhite, kBlue, kGreen, kRed}},  {4, false, {kBlue, kWhite, kRed, kGreen}},
      {5, true, {kRed, kBlue, kGreen, kWhite}},   {6, true, {kGreen, kWhite, kRed, kBlue}},
      {7, true, {kWhite, kGreen, kBlue, kRed}},   {8, true, {kBlue, kRed, kWhite, kGreen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const Bytes jpeg = EncodeJpeg(Quadrants(c.turned ? 32 : 64, c.turned ? 64 : 32, c.stored), ExifBlock(c.n));
    std::unique_ptr<CDib> dib = DecodeJpeg(jpeg.data(), jpeg.size());
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->BitCount(), 24);
    ASSERT_EQ(dib->Width(), 64);
    ASSERT_EQ(dib->Height(), 32);
    EXPECT_EQ(Snapped(*dib, 8, 4), kRed);
    EXPECT_EQ(Snapped(*dib, 56, 4), kGreen);
    EXPECT_EQ(Snapped(*dib, 8, 28), kBlue);
    EXPECT_EQ(Snapped(*dib, 56, 28), kWhite);
  }
}

TEST(PhotoFile, PngDecodesAndJpegWithoutExifStaysAsStored) {
  const uint32_t q[4] = {kRed, kGreen, kBlue, kWhite};
  const Bytes png = EncodePng(Quadrants(20, 10, q));
  std::unique_ptr<CDib> dib = DecodePng(png.data(), png.size());
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->Width(), 20);
  EXPECT_EQ(dib->Height(), 10);
  // Lossless: exact colours, the top row last in memory.
  EXPECT_EQ(imaging_test::PixelAt(*dib, 0, 9), kRed);
  EXPECT_EQ(imaging_test::PixelAt(*dib, 19, 0), kWhite);

  const Bytes jpeg = EncodeJpeg(Quadrants(64, 32, q), {});
  dib = DecodeJpeg(jpeg.data(), jpeg.size());
  ASSERT_TRUE(dib);
  EXPECT_EQ(Snapped(*dib, 8, 4), kRed);
  EXPECT_EQ(Snapped(*dib, 56, 28), kWhite);
}

TEST(PhotoFile, DamagedOrMislabelledFilesAreRefused) {
  const uint32_t q[4] = {kRed, kGreen, kBlue, kWhite};
  const Bytes jpeg = EncodeJpeg(Quadrants(64, 64, q), ExifBlock(1));
  const Bytes png = EncodePng(Quadrants(64, 64, q));
  Bytes pngBadCrc = png;
  pngBadCrc[pngBadCrc.size() / 2] ^= 0x55;  // inside the image data
  const Bytes junk(300, 0x41);
  struct Case {
    const char* what;
    const Bytes bytes;
    bool asPng;
  };
  const Case cases[] = {
      {"JPEG cut in half", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), false},
      {"JPEG header only", Bytes(jpeg.begin(), jpeg.begin() + 20), false},
      {"PNG read as JPEG", png, false},
      {"JPEG read as PNG", jpeg, true},
      {"PNG cut in half", Bytes(png.begin(), png.begin() + png.size() / 2), true},
      {"PNG with a damaged block", pngBadCrc, true},
      {"text as PNG", junk, true},
      {"text as JPEG", junk, false},
      {"empty", Bytes(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CDib> dib = c.asPng ? DecodePng(c.bytes.data(), c.bytes.size())
                                        : DecodeJpeg(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(dib);
  }
}

TEST(PhotoFile, FilesAreReadAsTheirNamesSay) {
  EXPECT_EQ(PictureKindFromName("C:\\PICS\\FACE.PNG"), PICTURE_FILE_PNG);
  EXPECT_EQ(PictureKindFromName("C:\\PICS\\face.Jpeg"), PICTURE_FILE_JPEG);
  EXPECT_EQ(PictureKindFromName("C:\\PICS\\face.jpg"), PICTURE_FILE_JPEG);
  EXPECT_EQ(PictureKindFromName("C:\\PICS\\face.bmp"), PICTURE_FILE_BMP);

  imaging_test::ScratchDir dir;
  const uint32_t q[4] = {kRed, kGreen, kBlue, kWhite};
  dir.Write("photo.jpg", EncodeJpeg(Quadrants(64, 32, q), ExifBlock(3)));
  dir.Write("fake.png", EncodeJpeg(Quadrants(64, 32, q), {}));
  std::unique_ptr<CDib> dib = LoadPictureFile(dir.Dos("photo.jpg").c_str());
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->Width(), 64);
  EXPECT_FALSE(LoadPictureFile(dir.Dos("fake.png").c_str()));
  EXPECT_FALSE(LoadPictureFile(dir.Dos("missing.jpg").c_str()));
}

TEST(PhotoFile, LargePicturesAreAveragedDownToFit) {
  // A one-pixel checkerboard averages to mid grey; point sampling would keep black or
  // white.
  RgbPicture p;
  p.width = 2560;
  p.height = 1920;
  p.rgb.resize(size_t(p.width) * p.height * 3);
  for (LONG y = 0; y < p.height; ++y)
    for (LONG x = 0; x < p.width; ++x)
      std::memset(&p.rgb[(size_t(y) * p.width + x) * 3], ((x + y) & 1) ? 255 : 0, 3);
  RgbPicture out = FitPicture(std::move(p), kPhotoMaxWidth, kPhotoMaxHeight);
  ASSERT_EQ(out.width, 1280);
  ASSERT_EQ(out.height, 960);
  for (size_t i : {size_t(0), out.rgb.size() / 2, out.rgb.size() - 1}) EXPECT_NEAR(out.rgb[i], 128, 1);

  // Proportions are kept, whichever side limits; small pictures stay as they are.
  struct Case { LONG w, h, ow, oh; };
  const Case cases[] = {{4000, 3000, 1280, 960}, {3000, 4000, 720, 960}, {5000, 1000, 1280, 256},
                        {1280, 960, 1280, 960}, {100, 50, 100, 50}};
  for (const Case& c : cases) {
    RgbPicture q;
    q.width = c.w;
    q.height = c.h;
    q.rgb.assign(size_t(c.w) * c.h * 3, 7);
    RgbPicture r = FitPicture(std::move(q), kPhotoMaxWidth, kPhotoMaxHeight);
    EXPECT_EQ(r.width, c.ow) << c.w << "x" << c.h;
    EXPECT_EQ(r.height, c.oh) << c.w << "x" << c.h;
    EXPECT_EQ(r.rgb[0], 7);
  }
}

}  // namespace
