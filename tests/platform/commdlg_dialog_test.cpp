// The file dialog itself, headless, driven by a script as a person would use it:
// typing a name and Enter, typing a pattern, opening folders, changing the type and
// the drive, the refusal of a missing file, Cancel; its lists and its look.
#include "commdlg_fixture.h"

namespace commdlgtest {
namespace {

// A script drives the real dialog while it runs its own modal loop. Run puts a handler on the
// owner window, starts a timer and plays the script; "command 1" or "command 2" reaches that
// handler, which opens the dialog and stays inside the call until it closes. Meanwhile the
// script's ticks fire the timer, and the same handler passes the active window to the test's
// callback, which takes a snapshot or works a control. Assertions wait until Run returns, when the
// dialog is gone, so whatever they need must be copied out during a tick. These numbers are the
// control ids used to reach its parts.
constexpr int kFiles = 0x0460, kFolders = 0x0461, kTypes = 0x0470, kDrives = 0x0471,
              kName = 0x0480, kFolderText = 0x0440, kReadOnly = 0x0410;

// Serves list boxes and combo boxes alike: their message numbers differ, so the caller passes the
// pair that fits. The text messages carry no buffer size, so an item has to fit in 127 characters
// and a NUL. An error count is negative and gives an empty list.
std::vector<std::string> ListItems(HWND list, UINT count, UINT getText) {
  std::vector<std::string> out;
  const LRESULT n = SendMessage(list, count, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char buffer[128] = {};
    SendMessage(list, getText, WPARAM(i), reinterpret_cast<LPARAM>(buffer));
    out.push_back(buffer);
  }
  return out;
}

// The zeroed buffer makes a control that writes nothing read as an empty string.
std::string Text(HWND dlg, int id) {
  char buffer[260] = {};
  GetDlgItemText(dlg, id, buffer, sizeof buffer);
  return buffer;
}

class CommdlgDialog : public CommdlgTest {
 protected:
  // What the dialog showed when the owner's timer fired inside its modal loop.
  struct Seen {
    std::string caption, folder, name;
    std::vector<std::string> files, folders, types, drives;
    bool readOnlyShown = false;
  };

  // Opens the dialog on command 1 (save on command 2) and runs the script; `poke`
  // runs on each timer tick with the dialog.
  void Run(OPENFILENAME& o, std::vector<std::string> script,
           std::function<void(HWND dlg, int tick)> poke = nullptr) {
    // The handler stays installed after Run returns, so it holds its own copy of poke. The record
    // is held by reference because the dialog must write into the test's own record.
    Handlers()[owner_] = [&, poke](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
      if (msg == WM_COMMAND && (wParam == 1 || wParam == 2)) {
        // Doesn't return until the dialog closes. Timer messages arrive in this same handler in
        // the meantime, nested inside this call.
        result_ = wParam == 1 ? GetOpenFileName(&o) : GetSaveFileName(&o);
        done_ = true;
      }
      if (msg == WM_TIMER && poke) {
        // This is whatever window is active at the tick, so a message box over the dialog is what
        // poke gets. Ticks with the owner active are not counted.
        HWND dlg = GetActiveWindow();
        if (dlg && dlg != owner_) poke(dlg, ticks_++);
      }
      // This handler replaces the fixture's, so it has to end the message loop itself when the
      // owner is destroyed.
      if (msg == WM_DESTROY) PostQuitMessage(0);
      return false;
    };
    // Must be running before the script starts, since the script plays to its end inside
    // RunScript.
    SetTimer(owner_, 1, 100, nullptr);
    RunScript(std::move(script));
  }

