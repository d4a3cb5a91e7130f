/*
 * Gives the movie writer tests predictable input, places to write to and independent ways to look
 * at the result. A test fills blocks with Pattern, writes them to a path from TempHostPath,
 * converted by DosPath, or to a global block, and gets the bytes back through ReadHostFile or
 * CloseMemoryWriter. FindAtom and FindChunk then walk the size fields of those bytes one path part
 * at a time, each match narrowing the range for the next part. RunFfprobe turns ffprobe's text
 * into a map that Packets and StreamOf query. Temporary files share one folder per process,
 * deleted after the tests.
 */
#include "writer_test_util.h"

#include "platform/kernel/dos_path.h"

#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace writertest {

// Values wrap at 256: seed 250 gives 250, 1, 8. As 7 is odd, 256 neighbouring bytes all differ, so
// lost or shifted bytes show up.
Bytes Pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7);
  return b;
}

namespace {

// This run's folder of temporary files, removed when the tests are done.
std::string RunFolder() { return ::testing::TempDir() + "mmw" + std::to_string(getpid()); }

class RemoveRunFolder : public ::testing::Environment {
 public:
  void TearDown() override {
    // With an error code the removal does not throw, so a folder that cannot be deleted fails no
    // test.
    std::error_code ignored;
    std::filesystem::remove_all(RunFolder(), ignored);
  }
};
// GoogleTest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const g_removeRunFolder =
    ::testing::AddGlobalTestEnvironment(new RemoveRunFolder);

}  // namespace

std::string TempHostPath(const std::string& name) {
  // DOS paths hold at most 127 characters: the folder and the names stay short.
  static int counter = 0;
  std::string folder = RunFolder();
  std::filesystem::create_directories(folder);
  std::string path = folder + "/" + std::to_string(++counter) + "_" + name;
  // Process ids are reused, so a file left by an earlier run could have this very name.
  std::filesystem::remove(path);
  return path;
}

std::string DosPath(const std::string& hostPath) {
  std::string dos;
  EXPECT_TRUE(platform::dos::HostToDos(hostPath, dos)) << hostPath;
  return dos;
}

// A file that cannot be opened gives an empty result, not a failure.
Bytes ReadHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHostFile(const std::string& hostPath, const Bytes& bytes) {
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  EXPECT_TRUE(out.good()) << hostPath;
}

bool HostFileExists(const std::string& hostPath) { return std::filesystem::exists(hostPath); }

std::vector<uint32_t> BE32s(const Bytes& b, size_t at, size_t count) {
  std::vector<uint32_t> v;
  for (size_t i = 0; i < count; i++) v.push_back(BE32(b, at + 4 * i));
  return v;
}

std::optional<Span> FindAtom(const Bytes& file, const std::string& path, size_t from) {
  size_t begin = from, end = file.size();
  std::optional<Span> found;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    int nth = 0;
    if (auto hash = part.find('#'); hash != std::string::npos) {
      nth = std::atoi(part.c_str() + hash + 1);
      part.resize(hash);
    }
    found.reset();
    for (size_t at = begin; at + 8 <= end;) {
      size_t size = BE32(file, at);
      // A size below 8 would not get past the atom's own header, and 0 would keep the loop in
      // place for ever.
      if (size < 8 || at + size > end) return std::nullopt;
      // nth counts down on matching types only, as && stops at a mismatch: for trak#1 the first
      // trak lowers it from 1 to 0 and the second is taken.
      if (Code(file, at + 4) == part && nth-- == 0) {
        found = Span{at, size};
        break;
      }
      at += size;
    }
    if (!found) return std::nullopt;
    begin = found->Body();
    end = found->offset + found->size;
  }
  return found;
}

std::optional<Span> FindChunk(const Bytes& file, const std::string& path, size_t from) {
  size_t begin = from, end = file.size();
  std::optional<Span> found;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    int nth = 0;
    if (auto hash = part.find('#'); hash != std::string::npos) {
      nth = std::atoi(part.c_str() + hash + 1);
      part.resize(hash);
    }
    std::string id = part.substr(0, 4), type;
    if (part.size() > 5 && part[4] == ':') type = part.substr(5, 4);
    found.reset();
    for (size_t at = begin; at + 8 <= end;) {
      size_t size = LE32(file, at + 4);
      if (at + 8 + size > end) return std::nullopt;
      if (Code(file, at) == id && (type.empty() || Code(file, at + 8) == type) && nth-- == 0) {
        found = Span{at, 8 + size};
        break;
      }
      // The stored size leaves out the header and the pad byte: a chunk of 5 bytes moves at by 8 +
      // 5 + 1 = 14.
      at += 8 + size + (size & 1);
    }
    if (!found) return std::nullopt;
    // Children follow the four-byte type of a list. Without a type in the path the search starts
    // at offset 8, so a list has to be written as ID:type to reach its chunks.
    begin = found->offset + (type.empty() ? 8 : 12);
    end = found->offset + found->size;
  }
  return found;
}

void* NewLockedBlock(LONG size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(size));
  return h ? GlobalLock(h) : nullptr;
}

MemoryResult CloseMemoryWriter(TNewMovie& writer) {
  MemoryResult r;
  HGLOBAL h = nullptr;
  void* p = nullptr;
  // Stays -1 if CloseToMemory sets nothing, which then counts as no block.
  LONG size = -1;
  writer.CloseToMemory(&h, &p, &size);
  if (!h || !p || size < 0) return r;
  r.gotBlock = true;
  r.blockSize = LONG(GlobalSize(h));
  EXPECT_EQ(GlobalHandle(p), h);
  // The bytes are copied out before the block is unlocked and freed.
  r.data.assign(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + size);
  GlobalUnlock(h);
  GlobalFree(h);
  return r;
}

bool HaveProgram(const char* name) {
  std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::optional<std::string> RunCommand(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  std::array<char, 4096> chunk;
  size_t n;
  while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) out.append(chunk.data(), n);
  if (pclose(pipe) != 0) return std::nullopt;
  return out;
}

std::optional<Probe> RunFfprobe(const std::string& hostPath) {
  auto out = RunCommand("ffprobe -v error -show_streams -show_packets -of flat '" + hostPath +
                        "' 2>/dev/null");
  if (!out) return std::nullopt;
  Probe probe;
  std::stringstream lines(*out);
  std::string line;
  while (std::getline(lines, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    // Flat output puts strings in quotes but not numbers, so codec_type="video" is stored as
    // video.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    probe[line.substr(0, eq)] = value;
  }
  return probe;
}

std::string Get(const Probe& probe, const std::string& key) {
  auto it = probe.find(key);
  return it == probe.end() ? std::string() : it->second;
}

std::vector<Packet> Packets(const Probe& probe, int stream) {
  std::vector<Packet> packets;
  for (int i = 0;; i++) {
    std::string key = "packets.packet." + std::to_string(i) + ".";
    std::string index = Get(probe, key + "stream_index");
    // Packets are numbered through all streams without gaps, so the first missing number ends the
    // list.
    if (index.empty()) break;
    if (std::atoi(index.c_str()) != stream) continue;
    packets.push_back({std::atol(Get(probe, key + "size").c_str()),
                       std::atol(Get(probe, key + "duration").c_str()),
                       std::atol(Get(probe, key + "pts").c_str())});
  }
  return packets;
}

int StreamOf(const Probe& probe, const std::string& kind) {
  for (int i = 0; i < 4; i++)
    if (Get(probe, "streams.stream." + std::to_string(i) + ".codec_type") == kind) return i;
  return -1;
}

}  // namespace writertest
