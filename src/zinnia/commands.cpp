/*
 * Maps each command word to the function that runs it; those functions are only declared here and
 * are defined in their own files, so a new subcommand needs both a declaration and a row.
 */
#include "zinnia/commands.h"

namespace zinnia {

int RunInfoCommand(const std::vector<std::string>& args);  // info_command.cpp
int RunExtractCommand(const std::vector<std::string>& args);  // extract_command.cpp
int RunMovieCommand(const std::vector<std::string>& args);  // movie_command.cpp
int RunRenderCommand(const std::vector<std::string>& args);  // render_command.cpp
int RunPersonalizeCommand(const std::vector<std::string>& args);  // personalize_command.cpp
int RunExportCommand(const std::vector<std::string>& args);  // export_command.cpp

const std::vector<Command>& Commands() {
  // Built on the first call and kept until exit, so the returned reference stays valid.
  static const std::vector<Command> commands = {
      {"info", RunInfoCommand},
      {"extract", RunExtractCommand},
      {"movie", RunMovieCommand},
      {"render", RunRenderCommand},
      {"personalize", RunPersonalizeCommand},
      {"export", RunExportCommand},
  };
  return commands;
}

}  // namespace zinnia
