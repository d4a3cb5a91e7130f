// Files by handle, OpenFile, the DOS services and folder listings.
#include "kernel_test_support.h"

#include "platform/kernel/dos_find.h"

#include <win16/kernel.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using kerneltest::Exists;
using kerneltest::MakeDir;
using kerneltest::ReadFile;
using kerneltest::WriteFile;

// Starts the kernel before each test, so a test can use DOS paths at once. The tests act through
// DOS calls on C: and then look at the same file through the host path from C(), so a wrong
// mapping and a wrong file operation both show.
class FilesTest : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    Start();
  }
  // The host path must be spelled as the file is on disk: a file made as C("Here.txt") is found by
  // DOS calls as HERE.TXT, but host checks such as Exists need the exact letters.
  std::string C(const std::string& rest) { return root_ + "/c/" + rest; }
};

// One handle and its position run through the whole first half, so the steps depend on their
// order.
TEST_F(FilesTest, HandlesReadWriteAndSeekLikeDosFiles) {
  HFILE f = _lcreat("C:\\DATA.BIN", 0);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "0123456789", 10), 10u);
  struct Seek {
    LONG offset;
    int origin;
    LONG result;
  } seeks[] = {
      {3, 0, 3}, {2, 1, 5}, {-1, 2, 9}, {0, 2, 10}, {-11, 2, HFILE_ERROR},  // before the start
      {-20, 1, HFILE_ERROR}, {4, 3, HFILE_ERROR},                          // a bad origin
      {0, 1, 10},  // failed seeks leave the position alone
  };
  // The write left the position at 10. Then 3 from the start is 3, 2 further is 5, 1 before the
  // end is 9, and the end is 10. Going 11 back from the end would give -1, and 20 back from here
  // -10, so both fail.
  for (const Seek& s : seeks) EXPECT_EQ(_llseek(f, s.offset, s.origin), s.result) << s.offset << "," << s.origin;
  char buf[16] = {};
  EXPECT_EQ(_lread(f, buf, sizeof buf), 0u);  // at the end
  ASSERT_EQ(_llseek(f, 6, 0), 6);
  EXPECT_EQ(_lread(f, buf, sizeof buf), 4u);  // a short read at the end
  EXPECT_EQ(std::string(buf, 4), "6789");
  ASSERT_EQ(_llseek(f, 4, 0), 4);
  // The position is 4, so "0123" remains. The next seek to the end therefore gives 4, and "AB"
  // lands right behind it, which makes the "0123AB" read back below.
  EXPECT_EQ(_lwrite(f, buf, 0), 0u);  // writing nothing cuts the file here, as DOS does
  EXPECT_EQ(_llseek(f, 0, 2), 4);
  EXPECT_EQ(_hwrite(f, "AB", 2), 2);
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(ReadFile(C("DATA.BIN")), "0123AB");

  f = _lopen("c:\\data.bin", READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_hread(f, buf, 100), 6);
  // _lwrite returns an unsigned count, so its error is HFILE_ERROR cast to UINT, while _hwrite and
  // _hread return a signed -1.
  EXPECT_EQ(_lwrite(f, "x", 1), UINT(HFILE_ERROR));  // opened for reading only
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(_lclose(f), HFILE_ERROR);  // closed already
}

