/*
 * Replaces an element's picture with one from a file. ChoosePicture asks for the file and the part
 * to use, then PlaceChosenPicture converts the picture to the card palette, scales it if asked,
 * and has MergePicture copy it into the element's existing picture. The conversion comes first
 * because scaling and merging work on the 8-bit result. The area mask, when there is one, decides
 * both where the picture lands and which pixels change.
 */
#include "card/PictureEdit.h"

#include "card/CameraTake.h"
#include "card/CardEditState.h"
#include "card/EditorControls.h"
#include "common/PhotoFile.h"

#include <win16/user.h>

const char kPictureBitCountText[] = "Your bitmap must be 4, 8 or 24 bits per pixel";
const char kPictureErrorCaption[] = "Error";
const char kPictureFilter[] = "Bitmap\0*.bmp\0Photo (PNG, JPEG)\0*.png;*.jpg;*.jpeg\0";

namespace {
constexpr UINT kPathSize = 256;

void EnableDialog(const CCardEditState* pEditor, BOOL bEnable) {
  if (pEditor && pEditor->m_hwndDialog) EnableWindow(pEditor->m_hwndDialog, bEnable);
}

// The top-left corner of the area a replacement lands in.
POINT AreaCorner(const CBaseData* pElement) {
  // Without a mask the element must have a picture; PlaceChosenPicture checks that before calling.
  if (pElement->m_pAreaMask) {
    const RECT rc = pElement->m_pAreaMask->GetBounds();
    return {rc.left, rc.top};
  }
  return {pElement->m_pImage->rect.left, pElement->m_pImage->rect.top};
}
}  // namespace

// Change and Take do nothing without a camera.
WORD CBaseData::OnCommand(WORD nCommand) {
  // Returns 0 for a command handled here, even if nothing was replaced, and 1 for one left to
  // others.
  switch (nCommand) {
    case IDC_CHANGE:
      ChangeToCamera(this);
      return 0;
    case IDC_TAKE:
      TakeCameraFrame(this);
      return 0;
    case IDC_CHOOSE:
      ChoosePicture(this);
      return 0;
    default:
      return 1;
  }
}

RECT PersonalizeArea(const CBaseData* pElement) {
  return pElement->m_pAreaMask ? pElement->m_pAreaMask->GetBounds() : pElement->m_rect;
}

SIZE ScaleToFitSize(LONG w, LONG h, LONG aw, LONG ah) {
  // An empty picture takes the area's size, which also avoids dividing by zero.
  if (w <= 0 || h <= 0) return {aw, ah};
  // The result covers the whole area and may exceed it one way. For a 100 x 100 area, 400 x 200
  // becomes 200 x 100; 200 x 400 would first become 50 x 100, too narrow, so it becomes 100 x 200.
  SIZE s = {LONG(int32_t(w) * int32_t(ah) / int32_t(h)), ah};
  if (s.cx < aw) s = {aw, LONG(int32_t(h) * int32_t(aw) / int32_t(w))};
  return s;
}

std::unique_ptr<CDib> ToCardPalette(const CDib* pPicture, HPALETTE hPalette) {
  if (!pPicture || !pPicture->pHeader || !hPalette) return nullptr;
  switch (pPicture->BitCount()) {
    case 4: {
      // Remapping is done on 8-bit pictures, so 4 bits are widened first.
      std::unique_ptr<CDib> p8 = pPicture->Expand4To8();
      return p8 ? p8->RemapToPalette(hPalette) : nullptr;
    }
    case 24:
      return pPicture->Reduce24To8(hPalette);
    case 8:
      return pPicture->RemapToPalette(hPalette);
    default:
      return nullptr;
  }
}

