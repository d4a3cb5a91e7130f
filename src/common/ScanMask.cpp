// Scan masks: mask files, conversion to and from 1-bit DIBs, bounds, card blocks.
#include "common/ScanMask.h"

#include <util/endian.h>
#include <win16/replacing_file.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "common/ByteSource.h"
#include "common/Dib.h"
#include "common/DibAssert.h"
#include "common/DibLayout.h"
#include "common/Registry.h"

// The old runs are released before the new ones are copied, so runs must not point into this
// sequence's own array. If the allocation fails, the row is left empty with nRuns 0.
BOOL CScanSequence::SetRuns(const CScanRun* runs, WORD n) {
  pRuns.reset();
  nRuns = 0;
  if (n == 0) return TRUE;
  pRuns.reset(new (std::nothrow) CScanRun[n]);
  if (!pRuns) return FALSE;
  std::memcpy(pRuns.get(), runs, n * sizeof(CScanRun));
  nRuns = n;
  return TRUE;
}

CScanMask::~CScanMask() { Clear(); }

void CScanMask::Clear() {
  // A copy leaves both the registry node and the rows alone, since they belong to the mask it was
  // made from. lFromLoc must still hold its old value here, which is why the loaders zero it only
  // after calling Clear.
  if (!bIsCopy && lFromLoc != 0) {
    if (CRegistry* registry = GetImageRegistry()) registry->Forget(this);
  }
  if (pScanSequences && !bIsCopy) delete[] pScanSequences;
  pScanSequences = nullptr;
  nSequences = 0;
  bIsCopy = FALSE;
}

BOOL CScanMask::AllocateRows(WORD n) {
  Clear();
  if (n == 0) return TRUE;
  pScanSequences = new (std::nothrow) CScanSequence[n];
  if (!pScanSequences) return FALSE;
  // The count is set only once the array exists, so a failed allocation leaves a valid empty mask,
  // not a count without rows.
  nSequences = n;
  return TRUE;
}

// ---- Mask files --------------------------------------------------------------------

namespace {

constexpr char kMagic[4] = {'S', 'K', 'M', 'K'};
constexpr uint64_t kFileHeader = 14;  // magic, nSequences, rect

}  // namespace

void CScanMask::LoadMaskFile(LPCSTR path) {
  Clear();
  lFromLoc = 0;
  rect = {};
  HFILE hFile = _lopen(path, READ);
  if (hFile == HFILE_ERROR) return;
  dibio::FileSource source(hFile);
  LoadMask(source);
  _lclose(hFile);
}

void CScanMask::LoadMaskMemory(const BYTE* data, size_t size) {
  Clear();
  lFromLoc = 0;
  rect = {};
  dibio::MemorySource source(data, size);
  LoadMask(source);
}

