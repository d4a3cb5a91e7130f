// A card opened the way the card editor opens it, without a window: the editor's own
// loading loop, elements and composition, with the shared data registry the editor
// keeps while a card is open.
#pragma once

#include "card/CardEditState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zinnia {

class HeadlessCard {
 public:
  HeadlessCard();
  ~HeadlessCard();  // the elements go before the registry, as in the editor
  HeadlessCard(const HeadlessCard&) = delete;
  HeadlessCard& operator=(const HeadlessCard&) = delete;

  // Loads the card at a DOS path; false when the editor would not open it (the
  // reason in State().m_nLoadResult, its words in LoadMessage()).
  bool Load(const std::string& dosPath);
  CCardEditState& State() { return *m_pState; }
  const CCardEditState& State() const { return *m_pState; }

  // What the user would have been shown when the card does not open: the message
  // box text, or the warning picture's path; empty when it opened.
  std::string LoadMessage() const;

  // Record ids (100 for the first record) by the record's offset in the index.
  int RecordId(const BYTE* pAtom) const;

 private:
  std::unique_ptr<CCardEditState> m_pState;
};

// The command line of a command that reads one card and writes one file:
// `CARD -o OUT [OPTION N]`, with one numeric option.
struct CardCommandLine {
  const char* command;  // as in "zinnia export: ..."
  const char* usage;    // the usage line shown after a mistake
  const char* outName;  // OUT as the usage calls it
  const char* option;   // the numeric option, such as "--seconds"
  int64_t low, high;    // its range
  const char* what;     // what a bad value is called, such as "number of seconds"
  const char* range;    // shown after a bad value ("" for none)
};

struct CardCommandArgs {
  std::string card, out;  // as given
  int64_t number;         // the option's value; left as it was when not given
  std::string dosCard, dosOut;  // set by CardCommandPaths
};

// Reads the arguments; on a mistake prints it with the usage and returns 2, else 0.
int ParseCardCommand(const CardCommandLine& line, const std::vector<std::string>& args,
                     CardCommandArgs& got);
// The DOS paths of the card and the output; prints which is on no DOS drive and
// returns 1 when one is, else 0.
int CardCommandPaths(CardCommandArgs& got);

}  // namespace zinnia
