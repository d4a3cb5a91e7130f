// CBaseData: what every card element has, and the eleven operations each element
// offers the editor.
//
// Every atom record of a card becomes one element when the editor opens the card. The
// loader links the elements into a chain in card order (m_pNext, m_pPrev), groups runs
// of consecutive elements that start together (m_pFirstAtTime), hands each element the
// palette in force (m_pPaletteOwner) and strings the editable ones into their own list
// (m_pNextEditable, m_pPrevEditable). The editor owns the elements.
#pragma once

#include "card/CardTypes.h"
#include "common/Dib.h"
#include "common/ScanMask.h"

#include <win16/gdi.h>
#include <win16/types.h>

#include <memory>

class CCardEditState;

// The debugger's source name of the element code, for its assertions.
#define ELEMENT_SOURCE_NAME "EDITMISC"
#define ELEMENT_ASSERT(cond) \
  ((cond) ? (void)0 : FatalAssertion(#cond, ELEMENT_SOURCE_NAME, __LINE__))

// EndEdit's reason.
enum EndEditReason : WORD {
  END_EDIT_CLOSING = 0,  // the editor closes
  END_EDIT_MOVING = 1,   // the editor moves to another item
};

class CBaseData {
 public:
  CBaseData() = default;
  CBaseData(const CBaseData&) = delete;
  CBaseData& operator=(const CBaseData&) = delete;

  // ---- The eleven operations, in slot order ---------------------------------------
  // 0: releases prompt, mask, picture, palette and name, in that order.
  virtual ~CBaseData();
  // 1: pAtom is the element's record in the working copy, its header converted and
  // its payload still big-endian. The base sets the start time and the type.
  virtual BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom);
  // 2: appends the element's data blocks to the output file and patches their
  // references into its record in the raw image. The base writes nothing.
  virtual BOOL WriteData(HFILE* phFile);
  // 3: the element whose time and palette stand for this one on the card.
  virtual CBaseData* GetDisplayElement();
  // 4, 5: the picture and mask the card is composed from.
  virtual CDib* GetImage();
  virtual CScanMask* GetMask();
  // 6, 7: the element becomes, or stops being, the item the user edits. Only the
  // editable classes have them; the base ones are never reached.
  virtual BOOL BeginEdit(WORD nItem);
  virtual BOOL EndEdit(WORD nReason);
  // 8, 9: the Edit menu's commands and its enabling for the element being edited.
  virtual void OnEditCommand(WORD nCommand);
  virtual void OnInitMenu(HMENU hMenu);
  // 10: Change, Take and Choose of picture and animation items; 1 for any other id.
  virtual WORD OnCommand(WORD nCommand);

  // ---- Plain operations --------------------------------------------------------------
  // m_lStartTime <= t and, with a duration, t < m_lStartTime + m_lDuration
  // (unsigned 32-bit comparisons).
  BOOL IsVisibleAt(LONG lTime) const;
  // m_rect, m_size and m_ptOrigin from a converted card rectangle.
  void SetRectFromAtom(const CARDRECT& rc);
  // m_rect = (0, 0, m_size) moved to m_ptOrigin.
  void RectFromSize();
  // Draws this element and every earlier visible one into pTarget, within rc.
  void Compose(RECT rc, CDib* pTarget, LONG lTime);
  // Copies this element's picture into pTarget within rc, through its mask.
  void DrawInto(const RECT& rc, CDib* pTarget);
  // The palette in force for this element (0 without a palette owner).
  HPALETTE GetCardPalette() const;

  // ---- Fields --------------------------------------------------------------------------
  CBaseData* m_pNext = nullptr;          // next element in card order
  CBaseData* m_pPrev = nullptr;          // previous element in card order
  CBaseData* m_pFirstAtTime = nullptr;   // head of the run this element's start belongs to
  CBaseData* m_pNextEditable = nullptr;  // editable list
  CBaseData* m_pPrevEditable = nullptr;
  CBaseData* m_pLinked = nullptr;        // never set by this program
  WORD m_nReserveBytes = 0;              // zero bytes reserved after the index when writing
  BYTE* m_pRecord = nullptr;             // the record worked on during Load and WriteData
  std::unique_ptr<char[]> m_pszName;     // Cards menu text; the name that links groups
  HPALETTE m_hPalette = nullptr;         // the element's own palette, owned
  WORD m_nType = 9999;                   // atom type
  std::unique_ptr<char[]> m_pszPrompt;   // own balloon text, or null
  WORD m_nEditItems = 0;                 // editable items; 0: not editable
  BYTE* m_pAtom = nullptr;               // the record in the editor's raw image
  WORD m_nAtomSize = 0;                  // the record's step
  CCardEditState* m_pEditor = nullptr;   // set by the editable classes' Load
  std::unique_ptr<CDib> m_pImage;        // picture
  std::unique_ptr<CScanMask> m_pMask;    // mask
  CScanMask* m_pAreaMask = nullptr;      // area personalization replaces; not the base's
  LONG m_lStartTime = 0;                 // ms
  LONG m_lDuration = 0;                  // ms; 0: until the end of the card
  SIZE m_size = {0, 0};
  POINT m_ptOrigin = {0, 0};
  RECT m_rect = {0, 0, 0, 0};
  WORD m_wFlags = 0;                     // the payload's flags word
  RECT m_rcUpdate = {0, 0, 0, 0};        // scratch of one composition
  CBaseData* m_pPaletteOwner = nullptr;  // whose m_hPalette is in force here
};
