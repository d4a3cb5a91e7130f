// A writer whose output fails part way (the disk fills while the data, the headers or the
// index go out, or the close fails) says so after Close, and leaves the file that stood
// at the name as it was, with no half-written file beside it.
#include "movie/NewAVIMovie.h"
#include "movie/NewQuickTimeMovie.h"
#include "movie/NewWaveFile.h"
#include "platform/kernel/files.h"
#include "writer_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace writertest;
using platform::kernel::FileFault;

constexpr DWORD kRate11025 = 11025u << 16;

struct WriterKind {
  const char* name;
  const char* extension;
  std::function<std::unique_ptr<TNewMovie>()> make;
  BOOL interleave;
};

const WriterKind kWriters[] = {
    {"AVI direct", ".avi", [] { return std::make_unique<TNewAVIMovie>(nullptr); }, FALSE},
    {"AVI queued", ".avi", [] { return std::make_unique<TNewAVIMovie>(nullptr); }, TRUE},
    {"QuickTime", ".mov", [] { return std::make_unique<TNewQuickTimeMovie>(nullptr); }, FALSE},
    // A WAV file smaller than the 64 KB I/O buffer: everything goes out at Close.
    {"WAV", ".wav", [] { return std::make_unique<TNewWaveFile>(nullptr); }, FALSE},
};

// Ten frames and two seconds of sound; the writer is closed. Add results are ignored: a
// failure must show after Close whatever the caller did.
void Feed(TNewMovie& w, const std::string& dos, BOOL interleave) {
  ASSERT_TRUE(w.Create(dos.c_str(), 32, 16, "cvid", 8, 100000, 1, 8, kRate11025, 0, interleave))
      << w.GetFailureReason();
  Bytes frame = Pattern(3000, 1), sound = Pattern(2205, 2);
  for (int i = 0; i < 10; ++i) {
    w.AddVideoFrame(frame.data(), LONG(frame.size()), i == 0, 0);
    w.AddSoundData(sound.data(), LONG(sound.size()));
  }
  w.Close();
}

// New files the writers leave beside their target.
int StrayFiles(const std::string& folder) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    if (name[0] == '~' && name.size() > 4 && name.substr(name.size() - 4) == ".$$$") ++n;
  }
  return n;
}

TEST(WriterFailure, AFailedOutputLeavesTheOldFileAndSaysWhy) {
  for (const WriterKind& kind : kWriters) {
    SCOPED_TRACE(kind.name);
    // The whole output's length, from a run that works.
    std::string host = TempHostPath(std::string("full") + kind.extension);
    WriteHostFile(host, Bytes{'o', 'l', 'd'});
    {
      std::unique_ptr<TNewMovie> w = kind.make();
      Feed(*w, DosPath(host), kind.interleave);
      ASSERT_TRUE(w->IsComplete()) << w->GetFailureReason();
      EXPECT_STREQ(w->GetFailureReason(), "");
    }
    const long long whole = static_cast<long long>(ReadHostFile(host).size());
    ASSERT_GT(whole, 20000);
    const std::string folder = host.substr(0, host.rfind('/'));

    struct Case {
      const char* name;
      FileFault fault;
      const char* reason;
    } cases[] = {
        {"at the first byte", {FileFault::Write, 0}, "the disk is full"},
        {"in the data", {FileFault::Write, whole / 2}, "the disk is full"},
        {"in the headers or index", {FileFault::Write, whole - 40}, "the disk is full"},
        {"one byte short", {FileFault::Write, whole - 1}, "the disk is full"},
        {"at the close", {FileFault::Close, 0}, "writing to the disk failed"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      WriteHostFile(host, Bytes{'o', 'l', 'd'});
      std::unique_ptr<TNewMovie> w = kind.make();
      platform::kernel::SetFileFault(c.fault);
      Feed(*w, DosPath(host), kind.interleave);
      platform::kernel::SetFileFault(FileFault());
      EXPECT_FALSE(w->IsComplete());
      EXPECT_STREQ(w->GetFailureReason(), c.reason);
      EXPECT_EQ(ReadHostFile(host), (Bytes{'o', 'l', 'd'}));
      EXPECT_EQ(StrayFiles(folder), 0);
    }
  }
}

TEST(WriterFailure, DiscardKeepsTheOldFile) {
  std::string host = TempHostPath("discard.avi");
  WriteHostFile(host, Bytes{'o', 'l', 'd'});
  TNewAVIMovie w(nullptr);
  ASSERT_TRUE(w.Create(DosPath(host).c_str(), 32, 16, "cvid", 8, 100000, 0, 0, 0, 0, FALSE));
  Bytes frame = Pattern(100000, 3);
  ASSERT_TRUE(w.AddVideoFrame(frame.data(), LONG(frame.size()), TRUE, 0));
  w.Discard();
  EXPECT_FALSE(w.IsComplete());
  EXPECT_EQ(ReadHostFile(host), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(StrayFiles(host.substr(0, host.rfind('/'))), 0);
}

// Outputs that cannot be made and parameters a writer does not take say what is wrong,
// and none of them is called a full disk.
TEST(WriterFailure, RefusalsSayWhatIsWrong) {
  std::string folder = TempHostPath("folder.avi");
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    std::string dos;
    int height;
    const char* reason;
  } cases[] = {
      {"a missing folder", DosPath(folder) + "\\NOSUCH\\OUT.AVI", 16,
       "the folder it would go into does not exist"},
      {"a folder", DosPath(folder), 16, "it is a folder"},
      {"top-down frames", DosPath(TempHostPath("topdown.avi")), -16,
       "the frames are stored top-down (a negative height), which the writers do not take"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TNewAVIMovie w(nullptr);
    Bytes frame = Pattern(100, 4);
    bool ok = w.Create(c.dos.c_str(), 32, c.height, "cvid", 8, 100000, 0, 0, 0, 0, FALSE) &&
              w.AddVideoFrame(frame.data(), LONG(frame.size()), TRUE, 0);
    EXPECT_FALSE(ok);
    EXPECT_STREQ(w.GetFailureReason(), c.reason);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
