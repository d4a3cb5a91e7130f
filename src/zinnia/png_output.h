// An RGB PNG file from rows of pixels, written under a new name beside the target and
// put in its place only when whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zinnia {

// pixels: width x height values 0xRRGGBB, rows top-down. False, with the reason in
// error, when the file cannot be written; the target is then as it was.
bool WriteRgbPng(const std::string& dosPath, int width, int height,
                 const std::vector<uint32_t>& pixels, std::string& error);

}  // namespace zinnia
