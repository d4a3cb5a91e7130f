#include "cardbuild/AtomPayloads.h"

namespace cardbuild {

void WritePayload(CPayloadWriter&, const EndOfCardAtom&) {}

void WritePayload(CPayloadWriter& w, const PictureSequenceAtom& a) {
  w.U16(a.flags);                    // 8 flags
  w.Rect(a.rect);                    // 10 rectangle
  w.Ticks(a.durationTicks);          // 18 duration
  w.U16(uint16_t(a.frames.size()));  // 22 frame count
  for (const SequenceFrame& f : a.frames) {
    w.Ticks(f.ticks);                // +0 duration
    w.Block(f.picture);              // +4 picture
    w.Block(f.mask);                 // +12 mask
  }
}

void WritePayload(CPayloadWriter& w, const ButtonGoToTimeAtom& a) {
  w.Ticks(a.targetTicks);    // 8 target time
  w.Rect(a.rect);            // 12 rectangle
  w.Ticks(a.durationTicks);  // 20 duration
  w.Block(a.picture);        // 24 picture
  w.Block(a.mask);           // 32 mask
  w.Block(a.picture2);       // 40 second picture
  w.Block(a.mask2);          // 48 second mask
  w.U16(a.flags);            // 56 flags
  w.Playback(a.playback);    // 58 playback record
}

void WritePayload(CPayloadWriter& w, const GoToTimeAtom& a) {
  w.Ticks(a.targetTicks);  // 8 target time
}

void WritePayload(CPayloadWriter& w, const PlaySoundAtom& a) {
  w.U16(a.value);    // 8 kept value
  w.Block(a.sound);  // 10 sound bytes
  w.U32(a.value2);   // 18 kept value
}

void WritePayload(CPayloadWriter& w, const ScrollingPictureAtom& a) {
  w.U16(a.flags);            // 8 flags
  w.Rect(a.rect);            // 10 the area it moves in
  w.Ticks(a.durationTicks);  // 18 duration
  w.Point(a.scroll);         // 22 the move
  w.Ticks(a.scrollTicks);    // 26 its time
  w.Block(a.picture);        // 30 picture
  w.Block(a.mask);           // 38 mask
}

void WritePayload(CPayloadWriter& w, const AnimationAtom& a) {
  w.U16(a.flags);                    // 8 flags
  w.Rect(a.rect);                    // 10 rectangle
  w.Ticks(a.durationTicks);          // 18 duration
  w.U16(uint16_t(a.frames.size()));  // 22 N
  for (const AnimationFrame& f : a.frames) {
    w.Ticks(f.ticks);                // +0 display time
    w.Block(f.picture);              // +4 picture
    w.Block(f.mask);                 // +12 shape mask
    w.Block(f.areaMask);             // +20 area mask
  }
  w.U16(uint16_t(a.path.size()));    // 24 + 28N: M
  for (const PathStep& p : a.path) {
    w.Ticks(p.ticks);                // +0 time of the move
    w.Point(p.move);                 // +4 the move
  }
  w.Raw(a.pathTail);                 // the extra record after the path
  w.EvenString(a.prompt);            // 34 + 28N + 8M
  w.String(a.name);
}

void WritePayload(CPayloadWriter& w, const PictureAtom& a) {
  w.U16(a.flags);            // 8 flags
  w.Playback(a.playback);    // 10 playback record
  w.Rect(a.rect);            // 22 rectangle
  w.Ticks(a.durationTicks);  // 30 duration
  w.Block(a.picture);        // 34 picture
  w.Block(a.mask);           // 42 shape mask
  w.U32(a.values[0]);        // 50 two values
  w.U32(a.values[1]);
  w.Raw(a.reserved);         // 58 eight bytes
  w.EvenString(a.prompt);    // 66 prompt and pad
  w.String(a.name);          // name
}

void WritePayload(CPayloadWriter& w, const FadeAtom& a) {
  w.U16(a.flags);            // 8 flags
  w.Rect(a.rect);            // 10 the area covered
  w.Ticks(a.durationTicks);  // 18 duration
  w.Playback(a.playback);    // 22 playback record
  w.Color(a.color);          // 34 colour
}

void WritePayload(CPayloadWriter& w, const TextAtom& a) {
  w.U16(a.flags);            // 8 flags
  w.Rect(a.rect);            // 10 the text box
  w.Block(a.text);           // 18 the characters
  w.U16(a.height);           // 26 character height
  w.U16(a.values[0]);        // 28 two values
  w.U16(a.values[1]);
  w.Color(a.color);          // 32 colour
  w.Ticks(a.durationTicks);  // 38 duration
  w.Block(a.picture);        // 42 picture
  w.Block(a.mask);           // 50 mask
  w.Playback(a.playback);    // 58 playback record
  w.EvenString(a.fontName);  // 70 font face and pad
  w.Raw(a.reserved);         // eight bytes
  w.EvenString(a.prompt);    // prompt and pad
  w.String(a.name);          // name
}

void WritePayload(CPayloadWriter& w, const MovieAtom& a) {
  w.U16(a.flags);              // 8 flags
  w.Rect(a.rect);              // 10 rectangle
  w.Ticks(a.durationTicks);    // 18 duration
  w.Block(a.movie);            // 22 the movie header atom
  w.Block(a.movieMask);        // 30 movie mask
  w.Ticks(a.firstFrameTicks);  // 38 first-frame time
  w.Block(a.firstPicture);     // 42 first-frame picture
  w.Block(a.firstMask);        // 50 its mask
  w.Ticks(a.lastFrameTicks);   // 58 last-frame time
  w.Block(a.lastPicture);      // 62 last-frame picture
  w.Block(a.lastMask);         // 70 its mask
  w.Playback(a.playback);      // 78 playback record
  w.Raw(a.reserved);           // 90 eight bytes
  w.EvenString(a.prompt);      // 98 prompt and pad
  w.String(a.name);            // name
}

void WritePayload(CPayloadWriter& w, const GroupAtom& a) {
  w.U16(a.values[0]);  // 8
  w.U16(a.values[1]);  // 10
  w.U16(a.values[2]);  // 12
  w.String(a.name);    // 14 name
}

}  // namespace cardbuild