TEST_F(FilesTest, BadHandlesAndArgumentsFail) {
  char buf[4];
  // The loop runs before this test opens a file, so none of these numbers can be a handle it
  // holds.
  for (HFILE bad : {HFILE(-1), HFILE(0), HFILE(2), HFILE(4), HFILE(999), HFILE(1 << 20)}) {
    EXPECT_EQ(_lread(bad, buf, 4), UINT(HFILE_ERROR)) << bad;
    EXPECT_EQ(_hwrite(bad, buf, 4), -1) << bad;
    EXPECT_EQ(_llseek(bad, 0, 0), HFILE_ERROR) << bad;
    EXPECT_EQ(_lclose(bad), HFILE_ERROR) << bad;
  }
  HFILE f = _lcreat("C:\\A.BIN", 0);
  ASSERT_NE(f, HFILE_ERROR);
  // The handle is valid here, so these two failures can come only from the null buffer and the
  // negative count.
  EXPECT_EQ(_hread(f, nullptr, 4), -1);
  EXPECT_EQ(_hwrite(f, buf, -1), -1);
  _lclose(f);
  EXPECT_EQ(_lopen(nullptr, READ), HFILE_ERROR);
  EXPECT_EQ(_lopen("C:\\A.BIN", 3), HFILE_ERROR);  // no such access mode
  EXPECT_EQ(_lopen("C:\\MISSING.BIN", READ), HFILE_ERROR);
  EXPECT_EQ(_lopen("C:\\", READ), HFILE_ERROR);  // a folder is not a file
  EXPECT_EQ(_lcreat("C:\\NODIR\\A.BIN", 0), HFILE_ERROR);
  EXPECT_EQ(_lopen("Z:\\dev\\null", READ), HFILE_ERROR);  // nor is a device
  ASSERT_EQ(mkfifo(C("PIPE").c_str(), 0600), 0);
  EXPECT_EQ(_lopen("C:\\PIPE", READ), HFILE_ERROR);  // refused without waiting for a writer
  EXPECT_EQ(_lcreat("C:\\PIPE", 0), HFILE_ERROR);
  DOSFINDDATA fd;
  EXPECT_EQ(DosFindFirst("C:\\PIPE", 0, &fd), UINT(DOSERR_NO_MORE_FILES));  // not listed
  UINT attrib = 0;
  // Setting attributes on a pipe is refused, yet reading them below succeeds: the two services do
  // not share one rule for special files.
  EXPECT_EQ(DosSetFileAttributes("C:\\PIPE", ATTR_HIDDEN), UINT(DOSERR_ACCESS_DENIED));
  EXPECT_EQ(DosGetFileAttributes("C:\\PIPE", &attrib), 0u);
}

TEST_F(FilesTest, OpenFileReportsPathsAndDosErrors) {
  WriteFile(C("Here.txt"), "here");
  MakeDir(C("Sub"));
  // The reported path is the full DOS path with "." and ".." folded, but in the caller's spelling:
  // "here.TXT" gives C:\here.TXT although the disk has Here.txt. A null path means the field is
  // not checked.
  struct Case {
    const char* name;
    UINT mode;
    bool ok;
    UINT error;
    const char* path;
  } cases[] = {
      {"here.TXT", OF_EXIST, true, 0, "C:\\here.TXT"},
      {"C:/Sub/../Here.txt", OF_READ | OF_SHARE_EXCLUSIVE, true, 0, "C:\\Here.txt"},
      {"missing.txt", OF_EXIST, false, DOSERR_FILE_NOT_FOUND, "C:\\missing.txt"},
      {"C:\\NoDir\\x.txt", OF_READ, false, DOSERR_PATH_NOT_FOUND, "C:\\NoDir\\x.txt"},
      {"Q:\\x.txt", OF_READ, false, DOSERR_INVALID_DRIVE, nullptr},
      {"C:\\Sub", OF_READ, false, DOSERR_ACCESS_DENIED, "C:\\Sub"},
      {"not|here", OF_PARSE, false, DOSERR_PATH_NOT_FOUND, nullptr},
  };
  for (const Case& c : cases) {
    OFSTRUCT of;
    // The filler makes a field that OpenFile forgets to write show up: nErrCode must be set to 0
    // on success too, not just on failure.
    std::memset(&of, 0x55, sizeof of);
    HFILE h = OpenFile(c.name, &of, c.mode);
    EXPECT_EQ(h != HFILE_ERROR, c.ok) << c.name;
    EXPECT_EQ(of.nErrCode, c.ok ? 0u : c.error) << c.name;
    if (c.path) {
      EXPECT_STREQ(of.szPathName, c.path) << c.name;
    }
    EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT)) << c.name;
    // OF_EXIST only asks whether the file is there and leaves nothing open, so its result must not
    // be closed.
    if (h != HFILE_ERROR && !(c.mode & OF_EXIST)) _lclose(h);
  }

  OFSTRUCT of;
  // The 0 is a success value, not a handle to close. "New\.." is folded as text, without this test
  // making such a folder.
  EXPECT_EQ(OpenFile("D:\\New\\..\\NEW.TXT", &of, OF_PARSE), 0);  // parsing needs no file
  EXPECT_STREQ(of.szPathName, "D:\\NEW.TXT");
  EXPECT_EQ(of.fFixedDisk, 1);

  // The old content "here" is longer than the new: without truncation the file would read "newe".
  HFILE h = OpenFile("Here.txt", &of, OF_CREATE | OF_WRITE);  // truncates
  ASSERT_NE(h, HFILE_ERROR);
  _lwrite(h, "new", 3);
  _lclose(h);
  EXPECT_EQ(ReadFile(C("Here.txt")), "new");
  // This relies on the record filled by the OpenFile call above, so no other call may reuse it in
  // between.
  h = OpenFile(nullptr, &of, OF_REOPEN | OF_READ);  // the path kept in the record
  ASSERT_NE(h, HFILE_ERROR);
  _lclose(h);

  EXPECT_NE(OpenFile("HERE.TXT", &of, OF_DELETE), HFILE_ERROR);
  EXPECT_FALSE(Exists(C("Here.txt")));
  EXPECT_EQ(OpenFile("HERE.TXT", &of, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, UINT(DOSERR_FILE_NOT_FOUND));
  EXPECT_EQ(OpenFile("HERE.TXT", nullptr, OF_EXIST), HFILE_ERROR);

  std::string longName(130, 'x');  // longer than the record's path field
  EXPECT_EQ(OpenFile(longName.c_str(), &of, OF_CREATE), HFILE_ERROR);
  // The refusal has to come before the file is created, or a failed call would leave a file
  // behind.
  EXPECT_FALSE(Exists(C(longName)));
}

