// Each category folder's own pictures and its name: catname.txt, pattern.bmp,
// shadow.bmp and sign.bmp, all in the rack palette.
#include <filesystem>
#include <memory>

#include "Categories.h"
#include "art/ArtMakers.h"
#include "art/ArtStyle.h"
#include "art/Pictures.h"
#include "art/Shelf.h"

namespace content {

namespace fs = std::filesystem;

// Walks the category table and writes four files into each category's folder, creating the folder
// if needed. One sign font is opened up front and shared, so a missing font stops the run before
// any folder is made. The category's main colour feeds its pattern, shadow and sign alike. An
// error ends the loop at once, and folders finished earlier stay.
bool MakeCategoryArt(const fs::path& programDir, std::string& error) {
  const std::unique_ptr<draw::Font> font = draw::Font::Open(art::SignFontFiles(), error);
  if (!font) return false;
  const draw::Palette& pal = draw::RackPalette();
  // Goes up by one per category, so a pattern's motif depends on the row's place in the table:
  // reordering rows changes the patterns.
  int motif = 0;
  for (const Category& cat : kCategories) {
    const fs::path dir = programDir / "CATEGORY" / cat.folder;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
      error = dir.string() + ": " + ec.message();
      return false;
    }
    const draw::Rgb colour = {cat.red, cat.green, cat.blue};
    using draw::Dither;
    if (!draw::WriteText(dir / "catname.txt", std::string(cat.title) + "\r\n", error) ||
        !draw::WriteBmp(dir / "pattern.bmp", draw::Quantize(art::DrawPatternTile(colour, motif++), pal, Dither::None), pal, error) ||
        !draw::WriteBmp(dir / "shadow.bmp", draw::Quantize(art::DrawShadowCell(colour), pal, Dither::None), pal, error) ||
        !draw::WriteBmp(dir / "sign.bmp", draw::Quantize(art::DrawSign(cat.title, colour, *font), pal, Dither::None), pal, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace content
