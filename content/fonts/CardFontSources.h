// Which free font stands behind each card font file, and how it is drawn. The face
// names and files are the ones the program installs and the cards ask for; each
// file's size is its character height in pixels (its em), at 72 dots per inch.
#pragma once

#include "fonts/GlyphRasterizer.h"

#include <cstdint>

namespace content::fonts {

inline constexpr uint8_t kRoman = 0x10;       // FF_ROMAN
inline constexpr uint8_t kSwiss = 0x20;       // FF_SWISS
inline constexpr uint8_t kScript = 0x40;      // FF_SCRIPT
inline constexpr uint8_t kDecorative = 0x50;  // FF_DECORATIVE

struct CardFontSource {
  const char* file;     // in fonts\ of the program folder
  const char* face;     // the face name inside it
  int size;             // points at 72 dpi = pixels of the em
  int weight;
  uint8_t family;
  const char* package;  // the Debian package of the free font
  const char* source;   // its file below the system font folders
  const char* fallback; // a font for the characters the first lacks, or null
  RasterOptions look;   // em left 0: it is the size
};

inline constexpr CardFontSource kCardFontSources[] = {
    {"REJ__18C.FON", "Regular Joe", 18, 400, kDecorative, "fonts-kaushanscript",
     "kaushanscript/KaushanScript-Regular.otf", nullptr, {}},
    {"REJ__24C.FON", "Regular Joe", 24, 400, kDecorative, "fonts-kaushanscript",
     "kaushanscript/KaushanScript-Regular.otf", nullptr, {}},
    {"GNB__12C.FON", "GillSans", 12, 700, kSwiss, "fonts-adf-gillius", "adf/GilliusADF-Bold.otf", nullptr, {}},
    {"TAST_18C.FON", "AG Book Stencil", 18, 400, kDecorative, "fonts-allerta", "allerta/allerta_medium.otf",
     "cantarell/Cantarell-Regular.otf", {.stencil = true}},
    {"TAST_24C.FON", "AG Book Stencil", 24, 400, kDecorative, "fonts-allerta", "allerta/allerta_medium.otf",
     "cantarell/Cantarell-Regular.otf", {.stencil = true}},
    {"HCM__14C.FON", "Christiana Medium", 14, 500, kRoman, "fonts-lindenhill", "lindenhill/LindenHill.otf",
     "ebgaramond/EBGaramond12-Regular.otf", {.threshold = 80}},
    {"HCM__18C.FON", "Christiana Medium", 18, 500, kRoman, "fonts-lindenhill", "lindenhill/LindenHill.otf",
     "ebgaramond/EBGaramond12-Regular.otf", {.threshold = 100}},
    {"CP33C18C.FON", "Copperplate33bc", 18, 400, kDecorative, "fonts-go", "fonts-go/Go-Smallcaps.ttf", nullptr,
     {.widthScale = 1.15, .embolden = 0.5}},
    {"DC___18C.FON", "Dom Casual", 18, 400, kDecorative, "fonts-comic-neue", "comic-neue/ComicNeue-Regular.otf",
     "cantarell/Cantarell-Regular.otf", {.threshold = 100}},
    {"DC___24C.FON", "Dom Casual", 24, 400, kDecorative, "fonts-comic-neue", "comic-neue/ComicNeue-Regular.otf",
     "cantarell/Cantarell-Regular.otf", {}},
    {"DCB__18C.FON", "B Dom Casual Bold", 18, 700, kDecorative, "fonts-comic-neue", "comic-neue/ComicNeue-Bold.otf",
     "cantarell/Cantarell-Bold.otf", {}},
    {"DCB__24C.FON", "B Dom Casual Bold", 24, 700, kDecorative, "fonts-comic-neue", "comic-neue/ComicNeue-Bold.otf",
     "cantarell/Cantarell-Bold.otf", {}},
    {"GDRG_14C.FON", "AGaramond Regular", 14, 400, kRoman, "fonts-ebgaramond", "ebgaramond/EBGaramond12-Regular.otf",
     nullptr, {.outlineScale = 1.08, .threshold = 80}},
    {"GDRG_18C.FON", "AGaramond Regular", 18, 400, kRoman, "fonts-ebgaramond", "ebgaramond/EBGaramond12-Regular.otf",
     nullptr, {.threshold = 100}},
    // The package's bold lacks the accented letters: the semibold is the regular, emboldened.
    {"GDSB_18C.FON", "AGaramond Semibold", 18, 600, kRoman, "fonts-ebgaramond", "ebgaramond/EBGaramond12-Regular.otf",
     nullptr, {.embolden = 0.7}},
    {"GDSB_24C.FON", "AGaramond Semibold", 24, 600, kRoman, "fonts-ebgaramond", "ebgaramond/EBGaramond12-Regular.otf",
     nullptr, {.embolden = 0.9}},
    {"TGBC_18C.FON", "TradeGothic BoldCondTwenty", 18, 700, kSwiss, "fonts-open-sans",
     "open-sans/OpenSans-CondBold.ttf", nullptr, {}},
    {"UZBS_18C.FON", "Mercurius MT BoldScript", 18, 700, kScript, "fonts-lobster", "lobster/lobster.otf",
     "dancingscript/DancingScript-Bold.otf", {.clipOverhang = true}},
};

}  // namespace content::fonts
