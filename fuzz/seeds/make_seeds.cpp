// Writes the seed corpus of the fuzz targets from this tree's own builders: cards and
// card indexes (the card writer), image blocks, BMP files and mask files (the
// picture classes), and movies (the movie writers, in memory). Each seed starts with
// the byte that picks what its target does with the rest.
//
//   fuzz_seed_maker FOLDER   writes FOLDER/card_reader, FOLDER/card_elements,
//                            FOLDER/image_blocks, FOLDER/movie_readers and
//                            FOLDER/avi_file_library
#include "card/CardTypes.h"
#include "common/Dib.h"
#include "common/ScanMask.h"
#include "movie/NewAVIMovie.h"
#include "movie/NewQuickTimeMovie.h"
#include "movie/NewWaveFile.h"

#include "cardbuild/CardWriter.h"

#include <win16/kernel.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kNoPick = -1;  // the target takes every byte as it stands

// Creates missing folders on the way and replaces a seed of the same name. When there is a pick it
// goes out as one byte ahead of the body.
void Save(const std::filesystem::path& folder, const std::string& name, int pick, const Bytes& body) {
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary);
  if (pick != kNoPick) out.put(char(pick));
  out.write(reinterpret_cast<const char*>(body.data()), std::streamsize(body.size()));
}

// ---- Cards ------------------------------------------------------------------------------

Bytes Pattern(size_t n) {
  // The values wrap at 256: 3, 32, 61 and so on. As 29 is odd, no value comes back within 256
  // bytes, so a shifted copy shows.
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 29 + 3);
  return b;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The record part of an index: what follows the 1084-byte header.
Bytes RecordsOf(const Bytes& index) { return Bytes(index.begin() + std::min<size_t>(1084, index.size()), index.end()); }

// Declared ahead because Cards needs a background before the picture section defines it.
std::unique_ptr<CDib> Picture(WORD bits, LONG w, LONG h);

void Cards(const std::filesystem::path& folder, const std::filesystem::path& whole) {
  using cardbuild::CCardWriter;
  std::unique_ptr<CDib> background = Picture(8, 64, 48);
  CCardWriter card;
  card.Name("Seed");
  if (background) card.Background(card.AddImage(*background));
  card.Atom(0, ATOM_PICTURE, Pattern(30)).Atom(10, ATOM_TEXT, Text("Hello there"), "label");
  card.Atom(20, ATOM_PLAY_SOUND, Pattern(12)).Atom(30, ATOM_END_OF_CARD, {}, std::nullopt);
  // The prefix length is passed to Card and the same prefix to Container, so the two must agree:
  // here the card is built for 512 bytes standing before it.
  Bytes prefix = Pattern(512);
  prefix[0] = 'M';
  prefix[1] = 'Z';
  Bytes stub = Text("!*!* This card plays on a Macintosh.\r\n");
  // An odd pick sends the rest through CCardFile::Load as a whole file.
  Save(folder, "card_plain", 1, card.Card());
  Save(folder, "card_runnable", 1, cardbuild::Container(prefix, card.Card(uint32_t(prefix.size()))));
  Save(folder, "card_mac", 1, cardbuild::Container(stub, card.Card(uint32_t(stub.size()))));
  // An even pick makes the target supply its own header, so only the records go into this seed; a
  // header left in would be walked as records.
  Save(folder, "index_records", 0, RecordsOf(card.Index()));
  CCardWriter group;
  group.Atom(0, ATOM_GROUP, Pattern(8)).Atom(5, ATOM_MOVIE, Pattern(40), "movie").Atom(6, ATOM_FADE, Pattern(4));
  Save(folder, "card_group", 1, group.Card());
  Save(folder, "index_group", 0, RecordsOf(group.Index()));
  // The element target takes whole card files.
  Save(whole, "card_plain", kNoPick, card.Card());
  Save(whole, "card_runnable", kNoPick, cardbuild::Container(prefix, card.Card(uint32_t(prefix.size()))));
  Save(whole, "card_group", kNoPick, group.Card());
}

// ---- Pictures ---------------------------------------------------------------------------

std::unique_ptr<CDib> Picture(WORD bits, LONG w, LONG h) {
  auto dib = std::make_unique<CDib>();
  if (!dib->Create(RECT{0, 0, int(w), int(h)}, bits, nullptr)) return nullptr;
  for (LONG y = 0; y < h; ++y) {
    BYTE* row = dib->Row(y);
    // Fills the whole stride, pad bytes included, with runs of three equal bytes that shift by one
    // each row. At 8 bits, row 0 is 0 0 0 1 1 1 and row 1 starts 1 1 1 2 2 2, with values staying
    // in 0 to 6. At 1 bit a byte holds eight pixels, so it may take any value.
    for (DWORD i = 0; i < dib->Stride(); ++i) row[i] = BYTE((i / 3 + y) % (bits == 1 ? 256 : 7));
  }
  return dib;
}

Bytes BlockOf(const CDib& dib) {
  const auto* p = reinterpret_cast<const uint8_t*>(dib.pHeader);
  // Relies on header, colour table and pixels lying in one piece, with biClrUsed and biSizeImage
  // filled in. With 256 colours the pixels would start at 40 + 1024 = 1064.
  size_t size = 40 + 4 * size_t(dib.pHeader->biClrUsed) + dib.pHeader->biSizeImage;
  return Bytes(p, p + size);
}