// After the 14-byte header, each row is a 16-bit run count followed by that many pairs of 16-bit
// start and length. Two rows with one run and none take 14 + 2 + 4 + 2 = 22 bytes. Nothing is
// returned: after a failure the mask has no rows and the zero rect its callers set beforehand.
void CScanMask::LoadMask(dibio::ByteSource& src) {
  BYTE head[kFileHeader];
  if (!src.ReadAt(0, head, sizeof head) || std::memcmp(head, kMagic, 4) != 0) return;
  const WORD rows = endian::ReadLE16(head + 4);
  // The coordinates are signed: a stored 0xFFFF becomes -1, not 65535.
  const RECT rc = {int16_t(endian::ReadLE16(head + 6)), int16_t(endian::ReadLE16(head + 8)),
                   int16_t(endian::ReadLE16(head + 10)), int16_t(endian::ReadLE16(head + 12))};
  // Every row needs at least its count: a file shorter than that is damaged, and its
  // counts must not decide how much is allocated.
  const uint64_t size = src.Size();
  if (kFileHeader + 2ull * rows > size) return;
  if (!AllocateRows(rows)) return;
  uint64_t at = kFileHeader;
  std::vector<BYTE> buf;
  for (WORD i = 0; i < rows; ++i) {
    BYTE count[2];
    if (!src.ReadAt(at, count, 2)) return Clear();
    at += 2;
    const WORD nRuns = endian::ReadLE16(count);
    if (nRuns == 0) continue;
    // The runs must fit in the rest of the file before the buffer grows to hold them.
    if (at + 4ull * nRuns > size) return Clear();
    buf.resize(4 * size_t(nRuns));
    if (!src.ReadAt(at, buf.data(), buf.size())) return Clear();
    at += buf.size();
    CScanSequence& seq = pScanSequences[i];
    seq.pRuns.reset(new (std::nothrow) CScanRun[nRuns]);
    if (!seq.pRuns) return Clear();
    for (WORD r = 0; r < nRuns; ++r) {
      seq.pRuns[r] = {endian::ReadLE16(&buf[4 * r]), endian::ReadLE16(&buf[4 * r + 2])};
    }
    seq.nRuns = nRuns;
  }
  // Assigned last, so that a load abandoned halfway does not leave the rect of a mask that has no
  // rows.
  rect = rc;
}

BOOL CScanMask::SaveMaskFile(LPCSTR path) const {
  // Written whole under a new name: a failure leaves whatever stood at path.
  platform::ReplacingFile file;
  if (!path || !file.Begin(path)) return FALSE;
  std::vector<BYTE> out(kFileHeader);
  std::memcpy(out.data(), kMagic, 4);
  endian::WriteLE16(&out[4], nSequences);
  // The low 16 bits are kept and LoadMask extends the sign again, so coordinates from -32768 to
  // 32767 survive a round trip.
  endian::WriteLE16(&out[6], WORD(rect.left));
  endian::WriteLE16(&out[8], WORD(rect.top));
  endian::WriteLE16(&out[10], WORD(rect.right));
  endian::WriteLE16(&out[12], WORD(rect.bottom));
  for (WORD i = 0; i < nSequences; ++i) {
    const CScanSequence& seq = pScanSequences[i];
    size_t at = out.size();
    out.resize(at + 2 + 4 * size_t(seq.nRuns));
    endian::WriteLE16(&out[at], seq.nRuns);
    for (WORD r = 0; r < seq.nRuns; ++r) {
      endian::WriteLE16(&out[at + 2 + 4 * r], seq.pRuns[r].nStart);
      endian::WriteLE16(&out[at + 4 + 4 * r], seq.pRuns[r].nLength);
    }
  }
  // Commit is reached only when every byte has been written.
  return dibio::WriteAll(file.Handle(), out.data(), out.size()) && file.Commit() ? TRUE : FALSE;
}

// ---- 1-bit DIBs -----------------------------------------------------------------------

BOOL CScanMask::FromMonochromeDib(const CDib* pDib) {
  Clear();
  lFromLoc = 0;
  rect = {};
  // Only a 1-bit picture says where a mask is opaque; other depths mean nothing here.
  if (!pDib || !pDib->pHeader || pDib->pHeader->biBitCount != 1) return FALSE;
  const LONG width = pDib->pHeader->biWidth;
  const LONG height = pDib->pHeader->biHeight;
  if (width < 0 || height < 0 || width > diblayout::kMaxDimension ||
      height > diblayout::kMaxDimension) {
    return FALSE;
  }
  const DWORD stride = pDib->Stride();
  if (!AllocateRows(WORD(height))) return FALSE;
  rect = {0, 0, int(width), int(height)};
  // A row alternating between opaque and transparent pixels may have up to
  // (width + 1) / 2 runs; all of them are kept.
  std::vector<CScanRun> runs;
  for (LONG y = 0; y < height; ++y) {
    const BYTE* row = pDib->pBits + size_t(y) * stride;
    runs.clear();
    // -1 means that no run is open; otherwise this is the first pixel of the current run.
    LONG start = -1;
    for (LONG x = 0; x < width; ++x) {
      // A 0 bit is opaque, and the leftmost pixel is the top bit of its byte: pixel 10 is tested
      // in byte 1 with 0x20.
      const bool opaque = (row[x >> 3] & (0x80 >> (x & 7))) == 0;
      if (opaque && start < 0) {
        start = x;
      } else if (!opaque && start >= 0) {
        runs.push_back({WORD(start), WORD(x - start)});
        start = -1;
      }
    }
    // A run touching the right edge has no transparent pixel after it to close it. An 8-pixel row
    // of 0xF0 gets its only run, start 4 and length 4, here.
    if (start >= 0) runs.push_back({WORD(start), WORD(width - start)});
    if (!pScanSequences[y].SetRuns(runs.data(), WORD(runs.size()))) {
      Clear();
      return FALSE;
    }
  }
  return TRUE;
}

