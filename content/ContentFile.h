// Writing one file of the program folder: the bytes go to a new name beside it and are
// renamed into place when whole, so a failed run leaves the old file as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// The name a file is written under until it is whole: "NAME.new" beside it.
std::filesystem::path NewName(const std::filesystem::path& path);

// Renames the whole new file over `path`; on failure removes the new file and keeps
// the old one.
bool PutInPlace(const std::filesystem::path& newFile, const std::filesystem::path& path, std::string& error);

// Writes the bytes to the new name (making the folder when needed) and puts them in
// place.
bool WriteContentFile(const std::filesystem::path& path, const void* data, size_t size, std::string& error);

// The same in a folder that must already be there.
bool WriteWholeFile(const std::filesystem::path& path, const void* data, size_t size, std::string& error);

inline bool WriteContentFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                             std::string& error) {
  return WriteContentFile(path, bytes.data(), bytes.size(), error);
}
inline bool WriteContentFile(const std::filesystem::path& path, std::string_view text, std::string& error) {
  return WriteContentFile(path, text.data(), text.size(), error);
}

}  // namespace content
