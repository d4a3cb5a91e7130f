// The profile: WIN.INI lookups, numbers, truncation, broken lines, private files.
#include "kernel_test_support.h"

#include "platform/kernel/profile.h"

#include <win16/kernel.h>

#include <cstring>

namespace {

// Runs the profile calls against one WIN.INI text that is deliberately untidy: mixed line endings,
// a key before the first header, broken lines, a repeated key and a section that comes back later.
// The fixture writes it into the test's private folder and then starts the kernel on it. Text
// lookups mostly go through Get, which also checks the returned length, while listings, numbers
// and private files call the API directly. Expected values depend on the order of these lines, so
// a new key or section here can change the listing tests too.
const char kWinIni[] =
    "key=before any section\r\n"
    "[Vandor Mirabel]\r\n"
    "  CardPath =  C:\\MIRABEL\\  \r\n"
    "InstallationType=1\r\n"
    "broken line without equals\n"
    "=no key\n"
    "; CardPath=commented\n"
    "[half open\n"
    "Count=12abc\n"
    "Negative=-5\n"
    "Empty=\n"
    "Letters=abc\n"
    "cardpath=second, not used\n"
    "[other]\n"
    "CardPath=other section\n"
    "[VANDOR MIRABEL]\n"
    "Later=in a second block\n";

class ProfileTest : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    // The base SetUp makes root_, so it has to run before the file is written, and the kernel
    // starts last so that win.ini is already there.
    KernelTest::SetUp();
    kerneltest::WriteFile(root_ + "/win.ini", kWinIni);
    Start();
  }
  // The buffer starts full of 'X', so a missing terminator or a wrong count shows up as a mismatch
  // with strlen. cb goes to the call unchecked and must not exceed the 256 bytes of buf.
  std::string Get(const char* section, const char* key, const char* deflt = "none", int cb = 256) {
    char buf[256];
    std::memset(buf, 'X', sizeof buf);
    int n = GetProfileString(section, key, deflt, buf, cb);
    EXPECT_EQ(n, int(std::strlen(buf)));
    return buf;
  }
};

