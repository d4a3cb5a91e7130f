// The subcommands of zinnia. Each command file adds its entry to the table in
// commands.cpp.
#pragma once

#include <string>
#include <vector>

namespace zinnia {

struct Command {
  const char* name;
  // args: everything after the command word. Returns the exit status: 0 success,
  // 1 input refused, 2 usage error.
  int (*run)(const std::vector<std::string>& args);
};

const std::vector<Command>& Commands();

}  // namespace zinnia
