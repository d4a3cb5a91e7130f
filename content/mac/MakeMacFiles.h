// Stand-ins for the Macintosh player's template files at the top of the program folder.
#pragma once

#include <filesystem>
#include <string>

namespace content {

bool MakeMacFiles(const std::filesystem::path& programDir, std::string& error);

}  // namespace content
