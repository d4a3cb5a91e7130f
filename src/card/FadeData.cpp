/*
 * Turns a fade record into a filled 8-bit picture of its rectangle, built once in Load. Load and
 * the destructor work as a pair over the palette handle.
 */
#include "card/FadeData.h"

#include "card/AtomPayload.h"

namespace {
constexpr UINT kFlags = 8;
constexpr UINT kRect = 10;
constexpr UINT kDuration = 18;
constexpr UINT kPlayback = 22;  // kept
constexpr UINT kColor = 34;     // card colour
}  // namespace

CFadeData::~CFadeData() {
  // The stock palette of a fade without a palette owner is not the fade's to delete.
  if (m_pPaletteOwner == this) m_hPalette = nullptr;
}

BOOL CFadeData::Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) {
  if (!CBaseData::Load(pEditor, bSwap, pAtom)) return FALSE;
  CAtomPayload p(pAtom);
  if (!p.SwapWords(kFlags, 1) || !p.SwapWords(kRect, 4) || !p.SwapLongs(kDuration, 1) ||
      !p.SwapPlayback(kPlayback) || !p.SwapWords(kColor, 3)) {
    return FALSE;
  }
  m_wFlags = p.Word(kFlags);
  SetRectFromAtom(p.Rect(kRect));
  m_peColor = p.Color(kColor);
  // With no palette owner yet, the fade names itself, which is the mark the destructor tests
  // before it clears the handle.
  if (!m_pPaletteOwner) {
    m_pPaletteOwner = this;
    m_hPalette = reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  }
  auto image = std::make_unique<CDib>();
  // A picture that can't be created does not fail the load; the element then goes on without a new
  // image.
  if (image->Create(m_rect, 8, GetCardPalette())) {
    const BYTE rgb[3] = {m_peColor.peRed, m_peColor.peGreen, m_peColor.peBlue};
    image->FillRect(rgb, m_rect, GetCardPalette());
    m_pImage = std::move(image);
  }
  m_lDuration = p.Ms(kDuration);
  return TRUE;
}