TEST_F(FilesTest, DosServicesCreateRenameAndDelete) {
  EXPECT_EQ(DosMakeDirectory("C:\\Cards"), 0u);
  EXPECT_EQ(DosMakeDirectory("c:\\CARDS"), UINT(DOSERR_ACCESS_DENIED));  // there already
  EXPECT_EQ(DosMakeDirectory("C:\\No\\Cards"), UINT(DOSERR_PATH_NOT_FOUND));
  WriteFile(C("Cards/one.zna"), "1");
  WriteFile(C("Cards/two.zna"), "2");

  // The target differs from the existing two.zna in case alone. A case-sensitive host would see a
  // free name, so the clash must be found by DOS rules.
  EXPECT_EQ(DosRename("C:\\CARDS\\ONE.ZNA", "C:\\Cards\\two.ZNA"), UINT(DOSERR_ACCESS_DENIED));
  EXPECT_EQ(ReadFile(C("Cards/two.zna")), "2");  // never replaced
  EXPECT_EQ(DosRename("C:\\CARDS\\ONE.ZNA", "C:\\Cards\\Three.zna"), 0u);
  EXPECT_EQ(ReadFile(C("Cards/Three.zna")), "1");
  // Here the new name matches the source file itself when case is ignored, so the rule against
  // existing targets must let this one through.
  EXPECT_EQ(DosRename("C:\\Cards\\three.zna", "C:\\Cards\\THREE.ZNA"), 0u);  // a new spelling
  EXPECT_TRUE(Exists(C("Cards/THREE.ZNA")));
  EXPECT_FALSE(Exists(C("Cards/Three.zna")));
  EXPECT_EQ(DosRename("C:\\Cards\\two.zna", "D:\\two.zna"), UINT(DOSERR_NOT_SAME_DEVICE));
  EXPECT_EQ(DosRename("C:\\Cards\\gone.zna", "C:\\Cards\\x.zna"), UINT(DOSERR_FILE_NOT_FOUND));

  EXPECT_EQ(DosRemoveDirectory("C:\\Cards"), UINT(DOSERR_ACCESS_DENIED));  // not empty
  EXPECT_EQ(DosDelete("C:\\Cards"), UINT(DOSERR_ACCESS_DENIED));           // a folder
  // These deletions empty the folder, which is what lets DosRemoveDirectory succeed below after
  // failing above.
  EXPECT_EQ(DosDelete("C:\\Cards\\two.zna"), 0u);
  EXPECT_EQ(DosDelete("C:\\Cards\\two.zna"), UINT(DOSERR_FILE_NOT_FOUND));
  EXPECT_EQ(DosDelete("C:\\Cards\\THREE.ZNA"), 0u);
  EXPECT_EQ(DosRemoveDirectory("C:\\cards"), 0u);
  EXPECT_FALSE(Exists(C("Cards")));
  EXPECT_EQ(DosRemoveDirectory("C:\\"), UINT(DOSERR_ACCESS_DENIED));
}

