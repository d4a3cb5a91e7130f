// The save options of zinnia personalize: the loaded (and personalized) card written by
// the card editor's own writer, into a new file that takes the output's name only once
// whole.
#pragma once

#include "card/CardEditState.h"

#include <string>

namespace zinnia {

// option is "--save-win" (a runnable card: the player template.exe of the program
// folder in front), "--save-mac" (a Macintosh card: path, on a removable drive, gets the
// stub and the card goes to "!DOUBLE-.CLI" at the drive's root beside the disk's other
// files, the templates taken from the program folder) or "--save-card" (a plain card
// file); path is the output as the user gave it. The writer reads the player and the
// templates by their relative names, as the program does, so the working folder becomes
// programFolder (the host folder zinnia lies in) once the output's path is fixed.
// Refuses to write over the card being read. Returns 0, or 1 with the reason on standard
// error (the output is then as it was), 2 for another option.
int SaveCardOption(CCardEditState& state, const std::string& option, const std::string& path,
                   const std::string& programFolder);

}  // namespace zinnia
