// Drawing runs of characters with a DC's font (shared by TextOut, ExtTextOut and
// DrawText).
#pragma once

#include <win16/gdi.h>

#include <string_view>

namespace platform::gdi {

class RealizedFont;
struct DeviceContext;

struct TextOptions {
  const int* dx = nullptr;    // advances per character instead of the font's
  int tabWidth = 0;           // > 0: tabs move to the next multiple of it
  const RECT* clip = nullptr; // surface coordinates; text is also cut to it
  int underlineIndex = -1;    // the character drawn with a prefix underline
};

// The DC's font, realized on first use; null only when no font at all can be found.
RealizedFont* FontOf(DeviceContext& dc);

int RunWidth(RealizedFont& font, std::string_view s, const TextOptions& o);

// Draws s with its cell's top-left corner at the surface point `at`, in the DC's text
// colour, over a background-colour cell when the background mode is OPAQUE. Returns
// the width.
int DrawRun(DeviceContext& dc, RealizedFont& font, POINT at, std::string_view s,
            const TextOptions& o);

}  // namespace platform::gdi
