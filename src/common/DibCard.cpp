// Image blocks of card files: reading, decoding and writing.
//
// Block: a 40-byte BITMAPINFOHEADER in the card's byte order (big-endian in every block
// this program writes), 4 * biClrUsed bytes of colour table (blue, green, red, 0; never
// swapped), then biSizeImage bytes of pixel data: compression 0 the rows as in memory,
// 1 RLE8 over 8-bit pixels, 3 the same code over the bytes of packed 1-bit rows.
#include <util/endian.h>

#include <cstring>

#include "common/ByteSource.h"
#include "common/Dib.h"
#include "common/DibAssert.h"
#include "common/DibLayout.h"
#include "common/DibRle.h"
#include "common/Registry.h"

namespace {

// Where the parts of a block lie once its header has been checked.
struct BlockLayout {
  BITMAPINFOHEADER* header;
  DWORD colors;        // table entries (0 for 24 bits)
  size_t pixelOffset;  // from the block's start
  RECT rect;
};

// Converts the header in place when bSwap, fills in a colour count of 0 and checks that
// every part lies inside the block. Blocks come from files: nothing is trusted.
bool ParseBlock(BYTE* block, DWORD size, BOOL bSwap, BlockLayout* out) {
  if (size < sizeof(BITMAPINFOHEADER)) return false;
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block);
  if (bSwap) diblayout::SwapHeader(h);
  if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > size) return false;
  if (h->biWidth < 0 || h->biWidth > diblayout::kMaxDimension || h->biHeight < 0 ||
      h->biHeight > diblayout::kMaxDimension) {
    return false;
  }
  if (!diblayout::IsSupportedBitCount(h->biBitCount)) return false;
  const DWORD capacity = diblayout::TableCapacity(h->biBitCount);
  if (capacity) {
    if (h->biClrUsed == 0) h->biClrUsed = capacity;
    if (h->biClrUsed > capacity) return false;
  }
  const DWORD colors = capacity ? h->biClrUsed : 0;
  const uint64_t pixelOffset = uint64_t(h->biSize) + 4ull * colors;
  if (pixelOffset > size) return false;
  *out = {h, colors, size_t(pixelOffset), {0, 0, int(h->biWidth), int(h->biHeight)}};
  return true;
}

std::unique_ptr<CDib> DecodeUncompressed(BYTE* block, DWORD size, const BlockLayout& b) {
  const BITMAPINFOHEADER* h = b.header;
  const uint64_t pixelBytes = diblayout::RowStride(h->biWidth, h->biBitCount) * uint64_t(h->biHeight);
  if (pixelBytes > size - b.pixelOffset) return nullptr;
  // A borrowed view of the block, duplicated into a DIB of its own.
  CDib view;
  view.bIsCopy = TRUE;
  view.pHeader = b.header;
  view.pColors = b.colors ? reinterpret_cast<RGBQUAD*>(block + h->biSize) : nullptr;
  view.pBits = block + b.pixelOffset;
  view.rect = b.rect;
  return view.Duplicate();
}

std::unique_ptr<CDib> DecodeRunLength(const BYTE* block, DWORD size, const BlockLayout& b,
                                      WORD bitCount) {
  const uint64_t stride = diblayout::RowStride(b.header->biWidth, bitCount);
  if (stride * uint64_t(b.header->biHeight) > diblayout::kMaxDecodedPixelBytes) return nullptr;
  auto dib = std::make_unique<CDib>();
  if (!dib->Create(b.rect, bitCount, nullptr)) return nullptr;
  if (bitCount == 8) std::memcpy(dib->pColors, block + b.header->biSize, 4 * size_t(b.colors));
  dibrle::Decode(block + b.pixelOffset, size - b.pixelOffset, dib->pBits, size_t(stride),
                 size_t(b.header->biHeight));
  return dib;
}

}  // namespace