std::unique_ptr<CDib> CScanMask::ToMonochromeDib() const {
  auto dib = std::make_unique<CDib>();
  // The size comes from rect and not from the stored rows, so the loop below has to cope with too
  // few rows and with runs that pass the right edge.
  if (!dib->Create(rect, 1, nullptr)) return nullptr;
  const LONG width = dib->pHeader->biWidth;
  const LONG height = dib->pHeader->biHeight;
  const DWORD stride = dib->Stride();
  for (LONG y = 0; y < height; ++y) {
    BYTE* row = dib->Row(y);
    // The row starts out wholly transparent, and the runs then clear their bits. Rows beyond
    // nSequences stay this way.
    std::memset(row, 0xFF, stride);
    if (y >= nSequences) continue;
    const CScanSequence& seq = pScanSequences[y];
    for (WORD r = 0; r < seq.nRuns; ++r) {
      const LONG start = seq.pRuns[r].nStart;
      const LONG end = std::min<LONG>(start + seq.pRuns[r].nLength, width);
      // Skips runs that are empty or start beyond the width; the masks below need at least one
      // pixel.
      if (start >= end) continue;
      // Clear bits start .. end - 1; the bytes holding the ends keep their other bits.
      const LONG first = start >> 3, last = (end - 1) >> 3;
      // For start 3 and end 13, first is 0 and last is 1, lead is 0x1F and tail is 0xF8, so the
      // two bytes become 0xE0 and 0x07. For start 2 and end 5 both ends share a byte: lead 0x3F
      // and tail 0xF8 overlap in 0x38, which leaves 0xC7.
      const BYTE lead = BYTE(0xFF >> (start & 7));            // bits from start on
      const BYTE tail = BYTE(0xFF << (7 - ((end - 1) & 7)));  // bits up to end - 1
      if (first == last) {
        row[first] &= BYTE(~(lead & tail));
      } else {
        row[first] &= BYTE(~lead);
        std::memset(row + first + 1, 0, size_t(last - first - 1));
        row[last] &= BYTE(~tail);
      }
    }
  }
  return dib;
}

RECT CScanMask::GetBounds() const {
  const int h = rect.bottom - rect.top;
  // low and high become the first and last rows that have runs, and right is exclusive, one past
  // the last opaque pixel.
  int left = INT_MAX, right = INT_MIN, low = -1, high = -1;
  for (int i = 0; i < nSequences; ++i) {
    const CScanSequence& seq = pScanSequences[i];
    if (seq.nRuns == 0) continue;
    if (low < 0) low = i;
    high = i;
    for (WORD r = 0; r < seq.nRuns; ++r) {
      left = std::min<int>(left, seq.pRuns[r].nStart);
      right = std::max<int>(right, seq.pRuns[r].nStart + seq.pRuns[r].nLength);
    }
  }
  // Without any run, left and right still hold INT_MAX and INT_MIN, which must not reach the
  // additions below. This result has no width and is not moved by rect.
  if (low < 0) return {0, 0, 0, 1000};
  // Row i counts from the bottom: rows low .. high are the opaque ones.
  RECT rc = {left, h - 1 - high, right, h - low};
  // Moves the bounds from the mask's own origin to the position of rect. With h 10 and opaque rows
  // 2 to 4, top is 5 and bottom is 8; a rect.top of 100 makes them 105 and 108.
  rc.left += rect.left;
  rc.right += rect.left;
  rc.top += rect.top;
  rc.bottom += rect.top;
  return rc;
}

