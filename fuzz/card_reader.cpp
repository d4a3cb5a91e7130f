// Fuzz target: reading cards from outside.
//
// The first input byte picks what the rest is:
// - even: the record part of an index. It is placed after a header in a block of
//   exactly the index length, as the reader holds it, and walked. Every byte the walk
//   says belongs to a record (what a writer copies back, payloads of complete records,
//   labels) is read, so a step that left the block shows up under the address sanitizer.
// - odd: a whole file, read with CCardFile::Load (containers, stub, trailer, header and
//   index checks) and, when it loads, walked the same way.
#include "card/AtomCursor.h"
#include "card/ByteOrder.h"
#include "card/CardFile.h"
#include "card/CardTypes.h"

#include <util/endian.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

void WalkAndTouch(BYTE* work, BYTE* raw, DWORD length) {
  CAtomCursor cursor(work, raw, length);
  ATOMRECORD rec;
  unsigned sum = 0;
  DWORD records = 0;
  while (cursor.Next(rec)) {
    ++records;
    if (rec.lOffset + rec.nStep > length || rec.nStep < ATOMHDR_SIZE) std::abort();
    for (WORD i = 0; i < rec.nStep; ++i) sum += rec.pRawRecord[i];
    if (rec.bComplete)
      for (WORD i = 0; i < rec.nPayloadLength; ++i) sum += rec.pPayload[i];
    for (BYTE i = 0; i < rec.nLabelLength; ++i) sum += rec.pLabel[i];
  }
  if (cursor.Position() < length || records > length / ATOMHDR_SIZE) std::abort();
  volatile unsigned sink = sum;
  (void)sink;
}

void WalkRecords(const uint8_t* data, size_t size) {
  if (size > CARD_MAX_INDEX_LENGTH - CARD_HEADER_SIZE) return;
  const DWORD length = DWORD(CARD_HEADER_SIZE + size);
  std::unique_ptr<BYTE[]> work(new BYTE[length]());
  std::unique_ptr<BYTE[]> raw(new BYTE[length]());
  work[1] = 1;  // version 1
  endian::WriteBE32(work.get() + CARDHDR_INDEX_LENGTH, length);
  if (size) std::memcpy(work.get() + CARD_HEADER_SIZE, data, size);
  std::memcpy(raw.get(), work.get(), length);
  SwapCardHeader(work.get());
  WalkAndTouch(work.get(), raw.get(), length);
}

void LoadFile(const uint8_t* data, size_t size) {
  // Z: is the host root, so the file is reached by its host path in DOS form.
  static const std::string host = "/tmp/mirabel-fuzz-card-" + std::to_string(getpid());
  static const std::string dos = "Z:" + [] {
    std::string p = host;
    for (char& c : p)
      if (c == '/') c = '\\';
    return p;
  }();
  FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  CCardFile card;
  if (card.Load(dos.c_str(), 0, FALSE)) {
    if (card.GetIndexLength() < CARD_HEADER_SIZE || card.GetIndexLength() > CARD_MAX_INDEX_LENGTH ||
        card.GetStart() + card.GetIndexLength() > size)
      std::abort();
    WalkAndTouch(card.GetWorkingCopy(), card.GetRawImage(), card.GetIndexLength());
  }
  std::remove(host.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1)
    LoadFile(data + 1, size - 1);
  else
    WalkRecords(data + 1, size - 1);
  return 0;
}
