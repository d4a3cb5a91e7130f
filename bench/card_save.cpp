// Saving a card of 30 picture elements with the editor's card writer (every picture and
// mask encoded and appended, the index rewritten, the new file flushed and renamed into
// place), beside writing the same number of bytes with plain writes into a replacing
// file of the same folder (flushed and renamed the same way).
#include <benchmark/benchmark.h>

#include "card/CardEditState.h"
#include "cardbuild/CardWriter.h"
#include "common/Dib.h"
#include "common/Registry.h"
#include "common/ScanMask.h"
#include "platform/kernel/drive_map.h"
#include "platform/kernel/kernel_state.h"

#include <win16/kernel.h>
#include <win16/replacing_file.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPictures = 30;

// A scratch folder as drive C:, the current directory while it lasts, holding a player
// and the card of 30 pictures.
class SaveFolder {
 public:
  SaveFolder() {
    char templ[] = "/tmp/mirabel-bench-save-XXXXXX";
    root_ = mkdtemp(templ);
    platform::kernel::EnsureInitialized();
    std::string error;
    platform::dos::Drives().Build({{'C', root_, false}}, error);
    if (getcwd(cwd_, sizeof cwd_) == nullptr) cwd_[0] = '\0';
    if (chdir(root_.c_str()) != 0) return;
    Write("template.exe", cardbuild::Bytes(4096, 0x90));
    Write("SOURCE.ZNA", Card());
  }
  ~SaveFolder() {
    if (cwd_[0] && chdir(cwd_) != 0) return;
    std::string error;
    platform::dos::Drives().Build({}, error);
    std::system(("rm -rf '" + root_ + "'").c_str());
  }

 private:
  void Write(const std::string& name, const cardbuild::Bytes& bytes) {
    std::ofstream f(root_ + "/" + name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // 30 different pictures of 200 x 150 with their masks, as card artwork looks.
  static cardbuild::Bytes Card() {
    cardbuild::CCardWriter w;
    for (int k = 0; k < kPictures; ++k) {
      CDib picture;
      picture.Create(RECT{0, 0, 200, 150}, 8, nullptr);
      for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) picture.Row(y)[x] = BYTE((x / (4 + k % 5) + y / 6 + k) % 37 + (x * y % 11 == 0));
      CDib bits;
      bits.Create(RECT{0, 0, 200, 150}, 1, nullptr);
      for (int y = 0; y < 150; ++y)
        for (DWORD b = 0; b < bits.Stride(); ++b) bits.Row(y)[b] = (y + k) % 9 < 6 ? 0x00 : 0xF0;
      CScanMask mask;
      mask.FromMonochromeDib(&bits);
      cardbuild::PictureAtom p;
      p.flags = k == 0 ? cardbuild::kFlagEditable | cardbuild::kFlagCarriesPalette : 0;
      p.rect = cardbuild::CardRectAt(int16_t(k * 13), int16_t(k * 9), 200, 150);
      p.picture = w.AddImage(picture);
      p.mask = w.AddMask(mask);
      p.name = "Picture " + std::to_string(k);
      w.Add(0, p);
    }
    w.Add(0, cardbuild::EndOfCardAtom{});
    return w.Card();
  }

  std::string root_;
  char cwd_[PATH_MAX] = {};
};

void BM_SaveCardOf30Pictures(benchmark::State& state) {
  SaveFolder folder;
  CreateImageRegistry();
  {
    CCardEditState editor;
    lstrcpy(editor.m_szCardPath, "C:\\SOURCE.ZNA");
    if (!editor.LoadCard(0)) state.SkipWithError("the card did not load");
    for (auto _ : state) {
      if (!editor.WriteCard("C:\\SAVED.ZNA", EDITOR_SAVE_PLAIN)) state.SkipWithError("not written");
    }
    struct stat st;
    stat("SAVED.ZNA", &st);
    state.counters["file_bytes"] = double(st.st_size);
    state.SetBytesProcessed(int64_t(state.iterations()) * st.st_size);
  }
  DestroyImageRegistry();
}
BENCHMARK(BM_SaveCardOf30Pictures)->Unit(benchmark::kMillisecond);

// The same number of bytes as the saved card, in as many writes as the card writer
// makes blocks (a picture and a mask per element, the index, the background).
void BM_PlainWritesOfTheSameBytes(benchmark::State& state) {
  SaveFolder folder;
  CreateImageRegistry();
  size_t bytes = 0;
  {
    CCardEditState editor;
    lstrcpy(editor.m_szCardPath, "C:\\SOURCE.ZNA");
    if (!editor.LoadCard(0) || !editor.WriteCard("C:\\SAVED.ZNA", EDITOR_SAVE_PLAIN))
      state.SkipWithError("the card did not save");
    struct stat st;
    stat("SAVED.ZNA", &st);
    bytes = size_t(st.st_size);
  }
  DestroyImageRegistry();
  const std::vector<BYTE> data(bytes, 0x5A);
  const size_t nWrites = 2 * kPictures + 2;
  for (auto _ : state) {
    platform::ReplacingFile out;
    if (!out.Begin("C:\\PLAIN.ZNA")) state.SkipWithError("cannot create");
    for (size_t k = 0; k < nWrites; ++k) {
      const size_t from = bytes * k / nWrites, to = bytes * (k + 1) / nWrites;
      _hwrite(out.Handle(), data.data() + from, LONG(to - from));
    }
    if (!out.Commit()) state.SkipWithError("not written");
  }
  state.counters["file_bytes"] = double(bytes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_PlainWritesOfTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
