// Reading a card into the editor: the file, the background and the element chain,
// built by the loading loop; composing the card as it shows at the current item.
#include "card/CardEditState.h"

#include "card/BaseData.h"
#include "card/ElementFactory.h"
#include "card/GroupData.h"
#include "common/Dib.h"

#include <cstdio>
#include <cstring>
#include <string>

const char kLoadingTextFormat[] = "Loading %s.  Please wait...";
const char kNotEditableTitle[] = "Warning";
const char kNotEditablePicture[] = "ART\\noeditbl.bmp";
const char kLoadFailureText[] =
    "This card failed to load.\n Your disk could be full, or you might have an error on you "
    "CD or hard disk.";
const char kLoadFailureCaption[] = "Error";
const char kLoadAtomFailureFormat[] = "Load atom failure, id %d, type %d \n";

namespace {

// The start time before the first record: any record's time is later.
constexpr TICKTIME kBeforeFirstRecord = -10000;
// Numbers records for the failure line sent to the debugger. It advances for every record, built
// or not, so the third record is 102 even when the second built nothing.
constexpr WORD kFirstRecordId = 100;

// Links a new group after the latest earlier group of the same name that has no later
// group yet.
void LinkGroup(CGroupData* pGroup) {
  // A nameless group stays unlinked. The walk goes back through m_pPrev, so the new group must
  // already be in the chain. With three groups of one name, the third meets the second first and
  // finds its m_pNextGroup empty, which gives the chain first, second, third.
  if (!pGroup->m_pszName) return;
  for (CBaseData* p = pGroup->m_pPrev; p; p = p->m_pPrev) {
    if (p->m_nType != ATOM_GROUP) continue;
    auto* pEarlier = static_cast<CGroupData*>(p);
    if (pEarlier->m_pszName && std::strcmp(pEarlier->m_pszName.get(), pGroup->m_pszName.get()) == 0 &&
        !pEarlier->m_pNextGroup) {
      pEarlier->m_pNextGroup = pGroup;
      pGroup->m_pPrevGroup = pEarlier;
      return;
    }
  }
}

}  // namespace

CCardEditState::CCardEditState() = default;

CCardEditState::~CCardEditState() {
  // The elements go before the card image, because their m_pAtom points into it.
  DeleteElements();
  CloseCardFile();
  if (m_hCardImage) {
    GlobalUnlock(m_hCardImage);
    GlobalFree(m_hCardImage);
  }
  m_hCardImage = nullptr;
  m_pCardImage = nullptr;
  m_pBackground.reset();
}

void CCardEditState::DeleteElements() {
  // Cleared first so that the current item never refers to a deleted element.
  m_pCurrent = nullptr;
  // The current palette may be an element's: it goes with the element, and nothing
  // may realize it afterwards (the rack puts its own back).
  for (CBaseData* p = m_pFirst; p; p = p->m_pNext) {
    if (p->m_hPalette && p->m_hPalette == GetCurrentPalette()) SetCurrentPalette(nullptr);
  }
  for (CBaseData* p = m_pFirst; p;) {
    // The successor is read before the delete, since the link lives inside the element.
    CBaseData* pNext = p->m_pNext;
    delete p;
    p = pNext;
  }
  m_pFirst = m_pLast = nullptr;
  m_pFirstEditable = m_pLastEditable = nullptr;
  m_nEditable = 0;
}

void CCardEditState::CloseCardFile() {
  if (m_hCardFile != HFILE_ERROR) _lclose(m_hCardFile);
  m_hCardFile = HFILE_ERROR;
}