Bytes FileBytes(const std::string& host) {
  std::ifstream in(host, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Pictures(const std::filesystem::path& folder, const std::filesystem::path& scratch) {
  struct Shape {
    const char* name;
    // Widths 37 and 21 do not fill a row of whole 32-bit units, so those rows carry padding; 300
    // is more than one byte can count.
    WORD bits;
    LONG w, h;
  } shapes[] = {{"1bit", 1, 37, 9}, {"8bit", 8, 21, 5}, {"8bit_wide", 8, 300, 2}};
  for (const Shape& s : shapes) {
    std::unique_ptr<CDib> dib = Picture(s.bits, s.w, s.h);
    if (!dib) continue;
    // Pick 1 makes the target decode without swapping, which fits blocks copied straight from
    // memory. A picture that does not compress simply gives no such seed.
    if (std::unique_ptr<CDib> rle = dib->Compress()) Save(folder, std::string("block_rle_") + s.name, 1, BlockOf(*rle));
    Save(folder, std::string("block_raw_") + s.name, 1, BlockOf(*dib));
    // A BMP file: the file header (type, size, two reserved words, offset of the
    // pixels), then the block.
    Bytes block = BlockOf(*dib);
    Bytes bmp = {'B', 'M'};
    // Low byte first whatever the host order: 0x0102 becomes 02 01 00 00.
    auto le32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) bmp.push_back(uint8_t(v >> (8 * i)));
    };
    le32(uint32_t(14 + block.size()));
    le32(0);
    // The pixel offset counts from the start of the file: 14 for the file header, 40 for the
    // picture header, then the colours. With 256 colours it is 1078.
    le32(uint32_t(14 + 40 + 4 * dib->pHeader->biClrUsed));
    bmp.insert(bmp.end(), block.begin(), block.end());
    Save(folder, std::string("bmp_") + s.name, 2, bmp);
    if (s.bits == 1) {
      CScanMask mask;
      if (mask.FromMonochromeDib(dib.get())) {
        std::string host = (scratch / "seed.msk").string();
        // The mask is saved through a DOS path on Z:, the host root, and read back through the
        // host path; both must name the same file.
        std::string dos = "Z:" + host;
        for (char& c : dos) if (c == '/') c = '\\';
        if (mask.SaveMaskFile(dos.c_str())) Save(folder, "mask_file", 3, FileBytes(host));
      }
    }
  }
}

// ---- Movies -----------------------------------------------------------------------------

Bytes MovieBytes(TNewMovie& w, bool interleave, bool video, bool sound) {
  void* block = GlobalLock(GlobalAlloc(GMEM_MOVEABLE, 64));
  // The sample rate is 16.16 fixed point: 11025 in the high word, no fraction.
  constexpr DWORD kRate = 11025u << 16;
  // A missing track is announced by zeros: no width and height, or no channels and rate. A failed
  // create returns no bytes, and Movies then skips the seed.
  if (!w.CreateInMemory(block, 64, 65536, video ? 32 : 0, video ? 24 : 0, "cvid", 24, 100000,
                        sound ? 1 : 0, 8, sound ? kRate : 0, 0, interleave ? TRUE : FALSE))
    return {};
  Bytes frame(600), pcm(1102);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 7);
  // A sawtooth from 108 to 147 around 128, the silent level of unsigned 8-bit sound.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = uint8_t(128 + (i % 40) - 20);
  for (int i = 0; i < 6; ++i) {
    // The length shrinks from 600 to 595, giving both odd and even sizes, and the flag is set for
    // frames 0 and 3.
    if (video) w.AddVideoFrame(frame.data(), LONG(frame.size()) - i, i % 3 == 0, 0);
    if (sound) w.AddSoundData(pcm.data(), LONG(pcm.size()));
  }
  HGLOBAL h = nullptr;
  void* data = nullptr;
  LONG size = 0;
  w.CloseToMemory(&h, &data, &size);
  // The bytes are copied before the block is unlocked and freed, since data points into it. If
  // closing sets nothing, null and zero give an empty result.
  Bytes out(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  if (h) {
    GlobalUnlock(h);
    GlobalFree(h);
  }
  return out;
}

void Movies(const std::filesystem::path& folder, const std::filesystem::path& avi) {
  struct Kind {
    const char* name;
    // Each entry makes its own writer, so no state carries over from one movie to the next.
    std::function<std::unique_ptr<TNewMovie>()> make;
    bool interleave;
    bool video, sound;
  } kinds[] = {
      {"quicktime", [] { return std::make_unique<TNewQuickTimeMovie>(nullptr); }, false, true, true},
      {"quicktime_video", [] { return std::make_unique<TNewQuickTimeMovie>(nullptr); }, false, true, false},
      {"avi_direct", [] { return std::make_unique<TNewAVIMovie>(nullptr); }, false, true, true},
      {"avi_queued", [] { return std::make_unique<TNewAVIMovie>(nullptr); }, true, true, true},
      {"wav", [] { return std::make_unique<TNewWaveFile>(nullptr); }, false, false, true},
  };
  for (const Kind& k : kinds) {
    std::unique_ptr<TNewMovie> w = k.make();
    Bytes bytes = MovieBytes(*w, k.interleave, k.video, k.sound);
    if (bytes.empty()) continue;
    Save(folder, k.name, kNoPick, bytes);
    // True when the name begins with "avi", so both AVI seeds also go to the second folder.
    if (std::string(k.name).rfind("avi", 0) == 0) Save(avi, k.name, kNoPick, bytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seed_maker FOLDER\n");
    return 2;
  }
  std::filesystem::path root = argv[1];
  // The process id keeps runs at the same time from sharing, or removing, each other's scratch
  // folder.
  std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("mirabel-seeds-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  Cards(root / "card_reader", root / "card_elements");
  Pictures(root / "image_blocks", scratch);
  Movies(root / "movie_readers", root / "avi_file_library");
  std::filesystem::remove_all(scratch);
  return 0;
}
