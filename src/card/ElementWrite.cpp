// WriteData of the elements that carry pictures, masks, sounds and text: each appends
// its blocks at the end of the output file and patches their references into its own
// record in the raw image (m_pAtom). Shared blocks go through the registry, so each is
// written once per save and every holder refers to that one block.
#include "card/AnimationData.h"
#include "card/BlockWrite.h"
#include "card/ButtonGoToTimeData.h"
#include "card/PictureData.h"
#include "card/PictureSequenceData.h"
#include "card/PlaySoundData.h"
#include "card/ScrollingPictureData.h"
#include "card/TextData.h"
#include "common/Registry.h"

#include <util/endian.h>

#include <cstring>

namespace {

// Record offsets of the block references, by kind.
constexpr UINT kSequenceFrames = 24;     // picture sequence: frame k at 24 + 20k
constexpr UINT kSequenceFrameSize = 20;  //   picture at + 4, mask at + 12
constexpr UINT kButtonImage = 24, kButtonMask = 32, kButtonImage2 = 40, kButtonMask2 = 48;
constexpr UINT kSoundBlock = 10;
constexpr UINT kScrollImage = 30, kScrollMask = 38;
constexpr UINT kPictureImage = 34, kPictureMask = 42;
constexpr UINT kAnimationFrames = 24;     // animation: frame k at 24 + 28k
constexpr UINT kAnimationFrameSize = 28;  //   picture at + 4, shape mask at + 12, area mask at + 20
constexpr UINT kFrameImage = 4, kFrameMask = 12, kFrameAreaMask = 20;
constexpr UINT kTextBlock = 18, kTextImage = 42, kTextMask = 50;

// Whether the 8-byte references up to record offset nLast + 8 lie inside the record.
bool Holds(const BYTE* rec, UINT nLast) { return rec && nLast + 8 <= RawRecordEnd(rec); }

// Frame k's picture and mask of a sequence or animation. The picture and mask flags
// carry over from frame to frame; after a frame that leaves the picture flag false and
// the mask flag true nothing more is written (the caller stops).
struct FrameFlags {
  BOOL bImage = TRUE;
  BOOL bMask = TRUE;
  bool Stop() const { return !bImage && bMask; }
};

void WriteFrame(HFILE hFile, BYTE* frame, const CDib* pImage, const CScanMask* pMask,
                FrameFlags& flags) {
  if (pImage) {
    flags.bImage = WriteImageRef(hFile, pImage, frame + kFrameImage);
  } else {
    ClearRef(frame + kFrameImage);
  }
  if (pMask) {
    flags.bMask = WriteMaskRef(hFile, pMask, frame + kFrameMask);
  } else {
    ClearRef(frame + kFrameMask);
  }
}

}  // namespace

BOOL CPictureSequenceData::WriteData(HFILE* phFile) {
  BYTE* rec = m_pAtom;
  FrameFlags flags;
  for (WORD k = 0; k < m_nFrames; ++k) {
    const UINT at = kSequenceFrames + kSequenceFrameSize * k;
    if (!Holds(rec, at + kFrameMask)) break;
    WriteFrame(*phFile, rec + at, m_pFrames[k].pImage.get(), m_pFrames[k].pMask.get(), flags);
    if (flags.Stop()) break;
  }
  return flags.bImage && flags.bMask;
}

BOOL CButtonGoToTimeData::WriteData(HFILE* phFile) {
  BYTE* rec = m_pAtom;
  if (!Holds(rec, kButtonMask2)) return TRUE;
  const BOOL bImage = WriteImageRef(*phFile, m_pImage.get(), rec + kButtonImage);
  const BOOL bMask = WriteMaskRef(*phFile, m_pMask.get(), rec + kButtonMask);
  if (!bImage || !bMask) return FALSE;
  const BOOL bImage2 = WriteImageRef(*phFile, m_pImage2.get(), rec + kButtonImage2);
  const BOOL bMask2 = WriteMaskRef(*phFile, m_pMask2.get(), rec + kButtonMask2);
  return bImage2 && bMask2;
}