// Expects a state with no elements, file or image: BuildElements sets m_pFirst only when it is
// null, and the handles are overwritten without being released. A caller that loads again must
// empty the state first.
BOOL CCardEditState::LoadCard(DWORD lStartOffset) {
  m_nLoadResult = CARD_LOAD_NONE;
  CCardFile card;
  const BOOL bFound = card.Load(m_szCardPath, lStartOffset, FALSE);
  // Copied before the result is tested, so a failed load still tells what was found.
  m_nContainer = card.GetContainer();
  lstrcpyn(m_szCardFile, card.GetFileName(), sizeof m_szCardFile);
  m_lCardStart = card.GetStart();
  if (!bFound) {
    m_nLoadResult = CARD_LOAD_FORMAT_ERROR;
    ReportLoadFailure(m_nLoadResult);
    return FALSE;
  }
  m_bSwap = WORD(card.GetSwap());
  m_lCardImageSize = card.GetIndexLength();
  // Ownership of the open file moves here, so it outlives the local card object; CloseCardFile
  // closes it.
  m_hCardFile = card.DetachFile();
  m_pszCurrentFile = m_szCardFile;

  const BLOCKREF background = card.GetBackground();
  m_pBackground = ReadDibFromCard(m_hCardFile, background.offset, background.size, m_bSwap, TRUE);

  // The elements keep the addresses of their records in the raw image.
  const BOOL bBuilt = BuildElements(card);
  card.FreeWorkingCopy();
  m_pCardImage = card.GetRawImage();
  // The image must outlive the local card object because the elements point into it; from here on
  // the destructor frees it.
  m_hCardImage = card.DetachRawImage();
  m_pszCurrentFile = nullptr;
  BuildEditableList();

  // The count is tested first, so a card with one editable element and a failed record reports as
  // not editable. Either failure leaves the elements built so far in the chain, for DeleteElements
  // or the destructor.
  if (m_nEditable < 2) {
    m_nLoadResult = CARD_LOAD_NOT_EDITABLE;
  } else if (!bBuilt) {
    m_nLoadResult = CARD_LOAD_ELEMENT_FAILED;
  } else {
    m_nLoadResult = CARD_LOAD_OK;
    return TRUE;
  }
  ReportLoadFailure(m_nLoadResult);
  return FALSE;
}

BOOL CCardEditState::BuildElements(CCardFile& card) {
  UINT nNameLength = 0;
  const BYTE* pName = card.GetCardName(&nNameLength);
  // The format's size counts "%s" and the terminator, so the text always fits: a 5-character name
  // gives 30 characters and a terminator in a buffer of 33.
  std::string text(sizeof kLoadingTextFormat + nNameLength, '\0');
  const std::string name(reinterpret_cast<const char*>(pName), nNameLength);
  std::snprintf(text.data(), text.size(), kLoadingTextFormat, name.c_str());
  const LONG lTotal = LONG(card.GetIndexLength()) - CARD_HEADER_SIZE;
  OnLoadBegin(text.c_str(), lTotal);

  CBaseData* pPaletteOwner = nullptr;
  CBaseData* pPrev = nullptr;
  CBaseData* pRunHead = nullptr;
  TICKTIME lPrevTicks = kBeforeFirstRecord;
  BOOL bFailed = FALSE;
  WORD nId = kFirstRecordId;
  m_nAtoms = 0;

  CAtomCursor cursor = card.Atoms();
  ATOMRECORD rec;
  for (;;) {
    DispatchWaitingMessages();
    if (!cursor.Next(rec)) break;
    ++m_nAtoms;
    // A record whose payload runs past the index builds nothing.
    std::unique_ptr<CBaseData> pElement = rec.bComplete ? MakeElement(rec.nType) : nullptr;
    // A record that builds no element is skipped without counting as a failure; only a failing
    // Load makes the result FALSE.
    if (pElement) {
      // Set before Load, which may replace it. The comparison after Load detects that, makes the
      // new owner's palette current and hands the owner on to the following elements.
      pElement->m_pPaletteOwner = pPaletteOwner;
      pElement->m_pAtom = rec.pRawRecord;
      pElement->m_nAtomSize = rec.nStep;
      if (pElement->Load(this, TRUE, rec.pRecord)) {
        CBaseData* p = pElement.release();
        if (p->m_pPaletteOwner != pPaletteOwner) {
          pPaletteOwner = p->m_pPaletteOwner;
          SetCurrentPalette(pPaletteOwner ? pPaletteOwner->m_hPalette : nullptr);
        }
        p->m_pPrev = pPrev;
        if (pPrev) pPrev->m_pNext = p;
        // A run starts when the time rises above that of the previous chained element. Times 0, 0,
        // 5, 3 give runs headed by the first and third elements: 3 does not exceed 5, so the
        // fourth joins the third. A following 4 would start a new run, as it is compared with 3.
        if (rec.lStartTicks > lPrevTicks) pRunHead = p;
        p->m_pFirstAtTime = pRunHead;
        lPrevTicks = rec.lStartTicks;
        pPrev = p;
        if (!m_pFirst) m_pFirst = p;
        m_pLast = p;
        if (p->m_nType == ATOM_GROUP) LinkGroup(static_cast<CGroupData*>(p));
      } else {
        bFailed = TRUE;
        char szLine[80];
        wsprintf(szLine, kLoadAtomFailureFormat, int(nId), int(rec.nType));
        OutputDebugString(szLine);
        // The element stays out of the chain.
      }
    }
    ++nId;
    OnLoadProgress(LONG(cursor.Consumed()));
  }
  OnLoadProgress(lTotal);
  OnLoadEnd();
  return !bFailed;
}

