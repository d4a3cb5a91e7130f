#include "card/CardFile.h"

#include "card/ByteOrder.h"
#include "card/CardFormatError.h"

#include <util/endian.h>
#include <win16/kernel.h>

#include <cstring>

namespace {

// Reads up to cb bytes at offset; the number of bytes read (0 when the seek fails).
DWORD ReadAt(HFILE hFile, DWORD offset, void* buffer, DWORD cb) {
  if (offset > 0x7FFFFFFFu || _llseek(hFile, LONG(offset), 0) != LONG(offset)) return 0;
  const long got = _hread(hFile, buffer, long(cb));
  return got < 0 ? 0 : DWORD(got);
}

// The name part of a DOS path: what follows its last backslash or drive colon.
LPCSTR FileNamePart(LPCSTR path) {
  LPCSTR name = path;
  for (LPCSTR p = path; *p; ++p)
    if (*p == '\\' || *p == ':') name = p + 1;
  return name;
}

std::string Hex(DWORD v) {
  char buf[16];
  wsprintf(buf, "0x%08X", unsigned(v));
  return buf;
}

std::string Dec(DWORD v) { return std::to_string(v); }

}  // namespace

const char* CardContainerName(CardContainer container) {
  switch (container) {
    case CARD_CONTAINER_PLAIN: return "plain";
    case CARD_CONTAINER_RUNNABLE: return "runnable";
    case CARD_CONTAINER_MAC: return "mac";
    case CARD_CONTAINER_STUB: return "stub";
    default: return nullptr;
  }
}

CCardFile::~CCardFile() { Close(); }

void CCardFile::Close() {
  FreeWorkingCopy();
  if (m_hRaw) {
    GlobalUnlock(m_hRaw);
    GlobalFree(m_hRaw);
  }
  m_hRaw = nullptr;
  m_pRaw = nullptr;
  if (m_hFile != HFILE_ERROR) _lclose(m_hFile);
  m_hFile = HFILE_ERROR;
}

void CCardFile::FreeWorkingCopy() {
  if (m_hWorking) {
    GlobalUnlock(m_hWorking);
    GlobalFree(m_hWorking);
  }
  m_hWorking = nullptr;
  m_pWorking = nullptr;
}

HGLOBAL CCardFile::DetachRawImage() {
  HGLOBAL h = m_hRaw;
  m_hRaw = nullptr;
  m_pRaw = nullptr;
  return h;
}

HFILE CCardFile::DetachFile() {
  HFILE h = m_hFile;
  m_hFile = HFILE_ERROR;
  return h;
}

WORD CCardFile::GetHeaderWord(UINT offset) const {
  WORD w;
  std::memcpy(&w, m_pWorking + offset, 2);
  return w;
}

DWORD CCardFile::GetHeaderLong(UINT offset) const {
  DWORD l;
  std::memcpy(&l, m_pWorking + offset, 4);
  return l;
}

const BYTE* CCardFile::GetCardName(UINT* pnLength) const {
  // The length byte is at most 255, so the name always lies inside the header.
  *pnLength = m_pWorking[CARDHDR_NAME_LENGTH];
  return m_pWorking + CARDHDR_NAME;
}

BOOL CCardFile::Fail(const std::string& reason, BOOL bReport, HWND hwndOwner) {
  Close();
  m_reason = reason;
  if (bReport) ReportCardFormatError(hwndOwner);
  return FALSE;
}

