// Writers of the generator's files: 8-bit BMP files, mask files (through CScanMask's
// own writer), PNG files to look at, and text. Each is written under a new name beside
// the target and renamed into place when whole.
#include <util/endian.h>

#include <system_error>
#include <vector>

#include "ContentFile.h"
#include "common/ScanMask.h"
#include "draw/Draw.h"
#include "platform/backend/png_writer.h"
#include "platform/kernel/dos_path.h"

namespace draw {
namespace {

namespace fs = std::filesystem;

// The colour of a PNG pixel: transparent pixels show a grey checker board.
uint32_t Checker(int x, int y) { return ((x / 8 + y / 8) & 1) ? 0xC8C8C8 : 0xF0F0F0; }

// The surface only points at the vector's memory, so pixels must hold w * h entries of 0xRRGGBB
// and stay alive until the PNG is written. Rows follow each other without a gap, which is why the
// stride equals the width.
bool WriteSurfacePng(const fs::path& path, std::vector<uint32_t>& pixels, int w, int h,
                     std::string& error) {
  platform::gdi::Surface s;
  s.pixels = pixels.data();
  s.width = w;
  s.height = h;
  s.stride = w;
  const fs::path temp = content::NewName(path);
  // Failure returns before PutInPlace, so a half-written picture is not moved onto the target.
  if (!platform::backend::WritePng(s, temp.string(), error)) {
    error = temp.string() + ": " + error;
    return false;
  }
  return content::PutInPlace(temp, path, error);
}

}  // namespace

bool WriteBmp(const fs::path& path, const IndexedImage& image, const Palette& palette,
              std::string& error) {
  // BMP rows are padded to a multiple of four bytes: width 5 gives (5 + 3) & ~3 = 8, while width 8
  // stays 8.
  const uint32_t stride = (uint32_t(image.width) + 3) & ~3u;
  const uint32_t pixels = stride * uint32_t(image.height);
  // File header, info header and colour table come to 14 + 40 + 1024 = 1078 bytes, and the pixels
  // start right after them.
  const uint32_t offBits = 14 + 40 + 4 * 256;
  // The zero fill matters: the reserved header bytes 6..9 and the padding at the end of each row
  // are not written again below.
  std::vector<uint8_t> b(offBits + pixels, 0);
  // BITMAPFILEHEADER
  b[0] = 'B', b[1] = 'M';                          // bfType
  endian::WriteLE32(&b[2], offBits + pixels);      // bfSize
  endian::WriteLE32(&b[10], offBits);              // bfOffBits
  // BITMAPINFOHEADER
  uint8_t* ih = &b[14];
  endian::WriteLE32(ih + 0, 40);                      // biSize
  endian::WriteLE32(ih + 4, uint32_t(image.width));   // biWidth
  endian::WriteLE32(ih + 8, uint32_t(image.height));  // biHeight: rows bottom-up
  endian::WriteLE16(ih + 12, 1);                      // biPlanes
  endian::WriteLE16(ih + 14, 8);                      // biBitCount
  endian::WriteLE32(ih + 16, 0);                      // biCompression: none
  endian::WriteLE32(ih + 20, pixels);                 // biSizeImage
  // 72 dots per inch / 0.0254 metres per inch = 2834.6, rounded up.
  endian::WriteLE32(ih + 24, 2835);                   // biXPelsPerMeter: 72 dpi
  endian::WriteLE32(ih + 28, 2835);                   // biYPelsPerMeter
  endian::WriteLE32(ih + 32, 256);                    // biClrUsed
  endian::WriteLE32(ih + 36, 0);                      // biClrImportant
  // Colour table: blue, green, red, 0.
  for (size_t i = 0; i < 256; ++i) {
    // The table starts after both headers, at 14 + 40 = 54. Entry 255 sits at 1074 and ends at
    // 1078, exactly where the pixels begin.
    uint8_t* q = &b[54 + 4 * i];
    q[0] = palette[i].b, q[1] = palette[i].g, q[2] = palette[i].r, q[3] = 0;
  }
  for (int y = 0; y < image.height; ++y) {
    // A positive biHeight means the bottom row is stored first, so with height 3 picture row 0
    // goes to file row 2.
    uint8_t* row = &b[offBits + size_t(image.height - 1 - y) * stride];
    for (int x = 0; x < image.width; ++x) row[x] = image.At(x, y);
  }
  return content::WriteWholeFile(path, b.data(), b.size(), error);
}

// Describes each row as runs of opaque pixels and lets CScanMask save them. Height, run starts and
// run lengths are narrowed to WORD, so both picture sides must fit in 16 bits.
bool WriteMask(const fs::path& path, const IndexedImage& image, std::string& error) {
  CScanMask mask;
  if (!mask.AllocateRows(WORD(image.height))) {
    error = "out of memory";
    return false;
  }
  mask.rect = {0, 0, image.width, image.height};
  // Row 0 of a mask is the picture's bottom row.
  std::vector<CScanRun> runs;
  for (int row = 0; row < image.height; ++row) {
    const int y = image.height - 1 - row;
    runs.clear();
    // The header has no increment because both branches move x on themselves. Opacity 0 1 1 0 1
    // gives the runs {1, 2} and {4, 1}, as start and length.
    for (int x = 0; x < image.width;) {
      if (!image.Opaque(x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < image.width && image.Opaque(x, y)) ++x;
      runs.push_back({WORD(start), WORD(x - start)});
    }
    // A fully transparent row gets no SetRuns call and stays as AllocateRows left it.
    if (!runs.empty() && !mask.pScanSequences[row].SetRuns(runs.data(), WORD(runs.size()))) {
      error = "out of memory";
      return false;
    }
  }
  const fs::path temp = content::NewName(path);
  std::string dos;
  // SaveMaskFile is given a DOS path, so the temporary file's absolute host path is translated
  // first; without a DOS name nothing is written.
  if (!platform::dos::HostToDos(fs::absolute(temp).string(), dos)) {
    error = temp.string() + ": no DOS name";
    return false;
  }
  if (!mask.SaveMaskFile(dos.c_str())) {
    error = temp.string() + ": cannot be written";
    std::error_code ec;
    // The error_code overload does not throw on a file system error, and its result is ignored so
    // that the caller still sees the write error.
    fs::remove(temp, ec);
    return false;
  }
  return content::PutInPlace(temp, path, error);
}

bool WriteMaskedBmp(const fs::path& stem, const IndexedImage& image, const Palette& palette,
                    std::string& error) {
  // The extensions are appended, not substituted, so a stem with a dot keeps its whole name: "a.b"
  // becomes "a.b.bmp".
  fs::path bmp = stem, msk = stem;
  bmp += ".bmp";
  msk += ".msk";
  // The mask is attempted only after the bitmap succeeded; if the mask then fails, the new bitmap
  // is already in place.
  return WriteBmp(bmp, image, palette, error) && WriteMask(msk, image, error);
}

bool WritePng(const fs::path& path, const Canvas& canvas, std::string& error) {
  std::vector<uint32_t> px(size_t(canvas.Width()) * canvas.Height());
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      // Alpha is the mixing weight: 0 shows the checker square alone, 1 the canvas colour alone,
      // and 0.5 a colour halfway between.
      const Rgb c = Mix(Rgb{uint8_t(Checker(x, y) >> 16), uint8_t(Checker(x, y) >> 8), uint8_t(Checker(x, y))},
                        canvas.ColourAt(x, y), canvas.AlphaAt(x, y));
      px[size_t(y) * canvas.Width() + x] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
  }
  return WriteSurfacePng(path, px, canvas.Width(), canvas.Height(), error);
}

bool WritePng(const fs::path& path, const IndexedImage& image, const Palette& palette,
              std::string& error) {
  std::vector<uint32_t> px(size_t(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Rgb c = palette[image.At(x, y)];
      // Opacity is a single bit here, so nothing is mixed; a transparent pixel shows the checker
      // whatever its index says.
      px[size_t(y) * image.width + x] =
          image.Opaque(x, y) ? (uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b) : Checker(x, y);
    }
  }
  return WriteSurfacePng(path, px, image.width, image.height, error);
}

bool WriteText(const fs::path& path, const std::string& text, std::string& error) {
  return content::WriteWholeFile(path, text.data(), text.size(), error);
}

}  // namespace draw
