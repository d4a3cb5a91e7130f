// The media control interface's string commands: how a command string is split, how
// devices are opened, named and closed, what reaches a device, notifications, result
// strings, error texts, and the avivideo device of the media layer.
#include "app_fixture.h"

#include "media/mci/AviVideoDevice.h"
#include "media/mci/MciDevices.h"
#include "platform/mci/mci_device.h"

#include <vector>

namespace apptest {
namespace {

using platform::mci::Command;
using platform::mci::Reply;

// What the test device saw.
struct Seen {
  // A device opened without a file adds an empty string here.
  std::vector<std::string> opened;  // elements
  std::vector<Command> commands;
  // Devices now in existence, counted by the constructor and destructor. It shows whether failed
  // opens and closes really destroy the object.
  int alive = 0;
};
// Devices are built by the registered factory, out of the tests' reach, so what they see is
// collected in this shared record.
Seen& Log() {
  static Seen seen;
  return seen;
}

class TestDevice : public platform::mci::Device {
 public:
  TestDevice() { ++Log().alive; }
  ~TestDevice() override { --Log().alive; }
  DWORD Open(const std::string& element, const Command&) override {
    // The refusal comes before the element is recorded. The object already exists by then, so
    // whoever created it must destroy it again for the alive count to hold.
    if (element == "BAD.TST") return MCIERR_INVALID_FILE;
    Log().opened.push_back(element);
    return 0;
  }
  DWORD Execute(const Command& c, Reply& reply) override {
    // The command is logged before its outcome is decided, so a failing seek is recorded as well.
    Log().commands.push_back(c);
    if (c.verb == "status") reply.text = "playing";
    // Setting notifyLater takes over the duty to notify: the command layer then posts nothing when
    // Execute returns.
    if (c.verb == "play" && c.Has("later")) reply.notifyLater = true;
    if (c.verb == "seek") return MCIERR_OUTOFRANGE;
    return 0;
  }
};

class Mci : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartWindowing(false);
    // The record outlives each test, so it starts afresh here, before a device can be made.
    Log() = Seen{};
    // The type can be reached by its name or through the file extension tst; the factory makes a
    // new device for each open.
    platform::mci::RegisterDeviceType(
        {"testvideo", {"tst"}, [] { return std::make_unique<TestDevice>(); }});
  }
  void TearDown() override {
    // Open devices go first, while their type is still registered.
    platform::mci::CloseAllDevices();
    platform::mci::UnregisterDeviceType("testvideo");
    AppTest::TearDown();
  }
  static DWORD Send(const std::string& command, std::string* result = nullptr,
                    HWND callback = nullptr) {
    // The buffer starts with text in it, so a command without a result must be seen to empty it.
    char buffer[64] = "stale";
    const DWORD err = mciSendString(command.c_str(), buffer, sizeof buffer, callback);
    if (result) *result = buffer;
    return err;
  }
};

TEST_F(Mci, CommandStringsAndTheirErrors) {
  // This device stays open throughout: it is the target of the play and seek cases and the holder
  // of the alias that later opens collide with.
  ASSERT_EQ(Send("open testvideo alias one"), 0u);
  struct Case {
    const char* command;
    DWORD error;
  };
  // Blanks alone count as no command, and ONE collides with one because names ignore case. The
  // BAD.TST and seek cases return the device's own error codes, which must come through unchanged.
  const Case cases[] = {
      {"", MCIERR_MISSING_COMMAND_STRING},
      {"   ", MCIERR_MISSING_COMMAND_STRING},
      {"play", MCIERR_MISSING_DEVICE_NAME},
      {"play nothing", MCIERR_INVALID_DEVICE_NAME},
      {"play \"one", MCIERR_NO_CLOSING_QUOTE},
      {"play all", MCIERR_CANNOT_USE_ALL},
      {"open unknown", MCIERR_INVALID_DEVICE_NAME},
      {"open MOVIE.XYZ", MCIERR_EXTENSION_NOT_FOUND},
      {"open MOVIE.AVI type nosuch", MCIERR_INVALID_DEVICE_NAME},
      {"open MOVIE.TST type", MCIERR_MISSING_STRING_ARGUMENT},
      {"open MOVIE.TST alias", MCIERR_MISSING_STRING_ARGUMENT},
      {"open MOVIE.TST alias one", MCIERR_DUPLICATE_ALIAS},
      {"open MOVIE.TST alias two alias three", MCIERR_DUPLICATE_FLAGS},
      {"open testvideo alias ONE", MCIERR_DUPLICATE_ALIAS},
      {"open new type testvideo", MCIERR_NEW_REQUIRES_ALIAS},
      {"open new", MCIERR_DEVICE_TYPE_REQUIRED},
      {"open testvideo!", MCIERR_FILENAME_REQUIRED},
      {"open BAD.TST", MCIERR_INVALID_FILE},
      {"seek one to 99", MCIERR_OUTOFRANGE},
      {"close nothing", MCIERR_INVALID_DEVICE_NAME},
  };
  for (const Case& c : cases) EXPECT_EQ(Send(c.command), c.error) << "\"" << c.command << "\"";
  // Only the first open made a device that stayed.
  EXPECT_EQ(Log().alive, 1);
}

