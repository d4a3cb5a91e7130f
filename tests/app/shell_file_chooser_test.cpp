// The file choosers: the folder they start in, the record handed to the platform's
// dialog, and their result (the filter index, or -1).
#include "app_fixture.h"

#include "shell/FileChooser.h"

#include <cstring>

namespace apptest {
namespace {

// Tests the choosers at three levels: the folder worked out from a path and a filter index, the
// OPENFILENAME record built around that folder, and the whole call from question to result. The
// first two run without any windowing set up. The third starts it and queues a prepared answer
// where the dialog is to end with one, so no person is needed.
class ShellFileChooser : public AppTest {};

TEST_F(ShellFileChooser, TheInitialFolderComesFromTheProposedPathOrTheFilter) {
  struct Case {
    const char* path;
    int index;
    const char* folder;
  };
  // A path that is not empty decides alone and is cut after its last backslash, so OLD.EXE with
  // index 2 still gives C:\CARDS\. The index counts only for an empty path.
  const Case cases[] = {
      {"", 2, "A:\\"},  // the Macintosh floppy
      {"", 1, "C:\\"},
      {"", 3, "C:\\"},
      {"C:\\CARDS\\OLD.EXE", 1, "C:\\CARDS\\"},
      {"C:\\CARDS\\OLD.EXE", 2, "C:\\CARDS\\"},
      {"A:\\CARD.MAC", 2, "A:\\"},
      {"C:\\CARDS\\", 1, "C:\\CARDS\\"},
      {"OLD.EXE", 1, "OLD.EXE"},  // no backslash: all of it
  };
  for (const Case& c : cases) {
    char folder[64] = "stale";
    ChooserInitialFolder(c.path, c.index, folder, sizeof folder);
    EXPECT_STREQ(folder, c.folder) << c.path << " index " << c.index;
  }
  char small[5];
  ChooserInitialFolder("C:\\CARDS\\OLD.EXE", 1, small, sizeof small);
  EXPECT_STREQ(small, "C:\\C");
}

TEST_F(ShellFileChooser, TheRecordCarriesTheCallersValuesAndTwoFlagsMore) {
  char path[128] = "C:\\CARDS\\OLD.EXE";
  char folder[128];
  const char filter[] = "Windows EXE\0*.exe\0Mac executable\0*.MAC\0";
  OPENFILENAME ofn;
  // Junk in every byte proves that the fields expected to be null are really written, not just
  // left at zero.
  std::memset(&ofn, 0xAB, sizeof ofn);
  const HWND owner = WordToHandle<HWND>(7);
  FillChooserRecord(&ofn, path, sizeof path, filter, 2, owner, Instance(), OFN_FILEMUSTEXIST,
                    folder);
  EXPECT_EQ(ofn.lStructSize, sizeof(OPENFILENAME));
  EXPECT_EQ(ofn.hwndOwner, owner);
  EXPECT_EQ(ofn.hInstance, Instance());
  // This compares pointers, not text: the record refers to the caller's own filter, path and
  // folder buffers, which must therefore outlive its use.
  EXPECT_EQ(ofn.lpstrFilter, filter);
  EXPECT_EQ(ofn.lpstrCustomFilter, nullptr);
  EXPECT_EQ(ofn.nFilterIndex, 2u);
  EXPECT_EQ(ofn.lpstrFile, path);
  EXPECT_EQ(ofn.nMaxFile, sizeof path);
  EXPECT_EQ(ofn.lpstrFileTitle, nullptr);
  EXPECT_EQ(ofn.lpstrInitialDir, folder);
  EXPECT_STREQ(folder, "C:\\CARDS\\");
  EXPECT_EQ(ofn.lpstrTitle, nullptr);
  EXPECT_EQ(ofn.Flags, DWORD(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR));
  EXPECT_EQ(ofn.lpstrDefExt, nullptr);
  EXPECT_EQ(ofn.lpfnHook, nullptr);
  EXPECT_EQ(ofn.lpTemplateName, nullptr);
}

TEST_F(ShellFileChooser, TheResultIsTheFilterIndexLeftSelectedOrMinusOne) {
  StartWindowing();
  MakeDirs(root_ + "/c/CARDS");
  WriteFile(root_ + "/c/CARDS/FACE.BMP", "BM");
  using platform::user::FileAnswer;
  using platform::user::QueueFileAnswer;
  const char saveFilter[] = "Windows EXE\0*.exe\0Mac executable\0*.MAC\0";
  const char openFilter[] = "Bitmap\0*.bmp\0";

  char path[128] = "";
  QueueFileAnswer(FileAnswer{FileAnswer::Kind::Save, "C:\\CARDS\\NEW.MAC", 2});
  // The call proposes filter 1 and the answer selects 2, so the 2 returned cannot be an echo of
  // the argument.
  EXPECT_EQ(ChooseFileToSave(path, sizeof path, saveFilter, 1, nullptr, Instance(), 0, 0), 2);
  EXPECT_STREQ(path, "C:\\CARDS\\NEW.MAC");

  QueueFileAnswer(FileAnswer{FileAnswer::Kind::Cancel, "", 0});
  EXPECT_EQ(ChooseFileToSave(path, sizeof path, saveFilter, 1, nullptr, Instance(), 0, 0), -1);
  EXPECT_EQ(ChooseFileToSave(path, sizeof path, saveFilter, 1, nullptr, Instance(), 0, 0), -1)
      << "no answer queued: cancelled";

  char picture[128] = "";
  // The answer's index 0 leaves the selection alone, so the call returns the 1 it was given.
  QueueFileAnswer(FileAnswer{FileAnswer::Kind::Open, "C:\\CARDS\\FACE.BMP", 0});
  EXPECT_EQ(ChooseFileToOpen(picture, sizeof picture, openFilter, 1, nullptr, Instance(),
                             WORD(OFN_FILEMUSTEXIST), 0),
            1);
  EXPECT_STREQ(picture, "C:\\CARDS\\FACE.BMP");
}

}  // namespace
}  // namespace apptest
