// CTextData::ReplaceRendering: the text's own mask and picture replaced without
// freeing what other elements still share.
#include "card/TextData.h"

namespace {
template <class T>
void Replace(std::unique_ptr<T>& current, std::unique_ptr<T> next,
             std::vector<std::unique_ptr<T>>& retired) {
  // The first reader of a registered block owns the data its copies use.
  if (current && !current->bIsCopy && current->lFromLoc != 0) retired.push_back(std::move(current));
  current = std::move(next);
}
}  // namespace

void CTextData::ReplaceRendering(std::unique_ptr<CScanMask> pMask, std::unique_ptr<CDib> pImage) {
  Replace(m_pMask, std::move(pMask), m_retiredMasks);
  Replace(m_pImage, std::move(pImage), m_retiredImages);
}
