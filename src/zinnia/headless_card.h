// A card opened the way the card editor opens it, without a window: the editor's own
// loading loop, elements and composition, with the shared data registry the editor
// keeps while a card is open.
#pragma once

#include "card/CardEditState.h"

#include <memory>
#include <string>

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

}  // namespace zinnia
