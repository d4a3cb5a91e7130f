// MessageBox: its answers under a script (queued and default), its keyboard, and the
// ways it is modal.
#include "dialog_test_fixture.h"

#include "platform/kernel/script_events.h"
#include "platform/user/script_answers.h"
#include "platform/user/windowing.h"

namespace dlgtest {
namespace {

class MessageBoxes : public DialogTest {};

// Thrown by the run's ending in the test below, so that control leaves MessageBox and comes back
// to the test with the status instead of ending the process.
struct RunStopped {
  int status;
};

// A prompt that comes back unanswered again and again ends the run through the run's
// own ending (which the program's entry installs), with status 1; an answer in
// between starts the count again.
TEST_F(MessageBoxes, AnUnattendedPromptThatKeepsComingBackStopsTheRun) {
  platform::user::SetUnattended(true);
  platform::script::SetRunEnding([](int status) { throw RunStopped{status}; });
  testing::internal::CaptureStderr();
  // These 999 boxes get no queued answer and fall back on OK. The answered box after them starts
  // the count again, so the next 1000 pass as well and only the one after those ends the run.
  // Without the restart the second loop would already throw on its second box, the 1001st
  // unanswered one.
  for (int i = 0; i < 999; ++i) ASSERT_EQ(MessageBox(nullptr, "again?", "CD", MB_OKCANCEL), IDOK);
  platform::user::QueueMessageAnswer("ok");
  EXPECT_EQ(MessageBox(nullptr, "again?", "CD", MB_OKCANCEL), IDOK);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(MessageBox(nullptr, "again?", "CD", MB_OKCANCEL), IDOK);
  // Stays -1 if nothing is thrown, so a box that simply returns fails the status check.
  int status = -1;
  try {
    MessageBox(nullptr, "again?", "CD", MB_OKCANCEL);
  } catch (const RunStopped& s) {
    status = s.status;
  }
  // Taken out before the checks, so the throwing function is not left installed for later tests.
  platform::script::SetRunEnding(nullptr);
  const std::string why = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(why.find("message box \"CD\" keeps coming back"), std::string::npos) << why;
  EXPECT_EQ(FindWindow(WC_DIALOG, nullptr), nullptr) << "no box is left";
}

TEST_F(MessageBoxes, UnderAScriptTheQueuedAnswerOrTheDefaultButtonComesAtOnce) {
  platform::user::SetUnattended(true);
  // The MB_DEFBUTTON flags choose by position: the third of Yes, No and Cancel gives IDCANCEL, and
  // with no flag the first button is the default.
  struct Case {
    UINT style;
    const char* queued;  // nullptr: none
    int answer;
  } cases[] = {
      {MB_OK, nullptr, IDOK},
      {MB_OKCANCEL, "cancel", IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, nullptr, IDCANCEL},
      {MB_YESNO, "no", IDNO},
      {MB_YESNO, nullptr, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, nullptr, IDCANCEL},
      {MB_YESNOCANCEL, "yes", IDYES},
      {MB_RETRYCANCEL, "retry", IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, nullptr, IDRETRY},
      {MB_ABORTRETRYIGNORE, "ignore", IDIGNORE},
      {MB_YESNO | MB_DEFBUTTON2, "ok", IDNO},   // not a button of the box: the default
      {MB_OK | MB_DEFBUTTON3, nullptr, IDOK},   // no third button: the first
  };
  for (const Case& c : cases) {
    // An answer is queued just before the box that should take it. A null entry queues nothing, so
    // that box has to use its default button.
    if (c.queued) platform::user::QueueMessageAnswer(c.queued);
    EXPECT_EQ(MessageBox(nullptr, "text", "caption", c.style), c.answer)
        << std::hex << c.style << " " << (c.queued ? c.queued : "-");
  }
  EXPECT_FALSE(platform::user::TakeMessageAnswer()) << "each box took its answer";
  EXPECT_EQ(FindWindow(WC_DIALOG, nullptr), nullptr) << "no box is left";
}

// Installs the step host for tests in which the box really opens and waits. Steps must be queued
// before MessageBox is called; once they run out, the host posts WM_QUIT. As a member, the host
// lives until after TearDown.
class BoxKeys : public MessageBoxes {
 protected:
  void SetUp() override {
    MessageBoxes::SetUp();
    platform::user::SetHost(&host);
  }
  StepHost host;
};

TEST_F(BoxKeys, EnterEscapeTabAndMnemonics) {
  struct Case {
    UINT style;
    // Each key is a step of its own. With Escape, Tab, Enter on a Yes/No box, Escape changes
    // nothing, Tab goes from Yes to No, and Enter answers IDNO.
    std::vector<const char*> keys;
    int answer;
  } cases[] = {
      {MB_OK, {"Enter"}, IDOK},
      {MB_OKCANCEL, {"Escape"}, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2, {"Enter"}, IDNO},
      {MB_YESNO, {"Escape", "Tab", "Enter"}, IDNO},  // no Cancel: Escape does nothing
      {MB_YESNOCANCEL, {"n"}, IDNO},
      {MB_ABORTRETRYIGNORE, {"Alt+I"}, IDIGNORE},
      {MB_RETRYCANCEL, {"Shift+Tab", "Enter"}, IDCANCEL},  // Tab order wraps
  };
  for (const Case& c : cases) {
    // The pointer k is captured by value because the step runs later, inside MessageBox, when this
    // loop is over.
    for (const char* k : c.keys) host.Then([k] { Key(k); });
    EXPECT_EQ(MessageBox(nullptr, "text", "caption", c.style), c.answer) << std::hex << c.style;
    // A box that closed too early would leave steps behind, and the next case would then run them.
    EXPECT_EQ(host.Left(), 0u) << "every key was needed";
  }
}

TEST_F(BoxKeys, ModalToItsOwnerTaskOrSystem) {
  HWND owner = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
  HWND other = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 300, 200);
  struct Seen {
    bool owner, other;
    std::string sysModal;  // the caption of the system-modal window, if any
    std::string caption;
  };
  // Runs as a step inside the open box: it notes the state first and presses Enter last, since
  // that key closes the box and lets MessageBox return.
  auto look = [&](Seen& s) {
    s.owner = IsWindowEnabled(owner) != FALSE;
    s.other = IsWindowEnabled(other) != FALSE;
    s.sysModal = GetSysModalWindow() ? Text(GetSysModalWindow()) : "";
    s.caption = Text(GetActiveWindow());
    Key("Enter");
  };
  // One record for each kind of modality, each filled by the step queued just before its box.
  Seen appl{}, task{}, system{};
  host.Then([&] { look(appl); });
  // Only the named owner is disabled by this kind; the program's other window still takes input.
  MessageBox(owner, "text", nullptr, MB_OK | MB_APPLMODAL);
  EXPECT_EQ(appl.caption, "Error") << "the caption when none is given";
  EXPECT_FALSE(appl.owner);
  EXPECT_TRUE(appl.other);
  EXPECT_EQ(appl.sysModal, "");

