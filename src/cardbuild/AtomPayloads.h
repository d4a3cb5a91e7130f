// The payloads of the card records, one structure per element kind with its fields in
// file order, and one small function per kind that writes it. Offsets in the comments
// are counted from the start of the record (the payload starts at 8); times are ticks
// of 1/60 s; every number is stored big-endian.
#pragma once

#include "card/CardTypes.h"
#include "cardbuild/PayloadWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cardbuild {

// Flag bits of the payloads.
constexpr uint16_t kFlagEditable = 0x0001;         // picture, text, movie: personalizable
constexpr uint16_t kFlagCarriesPalette = 0x8000;   // picture: brings the card palette
constexpr uint16_t kFlagOwnFrameTimes = 0x8000;    // picture sequence: frames keep their times
constexpr uint16_t kFlagSecondPicture = 0x1000;    // button: has a second picture
constexpr uint16_t kFlagNoSound = 0x0800;          // movie: no sound track

// Type 0. Its payload is empty.
struct EndOfCardAtom {
  static constexpr WORD kType = ATOM_END_OF_CARD;
};

// Type 1.
struct SequenceFrame {
  int32_t ticks = 0;      // how long the frame is shown
  CardBlock picture;      // image block
  CardBlock mask;         // mask block
};
struct PictureSequenceAtom {
  static constexpr WORD kType = ATOM_PICTURE_SEQUENCE;
  uint16_t flags = 0;                 // 8
  CARDRECT rect = {};                 // 10: its top-left places the sequence
  int32_t durationTicks = 0;          // 18
  std::vector<SequenceFrame> frames;  // 22 count, 24 + 20k each frame
};

// Type 2.
struct ButtonGoToTimeAtom {
  static constexpr WORD kType = ATOM_BUTTON_GOTO_TIME;
  int32_t targetTicks = 0;     // 8: where a press jumps to
  CARDRECT rect = {};          // 12: its top-left places the button
  int32_t durationTicks = 0;   // 20
  CardBlock picture;           // 24
  CardBlock mask;              // 32
  CardBlock picture2;          // 40: the pressed look
  CardBlock mask2;             // 48
  uint16_t flags = 0;          // 56
  PLAYBACKRECORD playback = {};  // 58
};

// Type 3.
struct GoToTimeAtom {
  static constexpr WORD kType = ATOM_GOTO_TIME;
  int32_t targetTicks = 0;  // 8
};

// Type 4.
struct PlaySoundAtom {
  static constexpr WORD kType = ATOM_PLAY_SOUND;
  uint16_t value = 0;    // 8: kept; the player takes it as the rate in hertz (0: 11025)
  CardBlock sound;       // 10: plain byte block
  uint32_t value2 = 0;   // 18: kept
};

// Type 5.
struct ScrollingPictureAtom {
  static constexpr WORD kType = ATOM_SCROLLING_PICTURE;
  uint16_t flags = 0;           // 8
  CARDRECT rect = {};           // 10: the area the picture moves in
  int32_t durationTicks = 0;    // 18
  CARDPOINT scroll = {};        // 22: the move (vertical, horizontal)
  int32_t scrollTicks = 0;      // 26: how long the move takes
  CardBlock picture;            // 30
  CardBlock mask;               // 38
};

// Type 6.
struct AnimationFrame {
  int32_t ticks = 0;   // display time
  CardBlock picture;   // image block
  CardBlock mask;      // the frame's shape
  CardBlock areaMask;  // the part a user may replace (a face hole), or none
};
struct PathStep {
  int32_t ticks = 0;     // how long the move takes
  CARDPOINT move = {};   // vertical, horizontal
};
struct AnimationAtom {
  static constexpr WORD kType = ATOM_ANIMATION;
  uint16_t flags = 0;                  // 8
  CARDRECT rect = {};                  // 10
  int32_t durationTicks = 0;           // 18
  std::vector<AnimationFrame> frames;  // 22 count, then 28 bytes each
  std::vector<PathStep> path;          // count, then 8 bytes each
  std::array<uint8_t, 8> pathTail = {};  // one more path-sized record, carried along
  std::string prompt;                  // the element's own hint; empty for none
  std::string name;                    // its item in the editor's Cards menu
};

