// Payloads of the element records and the data blocks they point to, for tests that
// load whole cards: each function lays out one record kind field by field.
#pragma once

#include "card_test_files.h"
#include "cardbuild/AtomPayloads.h"

#include <functional>
#include <string>
#include <vector>

namespace cardtest {

using cardbuild::AppendBE16;
using cardbuild::AppendBE32;
using Rect16 = CARDRECT;  // top, left, bottom, right
struct Ref {
  uint32_t size = 0, offset = 0;
};
inline cardbuild::CardBlock Block(Ref r) { return cardbuild::CardBlock::Fixed(r.size, r.offset); }

// The payload bytes of one record as the card writer lays it out.
template <class A>
Bytes PayloadOf(const A& atom) {
  cardbuild::CPayloadWriter w;
  cardbuild::WritePayload(w, atom);
  return w.GetBytes();
}

// An uncompressed 8-bit image block: big-endian header, a 256-entry colour table
// (entry i is grey i unless colors gives it), rows bottom-up; pixel(x, y) with y
// counted from the top.
inline Bytes ImageBlock(int w, int h, const std::function<uint8_t(int, int)>& pixel,
                        const std::function<uint32_t(int)>& color = nullptr) {
  Bytes b;
  AppendBE32(b, 40);
  AppendBE32(b, uint32_t(w));
  AppendBE32(b, uint32_t(h));
  AppendBE16(b, 1);
  AppendBE16(b, 8);
  AppendBE32(b, 0);  // compression
  AppendBE32(b, 0);  // size image
  AppendBE32(b, 0);
  AppendBE32(b, 0);
  AppendBE32(b, 256);  // colours used
  AppendBE32(b, 0);
  for (int i = 0; i < 256; ++i) {
    const uint32_t rgb = color ? color(i) : uint32_t(i * 0x010101);
    b.push_back(uint8_t(rgb));        // blue
    b.push_back(uint8_t(rgb >> 8));   // green
    b.push_back(uint8_t(rgb >> 16));  // red
    b.push_back(0);
  }
  const int stride = (w + 3) & ~3;
  for (int row = h - 1; row >= 0; --row) {
    for (int x = 0; x < stride; ++x) b.push_back(x < w ? pixel(x, row) : 0);
  }
  return b;
}

// A mask block: a 1-bit image block where opaque(x, y) pixels are 0 bits.
inline Bytes MaskBlock(int w, int h, const std::function<bool(int, int)>& opaque) {
  Bytes b;
  AppendBE32(b, 40);
  AppendBE32(b, uint32_t(w));
  AppendBE32(b, uint32_t(h));
  AppendBE16(b, 1);
  AppendBE16(b, 1);
  AppendBE32(b, 0);
  AppendBE32(b, 0);
  AppendBE32(b, 0);
  AppendBE32(b, 0);
  AppendBE32(b, 2);
  AppendBE32(b, 0);
  for (uint32_t c : {0x000000u, 0xFFFFFFu}) {
    b.push_back(uint8_t(c));
    b.push_back(uint8_t(c >> 8));
    b.push_back(uint8_t(c >> 16));
    b.push_back(0);
  }
  const int stride = ((w + 31) / 32) * 4;
  for (int row = h - 1; row >= 0; --row) {
    Bytes line(size_t(stride), 0);
    for (int x = 0; x < w; ++x) {
      if (!opaque(x, row)) line[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    }
    b.insert(b.end(), line.begin(), line.end());
  }
  return b;
}

// Type 7.
inline Bytes PicturePayload(uint16_t flags, Rect16 rect, int32_t durationTicks, Ref image,
                            Ref mask, const std::string& prompt, const std::string& name) {
  cardbuild::PictureAtom a;
  a.flags = flags;
  a.rect = rect;
  a.durationTicks = durationTicks;
  a.picture = Block(image);
  a.mask = Block(mask);
  a.prompt = prompt;
  a.name = name;
  return PayloadOf(a);
}

// Type 9.
inline Bytes TextPayload(uint16_t flags, Rect16 rect, Ref text, uint16_t height,
                         uint16_t r, uint16_t g, uint16_t bl, int32_t durationTicks, Ref image,
                         Ref mask, const std::string& font, const std::string& prompt,
                         const std::string& name) {
  cardbuild::TextAtom a;
  a.flags = flags;
  a.rect = rect;
  a.text = Block(text);
  a.height = height;
  a.color = {r, g, bl};
  a.durationTicks = durationTicks;
  a.picture = Block(image);
  a.mask = Block(mask);
  a.fontName = font;
  a.prompt = prompt;
  a.name = name;
  return PayloadOf(a);
}

struct SeqFrame {
  int32_t ticks;
  Ref image, mask;
};
// Type 1.
inline Bytes SequencePayload(uint16_t flags, Rect16 rect, int32_t durationTicks,
                             const std::vector<SeqFrame>& frames) {
  cardbuild::PictureSequenceAtom a;
  a.flags = flags;
  a.rect = rect;
  a.durationTicks = durationTicks;
  for (const SeqFrame& f : frames) a.frames.push_back({f.ticks, Block(f.image), Block(f.mask)});
  return PayloadOf(a);
}

struct AnimFrame {
  int32_t ticks;
  Ref image, mask, area;
};
struct PathStep {
  int32_t ticks;
  int16_t v, h;
};
// Type 6.
inline Bytes AnimationPayload(uint16_t flags, Rect16 rect, int32_t durationTicks,
                              const std::vector<AnimFrame>& frames,
                              const std::vector<PathStep>& path, const std::string& prompt,
                              const std::string& name) {
  cardbuild::AnimationAtom a;
  a.flags = flags;
  a.rect = rect;
  a.durationTicks = durationTicks;
  for (const AnimFrame& f : frames)
    a.frames.push_back({f.ticks, Block(f.image), Block(f.mask), Block(f.area)});
  for (const PathStep& s : path) a.path.push_back({s.ticks, {s.v, s.h}});
  a.prompt = prompt;
  a.name = name;
  return PayloadOf(a);
}

// Type 2.
inline Bytes ButtonPayload(int32_t targetTicks, Rect16 rect, int32_t durationTicks, Ref image,
                           Ref mask, Ref image2, Ref mask2, uint16_t flags) {
  cardbuild::ButtonGoToTimeAtom a;
  a.targetTicks = targetTicks;
  a.rect = rect;
  a.durationTicks = durationTicks;
  a.picture = Block(image);
  a.mask = Block(mask);
  a.picture2 = Block(image2);
  a.mask2 = Block(mask2);
  a.flags = flags;
  return PayloadOf(a);
}

// Type 8.
inline Bytes FadePayload(Rect16 rect, int32_t durationTicks, uint16_t r, uint16_t g, uint16_t bl) {
  cardbuild::FadeAtom a;
  a.rect = rect;
  a.durationTicks = durationTicks;
  a.color = {r, g, bl};
  return PayloadOf(a);
}

// Type 4.
inline Bytes SoundPayload(Ref sound) {
  return PayloadOf(cardbuild::PlaySoundAtom{.value = 7, .sound = Block(sound), .value2 = 9});
}

// Type 11.
inline Bytes GroupPayload(const std::string& name) {
  return PayloadOf(cardbuild::GroupAtom{.values = {1, 2, 3}, .name = name});
}

// Data blocks of a test card. They stand after a gap at 64 KiB, past any index, so
// their offsets are known before the records that point to them are written.
class BlockStore {
 public:
  static constexpr uint32_t kBase = 65536;
  Ref Add(const Bytes& bytes) {
    Ref r{uint32_t(bytes.size()), uint32_t(kBase + data_.size())};
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    if (data_.size() % 2) data_.push_back(0);
    return r;
  }
  // The card file: the builder's index, zeros up to the blocks, the blocks.
  Bytes Card(const cardbuild::CCardWriter& builder) const {
    Bytes b = builder.Index();
    b.resize(kBase, 0);
    b.insert(b.end(), data_.begin(), data_.end());
    return b;
  }

 private:
  Bytes data_;
};

}  // namespace cardtest
