// Development aid, not part of the program folder: lays out the artwork of a program
// folder the way the rack draws it (through the program's own picture and mask readers
// and masked copies) and writes PNG sheets to look at:
//   strip.png     the shelf with every sign, the bins, the marquee and the guide standing
//   walk.png      the walk to the right and to the left, one row per frame
//   idle.png      the three idle acts, one row per frame
//   grid.png      a title band and a page of card cells with their shadows
//   splash.png, balloon.png, about.png, noedit.png
// Usage: mirabel_art_preview PROGRAM_DIR OUT_DIR
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Categories.h"
#include "card/CardFile.h"
#include "common/Dib.h"
#include "common/ScanMask.h"
#include "draw/Draw.h"
#include "platform/kernel/dos_path.h"

namespace {

namespace fs = std::filesystem;

std::string Dos(const fs::path& p) {
  std::string dos;
  platform::dos::HostToDos(fs::absolute(p).string(), dos);
  return dos;
}

std::unique_ptr<CDib> Load(const fs::path& bmp, bool masked) {
  auto dib = std::make_unique<CDib>();
  if (!dib->LoadBitmapFile(Dos(bmp).c_str())) {
    std::fprintf(stderr, "cannot read %s\n", bmp.c_str());
    return nullptr;
  }
  if (masked) {
    fs::path msk = bmp;
    msk.replace_extension(".msk");
    dib->pScanMask = std::make_unique<CScanMask>();
    dib->pScanMask->LoadMaskFile(Dos(msk).c_str());
  }
  return dib;
}

// An 8-bit picture of the given size, in the palette of `like`.
std::unique_ptr<CDib> Blank(int w, int h, const CDib& like) {
  auto d = std::make_unique<CDib>();
  d->Create(RECT{0, 0, w, h}, 8, nullptr);
  for (int i = 0; i < 256; ++i) d->pColors[i] = like.pColors[i];
  return d;
}

void Put(CDib& dst, CDib& src, int x, int y) {
  src.SetPosition(POINT{x, y});
  CopyDibMasked(&dst, dst.rect, &src, src.pScanMask.get());
}

bool Png(const CDib& dib, const fs::path& out) {
  draw::IndexedImage img;
  img.width = int(dib.Width());
  img.height = int(dib.Height());
  img.index.resize(size_t(img.width) * img.height);
  img.opaque.assign(img.index.size(), 1);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) img.index[size_t(y) * img.width + x] = dib.Row(img.height - 1 - y)[x];
  }
  draw::Palette pal;
  for (int i = 0; i < 256; ++i) pal[size_t(i)] = {dib.pColors[i].rgbRed, dib.pColors[i].rgbGreen, dib.pColors[i].rgbBlue};
  std::string error;
  if (!draw::WritePng(out, img, pal, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  return true;
}

// The thumbnails of a category's cards (the card header's picture), in the palette.
std::vector<std::unique_ptr<CDib>> Thumbnails(const fs::path& dir, HPALETTE palette) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (e.path().extension() == ".ZNA") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::unique_ptr<CDib>> out;
  for (const fs::path& f : files) {
    CCardFile card;
    if (!card.Load(Dos(f).c_str(), 0, FALSE)) continue;
    const BLOCKREF ref = card.GetBackground();
    std::unique_ptr<CDib> dib = ReadDibFromCard(card.GetFile(), ref.offset, ref.size, card.GetSwap(), FALSE);
    if (dib && dib->BitCount() == 8) dib = dib->RemapToPalette(palette);
    if (dib) out.push_back(std::move(dib));
  }
  return out;
}

struct Art {
  std::vector<std::unique_ptr<CDib>> signs, bins;
  std::unique_ptr<CDib> marquee[2];
  std::unique_ptr<CDib> still;
  std::vector<std::unique_ptr<CDib>> left, right, idle[3];
};

