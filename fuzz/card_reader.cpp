// Fuzz target: the atom walk over a card index from outside.
//
// The input is the record part of an index; it is placed after a header in a block of
// exactly the index length, as the reader holds it, and walked. Every byte the walk
// says belongs to a record (payloads of complete records, labels) is read, so any step
// that left the block shows up under the address sanitizer.
#include "card/AtomCursor.h"
#include "card/ByteOrder.h"
#include "card/CardTypes.h"

#include <util/endian.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > CARD_MAX_INDEX_LENGTH - CARD_HEADER_SIZE) return 0;
  const DWORD length = DWORD(CARD_HEADER_SIZE + size);
  std::unique_ptr<BYTE[]> work(new BYTE[length]());
  std::unique_ptr<BYTE[]> raw(new BYTE[length]());
  work[1] = 1;  // version 1
  endian::WriteBE32(work.get() + CARDHDR_INDEX_LENGTH, length);
  if (size) std::memcpy(work.get() + CARD_HEADER_SIZE, data, size);
  std::memcpy(raw.get(), work.get(), length);
  SwapCardHeader(work.get());

  CAtomCursor cursor(work.get(), raw.get(), length);
  ATOMRECORD rec;
  unsigned sum = 0;
  DWORD records = 0;
  while (cursor.Next(rec)) {
    ++records;
    if (rec.lOffset + rec.nStep > length || rec.nStep < ATOMHDR_SIZE) std::abort();
    // What a writer copies back: the record's step from the raw image.
    for (WORD i = 0; i < rec.nStep; ++i) sum += rec.pRawRecord[i];
    if (rec.bComplete)
      for (WORD i = 0; i < rec.nPayloadLength; ++i) sum += rec.pPayload[i];
    for (BYTE i = 0; i < rec.nLabelLength; ++i) sum += rec.pLabel[i];
  }
  if (cursor.Position() != length || records > length / ATOMHDR_SIZE) std::abort();
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}
