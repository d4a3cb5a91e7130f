/*
 * Loads a still picture element from its card record and handles the start and end of its editing.
 * Load converts the numbers in place, checks the record's extent, then reads picture and mask and
 * places both at the element's rectangle. The palette and button helpers take any CBaseData, so
 * other element types can use them too.
 */
#include "card/PictureData.h"

#include "card/AtomPayload.h"
#include "card/CameraTake.h"
#include "card/CardEditState.h"
#include "card/EditDialog.h"
#include "card/EditorCommands.h"
#include "card/EditorControls.h"
#include "card/EditorStrings.h"
#include "card/SequenceFrame.h"

#include <win16/menus.h>

namespace {
constexpr UINT kFlags = 8;
constexpr UINT kPlayback = 10;
constexpr UINT kRect = 22;
constexpr UINT kDuration = 30;  // then the picture block at 34, the mask block at 42
constexpr UINT kImage = 34;
constexpr UINT kMask = 42;
constexpr UINT kValues = 50;    // two 32-bit values, kept
constexpr UINT kPrompt = 66;    // 58 .. 65 are neither converted nor interpreted
}  // namespace

// On any failure the element keeps the palette and owner it had. CreatePalette copies the entries,
// so the logical palette is freed whether or not it succeeds.
void TakePaletteFromPicture(CBaseData* pElement) {
  LOGPALETTE* pLog = nullptr;
  if (!pElement->m_pImage || !pElement->m_pImage->CreateLogPalette(&pLog)) return;
  const HPALETTE hPalette = CreatePalette(pLog);
  GlobalFreePtr(pLog);
  if (!hPalette) return;
  pElement->m_hPalette = hPalette;
  pElement->m_pPaletteOwner = pElement;
}

void BeginPictureItem(CBaseData* pElement) {
  CCardEditState* pEditor = pElement->m_pEditor;
  if (!pEditor) return;
  if (pEditor->m_hwndRack)
    EnableMenuItem(GetMenu(pEditor->m_hwndRack), CMD_CHANGE, MF_BYCOMMAND | MF_ENABLED);
  LoadEditHint(pEditor, IDS_HINT_PICTURE);
  // Change needs a camera, so its button depends on one; Choose is shown regardless.
  ShowEditButton(pEditor, IDC_CHANGE, pEditor->m_pCapture != nullptr);
  ShowEditButton(pEditor, IDC_CHOOSE);
}

CPictureData::~CPictureData() = default;

BOOL CPictureData::Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) {
  m_pEditor = pEditor;
  if (!CBaseData::Load(pEditor, bSwap, pAtom)) return FALSE;
  CAtomPayload p(pAtom);
  // The five longs from 30 are the duration and the two halves of the picture and mask blocks,
  // ending at 50 where the kept values begin.
  if (bSwap && (!p.SwapWords(kFlags, 1) || !p.SwapPlayback(kPlayback) || !p.SwapWords(kRect, 4) ||
                !p.SwapLongs(kDuration, 5) || !p.SwapLongs(kValues, 2))) {
    return FALSE;
  }
  // Bytes 8 to 65 must exist. This also covers bSwap FALSE, when none of the conversions above has
  // run.
  if (!p.Has(kFlags, kPrompt - kFlags)) return FALSE;
  const WORD wFlags = p.Word(kFlags);
  m_nEditItems = (wFlags & PICTURE_FLAG_EDITABLE) ? 1 : 0;
  // A prompt or name that runs past the record leaves both empty.
  p.PromptAndName(kPrompt, &m_pszPrompt, &m_pszName);
  m_wFlags = wFlags;
  SetRectFromAtom(p.Rect(kRect));
  m_lDuration = p.Ms(kDuration);
  ReadPictureAndMask(pEditor, bSwap, p.Block(kImage), p.Block(kMask), &m_pImage, &m_pMask);
  // The size is set before RectFromSize uses it, and picture and mask take their positions from
  // m_rect only after that call.
  if (m_pImage) m_size = {LONG(m_pImage->Width()), LONG(m_pImage->Height())};
  RectFromSize();
  if ((m_wFlags & PICTURE_FLAG_PALETTE) && m_pImage) TakePaletteFromPicture(this);
  if (m_pImage) m_pImage->SetPosition({m_rect.left, m_rect.top});
  if (m_pMask) m_pMask->rect = m_rect;
  return TRUE;
}

BOOL CPictureData::BeginEdit(WORD) {
  BeginPictureItem(this);
  return TRUE;
}

// The camera's preview, the only thing to stop here, comes with the camera.
BOOL CPictureData::EndEdit(WORD) {
  StopCameraPreview(this);
  return TRUE;
}
