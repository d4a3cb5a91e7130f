// Typing a text item's message: the edit control over the card while the item is
// edited, and the rendering of the text into the element's mask and picture.
#include "card/TextData.h"

#include "card/CardEditState.h"
#include "card/EditDialog.h"
#include "card/EditorCommands.h"
#include "card/EditorControls.h"
#include "card/EditorStrings.h"

#include <win16/clipboard.h>
#include <win16/controls.h>
#include <win16/menus.h>
#include <win16/user.h>

#include <cstring>
#include <new>

namespace {

// Select All's end: past the end of any text the control holds.
constexpr LPARAM kSelectAllEnd = 65535;

// The negated height asks for character height rather than cell height: 24 becomes -24, which
// leaves the font's internal leading out of the measure.
HFONT CreateElementFont(WORD nHeight, LPCSTR pszFace) {
  return CreateFont(-int(nHeight), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET,
                    OUT_RASTER_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, pszFace ? pszFace : "");
}

// Copies exactly n characters and adds the terminator itself, so the source need not end in a zero
// byte. Null means there was no memory.
std::unique_ptr<char[]> CopyText(LPCSTR p, size_t n) {
  std::unique_ptr<char[]> out(new (std::nothrow) char[n + 1]);
  if (!out) return nullptr;
  std::memcpy(out.get(), p, n);
  out[n] = '\0';
  return out;
}

}  // namespace

// Creates the control hidden, gives it font, focus and selection, and only then shows it. Without
// a card window there is no control, yet the font is still made and the edit counts as begun;
// EndEdit then just renders the stored text again.
BOOL CTextData::BeginEdit(WORD) {
  CCardEditState* pEditor = m_pEditor;
  if (!pEditor) return FALSE;
  const HMENU hMenu = pEditor->m_hwndRack ? GetMenu(pEditor->m_hwndRack) : nullptr;
  if (hMenu) EnableMenuItem(hMenu, CMD_SELECT_ALL, MF_BYCOMMAND | MF_ENABLED);
  if (pEditor->m_hwndCard) {
    m_hwndEdit = CreateWindowEx(
        WS_EX_TOPMOST, "EDIT", m_pszText ? m_pszText.get() : "",
        WS_CHILD | ES_MULTILINE | ES_CENTER | ES_NOHIDESEL | ES_WANTRETURN, m_rect.left,
        m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, pEditor->m_hwndCard,
        reinterpret_cast<HMENU>(IDC_TEXT_EDIT), pEditor->m_hInstance, nullptr);
  }
  m_hFont = CreateElementFont(m_nFontHeight, m_pszFontName.get());
  if (m_hwndEdit) {
    // The control uses this font without owning it, so m_hFont has to outlive the window. EndEdit
    // keeps to that by destroying the window before SetText deletes the font.
    SendMessage(m_hwndEdit, WM_SETFONT, WPARAM(m_hFont), FALSE);
    SetFocus(m_hwndEdit);
    SendMessage(m_hwndEdit, EM_SETSEL, 0, MAKELPARAM(0, kSelectAllEnd));
    // Clears the modified flag so that EndEdit marks the card as changed only for what the user
    // does from here on.
    SendMessage(m_hwndEdit, EM_SETMODIFY, FALSE, 0);
    if (hMenu) OnInitMenu(hMenu);
    ShowWindow(m_hwndEdit, SW_SHOW);
  }
  LoadEditHint(pEditor, IDS_HINT_TEXT);
  return TRUE;
}

void CTextData::OnInitMenu(HMENU hMenu) {
  if (!m_pEditor || !m_hwndEdit || !hMenu) return;
  BOOL bPaste = FALSE;
  // If another program holds the clipboard open, this fails and Paste stays grayed.
  if (OpenClipboard(m_pEditor->m_hwndCard)) {
    bPaste = IsClipboardFormatAvailable(CF_TEXT);
    CloseClipboard();
  }
  const auto state = [](BOOL bOn) { return UINT(MF_BYCOMMAND | (bOn ? MF_ENABLED : MF_GRAYED)); };
  EnableMenuItem(hMenu, CMD_PASTE, state(bPaste));
  EnableMenuItem(hMenu, CMD_UNDO, state(SendMessage(m_hwndEdit, EM_CANUNDO, 0, 0) != 0));
  const DWORD sel = DWORD(SendMessage(m_hwndEdit, EM_GETSEL, 0, 0));
  // EM_GETSEL packs the start in the low word and the end in the high word. Equal halves mean a
  // bare caret: 5 and 5 gray Cut, Copy and Clear, while 3 and 7 enable them.
  const BOOL bSelection = LOWORD(sel) != HIWORD(sel);
  EnableMenuItem(hMenu, CMD_CUT, state(bSelection));
  EnableMenuItem(hMenu, CMD_COPY, state(bSelection));
  EnableMenuItem(hMenu, CMD_CLEAR, state(bSelection));
}

