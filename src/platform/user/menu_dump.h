// The `menu` script command's lines for a menu, one per entry, indented two blanks per
// depth:
//   popup text="&File" enabled
//     item id=104 text="&Open Card..." enabled
//     separator
//     item id=105 text="Hide &Tobbo" grayed checked
// (disabled items count as grayed: neither can be chosen).
#pragma once

#include <win16/menus.h>

#include <string>
#include <vector>

namespace platform::user::menus {

std::vector<std::string> DumpLines(HMENU menu);

// The window manager's menu hooks are set (they are, once the menu code is linked).
bool HooksInstalled();

}  // namespace platform::user::menus
