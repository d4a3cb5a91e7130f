/*
 * Puts test files on disk, reads movies back through a reader and runs shell commands. WriteTemp
 * gets its place from TempHostPath and hands back a DOS path made by DosPath, the form the tests
 * pass to Open. ReadAll turns a movie into pieces, and Summary turns those into one line of text
 * for a test to compare. Failed writes, path conversions and oversized samples are reported by
 * EXPECT, so the caller goes on after them.
 */
#include "reader_fixtures.h"

#include "platform/kernel/dos_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace readerfix {

std::string TempHostPath(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // One folder per process: the same test of another build running at the same time
  // must not write over this one's files.
  std::string folder = ::testing::TempDir() + "mirabel_movie_readers_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  std::string prefix = info ? std::string(info->test_suite_name()) + "." + info->name() : "x";
  // Names of parameterised tests contain '/', which would point into folders that do not exist.
  for (char& c : prefix)
    if (c == '/') c = '_';
  return folder + "/" + prefix + "." + name;
}

std::string DosPath(const std::string& hostPath) {
  std::string dos;
  EXPECT_TRUE(platform::dos::HostToDos(hostPath, dos)) << hostPath;
  return dos;
}

std::string WriteTemp(const std::string& name, const Bytes& bytes) {
  std::string host = TempHostPath(name);
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing first flushes the data, so a failed last write shows in the check of out.
  out.close();
  EXPECT_TRUE(out) << host;
  return DosPath(host);
}

std::vector<Piece> ReadAll(TMovie& movie) {
  std::vector<Piece> pieces;
  std::vector<uint8_t> buffer(size_t(movie.GetLargestSample()));
  WORD kind = 0, key = 0;
  LONG size = 0;
  // A bound well past any test movie, so that a reader that never ends fails the test.
  for (int n = 0; n < 1000000 && movie.ReadNextSample(&kind, buffer.data(), &size, &key); ++n) {
    EXPECT_LE(size_t(size), buffer.size());
    pieces.push_back({kind, Bytes(buffer.begin(), buffer.begin() + size), key});
  }
  return pieces;
}

std::string Summary(const std::vector<Piece>& pieces) {
  std::string s;
  for (const Piece& p : pieces) {
    if (!s.empty()) s += ' ';
    s += (p.kind == kSampleVideo ? "V" : "S") + std::to_string(p.data.size());
    if (p.kind == kSampleVideo && p.key) s += 'K';
  }
  return s;
}

bool HaveProgram(const char* name) {
  std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::optional<std::string> RunCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  // The exit status comes from pclose, so it is called directly; release keeps the deleter from
  // closing the same pipe a second time.
  int status = pclose(pipe.release());
  if (status != 0) return std::nullopt;
  return out;
}

}  // namespace readerfix
