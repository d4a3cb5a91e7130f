/*
 * Runs the camera for one picture or animation item. ChangeToCamera switches the dialog's buttons
 * and starts the preview, TakeCameraFrame merges the latest frame into the item's 8-bit picture
 * and ends the preview, and StopCameraPreview ends it without taking anything. All three reach the
 * camera through the element's editor and do nothing when the editor or its capture object is
 * absent.
 */
#include "card/CameraTake.h"

#include "card/Capture.h"
#include "card/CardEditState.h"
#include "card/EditorControls.h"

#include <win16/user.h>

namespace {

// A missing dialog or button is skipped, so callers need not test for either.
void Button(const CCardEditState* pEditor, int nId, BOOL bShow, BOOL bEnable) {
  if (!pEditor->m_hwndDialog) return;
  if (const HWND h = GetDlgItem(pEditor->m_hwndDialog, nId)) {
    ShowWindow(h, bShow ? SW_SHOW : SW_HIDE);
    EnableWindow(h, bEnable);
  }
}

RECT CameraArea(const CBaseData* pElement) {
  return pElement->m_pAreaMask ? pElement->m_pAreaMask->GetBounds() : pElement->m_rect;
}

// A camera frame (4, 8 or 24 bits) as a new 8-bit picture in the card palette.
std::unique_ptr<CDib> InCardPalette(const CDib* pFrame, HPALETTE hPalette) {
  // Null tells the caller to leave the picture alone: no frame, no palette, or a depth not handled
  // below.
  if (!pFrame || !pFrame->pHeader || !hPalette) return nullptr;
  switch (pFrame->BitCount()) {
    case 24:
      return pFrame->Reduce24To8(hPalette);
    case 8:
      return pFrame->RemapToPalette(hPalette);
    case 4: {
      // Widened first, so that the remapping used for 8-bit frames can serve here too.
      std::unique_ptr<CDib> p8 = pFrame->Expand4To8();
      return p8 ? p8->RemapToPalette(hPalette) : nullptr;
    }
    default:
      return nullptr;
  }
}

}  // namespace

void ChangeToCamera(CBaseData* pElement) {
  CCardEditState* pEditor = pElement->m_pEditor;
  if (!pEditor || !pEditor->m_pCapture) return;
  Button(pEditor, IDC_CHANGE, FALSE, TRUE);
  Button(pEditor, IDC_TAKE, TRUE, TRUE);
  Button(pEditor, IDC_CHOOSE, TRUE, FALSE);
  pEditor->m_pCapture->StartPreview(CameraArea(pElement));
}

BOOL TakeCameraFrame(CBaseData* pElement) {
  CCardEditState* pEditor = pElement->m_pEditor;
  if (!pEditor || !pEditor->m_pCapture) return FALSE;
  Button(pEditor, IDC_TAKE, FALSE, TRUE);
  Button(pEditor, IDC_CHANGE, TRUE, TRUE);
  Button(pEditor, IDC_CHOOSE, TRUE, TRUE);
  const HCURSOR hOld = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // The frame still belongs to the capture object; InCardPalette makes a separate picture, which
  // may be moved and merged freely.
  const CDib* pFrame = pEditor->m_pCapture->GetFrame();
  pEditor->m_bModified = 1;
  BOOL bMerged = FALSE;
  CDib* pImage = pElement->m_pImage.get();
  std::unique_ptr<CDib> p = InCardPalette(pFrame, pElement->GetCardPalette());
  if (p && pImage && pImage->BitCount() == 8) {
    // The frame is never scaled: its top-left corner at the area's.
    const RECT area = CameraArea(pElement);
    p->SetPosition({area.left, area.top});
    // Laid over a copy of the picture first, so that the area mask lines up with the
    // picture it belongs to.
    std::unique_ptr<CDib> pOver = pImage->Duplicate();
    if (pOver && CopyDibMasked(pOver.get(), pImage->rect, p.get(), nullptr)) {
      // The element's picture is written only here, so a failed copy or overlay before this leaves
      // it unchanged.
      bMerged = CopyDibMasked(pImage, pImage->rect, pOver.get(), pElement->m_pAreaMask);
    }
  }
  SetCursor(hOld);
  pEditor->m_pCapture->StopPreview();
  return bMerged;
}

void StopCameraPreview(CBaseData* pElement) {
  if (pElement->m_pEditor && pElement->m_pEditor->m_pCapture) pElement->m_pEditor->m_pCapture->StopPreview();
}
