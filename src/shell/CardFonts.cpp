/*
 * Walks the font table up to its null face and adds or removes each file by its full path,
 * counting the successes. The same path is built in both directions, so removal names the files
 * that were added.
 */
#include "shell/CardFonts.h"

#include <string>

const CardFont kCardFonts[] = {
    {"Regular Joe", 18, "REJ__18C.FON"},
    {"Regular Joe", 24, "REJ__24C.FON"},
    {"GillSans", 12, "GNB__12C.FON"},
    {"AG Book Stencil", 18, "TAST_18C.FON"},
    {"AG Book Stencil", 24, "TAST_24C.FON"},
    {"Christiana Medium", 14, "HCM__14C.FON"},
    {"Christiana Medium", 18, "HCM__18C.FON"},
    {"Copperplate33bc", 18, "CP33C18C.FON"},
    {"Dom Casual", 18, "DC___18C.FON"},
    {"Dom Casual", 24, "DC___24C.FON"},
    {"B Dom Casual Bold", 18, "DCB__18C.FON"},
    {"B Dom Casual Bold", 24, "DCB__24C.FON"},
    {"AGaramond Regular", 14, "GDRG_14C.FON"},
    {"AGaramond Regular", 18, "GDRG_18C.FON"},
    {"AGaramond Semibold", 18, "GDSB_18C.FON"},
    {"AGaramond Semibold", 24, "GDSB_24C.FON"},
    {"TradeGothic BoldCondTwenty", 18, "TGBC_18C.FON"},
    {"Mercurius MT BoldScript", 18, "UZBS_18C.FON"},
    {nullptr, 0, nullptr},
};

int InstallCardFonts(LPCSTR pszProgramPath, BOOL bInstall) {
  int nDone = 0;
  for (const CardFont* pFont = kCardFonts; pFont->pszFace; ++pFont) {
    // Plain concatenation, so the folder needs its closing backslash; a null folder gives a path
    // relative to the current directory.
    const std::string path = std::string(pszProgramPath ? pszProgramPath : "") + "fonts\\" + pFont->pszFile;
    // AddFontResource returns the number of fonts added, RemoveFontResource a plain success flag.
    const BOOL bOk = bInstall ? AddFontResource(path.c_str()) > 0 : RemoveFontResource(path.c_str());
    if (bOk) ++nDone;
  }
  return nDone;
}