BOOL MergePicture(CBaseData* pElement, CDib* pPicture, POINT anchor) {
  CDib* pImage = pElement->m_pImage.get();
  if (!pImage || !pImage->pHeader || !pPicture || !pPicture->pHeader) return FALSE;
  // Moves the caller's picture, since the copies below take their target from its rectangle.
  pPicture->SetPosition(anchor);
  const CScanMask* pArea = pElement->m_pAreaMask;
  if (!pArea) return CopyDibMasked(pImage, pPicture->rect, pPicture, nullptr);
  // The area gets the picture where it covers it and index 0 everywhere else.
  CDib area;
  // The intermediate picture has the mask's rectangle, so the masked copy replaces every pixel of
  // the area, even those the new picture doesn't reach.
  if (!area.Create(pArea->rect, 8, pElement->GetCardPalette())) return FALSE;
  CopyDibMasked(&area, pPicture->rect, pPicture, nullptr);
  return CopyDibMasked(pImage, area.rect, &area, pArea);
}

BOOL PlaceChosenPicture(CBaseData* pElement, const CDib* pLoaded, int x, int y, BOOL bScaled) {
  // Set before anything can fail, so a FALSE result still leaves the card marked as modified.
  if (pElement->m_pEditor) pElement->m_pEditor->m_bModified = 1;
  std::unique_ptr<CDib> p = ToCardPalette(pLoaded, pElement->GetCardPalette());
  if (p && bScaled) {
    const RECT area = PersonalizeArea(pElement);
    const SIZE s = ScaleToFitSize(p->Width(), p->Height(), area.right - area.left, area.bottom - area.top);
    p = StretchDib(p.get(), {0, 0, s.cx, s.cy});
  }
  // Catches a failed conversion as well as a failed stretch.
  if (!p || !pElement->m_pImage) return FALSE;
  const POINT corner = AreaCorner(pElement);
  // With bScaled the picked point counts in the scaled picture. For a corner at (50, 40) and a
  // point (12, 8) the picture is anchored at (38, 32), which puts that point on the corner.
  if (!MergePicture(pElement, p.get(), {corner.x - x, corner.y - y})) return FALSE;
  const CCardEditState* pEditor = pElement->m_pEditor;
  if (pEditor && pEditor->m_hwndCard) InvalidateRect(pEditor->m_hwndCard, &pElement->m_rect, FALSE);
  return TRUE;
}

BOOL ChoosePicture(CBaseData* pElement) {
  CCardEditState* pEditor = pElement->m_pEditor;
  if (!pEditor) return FALSE;
  char szPath[kPathSize] = {};
  // The dialog is disabled only while a question is open, and enabled again before each early
  // return.
  EnableDialog(pEditor, FALSE);
  const BOOL bChosen = pEditor->ChoosePictureFile(szPath, sizeof szPath);
  EnableDialog(pEditor, TRUE);
  if (!bChosen) return FALSE;
  // A file that cannot be read as the picture its name says is refused like a bitmap
  // of the wrong depth: the user learns that the file was not taken.
  std::unique_ptr<CDib> pLoaded = LoadPictureFile(szPath);
  // An unreadable file counts as depth 0 and so takes the same refusal as an unsupported depth.
  const WORD nBits = pLoaded ? pLoaded->BitCount() : 0;
  if (nBits != 4 && nBits != 8 && nBits != 24) {
    pEditor->ShowPictureError(kPictureBitCountText, kPictureErrorCaption);
    return FALSE;
  }
  // The picker gets the same area size that PlaceChosenPicture later scales to, so the picked
  // point fits the final placing.
  const RECT area = PersonalizeArea(pElement);
  int x = 0, y = 0;
  BOOL bScaled = FALSE;
  EnableDialog(pEditor, FALSE);
  const BOOL bPicked = pEditor->PickPictureArea(pLoaded.get(), area.right - area.left,
                                                area.bottom - area.top, &x, &y, &bScaled);
  EnableDialog(pEditor, TRUE);
  if (!bPicked) return FALSE;
  return PlaceChosenPicture(pElement, pLoaded.get(), x, y, bScaled);
}

// ---- The questions, unanswered without the editor's windows ----------------------------

BOOL CCardEditState::ChoosePictureFile(LPSTR, UINT) { return FALSE; }

// Answers as if the user had cancelled, so ChoosePicture stops with the element unchanged.
BOOL CCardEditState::PickPictureArea(const CDib*, int, int, int*, int*, BOOL*) { return FALSE; }

void CCardEditState::ShowPictureError(LPCSTR pszText, LPCSTR pszCaption) {
  MessageBox(nullptr, pszText, pszCaption, MB_OK);
}
