// Payloads of the element records and the data blocks they point to, for tests that
// load whole cards: each function lays out one record kind field by field.
#pragma once

#include "card_builder.h"

#include <functional>
#include <string>

namespace cardtest {

struct Rect16 {
  int16_t top, left, bottom, right;
};
struct Ref {
  uint32_t size = 0, offset = 0;
};

inline void AppendRect(Bytes& b, Rect16 r) {
  AppendBE16(b, uint16_t(r.top));
  AppendBE16(b, uint16_t(r.left));
  AppendBE16(b, uint16_t(r.bottom));
  AppendBE16(b, uint16_t(r.right));
}
inline void AppendRef(Bytes& b, Ref r) {
  AppendBE32(b, r.size);
  AppendBE32(b, r.offset);
}
inline void AppendZeros(Bytes& b, size_t n) { b.insert(b.end(), n, 0); }
// Length-prefixed string.
inline void AppendString(Bytes& b, const std::string& s) {
  b.push_back(uint8_t(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}
// Prompt, its pad byte (after an even length), name.
inline void AppendPromptAndName(Bytes& b, const std::string& prompt, const std::string& name) {
  AppendString(b, prompt);
  if (prompt.size() % 2 == 0) b.push_back(0);
  AppendString(b, name);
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
  Bytes b;
  AppendBE16(b, flags);
  AppendZeros(b, 12);  // playback record
  AppendRect(b, rect);
  AppendBE32(b, uint32_t(durationTicks));
  AppendRef(b, image);
  AppendRef(b, mask);
  AppendZeros(b, 16);  // two kept values, 8 uninterpreted bytes
  AppendPromptAndName(b, prompt, name);
  return b;
}

// Type 9.
inline Bytes TextPayload(uint16_t flags, Rect16 rect, Ref text, uint16_t height,
                         uint16_t r, uint16_t g, uint16_t bl, int32_t durationTicks, Ref image,
                         Ref mask, const std::string& font, const std::string& prompt,
                         const std::string& name) {
  Bytes b;
  AppendBE16(b, flags);
  AppendRect(b, rect);
  AppendRef(b, text);
  AppendBE16(b, height);
  AppendZeros(b, 4);
  AppendBE16(b, r);
  AppendBE16(b, g);
  AppendBE16(b, bl);
  AppendBE32(b, uint32_t(durationTicks));
  AppendRef(b, image);
  AppendRef(b, mask);
  AppendZeros(b, 12);  // playback record
  AppendString(b, font);
  if (font.size() % 2 == 0) b.push_back(0);
  AppendZeros(b, 8);
  AppendPromptAndName(b, prompt, name);
  return b;
}

struct SeqFrame {
  int32_t ticks;
  Ref image, mask;
};
// Type 1.
inline Bytes SequencePayload(uint16_t flags, Rect16 rect, int32_t durationTicks,
                             const std::vector<SeqFrame>& frames) {
  Bytes b;
  AppendBE16(b, flags);
  AppendRect(b, rect);
  AppendBE32(b, uint32_t(durationTicks));
  AppendBE16(b, uint16_t(frames.size()));
  for (const SeqFrame& f : frames) {
    AppendBE32(b, uint32_t(f.ticks));
    AppendRef(b, f.image);
    AppendRef(b, f.mask);
  }
  return b;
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
  Bytes b;
  AppendBE16(b, flags);
  AppendRect(b, rect);
  AppendBE32(b, uint32_t(durationTicks));
  AppendBE16(b, uint16_t(frames.size()));
  for (const AnimFrame& f : frames) {
    AppendBE32(b, uint32_t(f.ticks));
    AppendRef(b, f.image);
    AppendRef(b, f.mask);
    AppendRef(b, f.area);
  }
  AppendBE16(b, uint16_t(path.size()));
  for (const PathStep& s : path) {
    AppendBE32(b, uint32_t(s.ticks));
    AppendBE16(b, uint16_t(s.v));
    AppendBE16(b, uint16_t(s.h));
  }
  AppendZeros(b, 8);  // the record carried along
  AppendPromptAndName(b, prompt, name);
  return b;
}

// Type 2.
inline Bytes ButtonPayload(int32_t targetTicks, Rect16 rect, int32_t durationTicks, Ref image,
                           Ref mask, Ref image2, Ref mask2, uint16_t flags) {
  Bytes b;
  AppendBE32(b, uint32_t(targetTicks));
  AppendRect(b, rect);
  AppendBE32(b, uint32_t(durationTicks));
  AppendRef(b, image);
  AppendRef(b, mask);
  AppendRef(b, image2);
  AppendRef(b, mask2);
  AppendBE16(b, flags);
  AppendZeros(b, 12);
  return b;
}

// Type 8.
inline Bytes FadePayload(Rect16 rect, int32_t durationTicks, uint16_t r, uint16_t g, uint16_t bl) {
  Bytes b;
  AppendBE16(b, 0);
  AppendRect(b, rect);
  AppendBE32(b, uint32_t(durationTicks));
  AppendZeros(b, 12);
  AppendBE16(b, r);
  AppendBE16(b, g);
  AppendBE16(b, bl);
  return b;
}

// Type 4.
inline Bytes SoundPayload(Ref sound) {
  Bytes b;
  AppendBE16(b, 7);
  AppendRef(b, sound);
  AppendBE32(b, 9);
  return b;
}

// Type 11.
inline Bytes GroupPayload(const std::string& name) {
  Bytes b;
  AppendBE16(b, 1);
  AppendBE16(b, 2);
  AppendBE16(b, 3);
  AppendString(b, name);
  return b;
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
  Bytes Card(const CardBuilder& builder) const {
    Bytes b = builder.Index();
    b.resize(kBase, 0);
    b.insert(b.end(), data_.begin(), data_.end());
    return b;
  }

 private:
  Bytes data_;
};

}  // namespace cardtest
