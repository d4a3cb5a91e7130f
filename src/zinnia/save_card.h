// The save options of zinnia personalize: the loaded (and personalized) card written by
// the card editor's own writer, into a new file that takes the output's name only once
// whole.
#pragma once

#include "card/CardEditState.h"

#include <string>

namespace zinnia {

// option is "--save-win" (a runnable card: the player template.exe of the current
// directory in front) or "--save-card" (a plain card file); path is the output as the
// user gave it. Refuses to write over the card being read. Returns 0, or 1 with the
// reason on standard error (the output is then as it was), 2 for another option.
int SaveCardOption(CCardEditState& state, const std::string& option, const std::string& path);

}  // namespace zinnia
