// CMovieData::PackMovie for the card writer: the output file is closed while the
// temporary movie is appended to it by name, then opened again. An element with no
// recorded or chosen movie (its temporary movie was never made) saves with no movie.
#include "card/CardEditState.h"
#include "card/MovieData.h"

#include <win16/kernel.h>

BOOL CMovieData::PackMovie(HFILE* phFile) {
  m_lMovieStart = 0;
  OFSTRUCT of;
  if (!m_pszTempMovie || OpenFile(m_pszTempMovie.get(), &of, OF_EXIST) == HFILE_ERROR) return TRUE;
  if (!m_pEditor || !m_pEditor->CloseOutputFile(phFile)) return FALSE;
  const BOOL bPacked = PackMovie();
  if (!m_pEditor->ReopenOutputFile(phFile)) return FALSE;
  // A movie that could not be written leaves no reference behind (size 0, offset 0),
  // and the save fails rather than leave the recorded message out.
  if (!bPacked) m_lMovieStart = 0;
  return bPacked;
}
