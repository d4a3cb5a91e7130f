#include "zinnia/commands.h"

namespace zinnia {

int RunInfoCommand(const std::vector<std::string>& args);  // info_command.cpp
int RunExtractCommand(const std::vector<std::string>& args);  // extract_command.cpp
int RunMovieCommand(const std::vector<std::string>& args);  // movie_command.cpp

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"info", RunInfoCommand},
      {"extract", RunExtractCommand},
      {"movie", RunMovieCommand},
  };
  return commands;
}

}  // namespace zinnia
