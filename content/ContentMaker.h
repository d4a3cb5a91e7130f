// The generator of the sample program folder: each piece of content (fonts, artwork,
// categories and cards, the Macintosh stand-ins) is one maker that writes its files
// below the program folder.
#pragma once

#include <filesystem>
#include <string>

namespace content {

// A maker writes its part of the program folder below `programDir`. On failure it
// returns false and says why in `error`.
using MakerFn = bool (*)(const std::filesystem::path& programDir, std::string& error);

struct Maker {
  const char* name;
  MakerFn make;
};

}  // namespace content