// One strip row as the rack renders it: cells, the marquee of `selected`, the guide.
void Row(CDib& dst, int top, Art& a, int selected, CDib* guide, int gx, int gy) {
  const int n = int(a.signs.size());
  auto row = Blank(100 * n, 140, *a.bins[0]);
  for (int c = 0; c < n; ++c) {
    const int bin = c == 0 ? 0 : (c == n - 1 ? 4 : ((c - 1) % 3) + 1);
    Put(*row, *a.signs[size_t(c)], 100 * c, 0);
    if (c == selected) Put(*row, *a.marquee[0], 100 * c, 0);
    Put(*row, *a.bins[size_t(bin)], 100 * c, 37);
  }
  if (guide) Put(*row, *guide, gx, gy);
  Put(dst, *row, 0, top);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mirabel_art_preview PROGRAM_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path prog = argv[1], out = argv[2], artDir = prog / "ART";
  fs::create_directories(out);
  Art a;
  for (const content::Category& c : content::kCategories) a.signs.push_back(Load(prog / "CATEGORY" / c.folder / "sign.bmp", false));
  char name[64];
  for (int i = 0; i < 5; ++i) {
    std::snprintf(name, sizeof name, "bin%03d.bmp", i);
    a.bins.push_back(Load(artDir / name, false));
  }
  a.marquee[0] = Load(artDir / "marquee1.bmp", true);
  a.marquee[1] = Load(artDir / "marquee2.bmp", true);
  a.still = Load(artDir / "still.bmp", true);
  for (int i = 0; i < 9; ++i) {
    std::snprintf(name, sizeof name, "left%03d.bmp", i);
    a.left.push_back(Load(artDir / name, true));
    std::snprintf(name, sizeof name, "right%03d.bmp", i);
    a.right.push_back(Load(artDir / name, true));
  }
  const char* acts[3] = {"idlea", "idleb", "idlec"};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 5; ++i) {
      std::snprintf(name, sizeof name, "%s%03d.bmp", acts[k], i);
      a.idle[k].push_back(Load(artDir / name, true));
    }
  }
  const int n = int(a.signs.size());
  {
    auto sheet = Blank(100 * n, 140 * 2, *a.bins[0]);
    Row(*sheet, 0, a, 2, a.still.get(), 200, 20);
    Row(*sheet, 140, a, 4, nullptr, 0, 0);
    Put(*sheet, *a.marquee[1], 400, 140);
    Png(*sheet, out / "strip.png");
  }
  {
    auto sheet = Blank(100 * n, 140 * 9, *a.bins[0]);
    for (int i = 0; i < 9; ++i) {
      Row(*sheet, 140 * i, a, -1, a.right[size_t(i)].get(), 20 + 10 * i, 20);
      Put(*sheet, *a.left[size_t(i)], 420 - 10 * i, 140 * i + 20);
    }
    Png(*sheet, out / "walk.png");
  }
  {
    auto sheet = Blank(100 * n, 140 * 15, *a.bins[0]);
    const int at[3] = {200, 200, 400};
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < 5; ++i) Row(*sheet, 140 * (5 * k + i), a, k == 0 ? -1 : 1, a.idle[k][size_t(i)].get(), at[k] - 90, 0);
    }
    Png(*sheet, out / "idle.png");
  }
  {
    // A 1024 x 768 rack's title band and card area: 7 x 5 cells.
    auto grey = Load(artDir / "greyshad.bmp", false);
    auto shadow = Load(prog / "CATEGORY" / content::kCategories[0].folder / "shadow.bmp", false);
    auto pattern = Load(prog / "CATEGORY" / content::kCategories[0].folder / "pattern.bmp", false);
    auto page = Blank(1024, 32 + 546, *grey);
    for (int y = 0; y < 578; ++y) std::memset(page->Row(y), 255, 1024);
    for (int y = 0; y < 32; y += int(pattern->Height())) {
      for (int x = 16; x < 1008; x += int(pattern->Width())) {
        pattern->SetPosition(POINT{x, y});
        CopyDibMasked(page.get(), RECT{16, 0, 1008, 32}, pattern.get(), nullptr);
      }
    }
    auto thumb = Blank(120, 90, *grey);
    for (int y = 0; y < 90; ++y) std::memset(thumb->Row(y), 26 + 12 * 9 + 8, 120);
    LOGPALETTE* lp = nullptr;
    grey->CreateLogPalette(&lp);
    HPALETTE palette = CreatePalette(lp);
    GlobalFreePtr(lp);
    std::vector<std::unique_ptr<CDib>> thumbs = Thumbnails(prog / "CATEGORY" / content::kCategories[0].folder, palette);
    const int cols = (1024 - 16) / 136, rows = (546 - 16) / 106;
    const int mx = (1024 - 136 * cols + 16) / 2, my = (546 - 106 * rows + 16) / 2;
    for (int i = 0; i < cols * rows; ++i) {
      const int x = mx + 136 * (i % cols), y = 32 + my + 106 * (i / cols);
      Put(*page, size_t(i) < thumbs.size() ? *thumbs[size_t(i)] : *thumb, x, y);
      CDib& src = i == 3 ? *shadow : *grey;
      src.SetPosition(POINT{x - 16, y - 16});
      CopyDibMasked(page.get(), RECT{x + 120, y, x + 136, y + 106}, &src, nullptr);
      CopyDibMasked(page.get(), RECT{x, y + 90, x + 120, y + 106}, &src, nullptr);
    }
    Png(*page, out / "grid.png");
    DeleteObject(palette);
  }
  for (const auto& [file, png] : {std::pair{"splash.bmp", "splash.png"}, std::pair{"balloon.bmp", "balloon.png"},
                                  std::pair{"winabout.bmp", "about.png"}, std::pair{"noeditbl.bmp", "noedit.png"}}) {
    if (auto d = Load(artDir / file, false)) Png(*d, out / png);
  }
  return 0;
}
