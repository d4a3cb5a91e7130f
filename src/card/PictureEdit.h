// Personalizing picture and animation items: the command handler every element shares
// (Change, Take, Choose), and the steps of a replacement: the area it fills, Scale to
// Fit, bringing the picture into the card palette and merging it into the element.
#pragma once

#include "card/BaseData.h"

#include <win16/win16.h>

#include <memory>

// The refusal of a picture file, and its caption.
extern const char kPictureBitCountText[];  // "Your bitmap must be 4, 8 or 24 bits per pixel"
extern const char kPictureErrorCaption[];  // "Error"
// The chooser's filter: the bitmap entry first, then the photographs.
extern const char kPictureFilter[];

// The area a replacement fills: the element's rectangle, or the bounds of its area
// mask when it has one.
RECT PersonalizeArea(const CBaseData* pElement);

// The size Scale to Fit gives a picture of w x h for an area of aw x ah: the area's
// height, and the width that keeps the proportions; when that is narrower than the
// area, the area's width and the height that keeps them.
SIZE ScaleToFitSize(LONG w, LONG h, LONG aw, LONG ah);

// A new 8-bit picture in the card palette from a 4-, 8- or 24-bit one; null for other
// depths, without a palette or without memory.
std::unique_ptr<CDib> ToCardPalette(const CDib* pPicture, HPALETTE hPalette);

// Copies the 8-bit picture P, its top-left corner moved to anchor, into the element's
// picture: through the area mask when there is one (index 0 where P does not cover
// the area), else straight (the old pixels stay where P does not reach). FALSE when
// the element has no picture or nothing could be copied.
BOOL MergePicture(CBaseData* pElement, CDib* pPicture, POINT anchor);

// What Choose does once the user has picked: the loaded picture (4, 8 or 24 bits)
// into the card palette, scaled to fit when asked, and merged so that the picked
// point (x, y) lands on the area's top-left corner. Sets the editor's modified flag.
// FALSE when nothing was merged.
BOOL PlaceChosenPicture(CBaseData* pElement, const CDib* pLoaded, int x, int y, BOOL bScaled);

// Choose: the chooser, reading the file, the refusal, "Pick Area", the placing. TRUE
// when a picture was merged.
BOOL ChoosePicture(CBaseData* pElement);
