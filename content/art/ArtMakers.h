// Makers of the artwork: ART\ (the rack's and the editor's pictures and the guide's
// frames) and each category's catname.txt, pattern.bmp, shadow.bmp and sign.bmp.
#pragma once

#include <filesystem>
#include <string>

namespace content {

bool MakeArt(const std::filesystem::path& programDir, std::string& error);
bool MakeCategoryArt(const std::filesystem::path& programDir, std::string& error);

}  // namespace content
