// Walking the atom records of an index: the step rule, its exception for the last
// record, and records from bad files that must not move the walk out of the index.
#include "card/AtomCursor.h"
#include "card/ByteOrder.h"
#include "card_test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using cardbuild::Bytes;
using cardbuild::CCardWriter;

// Walks indexes built in memory and compares what the cursor reports with what was written. Walk
// does the shared work: it copies the index twice, steps the cursor to its end, checks pointers
// and bounds at each record, and returns plain values that outlive the copies. A step normally
// covers 8 header bytes, the payload, a length byte and the label, rounded up to even. Damaged or
// final records may be shorter, but a step must never reach past the index. WalkAtoms, the
// callback form, is tested separately.
struct Walked {
  DWORD offset;
  LONG ticks;
  WORD type;
  WORD length;
  WORD step;
  bool hasLabel;
  std::string label;
  bool complete;
};

// Walks a copy of the index held in a block of exactly its length, so that a read
// past the end shows up under a sanitizer; checks that the raw image moves in step.
std::vector<Walked> Walk(const Bytes& index, DWORD* trailing = nullptr) {
  const size_t n = index.size();
  std::unique_ptr<BYTE[]> work(new BYTE[n]), raw(new BYTE[n]);
  std::memcpy(work.get(), index.data(), n);
  std::memcpy(raw.get(), index.data(), n);
  std::vector<Walked> out;
  CAtomCursor cursor(work.get(), raw.get(), DWORD(n));
  ATOMRECORD rec;
  while (cursor.Next(rec)) {
    // The record has the same offset in both images, so a caller can go from a converted header to
    // its untouched bytes.
    EXPECT_EQ(rec.pRecord, work.get() + rec.lOffset);
    EXPECT_EQ(rec.pRawRecord, raw.get() + rec.lOffset);
    EXPECT_EQ(rec.pPayload, rec.pRecord + 8);
    EXPECT_LE(rec.lOffset + rec.nStep, n);
    if (rec.bHasLabel) {
      EXPECT_LE(size_t(rec.pLabel - work.get()) + rec.nLabelLength, n);
    }
    // The label is copied into a string because both buffers are freed when this function returns.
    out.push_back({rec.lOffset, rec.lStartTicks, rec.nType, rec.nPayloadLength, rec.nStep,
                   bool(rec.bHasLabel),
                   rec.pLabel ? std::string(reinterpret_cast<const char*>(rec.pLabel), rec.nLabelLength)
                              : std::string(),
                   bool(rec.bComplete)});
  }
  // The position ends at the index length even when stray bytes were left over; those are reported
  // only through TrailingBytes.
  EXPECT_EQ(cursor.Position(), n);
  if (trailing) *trailing = cursor.TrailingBytes();
  // The raw image is never converted.
  EXPECT_EQ(0, std::memcmp(raw.get(), index.data(), n));
  return out;
}

TEST(AtomCursor, StepIsHeaderPayloadLabelRoundedToEven) {
  const struct {
    size_t payload;
    const char* label;
    WORD step;
  } cases[] = {
      {5, "abc", 18},   // 8 + 5 + 1 + 3 = 17, rounded up
      {5, "abcd", 18},  // 8 + 5 + 1 + 4 = 18
      {0, "", 10},      // 9, rounded up
      {70, "", 80},
      {6, "Front", 20},
  };
  for (const auto& c : cases) {
    // A second record follows, so that the first keeps its label.
    Bytes index = cardtest::NewCard().Atom(0, 7, Bytes(c.payload, 1), c.label).Atom(0, 0, {}).Index();
    auto recs = Walk(index);
    ASSERT_EQ(recs.size(), 2u) << c.label;
    EXPECT_EQ(recs[0].step, c.step) << c.payload << " " << c.label;
    EXPECT_TRUE(recs[0].hasLabel);
    EXPECT_EQ(recs[0].label, c.label);
    // The first record starts at 1084, so a step of 18 puts the second at 1102.
    EXPECT_EQ(recs[1].offset, 1084u + c.step);
  }
}

TEST(AtomCursor, HeadersAreConvertedInTheWorkingCopy) {
  Bytes index = cardtest::NewCard()
                    .Atom(0, 7, Bytes(70, 0x11), "Front")
                    .Atom(120, 9, Bytes(3, 0x22), "")
                    .Atom(-60, 12, Bytes(4, 0x33), "x")  // no element, still walked
                    .Atom(30, 0, {}, "end")
                    .Index();
  auto recs = Walk(index);
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[0].offset, 1084u);
  EXPECT_EQ(recs[1].ticks, 120);
  EXPECT_EQ(recs[1].type, 9);
  // The length is stored high byte first, as 00 03; read unconverted on a little-endian machine it
  // would be 768.
  EXPECT_EQ(recs[1].length, 3);
  EXPECT_EQ(recs[2].ticks, -60);
  EXPECT_EQ(recs[2].type, 12);
  EXPECT_EQ(recs[3].type, 0);
  EXPECT_EQ(recs[3].label, "end");
  for (const auto& r : recs) EXPECT_TRUE(r.complete);
}

