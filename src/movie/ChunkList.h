// TChunkList: the table of chunks a movie writer has written, or that the QuickTime
// reader has found. Rows of five 32-bit values are kept in nodes of 1024 rows, so a long
// movie never moves the rows it already has.
#pragma once

#include <win16/types.h>

#include <memory>

class TChunkList {
 public:
  // Rows held by one node.
  static constexpr DWORD kRowsPerNode = 1024;

  TChunkList() = default;
  ~TChunkList();
  TChunkList(const TChunkList&) = delete;
  TChunkList& operator=(const TChunkList&) = delete;

  // Appends a row. FALSE (nothing stored) only when the node the row needs cannot be
  // allocated.
  BOOL Add(LONG lStart, LONG lEnd, LONG lParam, LONG lFlags, LONG lTime);

  // Values of row i; 0 when i is not below GetCount().
  LONG GetStart(DWORD i) const { return Get(&TChunkList::alStart, i); }
  LONG GetEnd(DWORD i) const { return Get(&TChunkList::alEnd, i); }
  LONG GetParam(DWORD i) const { return Get(&TChunkList::alParam, i); }
  LONG GetFlags(DWORD i) const { return Get(&TChunkList::alFlags, i); }
  LONG GetTime(DWORD i) const { return Get(&TChunkList::alTime, i); }

  // Replace a value of row i; nothing happens when i is not below GetCount().
  void SetStart(DWORD i, LONG l) { Set(&TChunkList::alStart, i, l); }
  void SetEnd(DWORD i, LONG l) { Set(&TChunkList::alEnd, i, l); }
  void SetParam(DWORD i, LONG l) { Set(&TChunkList::alParam, i, l); }
  void SetFlags(DWORD i, LONG l) { Set(&TChunkList::alFlags, i, l); }
  void SetTime(DWORD i, LONG l) { Set(&TChunkList::alTime, i, l); }

  // Rows of the whole table.
  LONG GetCount() const { return lCount; }
  // Nodes the table is made of (the first one included).
  DWORD GetNodeCount() const;

 private:
  typedef LONG Column[kRowsPerNode];

  LONG Get(Column TChunkList::*column, DWORD i) const;
  void Set(Column TChunkList::*column, DWORD i, LONG l);

  Column alStart = {};  // chunk's file offset
  Column alEnd = {};    // offset just past the chunk, or the chunk's length
  Column alParam = {};  // format-specific (the AVI chunk identifier)
  Column alFlags = {};  // key-frame flag of a video chunk; 0 for sound
  Column alTime = {};   // frame time in microseconds of a video chunk, else 0
  LONG lCount = 0;      // rows of this node and of all nodes after it
  std::unique_ptr<TChunkList> pNext;
};