  // Copies everything into strings, so the snapshot outlives the dialog. Types and drives are
  // combo boxes and need the CB_ messages.
  static Seen Look(HWND dlg) {
    Seen s;
    char caption[64] = {};
    GetWindowText(dlg, caption, sizeof caption);
    s.caption = caption;
    s.folder = Text(dlg, kFolderText);
    s.name = Text(dlg, kName);
    s.files = ListItems(GetDlgItem(dlg, kFiles), LB_GETCOUNT, LB_GETTEXT);
    s.folders = ListItems(GetDlgItem(dlg, kFolders), LB_GETCOUNT, LB_GETTEXT);
    s.types = ListItems(GetDlgItem(dlg, kTypes), CB_GETCOUNT, CB_GETLBTEXT);
    s.drives = ListItems(GetDlgItem(dlg, kDrives), CB_GETCOUNT, CB_GETLBTEXT);
    s.readOnlyShown = IsWindowVisible(GetDlgItem(dlg, kReadOnly)) != 0;
    return s;
  }

  BOOL result_ = FALSE;
  // Tells a dialog that was cancelled from one that never opened or never returned, as result_ is
  // FALSE in each case.
  bool done_ = false;
  int ticks_ = 0;
};

TEST_F(CommdlgDialog, TypingANameAndEnterChoosesIt) {
  OPENFILENAME o = Record(kPictures, 1, OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY);
  o.lpstrInitialDir = "C:\\PICS";
  Seen seen;
  // The tick comes before the typing, so the snapshot shows the dialog as it opened.
  Run(o, {"command 1", "tick 1", "type face.bmp", "key Enter"}, [&](HWND dlg, int) { seen = Look(dlg); });
  ASSERT_TRUE(done_);
  EXPECT_TRUE(result_);
  // Typed in lower case, yet the path comes back in capitals.
  EXPECT_STREQ(o.lpstrFile, "C:\\PICS\\FACE.BMP");
  EXPECT_EQ(o.nFilterIndex, 1u);
  EXPECT_EQ(seen.caption, "Open");
  EXPECT_EQ(seen.folder, "c:\\pics");
  EXPECT_EQ(seen.name, "*.bmp") << "the name field starts with the pattern";
  EXPECT_EQ(seen.files, (std::vector<std::string>{"face.bmp", "old.bmp"})) << "lower case, by type";
  EXPECT_EQ(seen.folders, (std::vector<std::string>{"[..]", "[sub]"}));
  EXPECT_EQ(seen.types, (std::vector<std::string>{"Bitmap", "Text"}));
  // The mapped drives with their folders' names (the defaults A:, T:, Z: among them).
  for (const char* d : {"c: c", "d: d", "z: /"})
    EXPECT_NE(std::find(seen.drives.begin(), seen.drives.end(), d), seen.drives.end()) << d;
  EXPECT_FALSE(seen.readOnlyShown);
}

TEST_F(CommdlgDialog, APatternRefiltersAndAFolderNameOpensIt) {
  OPENFILENAME o = Record(kPictures, 1, OFN_NOCHANGEDIR);
  std::vector<Seen> seen;
  // Enter means three things here: "pics" names a folder and opens it, "*.txt" has wildcards and
  // filters the list again, and "readme.txt" is a file and ends the dialog. No starting folder is
  // given, so it begins in C:\.
  Run(o, {"command 2", "type pics", "key Enter", "tick 1", "type *.txt", "key Enter", "tick 1",
          "type readme.txt", "key Enter"},
      [&](HWND dlg, int) { seen.push_back(Look(dlg)); });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].caption, "Save As");
  EXPECT_EQ(seen[0].folder, "c:\\pics");
  // Opening the folder puts the pattern back in place of the typed folder name.
  EXPECT_EQ(seen[0].name, "*.bmp");
  EXPECT_TRUE(seen[0].readOnlyShown);
  EXPECT_EQ(seen[1].files, (std::vector<std::string>{"readme.txt"}));
  EXPECT_EQ(seen[1].name, "*.txt");
  EXPECT_TRUE(result_);
  EXPECT_STREQ(o.lpstrFile, "C:\\PICS\\README.TXT");
}