  host.Then([&] { look(task); });
  // No owner is passed, yet both windows must be disabled while the box is up.
  MessageBox(nullptr, "text", "Task", MB_OK | MB_TASKMODAL);
  EXPECT_FALSE(task.owner);
  EXPECT_FALSE(task.other) << "every window of the program waits";

  host.Then([&] { look(system); });
  // GetSysModalWindow must name the box itself while it is open and give null again after it has
  // closed.
  MessageBox(owner, "text", "System", MB_OK | MB_SYSTEMMODAL);
  EXPECT_EQ(system.sysModal, "System");

  // Checked after all three boxes, so whatever each of them disabled must have been enabled again.
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(IsWindowEnabled(other));
  EXPECT_EQ(GetSysModalWindow(), nullptr);
}

TEST_F(BoxKeys, TheBoxGrowsWithItsTextAndWrapsLongLines) {
  RECT small{}, large{};
  host.Then([&] {
    GetWindowRect(GetActiveWindow(), &small);
    Key("Enter");
  });
  MessageBox(nullptr, "Short.", "Size", MB_OK);
  std::string words;
  // Makes 300 characters with spaces and no line breaks, so the lines can only come from the box's
  // own wrapping.
  for (int i = 0; i < 60; ++i) words += "word ";
  host.Then([&] {
    GetWindowRect(GetActiveWindow(), &large);
    Key("Enter");
  });
  // This box also has an icon, so the extra size comes from the icon as well as the text.
  MessageBox(nullptr, words.c_str(), "Size", MB_OK | MB_ICONEXCLAMATION);
  EXPECT_GT(large.right - large.left, small.right - small.left);
  EXPECT_GT(large.bottom - large.top, small.bottom - small.top) << "several lines";
  EXPECT_LE(large.right - large.left, kWidth) << "wrapped to fit the screen";
}

// A plain TEST without the fixture, since it needs the windowing not to have been started.
TEST(MessageBoxWithoutWindows, AnswersTheDefaultAndSaysSoOnStandardError) {
  // Stops the test if windowing is already up, because MessageBox could then open a real box and
  // wait for an answer.
  ASSERT_FALSE(platform::user::WindowingReady());
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBox(nullptr, "No display.", "Tool", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  // Caption, colon, text and newline are compared as a whole, so any further output on standard
  // error fails too.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tool: No display.\n");
}

}  // namespace
}  // namespace dlgtest