// Type 7.
struct PictureAtom {
  static constexpr WORD kType = ATOM_PICTURE;
  uint16_t flags = 0;                     // 8: kFlagEditable, kFlagCarriesPalette
  PLAYBACKRECORD playback = {};           // 10
  CARDRECT rect = {};                     // 22: where the picture stands
  int32_t durationTicks = 0;              // 30: 0 = to the end
  CardBlock picture;                      // 34
  CardBlock mask;                         // 42
  std::array<uint32_t, 2> values = {};    // 50: converted, not interpreted
  std::array<uint8_t, 8> reserved = {};   // 58: not interpreted
  std::string prompt;                     // 66
  std::string name;
};

// Type 8.
struct FadeAtom {
  static constexpr WORD kType = ATOM_FADE;
  uint16_t flags = 0;              // 8
  CARDRECT rect = {};              // 10: the area the fade covers
  int32_t durationTicks = 0;       // 18
  PLAYBACKRECORD playback = {};    // 22
  CARDCOLOR color = {};            // 34
};

// Type 9.
struct TextAtom {
  static constexpr WORD kType = ATOM_TEXT;
  uint16_t flags = 0;                     // 8: kFlagEditable
  CARDRECT rect = {};                     // 10: the text box
  CardBlock text;                         // 18: the characters, no terminator
  uint16_t height = 0;                    // 26: character height in pixels
  std::array<uint16_t, 2> values = {};    // 28: converted, not interpreted
  CARDCOLOR color = {};                   // 32
  int32_t durationTicks = 0;              // 38
  CardBlock picture;                      // 42: none in the cards this program writes
  CardBlock mask;                         // 50: the rendered text
  PLAYBACKRECORD playback = {};           // 58
  std::string fontName;                   // 70: a face of the card font table
  std::array<uint8_t, 8> reserved = {};   // after the font name: not interpreted
  std::string prompt;
  std::string name;
};

// Type 10. The movie block names the movie header atom of a QuickTime movie stored in
// the card; such blocks depend on where they land (CCardWriter::AddPlacedBlock).
struct MovieAtom {
  static constexpr WORD kType = ATOM_MOVIE;
  uint16_t flags = 0;                     // 8: kFlagEditable, kFlagNoSound
  CARDRECT rect = {};                     // 10
  int32_t durationTicks = 0;              // 18
  CardBlock movie;                        // 22
  CardBlock movieMask;                    // 30
  int32_t firstFrameTicks = 0;            // 38
  CardBlock firstPicture;                 // 42
  CardBlock firstMask;                    // 50
  int32_t lastFrameTicks = 0;             // 58
  CardBlock lastPicture;                  // 62
  CardBlock lastMask;                     // 70
  PLAYBACKRECORD playback = {};           // 78
  std::array<uint8_t, 8> reserved = {};   // 90: not interpreted
  std::string prompt;                     // 98
  std::string name;
};

// Type 11.
struct GroupAtom {
  static constexpr WORD kType = ATOM_GROUP;
  std::array<uint16_t, 3> values = {};  // 8, 10, 12
  std::string name;                     // 14: groups of one name are linked
};

// One writer per kind: the payload's fields in order.
void WritePayload(CPayloadWriter& w, const EndOfCardAtom& a);
void WritePayload(CPayloadWriter& w, const PictureSequenceAtom& a);
void WritePayload(CPayloadWriter& w, const ButtonGoToTimeAtom& a);
void WritePayload(CPayloadWriter& w, const GoToTimeAtom& a);
void WritePayload(CPayloadWriter& w, const PlaySoundAtom& a);
void WritePayload(CPayloadWriter& w, const ScrollingPictureAtom& a);
void WritePayload(CPayloadWriter& w, const AnimationAtom& a);
void WritePayload(CPayloadWriter& w, const PictureAtom& a);
void WritePayload(CPayloadWriter& w, const FadeAtom& a);
void WritePayload(CPayloadWriter& w, const TextAtom& a);
void WritePayload(CPayloadWriter& w, const MovieAtom& a);
void WritePayload(CPayloadWriter& w, const GroupAtom& a);

}  // namespace cardbuild
