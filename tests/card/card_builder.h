// Builds card files in memory for tests: a header, atom records with payloads and
// labels, data blocks after the index, and the containers a card can live in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cardtest {

using Bytes = std::vector<uint8_t>;

inline void PutBE16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
inline void PutBE32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}
inline void AppendBE16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
inline void AppendBE32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (24 - 8 * i)));
}

// One atom record. A label of nullopt writes no label byte at all, as the last record
// of an index may end right after its payload.
inline Bytes Record(int32_t startTicks, uint16_t type, const Bytes& payload,
                    std::optional<std::string> label = std::string()) {
  Bytes r;
  AppendBE32(r, uint32_t(startTicks));
  AppendBE16(r, type);
  AppendBE16(r, uint16_t(payload.size()));
  r.insert(r.end(), payload.begin(), payload.end());
  if (label) {
    r.push_back(uint8_t(label->size()));
    r.insert(r.end(), label->begin(), label->end());
    if (r.size() % 2) r.push_back(0);  // pad to even
  }
  return r;
}

class CardBuilder {
 public:
  CardBuilder() : header_(1084, 0) {
    PutBE16(header_, 0, 1);    // version
    PutBE16(header_, 4, 480);  // height
    PutBE16(header_, 6, 640);  // width
    // A recognisable tail of the header, kept byte for byte by readers.
    for (size_t i = 600; i < 1084; ++i) header_[i] = uint8_t(i * 7);
  }

  CardBuilder& Name(const std::string& name) {
    header_[28] = uint8_t(name.size());
    std::copy(name.begin(), name.end(), header_.begin() + 29);
    return *this;
  }
  CardBuilder& Values(uint16_t value2, uint32_t value20, uint32_t value24) {
    PutBE16(header_, 2, value2);
    PutBE32(header_, 20, value20);
    PutBE32(header_, 24, value24);
    return *this;
  }
  CardBuilder& Size(uint16_t height, uint16_t width) {
    PutBE16(header_, 4, height);
    PutBE16(header_, 6, width);
    return *this;
  }
  CardBuilder& Background(uint32_t size, uint32_t offset) {
    PutBE32(header_, 12, size);
    PutBE32(header_, 16, offset);
    return *this;
  }
  CardBuilder& Version(uint8_t b0, uint8_t b1) {
    header_[0] = b0;
    header_[1] = b1;
    return *this;
  }
  CardBuilder& Atom(int32_t startTicks, uint16_t type, const Bytes& payload,
                    std::optional<std::string> label = std::string()) {
    return Raw(Record(startTicks, type, payload, std::move(label)));
  }
  // Any bytes appended to the records.
  CardBuilder& Raw(const Bytes& bytes) {
    records_.insert(records_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // The index length the header states; by default the true one.
  CardBuilder& IndexLength(uint32_t length) {
    indexLength_ = length;
    return *this;
  }
  // Data after the index; returns its offset counted from the card's start.
  uint32_t Data(const Bytes& bytes) {
    uint32_t at = uint32_t(1084 + records_.size() + data_.size());
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return at;
  }

  size_t TrueIndexLength() const { return 1084 + records_.size(); }

  // Header and records.
  Bytes Index() const {
    Bytes b = header_;
    PutBE32(b, 8, indexLength_ ? *indexLength_ : uint32_t(TrueIndexLength()));
    b.insert(b.end(), records_.begin(), records_.end());
    return b;
  }
  // The card as it stands in a plain card file: index, then data.
  Bytes Card() const {
    Bytes b = Index();
    b.insert(b.end(), data_.begin(), data_.end());
    return b;
  }

 private:
  Bytes header_;
  Bytes records_;
  Bytes data_;
  std::optional<uint32_t> indexLength_;
};

// A runnable card or Macintosh data file: prefix, card, trailer holding the prefix's
// length (or the given trailer value).
inline Bytes Container(const Bytes& prefix, const Bytes& card,
                       std::optional<uint32_t> trailer = std::nullopt) {
  Bytes b = prefix;
  b.insert(b.end(), card.begin(), card.end());
  AppendBE32(b, trailer ? *trailer : uint32_t(prefix.size()));
  return b;
}

// A prefix of n bytes that is no card (it starts "MZ" like a program).
inline Bytes Prefix(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 13 + 5);
  if (n >= 2) {
    b[0] = 'M';
    b[1] = 'Z';
  }
  return b;
}

inline Bytes Stub(const std::string& text = "!*!* This card plays on a Macintosh.\r\n") {
  return Bytes(text.begin(), text.end());
}

}  // namespace cardtest
