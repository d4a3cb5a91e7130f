// Windows font resource files (.FON): a 16-bit "new executable" library that holds no
// code, only a font directory and one FNT resource per size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace content::fonts {

struct FontResourceFile {
  std::string moduleName;   // first entry of the resident-name table (upper case)
  std::string description;  // the module description; see FontResDescription
  std::vector<std::vector<uint8_t>> fonts;  // FNT resources, ordinals 1, 2, ...
};

// The module description font files carry, which font installers show:
// "FONTRES aspect,dpi x,dpi y : text" (aspect = 100 x dpi x / dpi y).
std::string FontResDescription(int dpiX, int dpiY, std::string_view text);

// The whole file; empty with `error` set when a font is no FNT resource or the file
// outgrows the 16-bit resource offsets.
std::vector<uint8_t> WriteFontResourceFile(const FontResourceFile& file, std::string& error);

}  // namespace content::fonts
