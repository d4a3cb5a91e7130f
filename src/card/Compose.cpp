// Composing elements into a picture of the card: back to front, each element drawn
// through its mask, over the rectangle the elements above it leave uncovered.
#include "card/BaseData.h"

void CBaseData::Compose(RECT rc, CDib* pTarget, LONG lTime) {
  if (IsVisibleAt(lTime)) {
    IntersectRect(&m_rcUpdate, &rc, &m_rect);
    if (GetImage() && !GetMask()) {
      // An opaque picture hides everything below it inside m_rcUpdate; the rest is
      // left to the elements below only when it is one rectangle.
      // (SubtractRect keeps rc whole when the difference is no rectangle.)
      RECT rcLeft;
      SubtractRect(&rcLeft, &rc, &m_rcUpdate);
      rc = rcLeft;
    }
  } else {
    SetRectEmpty(&m_rcUpdate);
  }
  if (!IsRectEmpty(&rc) && m_pPrev) m_pPrev->Compose(rc, pTarget, lTime);
  if (!IsRectEmpty(&m_rcUpdate)) DrawInto(m_rcUpdate, pTarget);
}

void CBaseData::DrawInto(const RECT& rc, CDib* pTarget) {
  const CDib* pImage = GetImage();
  if (!pImage || !pImage->pHeader) return;
  CopyDibMasked(pTarget, rc, pImage, GetMask());
}
