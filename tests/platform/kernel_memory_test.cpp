// Global memory: movable and fixed blocks, locking, reallocation, handles of pointers.
#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool AllBytes(const void* p, size_t n, unsigned char value) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    if (b[i] != value) return false;
  }
  return true;
}

TEST(GlobalMemory, MovableBlockMovesOnReallocAndKeepsItsBytes) {
  HGLOBAL h = GlobalAlloc(GHND, 100);
  ASSERT_NE(h, nullptr);
  EXPECT_LT(reinterpret_cast<uintptr_t>(h), 0x10000u);  // fits a 16-bit field
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllBytes(p, 100, 0));
  for (int i = 0; i < 100; ++i) p[i] = static_cast<unsigned char>(i + 1);

  // Locked, as the movie library's memory output holds it, and still it may move.
  ASSERT_EQ(GlobalReAlloc(h, 70000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
  auto* q = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(q, nullptr);
  EXPECT_NE(q, p);
  EXPECT_EQ(GlobalSize(h), 70000u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], i + 1) << i;
  EXPECT_TRUE(AllBytes(q + 100, 70000 - 100, 0));  // the grown part zeroed as asked
  EXPECT_EQ(GlobalHandle(p), nullptr);              // the old address is no block now

  ASSERT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), h);  // shrinking keeps the first bytes
  auto* r = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(GlobalSize(h), 10u);
  EXPECT_EQ(r[9], 10);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, GlobalHandleFindsTheBlockOfAnyInnerAddress) {
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 64);
  HGLOBAL b = GlobalAlloc(GMEM_FIXED, 64);
  auto* pa = static_cast<char*>(GlobalLock(a));
  auto* pb = static_cast<char*>(GlobalLock(b));
  for (int offset : {0, 1, 32, 63}) {
    EXPECT_EQ(GlobalHandle(pa + offset), a) << offset;
    EXPECT_EQ(GlobalHandle(pb + offset), b) << offset;
  }
  EXPECT_NE(GlobalHandle(pa + 64), a);  // one past the end belongs to no one of them
  EXPECT_EQ(GlobalHandle(nullptr), nullptr);
  int local = 0;
  EXPECT_EQ(GlobalHandle(&local), nullptr);
  GlobalFreePtr(pa);
  GlobalFreePtr(pb);
  EXPECT_EQ(GlobalSize(a), 0u);
  EXPECT_EQ(GlobalSize(b), 0u);
}

TEST(GlobalMemory, ZeroInitOnlyWhereAskedAndLockCounts) {
  HGLOBAL plain = GlobalAlloc(GMEM_MOVEABLE, 256);
  HGLOBAL zeroed = GlobalAlloc(GPTR, 256);
  EXPECT_FALSE(AllBytes(GlobalLock(plain), 256, 0));  // fresh bytes are not promised to be 0
  EXPECT_TRUE(AllBytes(GlobalLock(zeroed), 256, 0));
  ASSERT_EQ(GlobalReAlloc(plain, 512, GMEM_ZEROINIT), plain);
  EXPECT_TRUE(AllBytes(static_cast<char*>(GlobalLock(plain)) + 256, 256, 0));

  EXPECT_EQ(GlobalFlags(plain) & GMEM_LOCKCOUNT, 2u);  // locked twice above
  EXPECT_TRUE(GlobalUnlock(plain));
  EXPECT_FALSE(GlobalUnlock(plain));
  EXPECT_FALSE(GlobalUnlock(plain));  // never below zero
  EXPECT_EQ(GlobalFlags(plain) & GMEM_LOCKCOUNT, 0u);
  GlobalFree(plain);
  GlobalFree(zeroed);
}

TEST(GlobalMemory, FixedBlockKeepsItsAddress) {
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 1000);
  void* p = GlobalLock(h);
  ASSERT_EQ(GlobalReAlloc(h, 500, 0), h);
  EXPECT_EQ(GlobalLock(h), p);
  ASSERT_EQ(GlobalReAlloc(h, 900, 0), h);  // back into the room it had
  EXPECT_EQ(GlobalLock(h), p);
  EXPECT_EQ(GlobalReAlloc(h, 2000, 0), nullptr);  // would have to move
  EXPECT_EQ(GlobalSize(h), 900u);
  ASSERT_EQ(GlobalReAlloc(h, 2000, GMEM_MOVEABLE), h);  // allowed to move
  EXPECT_EQ(GlobalSize(h), 2000u);
  GlobalFree(h);
}

TEST(GlobalMemory, BadHandlesAndHugeRequestsFailQuietly) {
  HGLOBAL bogus = reinterpret_cast<HGLOBAL>(uintptr_t(0xFFF0));
  EXPECT_EQ(GlobalLock(bogus), nullptr);
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_FALSE(GlobalUnlock(bogus));
  EXPECT_EQ(GlobalSize(bogus), 0u);
  EXPECT_EQ(GlobalFree(bogus), bogus);
  EXPECT_EQ(GlobalReAlloc(bogus, 10, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalAlloc(GHND, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(GlobalAlloc(GHND, (256u << 20) + 1), nullptr);

  HGLOBAL h = GlobalAlloc(GHND, 16);
  std::memcpy(GlobalLock(h), "keep", 5);
  EXPECT_EQ(GlobalReAlloc(h, 0x7FFFFFFF, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);  // a failed growth leaves the block as it was
  EXPECT_STREQ(static_cast<char*>(GlobalLock(h)), "keep");
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalFree(h), h);  // freed already
  EXPECT_EQ(GlobalLock(h), nullptr);

  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GlobalSize(empty), 0u);
  EXPECT_EQ(GlobalHandle(GlobalLock(empty)), empty);
  GlobalFree(empty);
}

}  // namespace
