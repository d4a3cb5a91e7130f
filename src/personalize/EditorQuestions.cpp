// The card editor's answers to what personalizing a picture asks: the open-file
// chooser and the "Pick Area" dialog over the card window.
#include "card/PictureEdit.h"
#include "editor/CardEdit.h"
#include "personalize/PickArea.h"
#include "shell/FileChooser.h"

BOOL CCardEdit::ChoosePictureFile(LPSTR pszPath, UINT cbPath) {
  if (cbPath == 0) return FALSE;
  pszPath[0] = '\0';
  return ChooseFileToOpen(pszPath, cbPath, kPictureFilter, 1, m_hwndCard, m_hInstance,
                          OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, 0) >= 0;
}

BOOL CCardEdit::PickPictureArea(const CDib* pPicture, int nWidth, int nHeight, int* pnX,
                                int* pnY, BOOL* pbScaled) {
  return PickArea(m_hwndCard, m_hInstance, pPicture, nWidth, nHeight, pnX, pnY, pbScaled);
}