void CTextData::OnEditCommand(WORD nCommand) {
  if (!m_hwndEdit) return;
  switch (nCommand) {
    case CMD_CLEAR:
      // Replacing the selection with an empty string deletes it and leaves the clipboard alone,
      // unlike Cut.
      SendMessage(m_hwndEdit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
      break;
    case CMD_SELECT_ALL:
      SendMessage(m_hwndEdit, EM_SETSEL, 0, MAKELPARAM(0, kSelectAllEnd));
      break;
    case CMD_PASTE:
      SendMessage(m_hwndEdit, WM_PASTE, 0, 0);
      break;
    case CMD_COPY:
      SendMessage(m_hwndEdit, WM_COPY, 0, 0);
      break;
    case CMD_CUT:
      SendMessage(m_hwndEdit, WM_CUT, 0, 0);
      break;
    case CMD_UNDO:
      SendMessage(m_hwndEdit, EM_UNDO, 0, 0);
      break;
    default:
      break;
  }
}

// Everything needed from the control, its modified flag and its text, is taken before the window
// is destroyed. Passing null to SetText then renders the stored text and releases the edit's font.
BOOL CTextData::EndEdit(WORD) {
  if (m_hwndEdit) {
    if (SendMessage(m_hwndEdit, EM_GETMODIFY, 0, 0) && m_pEditor) m_pEditor->m_bModified = 1;
    // The text as typed: line breaks stay carriage return and line feed pairs.
    const HGLOBAL hText = reinterpret_cast<HGLOBAL>(SendMessage(m_hwndEdit, EM_GETHANDLE, 0, 0));
    const char* p = hText ? static_cast<const char*>(GlobalLock(hText)) : nullptr;
    if (p) {
      // The length is bounded by the size of the memory block, so a missing terminator cannot
      // carry the scan past its end. If the copy fails, the earlier text stays.
      std::unique_ptr<char[]> text = CopyText(p, strnlen(p, GlobalSize(hText)));
      GlobalUnlock(hText);
      if (text) m_pszText = std::move(text);
    }
    DestroyWindow(m_hwndEdit);
    m_hwndEdit = nullptr;
  }
  return SetText(nullptr);
}

// Null keeps the stored text and only renders it again. A new text is copied before the old one is
// released, so running out of memory at that point changes nothing. The result is TRUE only when
// both picture and mask were made; a box without width or height gives FALSE.
BOOL CTextData::SetText(LPCSTR pszText) {
  if (pszText) {
    std::unique_ptr<char[]> text = CopyText(pszText, std::strlen(pszText));
    if (!text) return FALSE;
    m_pszText = std::move(text);
  }
  // The font exists from BeginEdit to here; a text set without an edit gets its own.
  if (!m_hFont) m_hFont = CreateElementFont(m_nFontHeight, m_pszFontName.get());
  const HWND hwndCard = m_pEditor ? m_pEditor->m_hwndCard : nullptr;
  const HDC hdc = GetDC(hwndCard);
  const HDC hdcMem = CreateCompatibleDC(hdc);
  const HGDIOBJ hOldFont = hdcMem ? SelectObject(hdcMem, m_hFont) : nullptr;
  // Pictures and masks made here are new: a registry copy gives up only its record.
  m_pMask.reset();
  m_pImage.reset();
  const char* text = m_pszText ? m_pszText.get() : "";
  if (hdcMem) m_pMask = RenderTextMask(hdcMem, text, int(std::strlen(text)));
  auto image = std::make_unique<CDib>();
  BOOL bOk = image->Create(m_rect, 8, GetCardPalette());
  if (bOk) {
    const BYTE rgb[3] = {m_color.peRed, m_color.peGreen, m_color.peBlue};
    // The picture is the text colour painted through the mask, so the mask has to be rendered
    // first.
    if (m_pMask) image->FillMaskArea(m_pMask.get(), rgb, GetCardPalette());
    m_pImage = std::move(image);
  }
  if (hdcMem) {
    // A font still selected into a context can't be deleted, so the old one goes back before the
    // context and then m_hFont are released.
    SelectObject(hdcMem, hOldFont);
    DeleteDC(hdcMem);
  }
  if (hdc) ReleaseDC(hwndCard, hdc);
  if (m_hFont) DeleteObject(m_hFont);
  m_hFont = nullptr;
  return bOk && m_pMask != nullptr;
}

// Draws in box coordinates starting at 0, 0 and moves only the finished mask to the card position.
// A box from 100, 50 to 300, 90 is rendered as 200 by 40 pixels.
std::unique_ptr<CScanMask> CTextData::RenderTextMask(HDC hdc, LPCSTR pszText, int nLength) {
  const int w = m_rect.right - m_rect.left;
  const int h = m_rect.bottom - m_rect.top;
  if (w <= 0 || h <= 0) return nullptr;
  CDib dib;
  if (!dib.Create({0, 0, w, h}, 1, nullptr)) return nullptr;
  const HBITMAP hBitmap = CreateBitmap(w, h, 1, 1, nullptr);
  if (!hBitmap) return nullptr;
  const HGDIOBJ hOld = SelectObject(hdc, hBitmap);
  // A bitmap created without initial bits has undefined contents, so it is whitened before the
  // text is drawn.
  PatBlt(hdc, 0, 0, w, h, WHITENESS);
  SetBkMode(hdc, TRANSPARENT);
  RECT rc = {0, 0, w, h};
  DrawText(hdc, pszText, nLength, &rc, DT_WORDBREAK | DT_CENTER);
  // GetDIBits requires that the bitmap is not selected into a context, so it is taken out before
  // its bits are copied into dib.
  SelectObject(hdc, hOld);
  GetDIBits(hdc, hBitmap, 0, UINT(h), dib.pBits, reinterpret_cast<BITMAPINFO*>(dib.pHeader),
            DIB_RGB_COLORS);
  DeleteObject(hBitmap);
  auto mask = std::make_unique<CScanMask>();
  if (!mask->FromMonochromeDib(&dib)) return nullptr;
  mask->rect = m_rect;
  return mask;
}
