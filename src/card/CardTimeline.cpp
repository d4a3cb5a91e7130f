#include "card/CardTimeline.h"

#include "card/ButtonGoToTimeData.h"
#include "card/CardEditState.h"
#include "card/GoToTimeData.h"
#include "card/PlaySoundData.h"

#include <algorithm>
#include <limits>
#include <cstring>

namespace {

constexpr RECT kCardRect = {0, 0, CCardTimeline::kWidth, CCardTimeline::kHeight};
// The longest a card is followed to find its end.
constexpr LONG kNever = std::numeric_limits<LONG>::max();
constexpr LONG kEndSearchMs = 60L * 60L * 1000L;

BOOL IsEvent(const CBaseData* p) {
  return p->m_nType == ATOM_END_OF_CARD || p->m_nType == ATOM_GOTO_TIME || p->m_nType == ATOM_PLAY_SOUND;
}

// A picture without a mask over the whole card: nothing before it shows.
BOOL CoversCard(CBaseData* p) {
  if (p->m_nType != ATOM_PICTURE || p->GetMask()) return FALSE;
  const CDib* pImage = p->GetImage();
  if (!pImage || !pImage->pHeader) return FALSE;
  const RECT& r = pImage->rect;
  return r.left <= 0 && r.top <= 0 && r.right >= kCardRect.right && r.bottom >= kCardRect.bottom &&
         pImage->Width() >= r.right - r.left && pImage->Height() >= r.bottom - r.top;
}

}  // namespace

CCardTimeline::CCardTimeline(CCardEditState* pEditor, CCardSoundSink* pSounds)
    : m_pEditor(pEditor), m_pSounds(pSounds) {
  for (CBaseData* p = pEditor ? pEditor->m_pFirst : nullptr; p; p = p->m_pNext) {
    if (IsEvent(p)) m_events.push_back(p);
  }
  m_bTaken.assign(m_events.size(), false);
}

void CCardTimeline::Restart() {
  if (m_pSounds) m_pSounds->StopSounds(m_lPlayed);
  std::fill(m_bTaken.begin(), m_bTaken.end(), false);
  m_bHeld = FALSE;
  m_pPressed = nullptr;
  m_lNow = 0;
  Arrive(0);
}

// What happens on reaching lTime, in card order: sounds start; the first jump not yet
// taken in this play is taken (and the rest of lTime's events are not reached); the end
// of card holds.
void CCardTimeline::Arrive(LONG lTime) {
  for (size_t i = 0; i < m_events.size(); ++i) {
    CBaseData* p = m_events[i];
    if (p->m_lStartTime != lTime) continue;
    switch (p->m_nType) {
      case ATOM_PLAY_SOUND:
        if (m_pSounds) m_pSounds->StartSound(*static_cast<CPlaySoundData*>(p), m_lPlayed);
        break;
      case ATOM_GOTO_TIME:
        if (m_bTaken[i]) break;
        m_bTaken[i] = true;
        JumpTo(static_cast<CGoToTimeData*>(p)->m_lTargetTime);
        return;
      case ATOM_END_OF_CARD:
        m_bHeld = TRUE;
        m_lHeldAt = m_lPlayed;
        return;
      default:
        break;
    }
  }
}

void CCardTimeline::JumpTo(LONG lTime) {
  m_lNow = std::max<LONG>(0, lTime);
  Arrive(m_lNow);
}

void CCardTimeline::Advance(LONG lMs) {
  if (lMs <= 0) return;
  while (lMs > 0 && !m_bHeld) {
    // The next moment after now, within the time given, where something happens.
    LONG lNext = kNever;
    for (size_t i = 0; i < m_events.size(); ++i) {
      const LONG s = m_events[i]->m_lStartTime;
      if (s <= m_lNow || s - m_lNow > lMs) continue;
      if (m_events[i]->m_nType == ATOM_GOTO_TIME && m_bTaken[i]) continue;
      lNext = std::min(lNext, s);
    }
    if (lNext == kNever) {
      m_lNow += lMs;
      m_lPlayed += lMs;
      return;
    }
    lMs -= lNext - m_lNow;
    m_lPlayed += lNext - m_lNow;
    m_lNow = lNext;
    Arrive(m_lNow);
  }
  // Held at the end of card: time passes, the card stands still.
  m_lPlayed += std::max<LONG>(0, lMs);
}

