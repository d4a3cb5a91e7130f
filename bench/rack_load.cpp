// The rack's Load of a generated program folder of 50 categories of 100 cards each,
// against reading the same cards' headers and thumbnail blocks with plain reads, and
// its peak memory against the size of the decoded thumbnails.
// Targets: Load within 1.5 times the plain reads; peak memory within 2 times the
// decoded thumbnails.
#include "cardbuild/CardWriter.h"
#include "common/Dib.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/clock.h"
#include "platform/platform_internal.h"
#include "platform/user/script_answers.h"
#include "platform/user/windowing.h"
#include "rack/CardSelectionWnd.h"
#include "shell/startup/WindowClasses.h"
#include "shell/startup/resources.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <ftw.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kCategories = 50;
constexpr int kCardsEach = 100;
constexpr int kThumbWidth = 120, kThumbHeight = 90;

std::string g_root;  // the program folder on the host
std::vector<std::string> g_cards;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}
// The folder goes when the benchmark program ends.
struct FolderRemover {
  ~FolderRemover() {
    if (!g_root.empty()) nftw(g_root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
} g_remover;

void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The folder, made once: every card has a name and a thumbnail of stripes and noise
// (run-length encoded, as the cards that come with the program are).
void MakeFolder() {
  if (!g_root.empty()) return;
  char templ[] = "/tmp/rackbench-XXXXXX";
  g_root = mkdtemp(templ);
  platform::Options o;
  o.drives = {{'C', g_root, false}};
  std::string error;
  platform::InitializeKernel(o, error);
  CDib thumb;
  thumb.Create(RECT{0, 0, kThumbWidth, kThumbHeight}, 8, nullptr);
  uint32_t seed = 1;
  for (int c = 0; c < kCategories; ++c) {
    char folder[16];
    std::snprintf(folder, sizeof folder, "CAT%02d", c);
    const std::string dir = g_root + "/CATEGORY/" + folder;
    ::mkdir((g_root + "/CATEGORY").c_str(), 0755);
    ::mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/catname.txt") << "Category " << c << "\r\n";
    for (int k = 0; k < kCardsEach; ++k) {
      for (DWORD i = 0; i < thumb.PixelBytes(); ++i) {
        seed = seed * 1103515245 + 12345;
        thumb.pBits[i] = BYTE((i / 7 + k) % 16 == 0 ? seed >> 24 : (i / 40 + c) & 0xFF);
      }
      cardbuild::CCardWriter w;
      w.Name("Card " + std::to_string(c) + "-" + std::to_string(k));
      w.Thumbnail(thumb);
      char file[16];
      std::snprintf(file, sizeof file, "C%03d.ZNA", k);
      g_cards.push_back(dir + "/" + file);
      WriteBytes(g_cards.back(), w.Card());
    }
  }
  platform::ShutdownKernel();
}

struct Platform {
  Platform() {
    platform::Options o;
    o.drives = {{'C', g_root, false}};
    std::string error;
    platform::InitializeKernel(o, error);
    platform::clock::UseVirtualTime(true);
    platform::gdi::InitializeScreen(1024, 768);
    platform::user::InitializeWindowing(1024, 768);
    platform::user::SetUnattended(true);
    RegisterProgramResources();
    RegisterWindowClasses(WordToHandle<HINSTANCE>(1), &accel, &brush);
  }
  ~Platform() {
    platform::user::ShutdownWindowing();
    resources::ClearProgramResources();
    platform::clock::UseVirtualTime(false);
    platform::ShutdownKernel();
  }
  HACCEL accel = nullptr;
  HBRUSH brush = nullptr;
};

void LoadOnce() {
  CCardSelectionWnd rack;
  rack.Create(WordToHandle<HINSTANCE>(1));
  if (!rack.Load("C:\\", "")) std::abort();
  benchmark::DoNotOptimize(rack.m_nCategories);
}

void BM_RackLoad(benchmark::State& state) {
  MakeFolder();
  Platform p;
  for (auto _ : state) LoadOnce();
  state.SetItemsProcessed(state.iterations() * kCategories * kCardsEach);
}
BENCHMARK(BM_RackLoad)->Unit(benchmark::kMillisecond);

// What Load cannot do without: each card's header, then its thumbnail block.
void BM_PlainReadsOfHeadersAndThumbnails(benchmark::State& state) {
  MakeFolder();
  std::vector<uint8_t> header(1084), block;
  for (auto _ : state) {
    for (const std::string& path : g_cards) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (::read(fd, header.data(), header.size()) != ssize_t(header.size())) std::abort();
      const uint32_t size = uint32_t(header[12]) << 24 | header[13] << 16 | header[14] << 8 | header[15];
      const uint32_t offset = uint32_t(header[16]) << 24 | header[17] << 16 | header[18] << 8 | header[19];
      block.resize(size);
      if (::pread(fd, block.data(), size, off_t(offset)) != ssize_t(size)) std::abort();
      ::close(fd);
      benchmark::DoNotOptimize(block.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kCategories * kCardsEach);
}
BENCHMARK(BM_PlainReadsOfHeadersAndThumbnails)->Unit(benchmark::kMillisecond);

long StatusKilobytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  }
  return 0;
}

// Peak memory of one Load, measured in a child process: its high-water mark less what
// it held before Load, against the decoded thumbnails (their DIB blocks).
void BM_RackLoadPeakMemory(benchmark::State& state) {
  MakeFolder();
  const double thumbs = double(kCategories) * kCardsEach *
                        (sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + kThumbWidth * kThumbHeight);
  double peak = 0;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
      Platform p;
      // Memory the parent freed (earlier benchmarks) goes back to the system, and the
      // high-water mark starts again from what the child holds now.
      malloc_trim(0);
      std::ofstream("/proc/self/clear_refs") << "5";
      const long before = StatusKilobytes("VmRSS:");
      LoadOnce();
      const long grown = StatusKilobytes("VmHWM:") - before;
      (void)!write(fds[1], &grown, sizeof grown);
      _exit(0);  // without the parent's exit handlers: the folder stays for the parent
    }
    long grown = 0;
    (void)!read(fds[0], &grown, sizeof grown);
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    close(fds[1]);
    peak = double(grown) * 1024;
  }
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["thumbnails_MB"] = thumbs / 1e6;
  state.counters["peak_per_thumbnail_byte"] = peak / thumbs;
}
BENCHMARK(BM_RackLoadPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