void CCardEditState::BuildEditableList() {
  m_pFirstEditable = m_pLastEditable = nullptr;
  m_nEditable = 0;
  for (CBaseData* p = m_pFirst; p; p = p->m_pNext) {
    // Elements without edit items stay in the main chain but are skipped here. The end of card is
    // tested after this, so that element can itself be listed.
    if (p->m_nEditItems != 0) {
      p->m_pPrevEditable = m_pLastEditable;
      if (m_pLastEditable) m_pLastEditable->m_pNextEditable = p;
      if (!m_pFirstEditable) m_pFirstEditable = p;
      m_pLastEditable = p;
      ++m_nEditable;
    }
    // Elements after the first end of card are not on the list.
    if (p->m_nType == ATOM_END_OF_CARD) break;
  }
}

std::unique_ptr<CDib> CCardEditState::ComposeUpdate(const RECT& rc) {
  if (!m_pCurrent) return nullptr;
  auto pPicture = std::make_unique<CDib>();
  if (!pPicture->Create(rc, 8, GetCurrentPalette())) return nullptr;
  CBaseData* pDisplay = m_pCurrent->GetDisplayElement();
  // The last element of the display element's run of equal start times.
  CBaseData* pLast = pDisplay;
  while (pLast->m_pNext && pLast->m_pNext->m_lStartTime == pDisplay->m_lStartTime)
    pLast = pLast->m_pNext;
  // With start times 5, 5, 5, 9 and the first as display element, composition starts from the
  // third and uses time 5.
  pLast->Compose(rc, pPicture.get(), pLast->m_lStartTime);
  return pPicture;
}

HPALETTE CCardEditState::ItemPalette(CBaseData* pElement) {
  if (!pElement) return nullptr;
  // The display element decides the palette, and it need not be pElement itself.
  CBaseData* pDisplay = pElement->GetDisplayElement();
  return pDisplay->m_pPaletteOwner ? pDisplay->m_pPaletteOwner->m_hPalette : nullptr;
}

BOOL CCardEditState::NextItem(CBaseData* pElement, WORD nItem, CBaseData** ppNext, WORD* pnNext) {
  if (!pElement) return FALSE;
  // Signed arithmetic keeps an element without items from wrapping: 0 - 1 is -1, so the step goes
  // to the next element. With three items, 0 and 1 advance within the element and 2 leaves it.
  if (int(nItem) < int(pElement->m_nEditItems) - 1) {
    *ppNext = pElement;
    *pnNext = WORD(nItem + 1);
    return TRUE;
  }
  if (!pElement->m_pNextEditable) return FALSE;
  *ppNext = pElement->m_pNextEditable;
  *pnNext = 0;
  return TRUE;
}

BOOL CCardEditState::PreviousItem(CBaseData* pElement, WORD nItem, CBaseData** ppPrev,
                                  WORD* pnPrev) {
  if (!pElement) return FALSE;
  if (nItem > 0) {
    *ppPrev = pElement;
    *pnPrev = WORD(nItem - 1);
    return TRUE;
  }
  // Stepping back over an element's first item lands on the last item of the one before: with
  // three items, that is item 2.
  CBaseData* pPrev = pElement->m_pPrevEditable;
  if (!pPrev) return FALSE;
  *ppPrev = pPrev;
  *pnPrev = pPrev->m_nEditItems ? WORD(pPrev->m_nEditItems - 1) : 0;
  return TRUE;
}
