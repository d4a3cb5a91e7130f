// DOS paths for what comes from outside the program: a tool's file arguments are host
// paths or DOS paths, and the program works on DOS paths only.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The DOS path a command-line argument stands for. An argument that starts with a
// drive letter and a colon, or holds a backslash, is a DOS path and taken as one; any
// other is a host path (relative to the working folder when not absolute), turned
// into the path on the drive whose folder holds it. False when no drive holds it or a
// component holds a character a DOS name cannot.
bool ArgumentToDosPath(std::string_view arg, std::string& dosPath);

}  // namespace platform
