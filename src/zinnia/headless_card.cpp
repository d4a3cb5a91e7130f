/*
 * Opens a card with the editor's state object but no window, and reads the command line shared by
 * commands that take one card and write one file. Such a command calls ParseCardCommand first and
 * CardCommandPaths second, because the second turns the names stored by the first into DOS paths.
 * HeadlessCard owns the state, and RecordId answers from the card image that state holds.
 */
#include "zinnia/headless_card.h"

#include "card/AtomCursor.h"
#include "card/BaseData.h"
#include "card/CardFormatError.h"
#include "common/Registry.h"
#include "zinnia/text_output.h"

#include <win16/dos_paths.h>

#include <cstdio>
#include <vector>

namespace zinnia {

HeadlessCard::HeadlessCard() {
  CreateImageRegistry();
  m_pState = std::make_unique<CCardEditState>();
}

HeadlessCard::~HeadlessCard() {
  m_pState.reset();
  DestroyImageRegistry();
  SetCurrentPalette(nullptr);
}

bool HeadlessCard::Load(const std::string& dosPath) {
  // Copies at most one character less than the buffer holds and ends it with a zero, so a longer
  // path is cut.
  lstrcpyn(m_pState->m_szCardPath, dosPath.c_str(), sizeof m_pState->m_szCardPath);
  return m_pState->LoadCard(0) != FALSE;
}

std::string HeadlessCard::LoadMessage() const {
  switch (m_pState->m_nLoadResult) {
    case CARD_LOAD_FORMAT_ERROR:
      return kCardFormatErrorText;
    case CARD_LOAD_NOT_EDITABLE:
      return kNotEditablePicture;
    case CARD_LOAD_ELEMENT_FAILED:
      return kLoadFailureText;
    default:
      return std::string();
  }
}

// Returns -1 for a null pointer, without a card image, or when no record starts at pAtom.
// Otherwise pAtom must point into m_pCardImage, as its offset is the difference of the two.
int HeadlessCard::RecordId(const BYTE* pAtom) const {
  const CCardEditState& s = *m_pState;
  if (!pAtom || !s.m_pCardImage) return -1;
  // Walk a copy of the raw image (the walk converts record headers in place).
  std::vector<BYTE> index(s.m_pCardImage, s.m_pCardImage + s.m_lCardImageSize);
  const DWORD want = DWORD(pAtom - s.m_pCardImage);
  // Counts the records passed: for a match on the third one, id goes 100, 101, 102 and found
  // becomes 102.
  int id = 100, found = -1;
  WalkAtoms(index.data(), nullptr, DWORD(index.size()), [&](const ATOMRECORD& rec) {
    if (rec.lOffset == want) {
      found = id;
      return false;
    }
    ++id;
    return true;
  });
  return found;
}

int ParseCardCommand(const CardCommandLine& line, const std::vector<std::string>& args,
                     CardCommandArgs& got) {
  auto usage = [&line](const std::string& why) {
    std::fprintf(stderr, "zinnia %s: %s\n%s", line.command, why.c_str(), line.usage);
    return 2;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The next argument is taken as the value whatever it looks like, even with a leading dash; a
    // repeated option keeps its last value.
    if (a == line.option || a == "-o") {
      if (i + 1 >= args.size()) return usage(a + " needs a value");
      const std::string& value = args[++i];
      if (a == "-o") {
        got.out = value;
      } else if (!ParseNumber(value, line.low, line.high, got.number)) {
        return usage(std::string("bad ") + line.what + " '" + value + "'" + line.range);
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return usage("unknown option '" + a + "'");
    } else if (got.card.empty()) {
      got.card = a;
    } else {
      return usage("one CARD only");
    }
  }
  if (got.card.empty() || got.out.empty())
    return usage(std::string("CARD and -o ") + line.outName + " are needed");
  return 0;
}

int CardCommandPaths(CardCommandArgs& got) {
  // The card comes first, so when neither name can be mapped only the card is reported.
  for (auto [given, dos] : {std::pair{&got.card, &got.dosCard}, std::pair{&got.out, &got.dosOut}}) {
    if (!platform::ArgumentToDosPath(*given, *dos)) {
      std::fprintf(stderr, "zinnia: %s is on no DOS drive\n", given->c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace zinnia
