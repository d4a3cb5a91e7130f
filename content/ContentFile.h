// Writing one file of the program folder: the bytes go to a new name beside it and are
// renamed into place when whole, so a failed run leaves the old file as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace content {

bool WriteContentFile(const std::filesystem::path& path, const void* data, size_t size, std::string& error);

inline bool WriteContentFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                             std::string& error) {
  return WriteContentFile(path, bytes.data(), bytes.size(), error);
}
inline bool WriteContentFile(const std::filesystem::path& path, std::string_view text, std::string& error) {
  return WriteContentFile(path, text.data(), text.size(), error);
}

}  // namespace content
