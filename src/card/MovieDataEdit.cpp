// CMovieData in personalize mode: recording with the camera, choosing a movie file,
// playing the temporary movie in place.
#include "card/MovieData.h"

#include <cstdint>

LONG CMovieData::RecordFrameCount() const {
  if (m_lMicroSecPerFrame <= 0 || m_lRecordLength <= 0) return 0;
  return LONG(int64_t(m_lRecordLength) * 1000 / m_lMicroSecPerFrame);
}
