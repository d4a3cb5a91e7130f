// Folder listings in the DOS manner: 8.3 names matched against a pattern with '*'
// and '?' the way DOS matches them (the name and the extension apart, case ignored).
#pragma once

#include <string>
#include <string_view>

namespace platform::dos {

// True when name is a DOS 8.3 name: one to eight characters, optionally a dot and one
// to three more, none of them a blank or a character DOS names cannot hold.
bool IsShortName(std::string_view name);
// DOS matching: the pattern's name and extension are each padded to 8 and 3 places,
// '*' fills the rest of its part with '?', '?' matches any character or none at the
// end. So "*.*" matches every name, "*" only names without an extension, "A?.TXT"
// matches "A.TXT" and "AB.TXT".
bool MatchesPattern(std::string_view pattern, std::string_view name);

}  // namespace platform::dos
