// One frame of a picture sequence or of an animation.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"
#include "card/CardTypes.h"
#include <memory>


struct CSequenceFrame {
  std::unique_ptr<CDib> pImage;
  std::unique_ptr<CScanMask> pMask;
  LONG lDuration = 0;  // ms
};

// Reads a picture block (through the registry) and a mask block from the editor's
// open card file; a block that cannot be read leaves its pointer null.
void ReadPictureAndMask(const CCardEditState* pEditor, BOOL bSwap, const BLOCKREF& image,
                        const BLOCKREF& mask, std::unique_ptr<CDib>* ppImage,
                        std::unique_ptr<CScanMask>* ppMask);
