// Pictures as users have them: BMP files, and PNG and JPEG photographs from phones and
// cameras. Photographs are turned upright by their EXIF orientation and reduced
// (area-averaged) to fit 1280 x 960, and come out as 24-bit DIBs ready for the card
// palette.
#pragma once

#include "common/Dib.h"

#include <win16/kernel.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The largest photograph brought onto a card, before it is placed and scaled.
constexpr LONG kPhotoMaxWidth = 1280;
constexpr LONG kPhotoMaxHeight = 960;

// What kind of picture a file name says it is.
enum PictureFileKind : WORD { PICTURE_FILE_BMP, PICTURE_FILE_PNG, PICTURE_FILE_JPEG };
PictureFileKind PictureKindFromName(LPCSTR path);

// Reads the picture file at path (a DOS path) as the kind its name says: .png and .jpg
// or .jpeg are decoded as photographs, anything else is read as a BMP file. Null when
// the file cannot be read, is not what its name says, or is damaged.
std::unique_ptr<CDib> LoadPictureFile(LPCSTR path);

// The same from bytes in memory.
std::unique_ptr<CDib> DecodePng(const BYTE* data, size_t size);
std::unique_ptr<CDib> DecodeJpeg(const BYTE* data, size_t size);

// A picture being prepared: top-down rows of red, green, blue bytes without padding.
struct RgbPicture {
  LONG width = 0;
  LONG height = 0;
  std::vector<BYTE> rgb;
};

// The EXIF orientation (1 to 8) of a TIFF-structured EXIF block (with or without its
// leading "Exif\0\0"); 1 when there is none or it cannot be read.
WORD ExifOrientation(const BYTE* data, size_t size);
// The picture as it is meant to be seen, for EXIF orientation 1 to 8 (others: as is).
RgbPicture OrientPicture(RgbPicture picture, WORD nOrientation);
// The picture reduced by area averaging so that it fits nMaxWidth x nMaxHeight, keeping
// its proportions; a picture that fits already is returned unchanged.
RgbPicture FitPicture(RgbPicture picture, LONG nMaxWidth, LONG nMaxHeight);
// A 24-bit DIB (bottom-up rows of blue, green, red) of the picture at (0, 0); null
// without memory.
std::unique_ptr<CDib> DibFromRgb(const RgbPicture& picture);
