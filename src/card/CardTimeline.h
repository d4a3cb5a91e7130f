// CCardTimeline: a loaded card played in time. It walks the same element chain the
// editor loads, keeps the playback clock (card time in ms), takes the jumps, starts the
// sounds, holds at the end of card, answers clicks on buttons, and composes the card
// as it shows at the current moment into a 640 x 480 picture. The card player's window
// and the video export both drive it; neither needs anything else to play a card.
#pragma once

#include "card/BaseData.h"
#include "common/Dib.h"

#include <win16/types.h>

#include <memory>
#include <vector>

class CCardEditState;
class CPlaySoundData;

// Where the timeline sends the card's sounds.
class CCardSoundSink {
 public:
  virtual ~CCardSoundSink() = default;
  // The sound starts playing from its first byte now, lPlayedMs ms of playback after
  // the timeline was made.
  virtual void StartSound(const CPlaySoundData& sound, LONG lPlayedMs) = 0;
  // Every sound stops (the card plays again).
  virtual void StopSounds(LONG lPlayedMs) = 0;
};

class CCardTimeline {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  // The elements of pEditor's chain; they stay the editor's. pSounds may be null.
  CCardTimeline(CCardEditState* pEditor, CCardSoundSink* pSounds);
  CCardTimeline(const CCardTimeline&) = delete;
  CCardTimeline& operator=(const CCardTimeline&) = delete;

  // Back to card time 0: the jumps may be taken again, the sounds stop, the elements
  // of time 0 start.
  void Restart();
  // Lets lMs of playback pass: jumps met on the way are taken, sounds start, and the
  // clock stops at the end of card.
  void Advance(LONG lMs);

  LONG Now() const { return m_lNow; }
  // Playback time so far (what Advance was given), whatever the jumps did.
  LONG Played() const { return m_lPlayed; }
  BOOL IsHeld() const { return m_bHeld; }

  // The mouse on the card (card pixels). A press on a visible button shows its second
  // picture; the release over the same button jumps to its target. A press elsewhere
  // while the end of card holds plays the card again. TRUE when the picture changed.
  BOOL MouseDown(POINT pt);
  BOOL MouseUp(POINT pt);
  // Space at the end of card plays it again.
  BOOL KeySpace();

  // The card at the current moment; the picture belongs to the timeline and stays
  // valid until the next Compose. Null without memory.
  const CDib* Compose();
  // The palette the picture is in (the palette owner of the last visible element).
  HPALETTE Palette() const { return m_hPalette; }

  // The time the end of card is first reached when nothing is clicked, in playback
  // ms; -1 when the card never gets there (no end of card, or jumps that loop).
  LONG PlayedUntilEnd() const;

 private:
  void Arrive(LONG lTime);
  void JumpTo(LONG lTime);
  CBaseData* ButtonAt(POINT pt) const;

  CCardEditState* m_pEditor;
  CCardSoundSink* m_pSounds;
  std::vector<CBaseData*> m_events;  // ends, jumps and sounds, in card order
  std::vector<bool> m_bTaken;        // per event: a jump already taken this play
  LONG m_lNow = 0;
  LONG m_lPlayed = 0;
  BOOL m_bHeld = FALSE;
  LONG m_lHeldAt = 0;  // playback time the end of card was reached
  CBaseData* m_pPressed = nullptr;
  std::unique_ptr<CDib> m_pFrame;
  HPALETTE m_hPalette = nullptr;
};

// Draws one element as it shows lElapsed ms after its start (pPressed: the button held
// down), into pTarget within rcClip. The drawing of every element family.
void DrawElementAt(CBaseData* pElement, LONG lElapsed, BOOL bPressed, CDib* pTarget,
                   const RECT& rcClip);
