#include "zinnia/commands.h"

namespace zinnia {

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
  };
  return commands;
}

}  // namespace zinnia
