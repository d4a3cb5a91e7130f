// CTextData (type 9): a box of text in one font and colour, drawn from its mask.
//
// Payload offsets count from the start of the record (the payload starts at 8); every
// number is big-endian in the file and converted in place by Load.
#pragma once

#include "card/BaseData.h"

#include <memory>
#include <vector>


//   8  flags (bit 0 personalizable)   10  card rectangle      18  text block
//  26  character height               28  two 16-bit values (kept)
//  32  card colour                    38  duration (ticks)    42  picture block
//  50  mask block                     58  playback record     70  font face name, pad,
//  8 bytes not interpreted, then prompt, pad, name
class CTextData : public CBaseData {
 public:
  ~CTextData() override;
  BOOL Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) override;
  BOOL WriteData(HFILE* phFile) override;
  // The edit control over the box, in the element's font, with the whole text selected.
  BOOL BeginEdit(WORD nItem) override;
  // Takes the control's text and renders it into the mask and picture.
  BOOL EndEdit(WORD nReason) override;
  // The Edit menu's commands, sent on to the edit control.
  void OnEditCommand(WORD nCommand) override;
  // Enables and grays Paste, Undo, Cut, Copy and Clear after the control's state.
  void OnInitMenu(HMENU hMenu) override;

  // The text laid out in the box (word breaks, centred lines) as a mask: the black
  // pixels DrawText leaves in a white monochrome bitmap are the opaque ones. hdc is a
  // memory context with the element's font selected.
  std::unique_ptr<CScanMask> RenderTextMask(HDC hdc, LPCSTR pszText, int nLength);
  // A new text, as typing it would leave it: stored, rendered into the mask and the
  // picture in the element's font (made for the occasion when no edit is open). FALSE
  // without memory.
  BOOL SetText(LPCSTR pszText);

  // The stored text as the editor shows it: carriage returns within the first n
  // characters (or up to a zero byte) become spaces, then leading and trailing
  // spaces, tabs and carriage returns go.
  static std::unique_ptr<char[]> CleanText(const char* pText, DWORD n);

  // Puts a newly rendered mask and picture in place of the old ones (the end of an
  // edit). An old one that this element read first and others share through the
  // registry is kept until the element goes, since they still draw and write it; a
  // copy releases only its own record.
  void ReplaceRendering(std::unique_ptr<CScanMask> pMask, std::unique_ptr<CDib> pImage);

  PALETTEENTRY m_color = {0, 0, 0, 0};
  HWND m_hwndEdit = nullptr;
  std::unique_ptr<char[]> m_pszFontName;
  std::unique_ptr<char[]> m_pszText;
  WORD m_nFontHeight = 0;
  HFONT m_hFont = nullptr;
  std::vector<std::unique_ptr<CScanMask>> m_retiredMasks;  // replaced, still shared
  std::vector<std::unique_ptr<CDib>> m_retiredImages;
};
