#include "card/TextData.h"

#include "card/AtomPayload.h"
#include "card/CardBlocks.h"
#include "card/CardEditState.h"
#include "card/EditDialog.h"
#include "card/EditorStrings.h"
#include "card/SequenceFrame.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr UINT kFlags = 8;
constexpr UINT kRect = 10;
constexpr UINT kText = 18;       // text block
constexpr UINT kHeight = 26;     // character height, then two kept 16-bit values
constexpr UINT kColor = 32;
constexpr UINT kDuration = 38;   // then the picture block at 42 and the mask block at 50
constexpr UINT kImage = 42;
constexpr UINT kMask = 50;
constexpr UINT kPlayback = 58;
constexpr UINT kFontName = 70;
constexpr UINT kSkipped = 8;     // bytes after the font name, not interpreted
constexpr WORD kEditable = 0x0001;

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r'; }
}  // namespace

std::unique_ptr<char[]> CTextData::CleanText(const char* pText, DWORD n) {
  DWORD length = 0;
  while (length < n && pText[length] != '\0') ++length;
  DWORD first = 0;
  while (first < length && IsTrimmed(pText[first])) ++first;
  DWORD end = length;
  while (end > first && IsTrimmed(pText[end - 1])) --end;
  std::unique_ptr<char[]> psz(new (std::nothrow) char[end - first + 1]);
  if (!psz) return nullptr;
  for (DWORD i = first; i < end; ++i) psz[i - first] = pText[i] == '\r' ? ' ' : pText[i];
  psz[end - first] = '\0';
  return psz;
}

CTextData::~CTextData() {
  if (m_hwndEdit) DestroyWindow(m_hwndEdit);
  if (m_hFont) DeleteObject(m_hFont);
  m_pszText.reset();
  m_pszFontName.reset();
}

BOOL CTextData::Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) {
  m_pEditor = pEditor;
  if (!CBaseData::Load(pEditor, bSwap, pAtom)) return FALSE;
  m_pRecord = pAtom;
  CAtomPayload p(pAtom);
  if (bSwap && (!p.SwapWords(kFlags, 1) || !p.SwapWords(kRect, 4) || !p.SwapLongs(kText, 2) ||
                !p.SwapWords(kHeight, 3) || !p.SwapWords(kColor, 3) ||
                !p.SwapLongs(kDuration, 5) || !p.SwapPlayback(kPlayback))) {
    return FALSE;
  }
  if (!p.Has(kFlags, kFontName - kFlags)) return FALSE;
  const WORD wFlags = p.Word(kFlags);
  m_nFontHeight = p.Word(kHeight);
  m_nEditItems = (wFlags & kEditable) ? 1 : 0;

  // Font name, its pad byte, 8 bytes, then prompt, pad and name. A field that runs
  // past the record leaves it and the ones after it empty.
  UINT nNext = 0;
  if (p.String(kFontName, &m_pszFontName, &nNext)) {
    if ((nNext - kFontName - 1) % 2 == 0) ++nNext;
    p.PromptAndName(nNext + kSkipped, &m_pszPrompt, &m_pszName);
  }

  // The text block, with room for a terminator.
  const BLOCKREF text = p.Block(kText);
  const HFILE hFile = pEditor ? pEditor->m_hCardFile : HFILE_ERROR;
  HGLOBAL hText = nullptr;
  if (text.size != 0 && text.size < 0xFFFFFFFFu) {
    if (auto* pText = static_cast<char*>(ReadBlock(hFile, &hText, text.offset, text.size))) {
      m_pszText = CleanText(pText, text.size);
      GlobalUnlock(hText);
      GlobalFree(hText);
    }
  }

  m_wFlags = wFlags;
  SetRectFromAtom(p.Rect(kRect));
  m_color = p.Color(kColor);
  m_lDuration = p.Ms(kDuration);
  ReadPictureAndMask(pEditor, bSwap, p.Block(kImage), p.Block(kMask), &m_pImage, &m_pMask);
  if (m_pImage) {
    m_size = {LONG(m_pImage->Width()), LONG(m_pImage->Height())};
  } else if (m_pMask) {
    // The picture made from the mask covers the whole mask, which may have been
    // rendered over a larger picture than the box.
    m_size.cx = std::max<LONG>(m_size.cx, m_pMask->rect.right - m_pMask->rect.left);
    m_size.cy = std::max<LONG>(m_size.cy, m_pMask->rect.bottom - m_pMask->rect.top);
  }
  RectFromSize();
  if (m_pMask) m_pMask->rect = m_rect;
  if (!m_pImage) {
    // Cards this program writes carry no text picture: it is made from the mask.
    auto image = std::make_unique<CDib>();
    if (image->Create(m_rect, 8, GetCardPalette())) {
      const BYTE rgb[3] = {m_color.peRed, m_color.peGreen, m_color.peBlue};
      image->FillMaskArea(m_pMask.get(), rgb, GetCardPalette());
      m_pImage = std::move(image);
    }
  } else {
    m_pImage->SetPosition({m_rect.left, m_rect.top});
  }
  return TRUE;
}