TEST_F(Mci, DevicesAreFoundByTypeFileOrAliasAndGetTheirWords) {
  std::string result;
  struct Case {
    const char* open;
    const char* name;     // the name later commands use
    const char* element;  // the file the device was opened on
  };
  const Case cases[] = {
      {"open testvideo", "TestVideo", ""},
      {"open C:\\CARDS\\MOVIE.TST", "c:\\cards\\movie.tst", "C:\\CARDS\\MOVIE.TST"},
      {"open \"C:\\MY CARDS\\A.BIN\" type testvideo alias clip", "CLIP", "C:\\MY CARDS\\A.BIN"},
      {"open testvideo!X.BIN alias other", "other", "X.BIN"},
      {"open new type testvideo alias fresh", "fresh", ""},
      {"open X.TST alias type", "type", "X.TST"},  // a value that reads like a keyword
  };
  // Starting from 0 also makes the first id prove itself positive, since 0 is what mciGetDeviceID
  // returns for an unknown name.
  UINT previousId = 0;
  for (const Case& c : cases) {
    Log().commands.clear();
    ASSERT_EQ(Send(c.open, &result), 0u) << c.open;
    const UINT id = UINT(std::stoul(result));
    // Earlier devices stay open through the loop, so every open must give a higher id than the one
    // before.
    EXPECT_GT(id, previousId) << c.open;
    previousId = id;
    EXPECT_EQ(Log().opened.back(), c.element) << c.open;
    // Several names here differ in case from the way they were opened, yet must find the same
    // device.
    EXPECT_EQ(mciGetDeviceID(c.name), id) << c.open;

    // The words notify and wait stand in different places and cases on purpose. They turn into
    // flags and drop out of the word list, while the quoted text stays one word without its
    // quotes.
    ASSERT_EQ(Send(std::string("play ") + c.name + " from 0 NOTIFY to \"10 0\" wait"), 0u);
    ASSERT_EQ(Log().commands.size(), 1u);
    const Command& seen = Log().commands[0];
    EXPECT_EQ(seen.verb, "play");
    EXPECT_EQ(seen.deviceId, id);
    EXPECT_TRUE(seen.notify);
    EXPECT_TRUE(seen.wait);
    EXPECT_EQ(seen.words, (std::vector<std::string>{"from", "0", "to", "10 0"}));
    // ValueOf ignores case and gives the word that follows the keyword: TO finds to and returns 10
    // 0.
    EXPECT_EQ(seen.ValueOf("TO"), std::optional<std::string>("10 0"));
    EXPECT_FALSE(seen.ValueOf("10 0"));  // the last word has no value after it
  }
  // Each of the six cases left its device open. Closing by alias takes away one, and close all the
  // remaining five.
  EXPECT_EQ(Log().alive, 6);
  EXPECT_EQ(Send("close clip"), 0u);
  EXPECT_EQ(mciGetDeviceID("clip"), 0u);
  EXPECT_EQ(Log().alive, 5);
  EXPECT_EQ(Send("close all"), 0u);
  EXPECT_EQ(Log().alive, 0);
  EXPECT_EQ(mciGetDeviceID("testvideo"), 0u);
}