// ---- Card blocks ------------------------------------------------------------------------

std::unique_ptr<CScanMask> ReadMaskFromCard(HFILE hFile, DWORD dwOffset, DWORD lSize, BOOL bSwap) {
  CRegistry* registry = GetImageRegistry();
  // Offset 0 is never a key, so a mask read from there is always decoded afresh and stays
  // unregistered.
  const bool shared = registry && dwOffset != 0;
  if (shared) {
    if (CRegisterNode* node = registry->Find(dwOffset, RegistryKind::Mask)) {
      const auto* pOwner = static_cast<const CScanMask*>(node->pObject);
      // The copy borrows the owner's row array, so the owner must outlive it and keep its rows
      // while the copy is in use. bIsCopy stops the copy's Clear from deleting them, and the
      // shared lFromLoc lets WriteToCard find the same node.
      auto pScanMask = std::make_unique<CScanMask>();
      pScanMask->nSequences = pOwner->nSequences;
      pScanMask->pScanSequences = pOwner->pScanSequences;
      pScanMask->lFromLoc = pOwner->lFromLoc;
      pScanMask->rect = pOwner->rect;
      pScanMask->bIsCopy = TRUE;
      DIB_ASSERT(pScanMask->lFromLoc == dwOffset);
      return pScanMask;
    }
  }
  std::unique_ptr<CDib> dib = ReadDibFromCard(hFile, dwOffset, lSize, bSwap, FALSE);
  if (!dib) return nullptr;
  auto mask = std::make_unique<CScanMask>();
  if (!mask->FromMonochromeDib(dib.get())) return nullptr;
  if (shared) {
    // Registered only after decoding has succeeded. The node holds the bare pointer, which stays
    // valid when the unique_ptr is moved to the caller.
    registry->Add(dwOffset, mask.get(), RegistryKind::Mask);
    // Must follow FromMonochromeDib, which zeroes lFromLoc. From here on, Clear withdraws the node
    // before the rows are freed.
    mask->lFromLoc = dwOffset;
  }
  return mask;
}

BOOL CScanMask::WriteToCard(HFILE hFile, DWORD* plOffset, DWORD* plSize) const {
  CRegistry* registry = GetImageRegistry();
  CRegisterNode* node = nullptr;
  if (registry && lFromLoc != 0) {
    node = registry->Find(lFromLoc, RegistryKind::Mask);
    if (node && node->lToLoc != 0) {
      // Written earlier in this save by a mask sharing these rows. That may be a copy
      // written before its owner: an element need not write its blocks in the order
      // it read them (a movie's own mask comes after its first frame's).
      const auto* pTemp = static_cast<const CScanMask*>(node->pObject);
      DIB_ASSERT(pScanSequences == pTemp->pScanSequences);
      *plOffset = node->lToLoc;
      *plSize = node->lToSize;
      return TRUE;
    }
  }
  // Reached by the first mask of a shared block in this save, and by every mask that has no node;
  // the latter write a block of their own each time.
  std::unique_ptr<CDib> dib = ToMonochromeDib();
  if (!dib) return FALSE;
  BOOL ok = dib->WriteToCard(hFile, plOffset, plSize, FALSE);
  if (node) {
    // The owner and its copies all find this node through lFromLoc, so whichever is written first
    // supplies the offset and size for the rest.
    node->lToLoc = *plOffset;
    node->lToSize = *plSize;
  }
  return ok;
}
