// CTextData (type 9): a box of text in one font and colour, drawn from its mask.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"

#include <memory>


//   8  flags (bit 0 personalizable)   10  card rectangle      18  text block
//  26  character height               28  two 16-bit values (kept)
//  32  card colour                    38  duration (ticks)    42  picture block
//  50  mask block                     58  playback record     70  font face name, pad,
//  8 bytes not interpreted, then prompt, pad, name
class CTextData : public CBaseData {
 public:
  ~CTextData() override;
  BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) override;
  BOOL BeginEdit(WORD nItem) override;
  BOOL EndEdit(WORD nReason) override;

  // The stored text as the editor shows it: carriage returns within the first n
  // characters (or up to a zero byte) become spaces, then leading and trailing
  // spaces, tabs and carriage returns go.
  static std::unique_ptr<char[]> CleanText(const char* pText, DWORD n);

  PALETTEENTRY m_color = {0, 0, 0, 0};
  HWND m_hwndEdit = nullptr;
  std::unique_ptr<char[]> m_pszFontName;
  std::unique_ptr<char[]> m_pszText;
  WORD m_nFontHeight = 0;
  HFONT m_hFont = nullptr;
};
