// Screenshots: the screen framebuffer as an 8-bit RGB PNG file.
#pragma once

#include "platform/gdi/surface.h"

#include <string>

namespace platform::backend {

// Writes the surface to a host path; false with error set when the file cannot be
// written.
bool WritePng(const gdi::Surface& surface, const std::string& path, std::string& error);

}  // namespace platform::backend
