// The rack palette's colours (see RackPalette.h for the layout).
#include "draw/RackPalette.h"

#include <algorithm>

namespace draw {
namespace {

struct RampSpec {
  double hue;         // degrees
  double saturation;  // 0..1 at the middle of the ramp
};

// In the order of the Ramp enumeration.
constexpr RampSpec kRamps[kRampCount] = {
    {355, 0.78},  // Red
    {10, 0.80},   // Coral
    {28, 0.90},   // Orange
    {42, 0.92},   // Amber
    {54, 0.95},   // Yellow
    {80, 0.65},   // Lime
    {122, 0.50},  // Green
    {150, 0.58},  // Emerald
    {176, 0.60},  // Teal
    {196, 0.72},  // Sky
    {212, 0.70},  // Azure
    {228, 0.62},  // Blue
    {248, 0.50},  // Indigo
    {268, 0.52},  // Violet
    {288, 0.50},  // Purple
    {315, 0.60},  // Magenta
    {340, 0.75},  // Pink
    {24, 0.50},   // Skin: warm browns up to peach
};

// The colours the display keeps for itself, first ten and last ten.
constexpr Rgb kLow[10] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                          {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
constexpr Rgb kHigh[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                           {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};

constexpr Rgb kExtras[4] = {{150, 96, 52}, {214, 168, 112}, {255, 246, 222}, {28, 38, 86}};

Rgb RampAt(int ramp, int level) {
  const RampSpec& s = kRamps[ramp];
  const double t = double(level) / (kRampLength - 1);
  // Dark shades to pale tints; colour is strongest in the middle of the ramp.
  const double lightness = 0.12 + 0.83 * t;
  const double saturation = s.saturation * (level == kRampLength - 1 ? 0.85 : 1.0);
  return Hsl(s.hue, saturation, lightness);
}

Palette Build() {
  Palette p{};
  for (int i = 0; i < 10; ++i) p[size_t(i)] = kLow[i];
  for (int i = 0; i < 16; ++i) {
    const double t = i / 15.0;
    p[size_t(kFirstGrey + i)] = Mix({24, 22, 26}, {250, 248, 244}, t);
  }
  for (int r = 0; r < kRampCount; ++r) {
    for (int l = 0; l < kRampLength; ++l) p[size_t(kFirstRamp + r * kRampLength + l)] = RampAt(r, l);
  }
  for (int i = 0; i < 4; ++i) p[size_t(kFirstExtra + i)] = kExtras[i];
  for (int i = 0; i < 10; ++i) p[size_t(246 + i)] = kHigh[i];
  return p;
}

}  // namespace

const Palette& RackPalette() {
  static const Palette palette = Build();
  return palette;
}

Rgb RampColour(Ramp ramp, int level) {
  return RackPalette()[size_t(kFirstRamp + int(ramp) * kRampLength + std::clamp(level, 0, kRampLength - 1))];
}

Rgb Grey(int level) { return RackPalette()[size_t(kFirstGrey + std::clamp(level, 0, 15))]; }

}  // namespace draw
