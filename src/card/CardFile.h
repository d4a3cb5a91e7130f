// Locating and reading a card: the containers a card lives in, its header and the two
// copies of its index that the editor works from.
//
// A card is found at the given start offset when a version-1 header stands there;
// otherwise the last four bytes of the file (the trailer of a runnable card or a
// Macintosh data file) give its start. A stub, a text file beginning with "!*!*",
// sends the reader to "!DOUBLE-.CLI" in the stub's folder.
//
// After a successful Load the object holds the open file, a working copy of the index
// (header converted, records still big-endian until the atom walk converts their
// headers) and the raw image (the index exactly as in the file, the starting point of
// every write). The background image (the header's block reference) and the elements
// are read by the caller: GetBackground() and Atoms() are the hooks for that.
#pragma once

#include "card/AtomCursor.h"
#include "card/CardTypes.h"

#include <win16/types.h>

#include <string>

enum CardContainer {
  CARD_CONTAINER_NONE,      // nothing located yet
  CARD_CONTAINER_PLAIN,     // the card starts at the start offset
  CARD_CONTAINER_RUNNABLE,  // found through the trailer of a runnable card
  CARD_CONTAINER_MAC,       // found through the trailer of "!DOUBLE-.CLI"
  CARD_CONTAINER_STUB,      // the named file was a stub
};
// "plain", "runnable", "mac", "stub"; null for CARD_CONTAINER_NONE.
const char* CardContainerName(CardContainer container);

#define CARD_STUB_MAGIC "!*!*"
#define CARD_MAC_DATA_FILE "!DOUBLE-.CLI"
#define CARD_TRAILER_SIZE 4
#define CARD_PATH_MAX 256

class CCardFile {
 public:
  CCardFile() = default;
  ~CCardFile();
  CCardFile(const CCardFile&) = delete;
  CCardFile& operator=(const CCardFile&) = delete;

  // Reads the card named by lpszCardPath (a DOS path). On failure everything taken is
  // released and FALSE returned; with bReport the format error is shown first (owned
  // by hwndOwner). A loaded object can load again; it releases the old card first.
  BOOL Load(LPCSTR lpszCardPath, DWORD lStartOffset, BOOL bReport, HWND hwndOwner = nullptr);

  // After a failed Load: what was wrong, for diagnostics. The user-facing text is
  // kCardFormatErrorText (card/CardFormatError.h).
  const std::string& GetFailureReason() const { return m_reason; }

  // What Load found. Container, file name and start are set as far as Load got, also
  // after a failure.
  CardContainer GetContainer() const { return m_container; }
  LPCSTR GetFileName() const { return m_szFile; }  // the file the card is read from
  DWORD GetStart() const { return m_lStart; }
  BOOL GetSwap() const { return m_bSwap; }
  DWORD GetIndexLength() const { return m_lIndexLength; }
  HFILE GetFile() const { return m_hFile; }
  BYTE* GetWorkingCopy() const { return m_pWorking; }
  BYTE* GetRawImage() const { return m_pRaw; }
  HGLOBAL GetRawImageHandle() const { return m_hRaw; }

  // Converted header fields (read from the working copy; the object must be loaded).
  WORD GetHeaderWord(UINT offset) const;
  DWORD GetHeaderLong(UINT offset) const;
  BLOCKREF GetBackground() const { return GetBlockRef(m_pWorking + CARDHDR_BACKGROUND); }
  // The card name: its characters (not terminated) and their count.
  const BYTE* GetCardName(UINT* pnLength) const;

  // A cursor over the records of the working copy and the raw image.
  CAtomCursor Atoms() const { return CAtomCursor(m_pWorking, m_pRaw, m_lIndexLength); }

  // The working copy is needed only while elements are built.
  void FreeWorkingCopy();
  // Hand the raw image or the open file to a new owner, who then frees or closes it;
  // this object forgets them.
  HGLOBAL DetachRawImage();
  HFILE DetachFile();
  void Close();  // releases everything

 private:
  BOOL Fail(const std::string& reason, BOOL bReport, HWND hwndOwner);

  std::string m_reason;
  CardContainer m_container = CARD_CONTAINER_NONE;
  char m_szFile[CARD_PATH_MAX] = {};
  DWORD m_lStart = 0;
  BOOL m_bSwap = FALSE;
  DWORD m_lIndexLength = 0;
  HFILE m_hFile = HFILE_ERROR;
  HGLOBAL m_hWorking = nullptr;
  BYTE* m_pWorking = nullptr;
  HGLOBAL m_hRaw = nullptr;
  BYTE* m_pRaw = nullptr;
};
