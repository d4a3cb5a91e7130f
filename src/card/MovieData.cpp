/*
 * Loads a movie element, gives it a temporary AVI file to work with, and cleans up after it. Load
 * reads the pictures and masks first, then settles the AVI name: a new one, or one shared through
 * the image registry with an element that has unpacked the same movie. m_bIsCopy records which
 * case holds, and the destructor relies on it to decide who deletes the file.
 */
#include "card/MovieData.h"

#include "card/AtomPayload.h"
#include "card/CardEditState.h"
#include "card/EditDialog.h"
#include "card/EditorCommands.h"
#include "card/EditorControls.h"
#include "card/EditorStrings.h"
#include "card/SequenceFrame.h"
#include "common/Registry.h"

#include <win16/menus.h>

#include <cstring>
#include <new>

namespace {
constexpr UINT kFlags = 8;
constexpr UINT kRect = 10;
constexpr UINT kDuration = 18;     // then the movie block at 22 and the mask block at 30
constexpr UINT kMovie = 22;
constexpr UINT kMovieMask = 30;
constexpr UINT kFirstTime = 38;    // then the first frame's picture and mask blocks
constexpr UINT kFirstFrame = 42;
constexpr UINT kFirstMask = 50;
constexpr UINT kLastTime = 58;     // then the last frame's picture and mask blocks
constexpr UINT kLastFrame = 62;
constexpr UINT kLastMask = 70;
constexpr UINT kPlayback = 78;
constexpr UINT kPrompt = 98;       // 90 .. 97 are kept as they are
constexpr WORD kEditable = 0x0001;
constexpr WORD kNoSound = 0x0800;

// Temporary movies are numbered through the whole process.
int g_nTempMovies = 0;

// The counter moves on with each name made, so elements don't collide. The longest result, with a
// ten-digit number, takes 22 characters and the terminator, which fits in 32. Returns null without
// memory.
std::unique_ptr<char[]> NewTempMovieName() {
  std::unique_ptr<char[]> psz(new (std::nothrow) char[32]);
  if (psz) wsprintf(psz.get(), "%c:\\temp%d.avi", char(GetTempDrive(0)), g_nTempMovies++);
  return psz;
}
}  // namespace

CMovieData::CMovieData() = default;

CMovieData::~CMovieData() {
  ClosePlayback();
  if (m_hwndMovie) DestroyWindow(m_hwndMovie);
  m_hwndMovie = nullptr;
  // The registry holds this very pointer, so the entry must go before the name is freed.
  if (m_pszTempMovie && !m_bIsCopy) {
    if (CRegistry* registry = GetImageRegistry()) registry->Forget(m_pszTempMovie.get());
    OFSTRUCT of;
    OpenFile(m_pszTempMovie.get(), &of, OF_DELETE);
  } else {
    (void)m_pszTempMovie.release();  // another movie element's name
  }
  m_pszTempMovie.reset();
  m_pFirstFrame.reset();
  m_pFirstMask.reset();
  m_pLastFrame.reset();
  m_pLastMask.reset();
}

CDib* CMovieData::GetImage() { return m_pFirstFrame.get(); }

CScanMask* CMovieData::GetMask() { return m_pFirstMask.get(); }

