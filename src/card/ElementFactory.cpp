/*
 * Turns an atom type into a new element, owned by the caller, by searching a table that pairs each
 * type with a function making its class.
 */
#include "card/ElementFactory.h"

#include "card/AnimationData.h"
#include "card/ButtonGoToTimeData.h"
#include "card/CardTypes.h"
#include "card/EndOfCardData.h"
#include "card/FadeData.h"
#include "card/GoToTimeData.h"
#include "card/GroupData.h"
#include "card/MovieData.h"
#include "card/PictureData.h"
#include "card/PictureSequenceData.h"
#include "card/PlaySoundData.h"
#include "card/ScrollingPictureData.h"
#include "card/TextData.h"

#include <new>

namespace {

// Gives each class a maker of the same signature, so the table can hold plain function pointers. T
// must derive from CBaseData and need no constructor arguments.
template <class T>
CBaseData* Make() {
  return new (std::nothrow) T;
}

struct ElementClass {
  WORD type;
  CBaseData* (*make)();
};

const ElementClass kElementClasses[] = {
    {ATOM_END_OF_CARD, Make<CEndOfCardData>},
    {ATOM_PICTURE_SEQUENCE, Make<CPictureSequenceData>},
    {ATOM_BUTTON_GOTO_TIME, Make<CButtonGoToTimeData>},
    {ATOM_GOTO_TIME, Make<CGoToTimeData>},
    {ATOM_PLAY_SOUND, Make<CPlaySoundData>},
    {ATOM_SCROLLING_PICTURE, Make<CScrollingPictureData>},
    {ATOM_ANIMATION, Make<CAnimationData>},
    {ATOM_PICTURE, Make<CPictureData>},
    {ATOM_FADE, Make<CFadeData>},
    {ATOM_TEXT, Make<CTextData>},
    {ATOM_MOVIE, Make<CMovieData>},
    {ATOM_GROUP, Make<CGroupData>},
};

}  // namespace

std::unique_ptr<CBaseData> MakeElement(WORD nType) {
  for (const ElementClass& c : kElementClasses) {
    // Without memory make() returns null, which becomes an empty pointer, so a caller can't tell
    // that case from an unknown type.
    if (c.type == nType) return std::unique_ptr<CBaseData>(c.make());
  }
  return nullptr;
}
