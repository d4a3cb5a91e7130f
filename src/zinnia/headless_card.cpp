#include "zinnia/headless_card.h"

#include "card/AtomCursor.h"
#include "card/BaseData.h"
#include "card/CardFormatError.h"
#include "common/Registry.h"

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

int HeadlessCard::RecordId(const BYTE* pAtom) const {
  const CCardEditState& s = *m_pState;
  if (!pAtom || !s.m_pCardImage) return -1;
  // Walk a copy of the raw image (the walk converts record headers in place).
  std::vector<BYTE> index(s.m_pCardImage, s.m_pCardImage + s.m_lCardImageSize);
  const DWORD want = DWORD(pAtom - s.m_pCardImage);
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

}  // namespace zinnia
