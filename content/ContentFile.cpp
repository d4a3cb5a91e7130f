/*
 * Both writers come down to WriteWholeFile(), which fills the temporary name, closes it and hands
 * it to PutInPlace() for the rename. WriteContentFile() merely creates the parent folder
 * beforehand. Failures return false with the reason in error.
 */
#include "ContentFile.h"

#include <cstdio>
#include <system_error>

namespace content {

std::filesystem::path NewName(const std::filesystem::path& path) {
  std::filesystem::path name = path;
  name += ".new";
  return name;
}

bool PutInPlace(const std::filesystem::path& newFile, const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  std::filesystem::rename(newFile, path, ec);
  if (!ec) return true;
  // The message is built before the removal, which reuses ec and would overwrite the reason for
  // the failed rename.
  error = "cannot put " + path.string() + " in place: " + ec.message();
  std::filesystem::remove(newFile, ec);
  return false;
}

bool WriteContentFile(const std::filesystem::path& path, const void* data, size_t size, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot make " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  return WriteWholeFile(path, data, size, error);
}

bool WriteWholeFile(const std::filesystem::path& path, const void* data, size_t size, std::string& error) {
  std::error_code ec;
  const std::filesystem::path newFile = NewName(path);
  std::FILE* f = std::fopen(newFile.c_str(), "wb");
  if (!f) {
    error = "cannot write " + newFile.string();
    return false;
  }
  const bool written = std::fwrite(data, 1, size, f) == size;
  // Buffered bytes may reach the disk only in fclose(), so a full disk can show up here first.
  // Closing also comes before the rename or removal.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::filesystem::remove(newFile, ec);
    error = "cannot write " + newFile.string();
    return false;
  }
  return PutInPlace(newFile, path, error);
}

}  // namespace content
