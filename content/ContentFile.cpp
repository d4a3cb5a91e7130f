#include "ContentFile.h"

#include <cstdio>
#include <system_error>

namespace content {

bool WriteContentFile(const std::filesystem::path& path, const void* data, size_t size, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot make " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  const std::filesystem::path partial = path.string() + ".partial";
  std::FILE* f = std::fopen(partial.c_str(), "wb");
  if (!f) {
    error = "cannot write " + partial.string();
    return false;
  }
  const bool written = std::fwrite(data, 1, size, f) == size;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::filesystem::remove(partial, ec);
    error = "cannot write " + partial.string();
    return false;
  }
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    std::filesystem::remove(partial, ec);
    error = "cannot put " + path.string() + " in place";
    return false;
  }
  return true;
}

}  // namespace content
