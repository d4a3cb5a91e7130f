/*
 * Checks how the platform layer splits a command line into its own settings and the arguments left
 * for the program. The tests hand plain strings to a helper that builds an argv, runs the parser
 * and returns the verdict, options and error text together. They cover accepted values, refused
 * ones, the double dash, unknown options and repeated drives.
 */
#include <win16/platform.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
  bool ok;
  platform::Options options;
  std::string error;
};

Parsed Parse(std::vector<std::string> args,
             platform::UnknownOptions unknown = platform::UnknownOptions::Reject) {
  // These pointers refer to the strings in args and name, so both must stay alive and unchanged
  // until ParseOptions returns. argv[0] is the program name, as in main.
  std::vector<char*> argv;
  std::string name = "prog";
  argv.push_back(name.data());
  for (auto& a : args) argv.push_back(a.data());
  Parsed p;
  p.ok = platform::ParseOptions(int(argv.size()), argv.data(), unknown, p.options, p.error);
  return p;
}

TEST(PlatformOptions, TakesEveryOptionAndLeavesTheRest) {
  auto p = Parse({"--headless", "CARD.ZNA", "--script", "s.txt", "--screen", "800x600",
                  "--profile=/tmp/w.ini", "--drive", "d=/tmp/x,removable", "--camera", "test",
                  "-X"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(p.options.scriptPath, "s.txt");
  EXPECT_EQ(p.options.screenWidth, 800);
  EXPECT_EQ(p.options.screenHeight, 600);
  EXPECT_EQ(p.options.profilePath, "/tmp/w.ini");
  ASSERT_EQ(p.options.drives.size(), 1u);
  // The letter was given as "d" and is stored in upper case.
  EXPECT_EQ(p.options.drives[0].letter, 'D');
  EXPECT_EQ(p.options.drives[0].hostDir, "/tmp/x");
  EXPECT_TRUE(p.options.drives[0].removable);
  EXPECT_EQ(p.options.camera, "test");
  EXPECT_EQ(p.options.programArgs, (std::vector<std::string>{"CARD.ZNA", "-X"}));
}

TEST(PlatformOptions, EverythingAfterADoubleDashBelongsToTheProgram) {
  // Only the first "--" is consumed; the later one is passed on as an ordinary argument, and
  // "--screen" after it needs no value.
  auto p = Parse({"--headless", "--", "/e  C:\\My Cards\\x.zna", "--screen", "--"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(p.options.programArgs, (std::vector<std::string>{"/e  C:\\My Cards\\x.zna", "--screen", "--"}));
}

TEST(PlatformOptions, RefusesBadValues) {
  const std::vector<std::vector<std::string>> bad = {
      {"--screen", "big"},  {"--screen", "100x100"}, {"--drive", "1=/tmp"},
      {"--drive", "D="},    {"--camera", "webcam"},  {"--script"},
      {"--headless=yes"},   {"--frobnicate"},
  };
  for (const auto& args : bad) {
    auto p = Parse(args);
    EXPECT_FALSE(p.ok) << args[0];
    EXPECT_FALSE(p.error.empty());
    // The message has to fit on one line.
    EXPECT_EQ(p.error.find('\n'), std::string::npos);
  }
}

TEST(PlatformOptions, UnknownOptionsCanBelongToTheProgram) {
  // "--headless" is still taken as an option although an unknown one stands before it.
  auto p = Parse({"info", "--json", "--headless", "x.zna"}, platform::UnknownOptions::PassToProgram);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.options.programArgs, (std::vector<std::string>{"info", "--json", "x.zna"}));
}

TEST(PlatformOptions, LaterDriveOptionReplacesEarlier) {
  // Drive letters match whatever their case, so the list keeps one entry.
  auto p = Parse({"--drive", "C=/a", "--drive", "c=/b"});
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(p.options.drives.size(), 1u);
  EXPECT_EQ(p.options.drives[0].hostDir, "/b");
}

}  // namespace
