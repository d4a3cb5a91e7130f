// The program's own screen fonts, added to the system's font table for as long as the
// rack runs.
#pragma once

#include <win16/win16.h>

struct CardFont {
  LPCSTR pszFace;  // null ends the table
  int nPoints;     // nominal size (not read by the installer)
  LPCSTR pszFile;  // in the program folder's "fonts\" folder
};

// The fonts, ended by a row whose face is null.
extern const CardFont kCardFonts[];

// Adds (bInstall) or removes every font of the table from the program folder's
// "fonts\" folder (pszProgramPath ends in a backslash). A file that cannot be added or
// removed is skipped. Returns how many files were added or removed.
int InstallCardFonts(LPCSTR pszProgramPath, BOOL bInstall);
