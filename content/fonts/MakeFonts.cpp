/*
 * Turns each row of kCardFontSources into one font resource file in the program directory's fonts
 * folder. For each row the system font paths are looked up, RasterizeFont draws the cells,
 * WriteFnt packs them as an FNT resource, and WriteFontResourceFile wraps that for
 * WriteContentFile to store. The first step that fails ends the whole run, with the row's file
 * name put before the error; files of earlier rows are not removed.
 */
#include "fonts/MakeFonts.h"

#include "ContentFile.h"
#include "fonts/CardFontSources.h"
#include "fonts/FntWriter.h"
#include "fonts/FontResourceFile.h"
#include "fonts/GlyphRasterizer.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#ifndef MIRABEL_SYSTEM_FONT_DIRS
#define MIRABEL_SYSTEM_FONT_DIRS "/usr/share/fonts/truetype:/usr/share/fonts/opentype:/usr/share/fonts"
#endif

namespace content {
namespace {

using namespace content::fonts;

constexpr int kResolution = 72;     // dots per inch: a point is a pixel
constexpr uint8_t kFirstChar = 0x20;

// The first folder in the list that holds the file wins. The error_code form makes an unreadable
// path a plain miss instead of an exception, and an empty result means not found.
std::string FindSystemFont(const char* relative) {
  std::stringstream dirs(MIRABEL_SYSTEM_FONT_DIRS);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::filesystem::path path = std::filesystem::path(dir) / relative;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return path.string();
  }
  return "";
}

std::string ModuleName(const char* file) {
  std::string stem = std::filesystem::path(file).stem().string();
  // The cast matters: toupper is undefined for negative char values.
  for (char& c : stem) c = char(std::toupper(static_cast<unsigned char>(c)));
  return stem;
}

bool MakeFontFile(const CardFontSource& row, const std::filesystem::path& folder, std::string& error) {
  std::vector<std::string> sources;
  // The main font goes first because RasterizeFont takes the cell metrics from the first path. A
  // null entry is skipped, but a named font that is not installed is an error, even if the other
  // was found.
  for (const char* font : {row.source, row.fallback}) {
    if (!font) continue;
    sources.push_back(FindSystemFont(font));
    if (sources.back().empty()) {
      error = std::string("the free font ") + font + " is not installed (see scripts/setup)";
      return false;
    }
  }
  RasterOptions look = row.look;
  look.em = row.size;
  RasterCells cells;
  if (!RasterizeFont(sources, look, kFirstChar, cells, error)) return false;

  FntFace face;
  face.faceName = row.face;
  face.copyright = std::string("Drawn from ") + std::filesystem::path(row.source).filename().string() +
                   " of " + row.package;
  face.points = row.size;
  face.resolution = kResolution;
  face.cellHeight = cells.ascent + cells.descent;
  face.ascent = cells.ascent;
  // The rows beyond the em: size 20 in a 22-row cell gives 2. It cannot be negative, as
  // RasterizeFont makes the cell at least em rows high.
  face.internalLeading = face.cellHeight - row.size;
  // Capped at a quarter of the size, so a gap of 9 at size 20 becomes 5.
  face.externalLeading = std::clamp(cells.lineGap, 0, row.size / 4);
  face.weight = row.weight;
  face.family = row.family;
  // Must equal the first code given to RasterizeFont, or every glyph would answer to the wrong
  // character.
  face.firstChar = kFirstChar;
  face.defaultChar = kMissingGlyphCode;
  face.breakChar = ' ';
  face.glyphs = std::move(cells.glyphs);
  std::vector<uint8_t> fnt = WriteFnt(face, FntVersion::Auto, error);
  if (fnt.empty()) return false;

  FontResourceFile file;
  file.moduleName = ModuleName(row.file);
  file.description = FontResDescription(kResolution, kResolution, std::string(row.face) + " " + std::to_string(row.size));
  file.fonts.push_back(std::move(fnt));
  const std::vector<uint8_t> bytes = WriteFontResourceFile(file, error);
  if (bytes.empty()) return false;
  return WriteContentFile(folder / row.file, bytes, error);
}

}  // namespace

bool MakeFonts(const std::filesystem::path& programDir, std::string& error) {
  const std::filesystem::path folder = programDir / "fonts";
  for (const CardFontSource& row : kCardFontSources) {
    if (!MakeFontFile(row, folder, error)) {
      error = std::string(row.file) + ": " + error;
      return false;
    }
  }
  return true;
}

}  // namespace content
