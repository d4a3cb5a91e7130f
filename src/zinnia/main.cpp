// zinnia: the command-line tool for cards and movies.
#include "zinnia/commands.h"

#include <win16/platform.h>

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "usage: zinnia info [--json] CARD\n"
    "       zinnia render CARD [--item K] -o OUT.png\n"
    "       zinnia extract CARD --block OFFSET:SIZE --kind image|mask|bytes -o OUT\n"
    "       zinnia personalize CARD [--picture K=FILE[@X,Y][,fit]] [--text K=TEXT]\n"
    "                          [--movie K=FILE.avi] [--render K=OUT.png]\n"
    "                          (--save-win OUT.exe | --save-mac PATH.MAC | --save-card OUT.zna)\n"
    "       zinnia export CARD -o OUT.mp4|OUT.webm|OUT.gif [--seconds N]\n"
    "       zinnia movie info [--json] FILE [--range OFFSET:SIZE]\n"
    "       zinnia movie convert IN OUT [--interleave | --direct] [--creation-time SECONDS]\n";

// Returns the exit status: 0 for help that was asked for, 2 for a wrong command line, 1 for a
// known name the command table lacks, otherwise whatever the command's run returns.
int ZinniaMain(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    // Help that was asked for goes to stdout, so it can be piped; a call without arguments is an
    // error and prints to stderr.
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string& command = args[0];
  // The command gets only what follows its name: "movie info a.avi" runs with {"info", "a.avi"}.
  std::vector<std::string> rest(args.begin() + 1, args.end());
  for (const zinnia::Command& c : zinnia::Commands()) {
    if (command == c.name) return c.run(rest);
  }
  // Reached only when the table has no such entry, so a command added there needs no change here.
  if (command == "info" || command == "render" || command == "extract" ||
      command == "personalize" || command == "movie") {
    std::fprintf(stderr, "zinnia: '%s' is not built yet\n", command.c_str());
    return 1;
  }
  std::fprintf(stderr, "zinnia: unknown command '%s'\n%s", command.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return platform::RunToolProgram(argc, argv, "zinnia", ZinniaMain); }
