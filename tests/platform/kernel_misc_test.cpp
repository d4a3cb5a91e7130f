// String helpers, formatting, the clock.
#include "platform/kernel/clock.h"

#include <win16/kernel.h>
#include <win16/mmsystem.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(KernelStrings, CopyConcatenateAndCompare) {
  char buf[8];
  std::memset(buf, 'X', sizeof buf);
  EXPECT_EQ(lstrcpyn(buf, "abcdefghij", 5), buf);
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(buf[5], 'X');  // nothing written past the count
  lstrcpyn(buf, "ab", 8);
  EXPECT_STREQ(buf, "ab");
  buf[0] = 'q';
  lstrcpyn(buf, "zz", 0);  // a count of 0 writes nothing
  EXPECT_EQ(buf[0], 'q');
  lstrcpy(buf, "ab");
  lstrcat(buf, "cd");
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(lstrlen(buf), 4);
  EXPECT_EQ(lstrlen(nullptr), 0);
  EXPECT_EQ(lstrcpy(nullptr, "x"), nullptr);

  struct Case {
    const char* a;
    const char* b;
    int cmp, cmpi;
  } cases[] = {
      {"abc", "abc", 0, 0},  {"ABC", "abc", -1, 0}, {"abd", "ABC", 1, 1},
      {"ab", "abc", -1, -1}, {"", "", 0, 0},        {"Z:\\X", "z:\\x", -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lstrcmp(c.a, c.b), c.cmp) << c.a << " " << c.b;
    EXPECT_EQ(lstrcmpi(c.a, c.b), c.cmpi) << c.a << " " << c.b;
  }
}

TEST(KernelStrings, WsprintfFormatsAndStopsAt1024) {
  char buf[2048];
  EXPECT_EQ(wsprintf(buf, "%s %d %u %04x %ld %c", "id", -5, 7u, 0xab, 123456789L, 'Z'), 24);
  EXPECT_STREQ(buf, "id -5 7 00ab 123456789 Z");
  std::memset(buf, 'Y', sizeof buf);
  std::string big(3000, 'a');
  EXPECT_EQ(wsprintf(buf, "%s", big.c_str()), 1023);
  EXPECT_EQ(std::strlen(buf), 1023u);
  EXPECT_EQ(buf[1024], 'Y');
}

TEST(KernelStrings, HmemcpyCopiesOverlappingRanges) {
  char buf[] = "0123456789";
  hmemcpy(buf + 2, buf, 6);
  EXPECT_STREQ(buf, "0101234589");
  hmemcpy(buf, "zz", 0);
  EXPECT_EQ(buf[0], '0');
}

TEST(KernelClock, VirtualTimeMovesOnlyWhenAdvanced) {
  platform::clock::UseVirtualTime(true);
  EXPECT_TRUE(platform::clock::IsVirtual());
  EXPECT_EQ(GetTickCount(), 0u);
  platform::clock::Advance(250);
  EXPECT_EQ(GetTickCount(), 250u);
  EXPECT_EQ(timeGetTime(), 250u);
  platform::clock::UseVirtualTime(true);  // already on: time keeps its value
  EXPECT_EQ(GetTickCount(), 250u);
  platform::clock::UseVirtualTime(false);
  DWORD a = GetTickCount();
  platform::clock::Advance(100000);  // ignored on real time
  EXPECT_LT(GetTickCount() - a, 50000u);
  platform::clock::UseVirtualTime(true);
  EXPECT_EQ(GetTickCount(), 0u);  // switched on again: starts at 0
  platform::clock::Advance(30);
  char buf[8];
  GetProfileString("any", "key", "", buf, sizeof buf);  // the kernel sets itself up on first use
  EXPECT_TRUE(platform::clock::IsVirtual());            // and leaves the clock alone
  EXPECT_EQ(GetTickCount(), 30u);
  platform::clock::UseVirtualTime(false);
}

TEST(KernelClock, ABusyWaitOnVirtualTimeEnds) {
  platform::clock::UseVirtualTime(true);
  // Ordinary reads between messages leave the clock where the script put it.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(GetTickCount(), 0u);
  platform::clock::NoteMessageCheck();
  for (int i = 0; i < 900; ++i) ASSERT_EQ(GetTickCount(), 0u);
  // A program that only watches the clock (a 500 ms hold) gets there.
  const DWORD start = GetTickCount();
  int reads = 0;
  while (GetTickCount() - start < 500) ASSERT_LT(++reads, 100000);
  EXPECT_GE(platform::clock::NowMs(), 500u);
  // Looking at the queue ends the run: the clock stands still again.
  platform::clock::NoteMessageCheck();
  const DWORD now = GetTickCount();
  EXPECT_EQ(GetTickCount(), now);
  platform::clock::UseVirtualTime(false);
}

}  // namespace