std::unique_ptr<CDib> DecodeImageBlock(BYTE* pBlock, DWORD lSize, BOOL bSwap) {
  BlockLayout b;
  if (!pBlock || !ParseBlock(pBlock, lSize, bSwap, &b)) return nullptr;
  switch (b.header->biCompression) {
    case 0:
      return DecodeUncompressed(pBlock, lSize, b);
    case 1:
      return DecodeRunLength(pBlock, lSize, b, b.header->biBitCount);
    case 3:
      return DecodeRunLength(pBlock, lSize, b, 1);
    default:
      return nullptr;
  }
}

std::unique_ptr<CDib> ReadDibFromCard(HFILE hFile, DWORD dwOffset, DWORD lSize, BOOL bSwap,
                                      BOOL bUseRegistry) {
  CRegistry* registry = GetImageRegistry();
  const bool shared = registry && bUseRegistry && dwOffset != 0;
  if (shared) {
    if (CRegisterNode* node = registry->Find(dwOffset, RegistryKind::Image)) {
      const auto* pOwner = static_cast<const CDib*>(node->pObject);
      auto copy = std::make_unique<CDib>();
      CDib* pNew = copy.get();
      pNew->hDib = pOwner->hDib;
      pNew->pHeader = pOwner->pHeader;
      pNew->pBits = pOwner->pBits;
      pNew->pColors = pOwner->pColors;
      pNew->lFromLoc = pOwner->lFromLoc;
      pNew->rect = pOwner->rect;
      pNew->bIsCopy = TRUE;
      DIB_ASSERT(pNew->lFromLoc == dwOffset);
      return copy;
    }
  }
  if (lSize == 0) return nullptr;

  dibio::FileSource source(hFile);
  if (uint64_t(dwOffset) + lSize > source.Size()) return nullptr;
  HGLOBAL hBlock = GlobalAlloc(GHND, lSize);
  if (!hBlock) return nullptr;
  auto* block = static_cast<BYTE*>(GlobalLock(hBlock));
  std::unique_ptr<CDib> dib;
  if (block && source.ReadAt(dwOffset, block, lSize)) dib = DecodeImageBlock(block, lSize, bSwap);
  GlobalUnlock(hBlock);
  GlobalFree(hBlock);

  if (shared && dib) {
    registry->Add(dwOffset, dib.get(), RegistryKind::Image);
    dib->lFromLoc = dwOffset;
  }
  return dib;
}

BOOL CDib::WriteToCard(HFILE hFile, DWORD* plOffset, DWORD* plSize, BOOL bUseRegistry) const {
  CRegistry* registry = GetImageRegistry();
  CRegisterNode* node = nullptr;
  if (registry && bUseRegistry && lFromLoc != 0) {
    node = registry->Find(lFromLoc, RegistryKind::Image);
    if (node && node->lToLoc != 0) {
      // Written earlier in this save by the picture this one shares.
      const auto* pTemp = static_cast<const CDib*>(node->pObject);
      DIB_ASSERT(bIsCopy);
      DIB_ASSERT(hDib == pTemp->hDib);
      *plOffset = node->lToLoc;
      *plSize = node->lToSize;
      return TRUE;
    }
  }

  std::unique_ptr<CDib> encoded = Compress();
  if (!encoded) return FALSE;
  const DWORD size = DWORD(sizeof(BITMAPINFOHEADER) + 4 * size_t(encoded->pHeader->biClrUsed) +
                           encoded->pHeader->biSizeImage);
  diblayout::SwapHeader(encoded->pHeader);
  const LONG offset = _llseek(hFile, 0, 2);
  const bool ok = offset >= 0 && dibio::WriteAll(hFile, encoded->pHeader, size);
  *plOffset = endian::Swap32(DWORD(offset));
  *plSize = endian::Swap32(size);
  if (node) {
    node->lToLoc = *plOffset;
    node->lToSize = *plSize;
  }
  return ok ? TRUE : FALSE;
}
