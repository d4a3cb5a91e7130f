// The chunk table: rows across the 1024-row node boundary, reads and writes past the
// end, and a long table.
#include "movie/ChunkList.h"

#include <gtest/gtest.h>

namespace {

// Row i holds values that differ per column, so a column mix-up shows.
void Fill(TChunkList& list, DWORD rows) {
  for (DWORD i = 0; i < rows; i++)
    ASSERT_TRUE(
        list.Add(LONG(i * 10), LONG(i * 10 + 1), LONG(i * 10 + 2), LONG(i & 1), LONG(i * 10 + 4)));
}

void ExpectRow(const TChunkList& list, DWORD i) {
  EXPECT_EQ(list.GetStart(i), LONG(i * 10)) << i;
  EXPECT_EQ(list.GetEnd(i), LONG(i * 10 + 1)) << i;
  EXPECT_EQ(list.GetParam(i), LONG(i * 10 + 2)) << i;
  EXPECT_EQ(list.GetFlags(i), LONG(i & 1)) << i;
  EXPECT_EQ(list.GetTime(i), LONG(i * 10 + 4)) << i;
}

struct BoundaryCase {
  DWORD rows;
  DWORD nodes;  // a full node already has its successor
};
void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.rows << " rows"; }

class ChunkListBoundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(ChunkListBoundary, EveryRowReadsBackAndNothingPastTheEnd) {
  TChunkList list;
  Fill(list, GetParam().rows);
  EXPECT_EQ(list.GetCount(), LONG(GetParam().rows));
  EXPECT_EQ(list.GetNodeCount(), GetParam().nodes);
  for (DWORD i = 0; i < GetParam().rows; i++) ExpectRow(list, i);
  DWORD past = GetParam().rows;
  EXPECT_EQ(list.GetStart(past), 0);
  EXPECT_EQ(list.GetTime(past), 0);
  EXPECT_EQ(list.GetEnd(0xFFFFFFFF), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ChunkListBoundary,
                         ::testing::Values(BoundaryCase{0, 1}, BoundaryCase{1023, 1},
                                           BoundaryCase{1024, 2}, BoundaryCase{1025, 2},
                                           BoundaryCase{2048, 3}));

TEST(ChunkList, SetReplacesOneValueOnEitherSideOfTheBoundaryAndIgnoresRowsPastTheEnd) {
  TChunkList list;
  Fill(list, 1025);
  for (DWORD row : {1023u, 1024u}) {
    list.SetStart(row, -1);
    list.SetEnd(row, -2);
    list.SetParam(row, -3);
    list.SetFlags(row, -4);
    list.SetTime(row, -5);
    EXPECT_EQ(list.GetStart(row), -1);
    EXPECT_EQ(list.GetEnd(row), -2);
    EXPECT_EQ(list.GetParam(row), -3);
    EXPECT_EQ(list.GetFlags(row), -4);
    EXPECT_EQ(list.GetTime(row), -5);
  }
  ExpectRow(list, 1022);
  // Row 1025 does not exist yet: setting it stores nothing, and adding it later gives the
  // added values.
  list.SetStart(1025, 99);
  EXPECT_EQ(list.GetStart(1025), 0);
  ASSERT_TRUE(list.Add(7, 8, 9, 1, 11));
  EXPECT_EQ(list.GetStart(1025), 7);
  EXPECT_EQ(list.GetCount(), 1026);
}

TEST(ChunkList, LongTableKeepsEveryRow) {
  TChunkList list;
  const DWORD rows = 100 * 1024 + 17;
  Fill(list, rows);
  EXPECT_EQ(list.GetCount(), LONG(rows));
  EXPECT_EQ(list.GetNodeCount(), 101u);
  for (DWORD i : {0u, 1023u, 1024u, 51199u, 51200u, rows - 1}) ExpectRow(list, i);
  EXPECT_EQ(list.GetStart(rows), 0);
}

}  // namespace