BOOL CCardFile::Load(LPCSTR lpszCardPath, DWORD lStartOffset, BOOL bReport, HWND hwndOwner) {
  Close();
  m_reason.clear();
  m_container = CARD_CONTAINER_NONE;
  m_szFile[0] = 0;
  m_lStart = 0;
  m_bSwap = FALSE;
  m_lIndexLength = 0;

  if (!lpszCardPath || std::strlen(lpszCardPath) >= CARD_PATH_MAX)
    return Fail("the card path is empty or too long", bReport, hwndOwner);
  lstrcpy(m_szFile, lpszCardPath);

  // 1. Open the card path.
  m_hFile = _lopen(m_szFile, OF_READ);
  if (m_hFile == HFILE_ERROR) return Fail(std::string("cannot open ") + m_szFile, bReport, hwndOwner);

  // 2. The header at the start offset. A stub is shorter than a header, so a short
  // read is only judged once it is known what the file is.
  BYTE header[CARD_HEADER_SIZE] = {};
  DWORD got = ReadAt(m_hFile, lStartOffset, header, CARD_HEADER_SIZE);

  // 3. A stub: the card is in the Macintosh data file beside it. The stub's bytes stay
  // in the buffer, so the card is then always located through that file's trailer.
  bool bStub = std::memcmp(header, CARD_STUB_MAGIC, 4) == 0;
  if (bStub) {
    _lclose(m_hFile);
    m_hFile = HFILE_ERROR;
    m_container = CARD_CONTAINER_STUB;
    const char* lastSlash = std::strrchr(m_szFile, '\\');
    const size_t folder = lastSlash ? size_t(lastSlash - m_szFile + 1) : 0;
    if (folder + sizeof(CARD_MAC_DATA_FILE) > CARD_PATH_MAX)
      return Fail("the path of the stub's data file is too long", bReport, hwndOwner);
    std::strcpy(m_szFile + folder, CARD_MAC_DATA_FILE);
    m_hFile = _lopen(m_szFile, OF_READ);
    if (m_hFile == HFILE_ERROR)
      return Fail(std::string("the stub's data file ") + m_szFile + " cannot be opened", bReport,
                  hwndOwner);
  }

  const LONG lFileSize = _llseek(m_hFile, 0, 2);
  if (lFileSize < 0)
    return Fail(std::string("the size of ") + m_szFile + " cannot be found: it is larger than the 2 GB a card file can be",
                bReport, hwndOwner);
  const DWORD fileSize = DWORD(lFileSize);

  // 4. Version 1 in big-endian reads 256 little-endian.
  if (endian::ReadLE16(header) == 0x0100) {
    if (got < CARD_HEADER_SIZE)
      return Fail("the header at offset " + Dec(lStartOffset) + " is cut short (" + Dec(got) +
                      " of 1084 bytes)",
                  bReport, hwndOwner);
    m_lStart = lStartOffset;
    m_container = CARD_CONTAINER_PLAIN;
  } else if (endian::ReadLE16(header) == 0x0001 && got == CARD_HEADER_SIZE) {
    // Version 1 the other way round: the header was written little-endian.
    return Fail("the header at offset " + Dec(lStartOffset) +
                    " is little-endian (its version reads 1 backwards); cards are stored big-endian",
                bReport, hwndOwner);
  } else {
    if (fileSize < CARD_TRAILER_SIZE)
      return Fail("no card header at offset " + Dec(lStartOffset) + " and no room for a trailer",
                  bReport, hwndOwner);
    BYTE trailer[CARD_TRAILER_SIZE];
    if (ReadAt(m_hFile, fileSize - CARD_TRAILER_SIZE, trailer, CARD_TRAILER_SIZE) != CARD_TRAILER_SIZE)
      return Fail("cannot read the trailer", bReport, hwndOwner);
    const DWORD start = endian::ReadBE32(trailer);
    m_lStart = start;
    // A trailer from outside may point anywhere; a header must fit before the end.
    if (fileSize < CARD_HEADER_SIZE || start > fileSize - CARD_HEADER_SIZE)
      return Fail("the trailer points to offset " + Dec(start) + ", outside the file of " +
                      Dec(fileSize) + " bytes",
                  bReport, hwndOwner);
    std::memset(header, 0, sizeof header);
    got = ReadAt(m_hFile, start, header, CARD_HEADER_SIZE);
    if (got < CARD_HEADER_SIZE || endian::ReadLE16(header) != 0x0100)
      return Fail("no version-1 card header at offset " + Dec(lStartOffset) +
                      " nor at the trailer's offset " + Dec(start) + " (found " +
                      Hex(endian::ReadBE16(header)) + ")",
                  bReport, hwndOwner);
    if (!bStub)
      m_container = lstrcmpi(FileNamePart(m_szFile), CARD_MAC_DATA_FILE) == 0
                        ? CARD_CONTAINER_MAC
                        : CARD_CONTAINER_RUNNABLE;
  }

  // 5. Every card is big-endian.
  m_bSwap = TRUE;
  SwapCardHeader(header);
  DWORD indexLength;
  std::memcpy(&indexLength, header + CARDHDR_INDEX_LENGTH, 4);
  m_lIndexLength = indexLength;
  // The index holds at least the header, fits one block, and lies inside the file:
  // a longer or shorter length would have the copies below overrun or come up short.
  if (indexLength < CARD_HEADER_SIZE)
    return Fail("the index length " + Dec(indexLength) + " is below the header size 1084",
                bReport, hwndOwner);
  if (indexLength > CARD_MAX_INDEX_LENGTH)
    return Fail("the index length " + Dec(indexLength) + " is above 65535", bReport, hwndOwner);
  if (indexLength > fileSize - m_lStart)
    return Fail("the index of " + Dec(indexLength) + " bytes at offset " + Dec(m_lStart) +
                    " runs past the end of the file (" + Dec(fileSize) + " bytes)",
                bReport, hwndOwner);

  // 6. Two zero-initialised blocks of the index length.
  m_hWorking = GlobalAlloc(GHND, indexLength);
  m_hRaw = m_hWorking ? GlobalAlloc(GHND, indexLength) : nullptr;
  if (m_hWorking) m_pWorking = static_cast<BYTE*>(GlobalLock(m_hWorking));
  if (m_hRaw) m_pRaw = static_cast<BYTE*>(GlobalLock(m_hRaw));
  if (!m_pWorking || !m_pRaw) {
    // Handles that were allocated but not locked are still freed by Close.
    if (m_hWorking && !m_pWorking) {
      GlobalFree(m_hWorking);
      m_hWorking = nullptr;
    }
    if (m_hRaw && !m_pRaw) {
      GlobalFree(m_hRaw);
      m_hRaw = nullptr;
    }
    return Fail("the two copies of the index cannot be allocated", bReport, hwndOwner);
  }

  // 7. The working copy: the converted header, then the records as they stand; the
  // raw image: the whole index unconverted. The index was checked to lie inside the
  // file, so a short read here is a failing file.
  std::memcpy(m_pWorking, header, CARD_HEADER_SIZE);
  const DWORD rest = indexLength - CARD_HEADER_SIZE;
  if (ReadAt(m_hFile, m_lStart + CARD_HEADER_SIZE, m_pWorking + CARD_HEADER_SIZE, rest) != rest ||
      ReadAt(m_hFile, m_lStart, m_pRaw, indexLength) != indexLength)
    return Fail("the index cannot be read", bReport, hwndOwner);
  return TRUE;
}