TEST_F(Mci, NotifyPostsWhenTheCommandIsDoneUnlessTheDeviceDoesIt) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "NotifyTarget";
  ASSERT_NE(RegisterClass(&wc), 0);
  const HWND target = CreateWindow("NotifyTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   Instance(), nullptr);
  ASSERT_EQ(Send("open testvideo alias v"), 0u);
  // The id is taken now because the last case closes the device, and its notification must still
  // carry this id.
  const UINT id = mciGetDeviceID("v");
  struct Case {
    const char* command;
    bool posted;
  };
  // The order matters: the close has to come last, as the other cases need the device open.
  const Case cases[] = {
      {"play v notify", true},
      {"play v", false},
      {"play v later notify", false},  // the device notifies when it is done
      {"seek v to 5 notify", false},   // failed: the error is the answer
      {"close v notify", true},
  };
  for (const Case& c : cases) {
    // The return value is left unchecked because the seek case is meant to fail.
    Send(c.command, nullptr, target);
    MSG msg;
    // Taking the message off the queue keeps one case's notification from being counted for the
    // next.
    const bool posted = PeekMessage(&msg, target, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE);
    EXPECT_EQ(posted, c.posted) << c.command;
    if (posted) {
      EXPECT_EQ(msg.wParam, WPARAM(MCI_NOTIFY_SUCCESSFUL)) << c.command;
      EXPECT_EQ(msg.lParam, LPARAM(id)) << c.command;
    }
  }
}

TEST_F(Mci, ResultStringsAreCutToTheBuffer) {
  std::string result;
  ASSERT_EQ(Send("open testvideo alias v", &result), 0u);
  EXPECT_EQ(result, std::to_string(mciGetDeviceID("v")));
  EXPECT_EQ(Send("status v mode", &result), 0u);
  EXPECT_EQ(result, "playing");
  EXPECT_EQ(Send("stop v", &result), 0u);
  EXPECT_EQ(result, "") << "no result: the buffer is emptied";
  // Four bytes hold three characters and the terminator, so playing is cut to pla and the overflow
  // is reported as an error.
  char small[4] = "xyz";
  EXPECT_EQ(mciSendString("status v mode", small, sizeof small, nullptr), DWORD(MCIERR_PARAM_OVERFLOW));
  EXPECT_STREQ(small, "pla");
  // With no buffer at all the caller does not want the result, so nothing counts as cut off.
  EXPECT_EQ(mciSendString("status v mode", nullptr, 0, nullptr), 0u);
}

TEST_F(Mci, EveryErrorHasTextAndOtherCodesHaveNone) {
  char text[128];
  for (DWORD code : {MCIERR_INVALID_DEVICE_NAME, MCIERR_DEVICE_OPEN, MCIERR_NO_CLOSING_QUOTE,
                     MCIERR_UNSUPPORTED_FUNCTION, MCIERR_CANNOT_LOAD_DRIVER, MCIERR_FILE_WRITE}) {
    EXPECT_TRUE(mciGetErrorString(code, text, sizeof text)) << code;
    EXPECT_GT(std::string(text).size(), 10u) << code;
  }
  // Code 0 means success and has no text; the call fails but still empties the buffer.
  EXPECT_FALSE(mciGetErrorString(0, text, sizeof text));
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(mciGetErrorString(MCIERR_BASE + 200, text, sizeof text));
  // Six bytes hold five characters and the terminator. Unlike a cut result string, a cut error
  // text still counts as success.
  char tiny[6];
  EXPECT_TRUE(mciGetErrorString(MCIERR_INVALID_DEVICE_NAME, tiny, sizeof tiny));
  EXPECT_EQ(std::string(tiny).size(), 5u);
}

TEST_F(Mci, TheAviVideoDeviceOpensAloneWhenItsDecoderIsThere) {
  media::RegisterMciDevices();
  ASSERT_TRUE(media::AviVideoDecoderPresent()) << "libavcodec lacks the Cinepak decoder";
  EXPECT_EQ(Send("open avivideo"), 0u);
  // The device does not share its type name, so a second open is refused until the first is
  // closed.
  EXPECT_EQ(Send("open avivideo"), DWORD(MCIERR_DEVICE_OPEN));
  EXPECT_EQ(Send("close avivideo"), 0u);
  EXPECT_EQ(Send("close avivideo"), DWORD(MCIERR_INVALID_DEVICE_NAME));
  // No type is given, so the AVI extension must have led to the device: an unknown extension would
  // give a different error.
  EXPECT_EQ(Send("open C:\\MOVIE.AVI alias m"), DWORD(MCIERR_FILE_NOT_FOUND));
  platform::mci::UnregisterDeviceType("avivideo");
}

}  // namespace
}  // namespace apptest
