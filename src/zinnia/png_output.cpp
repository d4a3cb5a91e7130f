/*
 * Encodes packed RGB pixels as an 8-bit PNG and puts it under its name only when complete. libpng
 * hands its output piece by piece to a callback that writes to the replacing file and remembers a
 * failure. Only when every write went well is the file committed; the other ways out leave without
 * a commit.
 */
#include "zinnia/png_output.h"

#include <win16/kernel.h>
#include <win16/replacing_file.h>

#include <png.h>

namespace zinnia {
namespace {

// libpng writes through this into the new file.
struct Sink {
  HFILE hFile;
  bool ok;
};

// A short write only clears ok; later pieces are then dropped while libpng encodes on, and
// WriteRgbPng looks at ok at the end.
void WriteData(png_structp png, png_bytep data, png_size_t n) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->ok && _hwrite(sink->hFile, data, long(n)) != long(n)) sink->ok = false;
}
void Flush(png_structp) {}

}  // namespace

bool WriteRgbPng(const std::string& dosPath, int width, int height,
                 const std::vector<uint32_t>& pixels, std::string& error) {
  platform::ReplacingFile file;
  if (!file.Begin(dosPath)) {
    error = file.Reason();
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = "out of memory";
    return false;
  }
  Sink sink{file.Handle(), true};
  std::vector<png_byte> row(size_t(width) * 3);
  // With no error handlers given, libpng reports an error by jumping back here, so this must stand
  // before the calls that encode.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "the picture could not be encoded";
    return false;
  }
  png_set_write_fn(png, &sink, WriteData, Flush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = pixels.data() + size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x) {
      // The casts keep the low byte: 0x123456 gives 0x12, 0x34, 0x56.
      row[size_t(x) * 3 + 0] = png_byte(src[x] >> 16);
      row[size_t(x) * 3 + 1] = png_byte(src[x] >> 8);
      row[size_t(x) * 3 + 2] = png_byte(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // ok is tested first, so a file with a failed write is never committed.
  if (!sink.ok || !file.Commit()) {
    error = sink.ok ? file.Reason() : "the file could not be written";
    return false;
  }
  return true;
}

}  // namespace zinnia