BOOL CMovieData::Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) {
  m_pEditor = pEditor;
  if (!CBaseData::Load(pEditor, bSwap, pAtom)) return FALSE;
  CAtomPayload p(pAtom);
  // Five longs from 18 cover the duration and two blocks and end at 38, where the first frame's
  // time begins. Without bSwap the numbers are read as they stand.
  if (bSwap && (!p.SwapWords(kFlags, 1) || !p.SwapWords(kRect, 4) || !p.SwapLongs(kDuration, 5) ||
                !p.SwapPlayback(kPlayback) || !p.SwapLongs(kFirstTime, 5) ||
                !p.SwapLongs(kLastTime, 5))) {
    return FALSE;
  }
  // Asks for the 90 bytes from 8 to 97, which also covers a record that skipped the conversions
  // above.
  if (!p.Has(kFlags, kPrompt - kFlags)) return FALSE;
  const WORD wFlags = p.Word(kFlags);
  m_nEditItems = (wFlags & kEditable) ? 1 : 0;
  m_bSound = (wFlags & kNoSound) ? 0 : 1;
  p.PromptAndName(kPrompt, &m_pszPrompt, &m_pszName);
  m_wFlags = wFlags;
  m_lDuration = p.Ms(kDuration);
  m_lFirstFrameTime = p.Ms(kFirstTime);
  m_lLastFrameTime = p.Ms(kLastTime);

  const HFILE hFile = pEditor ? pEditor->m_hCardFile : HFILE_ERROR;
  const BLOCKREF mask = p.Block(kMovieMask);
  m_pMask = ReadMaskFromCard(hFile, mask.offset, mask.size, bSwap);
  ReadPictureAndMask(pEditor, bSwap, p.Block(kFirstFrame), p.Block(kFirstMask), &m_pFirstFrame,
                     &m_pFirstMask);
  ReadPictureAndMask(pEditor, bSwap, p.Block(kLastFrame), p.Block(kLastMask), &m_pLastFrame,
                     &m_pLastMask);
  // What remains between the two still frames: 10000 ms with 1000 and 500 leaves 8500. A zero
  // duration gives 0 instead of a negative length.
  m_lRecordLength = m_lDuration == 0 ? 0 : m_lDuration - m_lFirstFrameTime - m_lLastFrameTime;

  // The rectangle must be set before the pictures and masks are placed, since they take their
  // position from m_rect.
  SetRectFromAtom(p.Rect(kRect));
  const POINT at = {m_rect.left, m_rect.top};
  if (m_pFirstFrame) m_pFirstFrame->SetPosition(at);
  if (m_pLastFrame) m_pLastFrame->SetPosition(at);
  if (m_pFirstMask) m_pFirstMask->rect = m_rect;
  if (m_pLastMask) m_pLastMask->rect = m_rect;

  const BLOCKREF movie = p.Block(kMovie);
  m_lMovieFromLoc = movie.offset;
  if (movie.size == 0) {
    // No movie yet: the name a recording or a chosen movie will be converted into.
    m_pszTempMovie = NewTempMovieName();
    return m_pszTempMovie ? TRUE : FALSE;
  }
  CRegistry* registry = GetImageRegistry();
  if (registry && movie.offset != 0) {
    // An element with the same movie offset has already unpacked it, so its name is borrowed and
    // m_bIsCopy keeps the destructor from freeing it. Offset 0 is neither looked up nor
    // registered.
    if (CRegisterNode* node = registry->Find(movie.offset, RegistryKind::Movie)) {
      m_pszTempMovie.reset(static_cast<char*>(node->pObject));
      m_bIsCopy = 1;
      return TRUE;
    }
  }
  // The temporary copy this element plays and records into.
  m_pszTempMovie = NewTempMovieName();
  if (!m_pszTempMovie) return FALSE;
  // On failure the partial file and the name both go, leaving the destructor nothing to delete.
  if (!UnpackMovie(m_pszTempMovie.get(), movie.offset, movie.size)) {
    OFSTRUCT of;
    OpenFile(m_pszTempMovie.get(), &of, OF_DELETE);
    m_pszTempMovie.reset();
    return FALSE;
  }
  // Registered only once the file is unpacked, so a later element can't pick up a failed one.
  if (registry && movie.offset != 0) registry->Add(movie.offset, m_pszTempMovie.get(), RegistryKind::Movie);
  return TRUE;
}

BOOL CMovieData::BeginEdit(WORD) {
  CCardEditState* pEditor = m_pEditor;
  if (!pEditor) return TRUE;
  // Changing the movie from the menu or button needs a capture object; playing and choosing a file
  // do not.
  const BOOL bCamera = pEditor->m_pCapture != nullptr;
  if (pEditor->m_hwndRack) {
    const HMENU hMenu = GetMenu(pEditor->m_hwndRack);
    EnableMenuItem(hMenu, CMD_CHANGE, MF_BYCOMMAND | (bCamera ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(hMenu, CMD_PLAY, MF_BYCOMMAND | MF_ENABLED);
  }
  ShowEditButton(pEditor, IDC_MOVIE_CHANGE, bCamera);
  ShowEditButton(pEditor, IDC_PLAY);
  LoadEditHint(pEditor, IDS_HINT_MOVIE);
  if (pEditor->m_hwndDialog) EnableWindow(GetDlgItem(pEditor->m_hwndDialog, IDC_MOVIE_CHOOSE), TRUE);
  return TRUE;
}

