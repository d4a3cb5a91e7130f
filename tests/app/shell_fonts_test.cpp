// The card fonts: the files of the table are found in the program folder's "fonts\"
// folder; what is missing or unreadable is skipped without a word.
#include "app_fixture.h"

#include "shell/CardFonts.h"

namespace apptest {
namespace {

// A raster font file that comes with the platform's font packages.
const char kSomeFontFile[] = "/usr/share/wine/fonts/coure.fon";

class ShellFonts : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartWindowing(false);
  }
};

TEST_F(ShellFonts, WithoutAFontsFolderNothingChanges) {
  MakeDirs(root_ + "/c/PROG");
  platform::user::QueueMessageAnswer("ok");
  EXPECT_EQ(InstallCardFonts("C:\\PROG\\", TRUE), 0);
  EXPECT_EQ(InstallCardFonts("C:\\PROG\\", FALSE), 0);
  EXPECT_TRUE(platform::user::TakeMessageAnswer()) << "a message box was shown";
}

TEST_F(ShellFonts, TheFilesThereAreAddedAndRemovedTheOthersSkipped) {
  const std::string font = ReadFile(kSomeFontFile);
  ASSERT_FALSE(font.empty()) << kSomeFontFile << " is missing";
  MakeDirs(root_ + "/c/PROG/fonts");
  WriteFile(root_ + "/c/PROG/fonts/REJ__18C.FON", font);
  WriteFile(root_ + "/c/PROG/fonts/UZBS_18C.FON", font);
  WriteFile(root_ + "/c/PROG/fonts/GNB__12C.FON", "not a font");  // unreadable: skipped
  WriteFile(root_ + "/c/PROG/fonts/OTHER.FON", font);              // not in the table
  EXPECT_EQ(InstallCardFonts("C:\\PROG\\", TRUE), 2);
  EXPECT_EQ(InstallCardFonts("C:\\PROG\\", FALSE), 2);
  EXPECT_EQ(InstallCardFonts("C:\\PROG\\", FALSE), 0) << "removed already";
}

}  // namespace
}  // namespace apptest