BOOL CPlaySoundData::WriteData(HFILE* phFile) {
  BYTE* rec = m_pAtom;
  if (!Holds(rec, kSoundBlock)) return TRUE;
  BYTE* ref = rec + kSoundBlock;
  CRegistry* registry = GetImageRegistry();
  CRegisterNode* node =
      registry && m_lSoundFrom != 0 ? registry->Find(m_lSoundFrom, RegistryKind::Sound) : nullptr;
  if (node && node->lToLoc != 0) {
    // The first reader of a block is also the first to write it: both go in card order.
    ELEMENT_ASSERT(m_bIsCopy);
    std::memcpy(ref, &node->lToSize, 4);
    std::memcpy(ref + 4, &node->lToLoc, 4);
    return TRUE;
  }
  // A copy written first (its owner had nothing to write) keeps the size it was read with.
  const DWORD lSize = m_bIsCopy ? endian::ReadBE32(ref) : m_lSoundSize;
  const BOOL ok = WriteBytesRef(*phFile, m_pSound, lSize, ref);
  if (node && ok && endian::ReadBE32(ref + 4) != 0) {
    std::memcpy(&node->lToSize, ref, 4);
    std::memcpy(&node->lToLoc, ref + 4, 4);
  }
  return ok;
}

BOOL CScrollingPictureData::WriteData(HFILE* phFile) {
  BYTE* rec = m_pAtom;
  if (!Holds(rec, kScrollMask)) return TRUE;
  const BOOL bImage = WriteImageRef(*phFile, m_pImage.get(), rec + kScrollImage);
  const BOOL bMask = WriteMaskRef(*phFile, m_pMask.get(), rec + kScrollMask);
  return bImage && bMask;
}

BOOL CPictureData::WriteData(HFILE* phFile) {
  BYTE* rec = m_pAtom;
  if (!Holds(rec, kPictureMask)) return TRUE;
  const BOOL bImage = WriteImageRef(*phFile, m_pImage.get(), rec + kPictureImage);
  const BOOL bMask = WriteMaskRef(*phFile, m_pMask.get(), rec + kPictureMask);
  return bImage && bMask;
}

// Each frame's picture, shape mask and area mask. The area mask is written like the
// shape mask, right after it, so that the face hole of the saved card is the one the
// card was read with.
BOOL CAnimationData::WriteData(HFILE* phFile) {
  BYTE* rec = m_pAtom;
  FrameFlags flags;
  BOOL bArea = TRUE;
  for (WORD k = 0; k < m_nFrames; ++k) {
    const UINT at = kAnimationFrames + kAnimationFrameSize * k;
    if (!Holds(rec, at + kFrameAreaMask)) break;
    const CAnimationFrame& frame = m_pFrames[k];
    WriteFrame(*phFile, rec + at, frame.pImage.get(), frame.pMask.get(), flags);
    if (!WriteMaskRef(*phFile, frame.pAreaMask.get(), rec + at + kFrameAreaMask)) bArea = FALSE;
    if (flags.Stop()) break;
  }
  return flags.bImage && flags.bMask && bArea;
}

// The text itself and its mask; the picture is made again from them when the card is
// read, so its reference is cleared.
BOOL CTextData::WriteData(HFILE* phFile) {
  BYTE* rec = m_pAtom;
  if (!Holds(rec, kTextMask)) return TRUE;
  const char* pszText = m_pszText ? m_pszText.get() : "";
  if (!WriteBytesRef(*phFile, pszText, DWORD(std::strlen(pszText)), rec + kTextBlock)) return FALSE;
  ClearRef(rec + kTextImage);
  return WriteMaskRef(*phFile, m_pMask.get(), rec + kTextMask);
}