TEST_F(FilesTest, AttributesReadOnlyFolderAndHidden) {
  WriteFile(C("file.txt"), "x");
  MakeDir(C("Sub"));
  UINT a = 0xFFFF;
  ASSERT_EQ(DosGetFileAttributes("C:\\SUB", &a), 0u);
  EXPECT_EQ(a, UINT(ATTR_DIRECTORY));
  ASSERT_EQ(DosGetFileAttributes("C:\\FILE.TXT", &a), 0u);
  EXPECT_EQ(a, UINT(ATTR_NORMAL));
  EXPECT_EQ(DosGetFileAttributes("C:\\NONE.TXT", &a), UINT(DOSERR_FILE_NOT_FOUND));

  ASSERT_EQ(DosSetFileAttributes("C:\\FILE.TXT", ATTR_READONLY), 0u);
  struct stat st;
  ASSERT_EQ(stat(C("file.txt").c_str(), &st), 0);
  // Read-only is kept in the host mode: all three write bits go. ATTR_NORMAL must bring back at
  // least the owner's.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_EQ(DosGetFileAttributes("C:\\FILE.TXT", &a), 0u);
  EXPECT_EQ(a, UINT(ATTR_READONLY));
  ASSERT_EQ(DosSetFileAttributes("C:\\FILE.TXT", ATTR_NORMAL), 0u);
  ASSERT_EQ(stat(C("file.txt").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  // Hidden is kept for real only on FAT; elsewhere it is accepted.
  EXPECT_EQ(DosSetFileAttributes("C:\\FILE.TXT", ATTR_HIDDEN), 0u);
  EXPECT_EQ(DosSetFileAttributes("C:\\FILE.TXT", ATTR_DIRECTORY), UINT(DOSERR_ACCESS_DENIED));

  // POSIX checks permission when a file is opened, not at each write, so the open handle keeps
  // working on a file without write bits.
  HFILE f = _lcreat("C:\\RO.TXT", ATTR_READONLY);  // read-only, yet this handle writes
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "ok", 2), 2u);
  _lclose(f);
  ASSERT_EQ(stat(C("RO.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(ReadFile(C("RO.TXT")), "ok");
}

TEST(DosNames, PatternsMatchTheDosWay) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "CARD.ZNA", true},   {"*.*", "README", true},     {"*", "README", true},
      {"*", "CARD.ZNA", false},    {"*.ZNA", "card.zna", true}, {"*.ZNA", "CARD.ZN", false},
      {"C*.Z*", "CARD.ZNA", true}, {"A?.TXT", "A.TXT", true},   {"A?.TXT", "AB.TXT", true},
      {"A?.TXT", "ABC.TXT", false}, {"?????.*", "CARD.X", true}, {"CARD.", "CARD", true},
      {"*.*", ".", true},          {"*", "..", true},           {"*.ZNA", ".", false},
      {"ABCDEFGHIJ.TXT", "ABCDEFGH.TXT", true},  // DOS cuts the name to eight places
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::dos::MatchesPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;

  // A short name has one to eight characters, then optionally a dot and one to three more.
  // ABCDEFGHI has nine and "A." has nothing after its dot, so both fail; lower case is accepted.
  struct Name {
    const char* name;
    bool shortName;
  } names[] = {{"CARD.ZNA", true}, {"card1.z", true},    {"README", true},     {"ABCDEFGHI", false},
               {"A.ABCD", false},  {"A.B.C", false},     {".hidden", false},   {"TWO WORD", false},
               {"A.", false},      {"pattern.bmp", true}, {"Cat_2", true}};
  for (const Name& n : names) EXPECT_EQ(platform::dos::IsShortName(n.name), n.shortName) << n.name;
}

TEST_F(FilesTest, FolderListingsFindShortNamesByPatternAndAttribute) {
  MakeDir(C("Cat"));
  // The last three names do not fit the short form, so no listing below may contain them, even
  // where the pattern would match.
  for (const char* f : {"CARD1.ZNA", "card2.zna", "Readme", "longfilename.zna", "a.b.zna", "x y.zna"})
    WriteFile(C("Cat/") + f, "data");
  WriteFile(C("Cat/big.zna"), std::string(1000, 'z'));
  MakeDir(C("Cat/Sub.zna"));

  auto list = [](const char* pattern, UINT attrib, UINT* error = nullptr) {
    std::vector<std::string> names;
    DOSFINDDATA fd;
    UINT rc = DosFindFirst(pattern, attrib, &fd);
    // The first result is saved before the loop, which overwrites rc until it holds the code that
    // ended the search.
    if (error) *error = rc;
    for (; rc == 0; rc = DosFindNext(&fd)) names.push_back(fd.name);
    DosFindClose(&fd);
    return names;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(list("C:\\CAT\\*.ZNA", ATTR_NORMAL), (V{"CARD1.ZNA", "big.zna", "card2.zna"}));
  // ATTR_DIRECTORY adds folders to the files rather than selecting folders alone. Names come in
  // byte order, capitals first, so Sub.zna stands before big.zna.
  EXPECT_EQ(list("C:\\cat\\*.zna", ATTR_DIRECTORY), (V{"CARD1.ZNA", "Sub.zna", "big.zna", "card2.zna"}));
  EXPECT_EQ(list("C:\\Cat\\*", ATTR_NORMAL), (V{"Readme"}));
  EXPECT_EQ(list("c:/cat/*.*", ATTR_DIRECTORY),
            (V{".", "..", "CARD1.ZNA", "Readme", "Sub.zna", "big.zna", "card2.zna"}));
  EXPECT_EQ(list("C:\\Cat\\CARD?.ZNA", 0), (V{"CARD1.ZNA", "card2.zna"}));
  EXPECT_EQ(list("C:\\*.*", ATTR_DIRECTORY), (V{"Cat"}));  // no "." and ".." at a root

  DOSFINDDATA fd;
  ASSERT_EQ(DosFindFirst("C:\\Cat\\BIG.ZNA", 0, &fd), 0u);
  EXPECT_EQ(fd.size, 1000u);
  EXPECT_EQ(fd.attrib, 0);
  // A DOS date holds the years since 1980 from bit 9 up, the month from bit 5 and the day below.
  // 31 December 1980 is 12 * 32 + 31 = 415, under the limit of 512; 1 January 1981 is 512 + 32 + 1
  // = 545.
  EXPECT_GT(fd.wr_date, (1 << 9));  // a date after 1980
  EXPECT_EQ(DosFindNext(&fd), UINT(DOSERR_NO_MORE_FILES));
  EXPECT_EQ(DosFindNext(&fd), UINT(DOSERR_NO_MORE_FILES));  // and stays so
  DosFindClose(&fd);
  DosFindClose(&fd);  // twice is harmless

  UINT error = 0;
  // An existing folder without a match and a folder that is not there give different codes, so
  // callers can tell them apart.
  EXPECT_TRUE(list("C:\\Cat\\*.BMP", 0, &error).empty());
  EXPECT_EQ(error, UINT(DOSERR_NO_MORE_FILES));
  EXPECT_TRUE(list("C:\\NoCat\\*.*", 0, &error).empty());
  EXPECT_EQ(error, UINT(DOSERR_PATH_NOT_FOUND));
  EXPECT_TRUE(list("C:\\C*t\\*.*", 0, &error).empty());  // wildcards only in the last part
  EXPECT_EQ(error, UINT(DOSERR_PATH_NOT_FOUND));
  DOSFINDDATA junk;
  std::memset(&junk, 0, sizeof junk);
  // The pointer is not null but leads to no search state, so DosFindNext and DosFindClose must
  // recognise their own searches before using it.
  junk.reserved = &junk;  // not a search this kernel made
  EXPECT_EQ(DosFindNext(&junk), UINT(DOSERR_NO_MORE_FILES));
  DosFindClose(&junk);
}

}  // namespace