LONG CCardTimeline::PlayedUntilEnd() const {
  CCardTimeline probe(m_pEditor, nullptr);
  probe.Restart();
  probe.Advance(kEndSearchMs);
  return probe.m_bHeld ? probe.m_lHeldAt : -1;
}

CBaseData* CCardTimeline::ButtonAt(POINT pt) const {
  CBaseData* pFound = nullptr;
  for (CBaseData* p = m_pEditor ? m_pEditor->m_pFirst : nullptr; p; p = p->m_pNext) {
    if (p->m_nType != ATOM_BUTTON_GOTO_TIME || !p->IsVisibleAt(m_lNow)) continue;
    if (static_cast<CButtonGoToTimeData*>(p)->m_bNoImage) continue;
    if (PtInRect(&p->m_rect, pt)) pFound = p;  // the last one is on top
  }
  return pFound;
}

BOOL CCardTimeline::MouseDown(POINT pt) {
  if (CBaseData* p = ButtonAt(pt)) {
    m_pPressed = p;
    return TRUE;
  }
  if (m_bHeld) {
    Restart();
    return TRUE;
  }
  return FALSE;
}

BOOL CCardTimeline::MouseUp(POINT pt) {
  CBaseData* p = m_pPressed;
  if (!p) return FALSE;
  m_pPressed = nullptr;
  if (ButtonAt(pt) == p) {
    // A button starts a new play from its target: every jump may be taken again.
    const LONG lTarget = static_cast<CButtonGoToTimeData*>(p)->m_lTargetTime;
    if (lTarget <= 0) {
      Restart();
    } else {
      std::fill(m_bTaken.begin(), m_bTaken.end(), false);
      m_bHeld = FALSE;
      JumpTo(lTarget);
    }
  }
  return TRUE;
}

BOOL CCardTimeline::KeySpace() {
  if (!m_bHeld) return FALSE;
  Restart();
  return TRUE;
}

const CDib* CCardTimeline::Compose() {
  CBaseData* pFirst = m_pEditor ? m_pEditor->m_pFirst : nullptr;
  CBaseData* pFrom = pFirst;
  HPALETTE hPalette = nullptr;
  BOOL bCovered = FALSE;
  for (CBaseData* p = pFirst; p; p = p->m_pNext) {
    if (!p->IsVisibleAt(m_lNow)) continue;
    if (p->m_pPaletteOwner) hPalette = p->m_pPaletteOwner->m_hPalette;
    if (CoversCard(p)) {
      pFrom = p;
      bCovered = TRUE;
    }
  }
  if (!hPalette) hPalette = GetCurrentPalette();
  if (!m_pFrame) {
    m_pFrame = std::make_unique<CDib>();
    if (!m_pFrame->Create(kCardRect, 8, hPalette)) {
      m_pFrame.reset();
      return nullptr;
    }
    m_hPalette = hPalette;
  } else if (hPalette != m_hPalette) {
    m_pFrame->SetColorsFromPalette(hPalette);
    m_hPalette = hPalette;
  }
  if (!bCovered) std::memset(m_pFrame->pBits, 0, m_pFrame->PixelBytes());
  for (CBaseData* p = pFrom; p; p = p->m_pNext) {
    if (!p->IsVisibleAt(m_lNow)) continue;
    DrawElementAt(p, m_lNow - p->m_lStartTime, p == m_pPressed, m_pFrame.get(), kCardRect);
  }
  return m_pFrame.get();
}
