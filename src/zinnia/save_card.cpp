/*
 * Looks the option up in a table of formats, turns the output path into a DOS path and passes both
 * to the card state's WriteCard. An unknown option returns 2; a refusal after that returns 1
 * through Refuse.
 */
#include "zinnia/save_card.h"

#include <win16/dos_paths.h>
#include <win16/replacing_file.h>

#include <cstdio>

namespace zinnia {

namespace {
struct SaveOption {
  const char* option;
  WORD nFormat;
};
constexpr SaveOption kSaveOptions[] = {
    {"--save-win", EDITOR_SAVE_WINDOWS},
    {"--save-card", EDITOR_SAVE_PLAIN},
};

int Refuse(const std::string& why) {
  std::fprintf(stderr, "zinnia personalize: %s\n", why.c_str());
  return 1;
}
}  // namespace

int SaveCardOption(CCardEditState& state, const std::string& option, const std::string& path) {
  const SaveOption* pOption = nullptr;
  for (const SaveOption& o : kSaveOptions)
    if (option == o.option) pOption = &o;
  if (!pOption) {
    std::fprintf(stderr, "zinnia personalize: %s cannot be written here\n", option.c_str());
    return 2;
  }
  std::string dosPath;
  if (!platform::ArgumentToDosPath(path, dosPath)) return Refuse(path + " is on no DOS drive");
  // Tested before WriteCard is called, so a card named as its own output is refused with nothing
  // written.
  if (platform::SameFile(dosPath, state.m_szCardFile))
    return Refuse(path + " is the card being read: it is never written over");
  if (!state.WriteCard(dosPath.c_str(), pOption->nFormat))
    return Refuse(path + " was not written: " + DescribeWriteFailure(state.m_nWriteFailure));
  return 0;
}

}  // namespace zinnia
