// CCardEditState::WriteCard: the loaded card, as the user changed it, written to a new
// file. The file is, in order: the player program (a runnable card) of length P, the
// raw index as a placeholder, the reserved zero bytes, the background image, every
// element's blocks as the element appends them; then the index is written again over
// its placeholder, each record at the place it has in the loaded index, and a
// runnable card ends with P as a big-endian trailer.
//
// Records after the first end of card are not loaded by anyone, so the written index
// ends with that record. Records no element was made for (types this program does not
// know) keep their loaded bytes at their own place.
#include "card/BaseData.h"
#include "card/CardEditState.h"
#include "card/CardLayout.h"
#include "card/CardTypes.h"
#include "common/Dib.h"
#include "common/Registry.h"

#include <util/endian.h>
#include <win16/kernel.h>
#include <win16/replacing_file.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const char kWritingTextFormat[] = "Writing %s.  Please wait...";
const char kPlayerProgram[] = "template.exe";

namespace {

// The prefix each format carries in front of the card, and whether a trailer follows.
struct SaveFormat {
  WORD nFormat;
  const char* pszPrefix;  // opened by its bare name, in the current directory
  bool bCopyPrefix;       // the prefix is copied in front of the card
  bool bTrailer;
  unsigned nFileFlags;    // for the new file
};
constexpr SaveFormat kFormats[] = {
    {EDITOR_SAVE_WINDOWS, kPlayerProgram, true, true, platform::ReplacingFile::kExecutable},
    {EDITOR_SAVE_MACINTOSH, "macplppc.bin", true, true, 0},
    // The player must be there for a preview too: it is what plays the file.
    {EDITOR_SAVE_PLAIN, kPlayerProgram, false, false, 0},
};

const SaveFormat* FindFormat(WORD nFormat) {
  for (const SaveFormat& f : kFormats)
    if (f.nFormat == nFormat) return &f;
  return nullptr;
}

BOOL WriteBytesAt(HFILE hOut, DWORD lOffset, const void* p, DWORD cb) {
  if (lOffset > 0x7FFFFFFFu || _llseek(hOut, LONG(lOffset), 0) != LONG(lOffset)) return FALSE;
  return _hwrite(hOut, p, LONG(cb)) == LONG(cb);
}

// Closes a file handle when it is open.
struct PlayerFile {
  HFILE h = HFILE_ERROR;
  ~PlayerFile() {
    if (h != HFILE_ERROR) _lclose(h);
  }
};

}  // namespace

const char* DescribeWriteFailure(CardWriteFailure nFailure) {
  switch (nFailure) {
    case CARD_WRITE_OK:
      return "written";
    case CARD_WRITE_NO_PLAYER:
      return "the player program template.exe cannot be read";
    case CARD_WRITE_CANNOT_CREATE:
      return "the file cannot be made there";
    case CARD_WRITE_DISK:
      return "writing to the disk failed (the disk may be full)";
    case CARD_WRITE_ELEMENT:
      return "a picture, mask, text or sound of the card could not be written";
    case CARD_WRITE_NO_CARD:
      return "there is no card to write in that format";
  }
  return "the card could not be written";
}

BOOL CCardEditState::WriteFail(CardWriteFailure nFailure) {
  if (m_nWriteFailure == CARD_WRITE_OK) m_nWriteFailure = nFailure;
  return FALSE;
}

BOOL CCardEditState::CloseOutputFile(HFILE* phFile) {
  if (!m_pOutput || *phFile == HFILE_ERROR) return FALSE;
  BOOL ok = TRUE;
  if (*phFile == m_pOutput->Handle()) {
    ok = m_pOutput->CloseHandle() ? TRUE : FALSE;
  } else {
    ok = _lclose(*phFile) == 0 ? TRUE : FALSE;
  }
  *phFile = m_hOutput = HFILE_ERROR;
  return ok;
}

BOOL CCardEditState::ReopenOutputFile(HFILE* phFile) {
  if (!m_pOutput || !m_pOutput->IsOpen() || m_hOutput != HFILE_ERROR) return FALSE;
  OFSTRUCT of;
  const HFILE h = OpenFile(m_pOutput->NewDosPath().c_str(), &of, OF_READWRITE);
  if (h == HFILE_ERROR) return FALSE;
  *phFile = m_hOutput = h;
  return TRUE;
}

