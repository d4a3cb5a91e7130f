// mirabel_content PROGRAM_DIR: writes the sample program folder. Makers run in the
// table's order, so a later maker may read what an earlier one wrote (the cards use
// the artwork's palette, for instance).
#include <cstdio>

#include "ContentMaker.h"
#include "art/ArtMakers.h"
#include "cards/CardMaker.h"
#include "fonts/MakeFonts.h"
#include "mac/MakeMacFiles.h"

namespace content {
namespace {

// Add each maker here, in the order the folder is made.
constexpr Maker kMakers[] = {
    {"fonts", MakeFonts},
    {"art", MakeArt},
    {"categories", MakeCategoryArt},
    {"cards", cards::MakeCards},
    {"mac", MakeMacFiles},
};

}  // namespace
}  // namespace content

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mirabel_content PROGRAM_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const content::Maker& m : content::kMakers) {
    if (!m.make) continue;
    std::string error;
    if (!m.make(dir, error)) {
      std::fprintf(stderr, "mirabel_content: %s: %s\n", m.name, error.c_str());
      return 1;
    }
  }
  return 0;
}
