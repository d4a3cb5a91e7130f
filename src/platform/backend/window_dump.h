// The `windows` script command: the window tree as lines.
#pragma once

#include <string>
#include <vector>

namespace platform::backend {

// One line per window, top-level windows first in z-order (top down), each followed
// by its children indented two blanks per depth:
//   CLASS id=N text="..." rect=L,T,R,B visible|hidden enabled|disabled
std::vector<std::string> DumpWindowTree();

}  // namespace platform::backend
