// CMovieData::PackMovie: appending the element's temporary movie to the card being
// written. Until movies are converted, an element holds a movie only as the name of a
// temporary file that nothing has made, so it saves with no movie.
#include "card/MovieData.h"

#include <win16/kernel.h>

BOOL CMovieData::PackMovie(HFILE*) {
  m_lMovieStart = 0;
  if (!m_pszTempMovie) return TRUE;
  OFSTRUCT of;
  // A temporary movie that exists cannot be written yet: the save fails rather than
  // leave the recorded message out.
  return OpenFile(m_pszTempMovie.get(), &of, OF_EXIST) == HFILE_ERROR ? TRUE : FALSE;
}