TEST_F(CommdlgDialog, FoldersTypesAndDrivesChangeWhatIsListed) {
  OPENFILENAME o = Record(kPictures, 1, OFN_NOCHANGEDIR, "C:\\PICS\\OLD.BMP");
  std::vector<Seen> seen;
  // Setting a selection by message doesn't notify the parent, so the WM_COMMAND a user's click
  // would cause is sent by hand, with the control in the low word of lParam and the code in the
  // high word. The selection goes first because the dialog acts on it when notified.
  auto notify = [](HWND dlg, int id, UINT select, int index, int code) {
    HWND c = GetDlgItem(dlg, id);
    SendMessage(c, select, WPARAM(index), 0);
    SendMessage(dlg, WM_COMMAND, WPARAM(id), MAKELPARAM(HandleToWord(c), code));
  };
  // Each tick looks first and acts afterwards, so seen[1] shows what the action of tick 0 did.
  // Four actions therefore need five ticks.
  Run(o, {"command 1", "tick 1", "tick 1", "tick 1", "tick 1", "tick 1", "key Escape"}, [&](HWND dlg, int tick) {
    seen.push_back(Look(dlg));
    if (tick == 0) notify(dlg, kFolders, LB_SETCURSEL, 1, LBN_DBLCLK);  // [sub]
    if (tick == 1) notify(dlg, kFolders, LB_SETCURSEL, 0, LBN_DBLCLK);  // [..]
    if (tick == 2) notify(dlg, kTypes, CB_SETCURSEL, 1, CBN_SELCHANGE);  // Text
    if (tick == 3) {
      // Found by its text, because the position depends on which drives are mapped. Starting at -1
      // searches the list from the top.
      const LRESULT d = SendDlgItemMessage(dlg, kDrives, CB_FINDSTRINGEXACT, WPARAM(-1),
                                           reinterpret_cast<LPARAM>("d: d"));
      notify(dlg, kDrives, CB_SETCURSEL, int(d), CBN_SELCHANGE);
    }
  });
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].folder, "c:\\pics") << "the proposed path's folder";
  EXPECT_EQ(seen[0].name, "OLD.BMP") << "and its name";
  EXPECT_EQ(seen[1].folder, "c:\\pics\\sub");
  EXPECT_TRUE(seen[1].files.empty());
  EXPECT_EQ(seen[1].folders, (std::vector<std::string>{"[..]"}));
  EXPECT_EQ(seen[2].folder, "c:\\pics");
  EXPECT_EQ(seen[3].files, (std::vector<std::string>{"readme.txt"}));
  EXPECT_EQ(seen[3].name, "OLD.BMP") << "a name without wildcards stays";
  EXPECT_EQ(seen[4].folder, "d:\\");
  EXPECT_TRUE(seen[4].files.empty()) << "no text files on D:";
  EXPECT_FALSE(result_) << "Escape cancels";
  // The type was switched to the second filter in the dialog, but a cancelled dialog leaves the
  // record's index alone.
  EXPECT_EQ(o.nFilterIndex, 1u);
}