BOOL CCardEditState::WriteCard(LPCSTR pszPath, WORD nFormat) {
  m_nWriteFailure = CARD_WRITE_OK;
  const SaveFormat* pFormat = FindFormat(nFormat);
  if (!pFormat || !m_pCardImage || m_lCardImageSize < DWORD(CARD_HEADER_SIZE) || !pszPath)
    return WriteFail(CARD_WRITE_NO_CARD);

  // Blocks written by an earlier save are written again.
  ResetImageRegistry();
  std::vector<char> text(sizeof kWritingTextFormat + std::strlen(pszPath));
  std::snprintf(text.data(), text.size(), kWritingTextFormat, pszPath);
  OnWriteBegin(text.data(), m_nAtoms);

  PlayerFile player;
  platform::ReplacingFile out;
  OFSTRUCT of;
  player.h = OpenFile(pFormat->pszPrefix, &of, OF_READ);
  BOOL ok = FALSE;
  if (player.h == HFILE_ERROR) {
    WriteFail(CARD_WRITE_NO_PLAYER);
  } else if (!out.Begin(pszPath, pFormat->nFileFlags)) {
    WriteFail(CARD_WRITE_CANNOT_CREATE);
  } else {
    m_pOutput = &out;
    m_hOutput = out.Handle();
    m_pszCurrentFile = out.NewDosPath().c_str();
    ok = WriteCardTo(out, pFormat->bCopyPrefix ? player.h : HFILE_ERROR, nFormat);
    if (m_hOutput != HFILE_ERROR && m_hOutput != out.Handle()) {
      // An element reopened the file: its handle closes before the file is committed.
      if (_lclose(m_hOutput) != 0 && ok) ok = WriteFail(CARD_WRITE_DISK);
    }
    m_hOutput = HFILE_ERROR;
    m_pOutput = nullptr;
    m_pszCurrentFile = nullptr;
    if (ok && !out.Commit()) ok = WriteFail(CARD_WRITE_DISK);
    if (ok && nFormat == EDITOR_SAVE_MACINTOSH && !WriteMacintoshFiles(pszPath))
      ok = WriteFail(CARD_WRITE_NO_CARD);
  }
  // A failed write takes its new file with it (out abandons it); the target stands.
  if (!ok) out.Abandon();
  OnWriteEnd(ok);
  return ok;
}

BOOL CCardEditState::WriteCardTo(platform::ReplacingFile& out, HFILE hPlayer, WORD nFormat) {
  HFILE hOut = out.Handle();
  const SaveFormat* pFormat = FindFormat(nFormat);

  // The index ends with the first end of card.
  DWORD lIndexLength = m_lCardImageSize;
  for (CBaseData* p = m_pFirst; p; p = p->m_pNext) {
    if (p->m_nType == ATOM_END_OF_CARD && p->m_pAtom) {
      lIndexLength = DWORD(p->m_pAtom - m_pCardImage) + p->m_nAtomSize;
      break;
    }
  }
  if (lIndexLength > m_lCardImageSize) lIndexLength = m_lCardImageSize;

  DWORD P = 0;
  if (hPlayer != HFILE_ERROR && !WriteCardPrefix(hOut, hPlayer, &P)) return WriteFail(CARD_WRITE_DISK);
  if (pFormat && pFormat->bCopyPrefix && P == 0) return WriteFail(CARD_WRITE_NO_PLAYER);

  DWORD R = 0;
  for (CBaseData* p = m_pFirst; p; p = p->m_pNext) R += p->m_nReserveBytes;

  // The header as it will stand: the index length it now has.
  std::vector<BYTE> header(m_pCardImage, m_pCardImage + CARD_HEADER_SIZE);
  endian::WriteBE32(header.data() + CARDHDR_INDEX_LENGTH, lIndexLength);

  if (!WriteBytesAt(hOut, P, header.data(), CARD_HEADER_SIZE) ||
      !WriteIndexPlaceholder(hOut, m_pCardImage + CARD_HEADER_SIZE, lIndexLength - CARD_HEADER_SIZE) ||
      !WriteReservedBytes(hOut, R)) {
    return WriteFail(CARD_WRITE_DISK);
  }

  // The background, through the registry like every other picture.
  BYTE* bg = m_pCardImage + CARDHDR_BACKGROUND;
  if (m_pBackground) {
    DWORD lOffset = 0, lSize = 0;
    const BOOL bWritten = m_pBackground->WriteToCard(hOut, &lOffset, &lSize, TRUE);
    std::memcpy(bg, &lSize, 4);
    std::memcpy(bg + 4, &lOffset, 4);
    if (!bWritten) return WriteFail(CARD_WRITE_DISK);
  } else {
    std::memset(bg, 0, 8);
  }
  std::memcpy(header.data() + CARDHDR_BACKGROUND, bg, 8);
  if (!WriteBytesAt(hOut, P, header.data(), CARD_HEADER_SIZE)) return WriteFail(CARD_WRITE_DISK);

  LONG nElement = 0;
  for (CBaseData* p = m_pFirst; p; p = p->m_pNext, ++nElement) {
    OnWriteProgress(nElement);
    m_hOutput = hOut;
    if (!p->WriteData(&hOut)) {
      m_hOutput = hOut;
      return WriteFail(out.WriteFailure() != platform::FileFailure::None ? CARD_WRITE_DISK
                                                                         : CARD_WRITE_ELEMENT);
    }
    m_hOutput = hOut;
    if (hOut == HFILE_ERROR) return WriteFail(CARD_WRITE_ELEMENT);
    if (p->m_pAtom) {
      const DWORD lAt = DWORD(p->m_pAtom - m_pCardImage);
      if (lAt + p->m_nAtomSize > lIndexLength) break;
      if (!WriteBytesAt(hOut, P + lAt, p->m_pAtom, p->m_nAtomSize)) return WriteFail(CARD_WRITE_DISK);
    }
    if (p->m_nType == ATOM_END_OF_CARD) break;
  }

  if (pFormat && pFormat->bTrailer && !AppendCardTrailer(hOut, P)) return WriteFail(CARD_WRITE_DISK);
  OnWriteProgress(m_nAtoms);
  return TRUE;
}