TEST_F(ProfileTest, FindsKeysWithoutRegardToCaseAndSkipsBrokenLines) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Vandor Mirabel", "CardPath", "C:\\MIRABEL\\"},
      {"vandor mirabel", "CARDPATH", "C:\\MIRABEL\\"},  // the first of two keys
      {"Vandor Mirabel", "InstallationType", "1"},
      {"Vandor Mirabel", "Count", "12abc"},            // "[half open" is no header
      {"Vandor Mirabel", "Empty", ""},
      {"Vandor Mirabel", "Later", "in a second block"},
      {"OTHER", "cardpath", "other section"},
      {"Vandor Mirabel", "broken line without equals", "none"},
      {"Vandor Mirabel", "", "none"},
      {"", "key", "none"},  // keys before the first section belong to none
      {"Nowhere", "CardPath", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST_F(ProfileTest, NumbersTakeTheLeadingDigits) {
  struct Case {
    const char* key;
    int deflt;
    UINT value;
  } cases[] = {
      {"InstallationType", 7, 1}, {"Count", 7, 12},  {"Letters", 7, 0},
      {"Negative", 7, 0},         {"Empty", 7, 7},   {"Missing", 7, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetProfileInt("Vandor Mirabel", c.key, c.deflt), c.value) << c.key;
  struct Text {
    const char* text;
    // 4294967296 is 2 to the 32nd, one more than a 32-bit unsigned can hold, and 0 is the expected
    // result.
    unsigned value;
  } texts[] = {{"0042", 42}, {"  9 ", 9}, {"+3", 3}, {"4294967296", 0}, {"x1", 0}};
  for (const Text& t : texts) EXPECT_EQ(platform::kernel::ProfileNumber(t.text), t.value) << t.text;
}

TEST_F(ProfileTest, StringsAreCutToTheBuffer) {
  // A size of 5 leaves room for four characters and the terminator; a size of 1 holds the
  // terminator alone.
  EXPECT_EQ(Get("Vandor Mirabel", "CardPath", "", 5), "C:\\M");
  EXPECT_EQ(Get("Vandor Mirabel", "CardPath", "", 1), "");
  EXPECT_EQ(Get("Nowhere", "x", "  default  ", 256), "default");
  EXPECT_EQ(Get("Nowhere", "x", nullptr, 256), "");
  EXPECT_EQ(Get("Nowhere", "x", "", 256), "");     // empty texts copy nothing (and no
  EXPECT_EQ(Get("Nowhere", "x", " \t ", 256), "");  // null source reaches the copy)
  char buf[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(GetProfileString("Vandor Mirabel", "CardPath", "", buf, 0), 0);
  EXPECT_EQ(buf[0], 'a');  // a buffer of no size is not written
  EXPECT_EQ(GetProfileString("Vandor Mirabel", "CardPath", "", nullptr, 10), 0);
}

TEST_F(ProfileTest, ListsKeysAndSections) {
  char buf[256];
  // A null key lists the key names, each ended by a NUL, with one more NUL after the last. The
  // count leaves out that final NUL, so n is 9 here and n + 1 takes in all 10 bytes.
  int n = GetProfileString("other", nullptr, "", buf, sizeof buf);
  EXPECT_EQ(std::string(buf, size_t(n) + 1), std::string("CardPath\0\0", 10));
  // CardPath with its NUL takes 9 of the 20 bytes. InstallationType needs 17 more, so it is left
  // out whole and not cut.
  n = GetProfileString("Vandor Mirabel", nullptr, "", buf, 20);  // only names that fit whole
  EXPECT_EQ(std::string(buf, size_t(n) + 1), std::string("CardPath\0\0", 10));
  // A null section lists the sections. The later [VANDOR MIRABEL] block belongs to the first one
  // and is not listed twice: 15 + 6 + 1 gives the 22 bytes.
  n = GetProfileString(nullptr, nullptr, "", buf, sizeof buf);
  EXPECT_EQ(std::string(buf, size_t(n) + 1), std::string("Vandor Mirabel\0other\0\0", 22));
}

TEST_F(ProfileTest, MissingFileIsAnEmptyProfile) {
  // The fixture has already started the kernel on win.ini, so it is shut down before starting on a
  // path whose folder does not exist.
  platform::ShutdownKernel();
  auto o = BaseOptions();
  o.profilePath = root_ + "/nothing/win.ini";
  Start(o);
  EXPECT_EQ(Get("Vandor Mirabel", "CardPath", ""), "");
  EXPECT_EQ(GetProfileInt("Vandor Mirabel", "InstallationType", 0), 0u);
}

TEST_F(ProfileTest, PrivateProfilesBesideWinIniOrByDosPath) {
  kerneltest::WriteFile(root_ + "/player.ini", "[Player]\nVolume=8\n");
  kerneltest::WriteFile(root_ + "/c/Cards.ini", "[Cards]\nFirst=HAPPY.ZNA\n");
  // A bare file name is looked up in the folder of WIN.INI, and its case does not matter:
  // PLAYER.INI finds player.ini.
  EXPECT_EQ(GetPrivateProfileInt("player", "volume", 0, "PLAYER.INI"), 8u);
  EXPECT_EQ(GetPrivateProfileInt("player", "volume", 0, "OTHER.INI"), 0u);
  char buf[32];
  EXPECT_EQ(GetPrivateProfileString("cards", "first", "", buf, sizeof buf, "C:\\CARDS.INI"), 9);
  EXPECT_STREQ(buf, "HAPPY.ZNA");
  // An unmapped drive or a null file name acts like an empty profile, so the default "d" comes
  // back with length 1.
  EXPECT_EQ(GetPrivateProfileString("cards", "first", "d", buf, sizeof buf, "Q:\\X.INI"), 1);
  EXPECT_EQ(GetPrivateProfileString("cards", "first", "d", buf, sizeof buf, nullptr), 1);
}

}  // namespace
