// The texts of the file dialogs: filter pairs, patterns, names typed against a folder,
// and the parts of a path.
#include "commdlg_fixture.h"

#include "platform/commdlg/file_paths.h"

namespace commdlgtest {
namespace {

using namespace platform::commdlg;

// The string work under the dialogs is checked here without opening one: splitting filter lists,
// joining a typed name to a folder, and cutting a path into parts. Joining needs the fixture,
// since a name such as "d:old.mac" depends on that drive's current folder. The other tests work on
// plain text and run without it.
TEST(CommdlgFilter, PairsUpToTheEmptyString) {
  // The literal's own NUL follows the last \0 and makes the empty string that ends the list.
  const auto pairs = ParseFilter("Runable EXE Card\0*.exe\0Mac Card\0*.mac;*.MAC\0");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].description, "Mac Card");
  EXPECT_EQ(pairs[1].patterns, "*.mac;*.MAC");
  EXPECT_EQ(JoinFilter(pairs), "Runable EXE Card|*.exe|Mac Card|*.mac;*.MAC");
  EXPECT_TRUE(ParseFilter(nullptr).empty());
  EXPECT_TRUE(ParseFilter("").empty());
  EXPECT_EQ(ParseFilter("Lonely\0\0").size(), 0u) << "a description without patterns";
  // A list that never ends is read no further than the cap.
  std::string endless(kMaxFilterBytes + 100, 'x');
  // Leaves a complete description of ten letters, then a pattern running past the cap, so no pair
  // is ever finished.
  endless[10] = '\0';
  EXPECT_TRUE(ParseFilter(endless.c_str()).empty());
  EXPECT_EQ(SplitPatterns(" *.bmp; *.DIB ;;"), (std::vector<std::string>{"*.bmp", "*.DIB"}));
}

TEST_F(CommdlgTest, NamesTypedAgainstTheDialogsFolder) {
  struct Case {
    const char* folder;
    const char* typed;
    bool ok;
    const char* full;
  };
  const Case cases[] = {
      {"C:\\PICS", "face.bmp", true, "C:\\PICS\\face.bmp"},
      {"C:\\", "pics\\face.bmp", true, "C:\\pics\\face.bmp"},
      {"C:\\PICS\\SUB", "..\\..\\cards\\a.exe", true, "C:\\cards\\a.exe"},
      {"C:\\PICS", "\\CARDS\\A.EXE", true, "C:\\CARDS\\A.EXE"},
      {"C:\\PICS", "D:\\OLD.MAC", true, "D:\\OLD.MAC"},
      {"C:\\PICS", "d:old.mac", true, "D:\\old.mac"},  // D:'s current folder is its root
      {"C:\\PICS", "c:x.bmp", true, "C:\\PICS\\x.bmp"},  // the dialog's own drive
      {"C:\\PICS", "  *.bmp ", true, "C:\\PICS\\*.bmp"},
      {"C:\\PICS", "a/b.bmp", true, "C:\\PICS\\a\\b.bmp"},
      {"C:\\", "..\\x", false, ""},
      {"C:\\PICS", "bad|name", false, ""},
      {"C:\\PICS", "", false, ""},
  };
  for (const Case& c : cases) {
    std::string full;
    EXPECT_EQ(Combine(c.folder, c.typed, full), c.ok) << c.folder << " + " << c.typed;
    if (c.ok) {
      EXPECT_EQ(full, c.full) << c.folder << " + " << c.typed;
    }
  }
}

TEST(CommdlgPath, PartsOfAPath) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    // The index just after the dot, or the path's length when the name has none: 12 for
    // "C:\A.B\NOEXT", where the folder's dot doesn't count.
    size_t extension;
  };
  const Case cases[] = {
      {"C:\\PICS\\FACE.BMP", "C:\\PICS", "FACE.BMP", 13},
      {"C:\\FACE.BMP", "C:\\", "FACE.BMP", 8},
      {"C:\\A.B\\NOEXT", "C:\\A.B", "NOEXT", 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(NameOf(c.path), c.name) << c.path;
    EXPECT_EQ(ExtensionOffset(c.path), c.extension) << c.path;
  }
}

}  // namespace
}  // namespace commdlgtest
