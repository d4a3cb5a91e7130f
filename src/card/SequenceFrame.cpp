/*
 * Reads an element's picture and mask blocks into whichever outputs the caller supplies; a null
 * output skips that read, and without an editor the file handle is HFILE_ERROR.
 */
#include "card/SequenceFrame.h"

#include "card/CardEditState.h"

void ReadPictureAndMask(const CCardEditState* pEditor, BOOL bSwap, const BLOCKREF& image,
                        const BLOCKREF& mask, std::unique_ptr<CDib>* ppImage,
                        std::unique_ptr<CScanMask>* ppMask) {
  const HFILE hFile = pEditor ? pEditor->m_hCardFile : HFILE_ERROR;
  if (ppImage) *ppImage = ReadDibFromCard(hFile, image.offset, image.size, bSwap, TRUE);
  if (ppMask) *ppMask = ReadMaskFromCard(hFile, mask.offset, mask.size, bSwap);
}