TEST_F(CommdlgDialog, TheMacCardTypeListsTheStubsOfAFloppy) {
  // What a Macintosh save leaves at the root of a disk: the stub is the one to pick.
  kerneltest::WriteFile(root_ + "/d/HELLO.MAC", "!*!*");
  kerneltest::WriteFile(root_ + "/d/!DOUBLE-.CLI", "data");
  kerneltest::WriteFile(root_ + "/d/FINDER.DAT", "");
  kerneltest::MakeDir(root_ + "/d/RESOURCE.FRK");
  // Index 2 starts the dialog on the Mac filter. The literal's own NUL after the last \0 is the
  // empty string that ends the list.
  OPENFILENAME o = Record("Runable EXE Card\0*.exe\0Mac Card\0*.mac\0", 2, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  o.lpstrInitialDir = "D:\\";
  Seen seen;
  Run(o, {"command 1", "tick 1", "key Escape"}, [&](HWND dlg, int) { seen = Look(dlg); });
  EXPECT_EQ(seen.types, (std::vector<std::string>{"Runable EXE Card", "Mac Card"}));
  EXPECT_EQ(seen.name, "*.mac");
  // The .CLI and .DAT files don't match *.mac; old.mac comes from the fixture.
  EXPECT_EQ(seen.files, (std::vector<std::string>{"hello.mac", "old.mac"}));
  // A drive's root has no "[..]" entry.
  EXPECT_EQ(seen.folders, (std::vector<std::string>{"[resource.frk]"}));
}

TEST_F(CommdlgDialog, ADoubleClickedFileIsChosen) {
  OPENFILENAME o = Record(kPictures, 1, OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
  o.lpstrInitialDir = "C:\\PICS";
  // No key follows the tick: the double click itself has to close the dialog.
  Run(o, {"command 1", "tick 1"}, [&](HWND dlg, int) {
    HWND list = GetDlgItem(dlg, kFiles);
    SendMessage(list, LB_SETCURSEL, 1, 0);  // old.bmp
    SendMessage(dlg, WM_COMMAND, kFiles, MAKELPARAM(HandleToWord(list), LBN_DBLCLK));
  });
  EXPECT_TRUE(result_);
  EXPECT_STREQ(o.lpstrFile, "C:\\PICS\\OLD.BMP");
}

TEST_F(CommdlgDialog, AMissingFileIsRefusedAndTheDialogStays) {
  OPENFILENAME o = Record(kPictures, 1, OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
  o.lpstrInitialDir = "C:\\PICS";
  std::vector<std::string> boxes;
  // The first Enter brings up the refusal, the tick catches its message box, and the second Enter
  // closes the box. The dialog is still there to take the next name.
  Run(o, {"command 1", "type gone.bmp", "key Enter", "tick 1", "key Enter", "type old.bmp", "key Enter"},
      [&](HWND dlg, int) {
        char text[256] = {};
        HWND box = GetActiveWindow();
        GetWindowText(box, text, sizeof text);
        boxes.push_back(text);
        (void)dlg;
      });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Open") << "the message box has the dialog's title";
  EXPECT_TRUE(result_);
  EXPECT_STREQ(o.lpstrFile, "C:\\PICS\\OLD.BMP");
}

TEST_F(CommdlgDialog, LooksLikeTheWindowsDialog) {
  OPENFILENAME o = Record(kPictures, 1, OFN_NOCHANGEDIR | OFN_HIDEREADONLY);
  o.lpstrInitialDir = "C:\\PICS";
  // Filled inside the modal loop, because there is nothing left to measure once Escape has closed
  // the dialog.
  struct Pixels {
    uint32_t caption = 0, face = 0, listBackground = 0, edit = 0;
    RECT rect{};
  } px;
  Run(o, {"command 1", "tick 1", "key Escape"}, [&](HWND dlg, int) {
    GetWindowRect(dlg, &px.rect);
    RECT c;
    GetWindowRect(GetDlgItem(dlg, kFiles), &c);
    // Taken near the bottom of the list, below its two file names, so that background is read and
    // not text.
    px.listBackground = Pixel(c.right - 25, c.bottom - 4);
    px.caption = Pixel((px.rect.left + px.rect.right) / 2 + 60, px.rect.top + 8);
    px.face = Pixel(px.rect.right - 20, px.rect.bottom - 10);
    GetWindowRect(GetDlgItem(dlg, kName), &c);
    px.edit = Pixel(c.right - 4, c.bottom - 3);
  });
  EXPECT_EQ(px.caption, Rgb(0, 0, 128)) << "an active blue caption";
  EXPECT_EQ(px.face, Rgb(192, 192, 192)) << "a grey dialog face";
  EXPECT_EQ(px.listBackground, Rgb(255, 255, 255));
  EXPECT_EQ(px.edit, Rgb(255, 255, 255));
  EXPECT_GT(px.rect.right - px.rect.left, 400);
}

}  // namespace
}  // namespace commdlgtest
