// The card fonts of the program folder's fonts\ folder, rasterized from free fonts.
#pragma once

#include <filesystem>
#include <string>

namespace content {

bool MakeFonts(const std::filesystem::path& programDir, std::string& error);

}  // namespace content
