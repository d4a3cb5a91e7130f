#include "movie/ChunkList.h"

#include <new>

TChunkList::~TChunkList() {
  // Unlink the chain node by node: a long table would otherwise be freed recursively.
  std::unique_ptr<TChunkList> next = std::move(pNext);
  while (next) next = std::move(next->pNext);
}

BOOL TChunkList::Add(LONG lStart, LONG lEnd, LONG lParam, LONG lFlags, LONG lTime) {
  TChunkList* last = this;
  while (last->pNext) last = last->pNext.get();
  if (DWORD(last->lCount) >= kRowsPerNode) return FALSE;  // full and nothing to follow
  // The node that the row fills gets its successor now, before the row is stored, so a
  // failed allocation leaves the table as it was.
  if (DWORD(last->lCount) + 1 == kRowsPerNode) {
    last->pNext.reset(new (std::nothrow) TChunkList);
    if (!last->pNext) return FALSE;
  }
  DWORD row = DWORD(last->lCount);
  last->alStart[row] = lStart;
  last->alEnd[row] = lEnd;
  last->alParam[row] = lParam;
  last->alFlags[row] = lFlags;
  last->alTime[row] = lTime;
  for (TChunkList* node = this; node; node = node->pNext.get()) {
    node->lCount++;
    if (node == last) break;
  }
  return TRUE;
}

DWORD TChunkList::GetNodeCount() const {
  DWORD n = 0;
  for (const TChunkList* node = this; node; node = node->pNext.get()) n++;
  return n;
}

LONG TChunkList::Get(Column TChunkList::*column, DWORD i) const {
  const TChunkList* node = this;
  while (node && i < DWORD(node->lCount)) {
    if (i < kRowsPerNode) return (node->*column)[i];
    i -= kRowsPerNode;
    node = node->pNext.get();
  }
  return 0;
}

void TChunkList::Set(Column TChunkList::*column, DWORD i, LONG l) {
  TChunkList* node = this;
  while (node && i < DWORD(node->lCount)) {
    if (i < kRowsPerNode) {
      (node->*column)[i] = l;
      return;
    }
    i -= kRowsPerNode;
    node = node->pNext.get();
  }
}
