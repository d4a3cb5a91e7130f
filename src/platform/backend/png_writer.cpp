/*
 * Converts a surface of 32-bit pixels to RGB row by row and writes it through libpng. Errors
 * inside libpng jump back to the setjmp point in WritePng, which frees the libpng structures and
 * returns false. The file closes itself on every return path.
 */
#include "platform/backend/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::backend {

bool WritePng(const gdi::Surface& surface, const std::string& path, std::string& error) {
  if (!surface.pixels || surface.width <= 0 || surface.height <= 0) {
    error = "there is no screen";
    return false;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = "out of memory";
    return false;
  }
  // Created before setjmp, so that a jump back from libpng does not skip its destructor.
  std::vector<png_byte> row(size_t(surface.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "write failed";
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(surface.width), png_uint_32(surface.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < surface.height; ++y) {
    // The stride counts pixels, not bytes, as `pixels` points to 32-bit values.
    const uint32_t* src = surface.pixels + size_t(y) * surface.stride;
    for (int x = 0; x < surface.width; ++x) {
      // Red is in bits 16 to 23: 0x00123456 is written as 12 34 56, and the top byte is dropped.
      row[size_t(x) * 3 + 0] = png_byte(src[x] >> 16);
      row[size_t(x) * 3 + 1] = png_byte(src[x] >> 8);
      row[size_t(x) * 3 + 2] = png_byte(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may first fail to reach the disk here; the closing of the file by unique_ptr
  // would lose that error.
  if (std::fflush(file.get()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace platform::backend
