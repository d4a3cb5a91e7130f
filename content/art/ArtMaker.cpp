// ART\: every picture the rack and the editor open by name, in the rack palette.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "art/ArtMakers.h"
#include "art/ArtStyle.h"
#include "art/Pictures.h"
#include "art/Shelf.h"
#include "art/Tobbo.h"

namespace content {
namespace {

namespace fs = std::filesystem;

// Draws the pictures of the ART folder on canvases, reduces them to the rack palette and writes
// them as bitmaps. MakeArt() creates the folder and opens both fonts before drawing, since several
// pictures carry lettering. Opaque() writes a single bitmap, while Masked() serves figures that
// need a mask. The kGuide table drives the animation frames, and its names go both to TobboFrame()
// and into the file names. The first failure ends the run, leaving the pictures already written in
// place.
struct Sequence {
  const char* name;
  int frames;
};

// The guide's frame sequences, each frame with its mask.
constexpr Sequence kGuide[] = {{"left", 9}, {"right", 9}, {"idlea", 5}, {"idleb", 5}, {"idlec", 5}};

// Pads the number to three digits: "left" and 3 give "left003". The name must be short enough for
// the 32-byte buffer, or snprintf cuts it.
std::string Numbered(const char* name, int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%03d", name, i);
  return buf;
}

bool Opaque(const fs::path& path, const draw::Canvas& c, draw::Dither dither, std::string& error) {
  return draw::WriteBmp(path, draw::Quantize(c, draw::RackPalette(), dither), draw::RackPalette(), error);
}

// Takes a path without extension, unlike Opaque(). Dithering is fixed at None for masked pictures.
bool Masked(const fs::path& stem, const draw::Canvas& c, std::string& error) {
  return draw::WriteMaskedBmp(stem, draw::Quantize(c, draw::RackPalette(), draw::Dither::None), draw::RackPalette(), error);
}

}  // namespace

bool MakeArt(const fs::path& programDir, std::string& error) {
  const fs::path dir = programDir / "ART";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = dir.string() + ": " + ec.message();
    return false;
  }
  const std::unique_ptr<draw::Font> title = draw::Font::Open(art::TitleFontFiles(), error);
  const std::unique_ptr<draw::Font> text = draw::Font::Open(art::SignFontFiles(), error);
  if (!title || !text) return false;

  using draw::Dither;
  // The || chain stops at the first picture that fails, so error still describes that one.
  if (!Opaque(dir / "splash.bmp", art::DrawSplash(*title, *text), Dither::Ordered, error) ||
      !Opaque(dir / "balloon.bmp", art::DrawBalloonPicture(), Dither::None, error) ||
      !Opaque(dir / "greyshad.bmp", art::DrawShadowCell(draw::Grey(9)), Dither::None, error) ||
      !Opaque(dir / "winabout.bmp", art::DrawAbout(*title, *text), Dither::Ordered, error) ||
      !Opaque(dir / "noeditbl.bmp", art::DrawNothingToEdit(*text), Dither::None, error)) {
    return false;
  }
  for (int phase = 0; phase < 2; ++phase) {
    // Phases count from 0 but the file names from 1: marquee1 and marquee2.
    const std::string name = "marquee" + std::to_string(phase + 1);
    if (!Masked(dir / name, art::DrawMarquee(phase), error)) return false;
  }
  for (int i = 0; i < 5; ++i) {
    if (!Opaque(dir / (Numbered("bin", i) + ".bmp"), art::DrawBin(i), Dither::None, error)) return false;
  }
  if (!Masked(dir / "still", art::TobboFrame("still", 0, *text), error) ||
      !Masked(dir / "point", art::TobboFrame("point", 0, *text), error)) {
    return false;
  }
  // 9 + 9 + 5 + 5 + 5 gives 33 frames, numbered from 000 within each sequence.
  for (const Sequence& s : kGuide) {
    for (int i = 0; i < s.frames; ++i) {
      if (!Masked(dir / Numbered(s.name, i), art::TobboFrame(s.name, i, *text), error)) return false;
    }
  }
  return true;
}

}  // namespace content
