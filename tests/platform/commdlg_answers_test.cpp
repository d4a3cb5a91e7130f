// The file dialogs answered by a script: paths (DOS and host), filter indexes, cancel,
// the checks of the OK button with their message boxes, the record written back, the
// current folder, and records the platform refuses.
#include "commdlg_fixture.h"

#include "platform/kernel/dos_path.h"

namespace commdlgtest {
namespace {

using Kind = platform::user::FileAnswer::Kind;

// The open and save calls run here without a person: unattended mode makes them take queued
// answers in place of showing a dialog. A test queues file answers, and message box answers where
// the OK checks may ask something, then passes a record to the call. Answers are tried in order
// until one passes the checks; a queue that runs dry counts as cancel. What comes back is the
// return value, the path and filter index in the record, and the extended error. The path buffer
// belongs to the fixture and is wiped whenever a new record is made, so it must be read before
// that.
class CommdlgAnswers : public CommdlgTest {
 protected:
  void SetUp() override {
    CommdlgTest::SetUp();
    platform::user::SetUnattended(true);
  }
};

TEST_F(CommdlgAnswers, AnswersBecomeTheChoice) {
  // One call and what it should leave behind. The path is compared just when the call succeeds,
  // the filter index after a refusal or cancel too.
  struct Case {
    const char* what;
    bool save;
    const char* filter;
    DWORD indexIn;
    DWORD flags;
    std::vector<std::pair<Kind, std::string>> answers;
    // Goes with the last queued answer; 0 keeps the index the record came in with.
    int answerIndex;
    std::vector<std::string> messages;  // queued message box answers
    BOOL result;
    std::string path;
    DWORD indexOut;
  };
  // Just the mapped root is replaced by the drive: the rest keeps its spelling, so
  // /c/pics/FACE.BMP comes back as C:\pics\FACE.BMP.
  const std::string host = root_ + "/c/pics/FACE.BMP";
  // Relative paths start from C:\, where the fixture sets the working directory. Accented letters
  // shrink from two UTF-8 bytes to one, as C3 89 becomes C9, and a character without a
  // Windows-1252 form refuses the whole name.
  const Case cases[] = {
      {"a DOS path", false, kPictures, 1, OFN_FILEMUSTEXIST, {{Kind::Open, "C:\\PICS\\FACE.BMP"}}, 0, {}, TRUE,
       "C:\\PICS\\FACE.BMP", 1},
      {"a host path becomes a DOS path", false, kPictures, 1, OFN_FILEMUSTEXIST, {{Kind::Open, host}}, 0, {},
       TRUE, "C:\\pics\\FACE.BMP", 1},
      {"a relative DOS path is taken in the starting folder", false, kPictures, 1, 0,
       {{Kind::Open, "pics\\old.bmp"}}, 0, {}, TRUE, "C:\\pics\\old.bmp", 1},
      {"save with an index", true, kCards, 1, OFN_OVERWRITEPROMPT, {{Kind::Save, "D:\\NEW.MAC"}}, 2, {}, TRUE,
       "D:\\NEW.MAC", 2},
      {"an index past the filters is the last one", true, kCards, 1, 0, {{Kind::Save, "D:\\NEW.MAC"}}, 9, {},
       TRUE, "D:\\NEW.MAC", 2},
      {"cancel", false, kPictures, 1, 0, {{Kind::Cancel, ""}}, 0, {}, FALSE, "", 1},
      {"no answer queued", false, kPictures, 2, 0, {}, 0, {}, FALSE, "", 2},
      {"a missing file is refused, the next answer taken", false, kPictures, 1, OFN_FILEMUSTEXIST,
       {{Kind::Open, "C:\\PICS\\GONE.BMP"}, {Kind::Open, "C:\\PICS\\OLD.BMP"}}, 0, {}, TRUE,
       "C:\\PICS\\OLD.BMP", 1},
      {"a missing file without FILEMUSTEXIST is fine", false, kPictures, 1, 0,
       {{Kind::Open, "C:\\PICS\\GONE.BMP"}}, 0, {}, TRUE, "C:\\PICS\\GONE.BMP", 1},
      {"a missing folder is always refused", true, kCards, 1, 0, {{Kind::Save, "C:\\NOWHERE\\A.EXE"}}, 0, {},
       FALSE, "", 1},
      {"a folder is no file", false, kPictures, 1, 0, {{Kind::Open, "C:\\PICS"}}, 0, {}, FALSE, "", 1},
      {"replacing refused", true, kCards, 2, OFN_OVERWRITEPROMPT, {{Kind::Save, "D:\\OLD.MAC"}}, 0, {"no"},
       FALSE, "", 2},
      {"replacing confirmed", true, kCards, 2, OFN_OVERWRITEPROMPT, {{Kind::Save, "D:\\OLD.MAC"}}, 0, {"yes"},
       TRUE, "D:\\OLD.MAC", 2},
      {"no prompt without the flag", true, kCards, 2, 0, {{Kind::Save, "D:\\OLD.MAC"}}, 0, {"no"}, TRUE,
       "D:\\OLD.MAC", 2},
      {"a bad name", false, kPictures, 1, 0, {{Kind::Open, "C:\\PICS\\A|B.BMP"}}, 0, {}, FALSE, "", 1},
      // The script is UTF-8, the record's path Windows-1252.
      {"a DOS path with an accent", false, kPictures, 1, 0, {{Kind::Open, "C:\\PICS\\CAF\xC3\x89.BMP"}}, 0,
       {}, TRUE, "C:\\PICS\\CAF\xC9.BMP", 1},
      {"a host path with an accent", false, kPictures, 1, 0, {{Kind::Open, root_ + "/c/pics/F\xC3\xAAte.bmp"}},
       0, {}, TRUE, "C:\\pics\\F\xEAte.bmp", 1},
      {"a name with no Windows-1252 form", false, kPictures, 1, 0, {{Kind::Open, "C:\\PICS\\\xE6\x97\xA5.BMP"}},
       0, {}, FALSE, "", 1},
  };
  for (const Case& c : cases) {
    // Answers can be left from the case before: the one without the overwrite flag queues a "no"
    // that nobody asks for.
    platform::user::ClearAnswers();
    for (size_t i = 0; i < c.answers.size(); ++i)
      Answer(c.answers[i].first, c.answers[i].second, i + 1 == c.answers.size() ? c.answerIndex : 0);
    for (const std::string& m : c.messages) platform::user::QueueMessageAnswer(m);
    // OFN_NOCHANGEDIR keeps the current folder at C:\, or one case's choice would move the
    // starting point of the next relative path.
    OPENFILENAME o = Record(c.filter, c.indexIn, c.flags | OFN_NOCHANGEDIR);
    const BOOL r = c.save ? GetSaveFileName(&o) : GetOpenFileName(&o);
    EXPECT_EQ(r, c.result) << c.what;
    // Cancelling and being refused by the OK checks are not errors, so the code stays 0 even when
    // the call returns FALSE.
    EXPECT_EQ(CommDlgExtendedError(), 0u) << c.what;
    if (c.result) {
      EXPECT_EQ(std::string(o.lpstrFile), c.path) << c.what;
    }
    EXPECT_EQ(o.nFilterIndex, c.indexOut) << c.what;
    // Also proves that refused answers were used up, not left in the queue.
    EXPECT_FALSE(platform::user::TakeFileAnswer().has_value()) << c.what << ": answers left over";
  }
}

TEST_F(CommdlgAnswers, TheRecordGetsTheNameItsPartsAndTheDefaultExtension) {
  char title[16];
  OPENFILENAME o = Record(kCards, 1, OFN_NOCHANGEDIR);
  o.lpstrFileTitle = title;
  o.nMaxFileTitle = sizeof title;
  // Given without its dot, and added because the chosen name has no extension.
  o.lpstrDefExt = "exe";
  Answer(Kind::Save, "C:\\CARDS\\NEWCARD");
  ASSERT_TRUE(GetSaveFileName(&o));
  EXPECT_STREQ(o.lpstrFile, "C:\\CARDS\\NEWCARD.exe");
  EXPECT_STREQ(title, "NEWCARD.exe");
  // "C:\CARDS\" is 9 characters, so the name starts at 9. "NEWCARD" fills 9 to 15, the dot is at
  // 16 and the extension starts at 17.
  EXPECT_EQ(o.nFileOffset, 9u);
  EXPECT_EQ(o.nFileExtension, 17u);
}

TEST_F(CommdlgAnswers, TheChosenFolderBecomesCurrentUnlessAskedNotTo) {
  OPENFILENAME o = Record(kPictures, 1, OFN_NOCHANGEDIR);
  Answer(Kind::Open, "C:\\PICS\\FACE.BMP");
  ASSERT_TRUE(GetOpenFileName(&o));
  EXPECT_EQ(platform::dos::CurrentFolder('C'), "\\");
  o = Record(kPictures, 1, 0);
  // The path returned has its ".." resolved and keeps the answer's capitals, while the current
  // folder takes the spelling on disk, "\pics".
  Answer(Kind::Open, "C:\\PICS\\SUB\\..\\FACE.BMP");
  ASSERT_TRUE(GetOpenFileName(&o));
  EXPECT_STREQ(o.lpstrFile, "C:\\PICS\\FACE.BMP");
  EXPECT_EQ(platform::dos::CurrentFolder('C'), "\\pics");
}

TEST_F(CommdlgAnswers, RecordsThePlatformRefuses) {
  struct Case {
    const char* what;
    // Breaks one thing in a record that is otherwise good, with a valid answer waiting, so the
    // error can be put down to that one change.
    std::function<void(OPENFILENAME&)> spoil;
    DWORD error;
  };
  const Case cases[] = {
      {"a record of another size", [](OPENFILENAME& o) { o.lStructSize = 12; }, CDERR_STRUCTSIZE},
      {"no buffer", [](OPENFILENAME& o) { o.lpstrFile = nullptr; }, CDERR_INITIALIZATION},
      {"a hook", [](OPENFILENAME& o) { o.Flags |= OFN_ENABLEHOOK; }, CDERR_NOHOOK},
      {"a template", [](OPENFILENAME& o) { o.Flags |= OFN_ENABLETEMPLATE; }, CDERR_NOTEMPLATE},
      {"a buffer too small for the path", [](OPENFILENAME& o) { o.nMaxFile = 8; }, FNERR_BUFFERTOOSMALL},
  };
  for (const Case& c : cases) {
    platform::user::ClearAnswers();
    Answer(Kind::Open, "C:\\PICS\\FACE.BMP");
    OPENFILENAME o = Record(kPictures, 1, OFN_NOCHANGEDIR);
    c.spoil(o);
    EXPECT_FALSE(GetOpenFileName(&o)) << c.what;
    EXPECT_EQ(CommDlgExtendedError(), c.error) << c.what;
  }
  // The size the path needs stands in the buffer's first two bytes.
  WORD need = 0;
  // Reads what the last case left in the buffer, so the small-buffer case must stay last.
  // "C:\PICS\FACE.BMP" is 16 characters, 17 with its NUL.
  std::memcpy(&need, file_.data(), sizeof need);
  EXPECT_EQ(need, 17u);
  EXPECT_FALSE(GetOpenFileName(nullptr));
}

}  // namespace
}  // namespace commdlgtest