TEST(AtomCursor, LastRecordEndingAtThePayloadHasNoLabel) {
  // Passing nullopt writes no label length byte at all, whereas an empty string writes a zero one
  // and still counts as a label.
  Bytes index = cardtest::NewCard().Atom(0, 7, Bytes(5, 1), "abc").Atom(0, 0, Bytes(7, 2), std::nullopt).Index();
  auto recs = Walk(index);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_FALSE(recs[1].hasLabel);
  // The step stays at the odd 15, because rounding up to 16 would pass the end of the index.
  EXPECT_EQ(recs[1].step, 8 + 7);
  EXPECT_TRUE(recs[1].complete);
}

TEST(AtomCursor, RecordsFromBadFilesStayInsideTheIndex) {
  const struct {
    const char* what;
    Bytes records;
    size_t count;
    WORD lastStep;
    bool lastComplete;
    bool lastHasLabel;
    std::string lastLabel;
    DWORD trailing;
  } cases[] = {
      {"payload length runs past the index", [] {
         Bytes r = cardbuild::RecordBytes(0, 7, Bytes(10, 1), std::nullopt);
         // The length field sits at offset 6 of the header. The record really has 8 + 10 = 18
         // bytes, so the step is cut to 18 and the record is marked incomplete.
         cardbuild::PutBE16(r, 6, 60000);
         return r;
       }(), 1, 18, false, false, "", 0},
      {"label length byte is the last byte and says 200", [] {
         Bytes r = cardbuild::RecordBytes(0, 9, Bytes(4, 1), std::nullopt);
         // The length byte is byte 13 of the record and nothing follows it: the label exists but
         // is cut to empty. The record still counts as complete, since its payload is whole.
         r.push_back(200);
         return r;
       }(), 1, 13, true, true, "", 0},
      {"label runs past the end", [] {
         Bytes r = cardbuild::RecordBytes(0, 9, Bytes(4, 1), std::nullopt);
         // Nine characters are announced and two are there, so the label becomes "ab" and the step
         // 8 + 4 + 1 + 2 = 15.
         r.push_back(9);
         r.push_back('a');
         r.push_back('b');
         return r;
       }(), 1, 15, true, true, "ab", 0},
      {"odd record without its pad byte", cardbuild::RecordBytes(0, 0, {}, std::nullopt), 1, 8, true,
       false, "", 0},
      {"five bytes are no record", Bytes{0, 0, 0, 0, 0}, 0, 0, false, false, "", 5},
      {"a good record then seven stray bytes",
       [] {
         Bytes r = cardbuild::RecordBytes(0, 7, Bytes(2, 1), "");
         // The record takes 8 + 2 + 1 = 11 bytes, padded to 12. The seven bytes after it are one
         // short of a header, so they are trailing bytes and not a record.
         r.insert(r.end(), 7, 0xFF);
         return r;
       }(), 1, 12, true, true, "", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A value that no case expects, so that the comparison fails if Walk does not store the count.
    DWORD trailing = 99;
    auto recs = Walk(cardtest::NewCard().Raw(c.records).Index(), &trailing);
    ASSERT_EQ(recs.size(), c.count);
    EXPECT_EQ(trailing, c.trailing);
    // With no records there is no last one, and calling back() on an empty vector is undefined.
    if (!c.count) continue;
    EXPECT_EQ(recs.back().step, c.lastStep);
    EXPECT_EQ(recs.back().complete, c.lastComplete);
    EXPECT_EQ(recs.back().hasLabel, c.lastHasLabel);
    EXPECT_EQ(recs.back().label, c.lastLabel);
  }
}

TEST(AtomCursor, FullSizeIndexOf65535Bytes) {
  CCardWriter b = cardtest::NewCard();
  // Records of 1000-byte payloads and the last one filling the index to 65535 bytes.
  while (b.TrueIndexLength() + 1010 + 1010 <= 65535) b.Atom(0, 3, Bytes(1000, 0), "");
  const size_t left = 65535 - b.TrueIndexLength();
  b.Atom(0, 0, Bytes(left - 8, 0), std::nullopt);
  Bytes index = b.Index();
  ASSERT_EQ(index.size(), 65535u);
  auto recs = Walk(index);
  ASSERT_FALSE(recs.empty());
  EXPECT_EQ(recs.back().type, 0);
  // The end is odd and is the largest 16-bit value; rounding the last step up would give 65536,
  // which is outside the index and wraps to 0 in a WORD.
  EXPECT_EQ(recs.back().offset + recs.back().step, 65535u);
  EXPECT_TRUE(recs.back().complete);
}

TEST(AtomCursor, WalkAtomsStopsWhenTheVisitorSays) {
  Bytes index = cardtest::NewCard().Atom(0, 7, {}).Atom(0, 9, {}).Atom(0, 0, {}).Index();
  std::vector<WORD> types;
  // The raw image is optional: without one, pRawRecord must be null and not an offset added to a
  // null pointer.
  DWORD n = WalkAtoms(index.data(), nullptr, DWORD(index.size()), [&](const ATOMRECORD& r) {
    EXPECT_EQ(r.pRawRecord, nullptr);
    types.push_back(r.nType);
    return r.nType != 9;
  });
  // The record at which the visitor returns false is counted too: types 7 and 9 make 2, and the
  // third record is never visited.
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(types, (std::vector<WORD>{7, 9}));
}

}  // namespace
