// CPictureSequenceData (type 1): frames shown one after the other; the editor shows the first.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"
#include "card/SequenceFrame.h"
#include <memory>


//   8  flags (bit 15: the frames keep their own durations)
//  10  card rectangle (its top-left places the sequence)
//  18  duration (ticks)
//  22  frame count n
//  24  n frames of 20 bytes: duration (ticks), picture block, mask block
class CPictureSequenceData : public CBaseData {
 public:
  ~CPictureSequenceData() override;
  BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) override;
  BOOL WriteData(HFILE* phFile) override;

  WORD m_nFrames = 0;
  LONG m_lFramesTotal = 0;  // sum of the frame durations, ms
  std::unique_ptr<CSequenceFrame[]> m_pFrames;
};
