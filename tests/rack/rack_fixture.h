// A program folder for the rack, made in the test's drive C: (the working directory):
// categories with their pictures, names and cards, and the ART pictures and masks of
// the strip, all 8-bit in one palette of distinct colours, so that a screen pixel
// tells which picture it came from.
#pragma once

#include "app/app_fixture.h"
#include "cardbuild/CardWriter.h"
#include "common/Dib.h"
#include "rack/CardSelectionWnd.h"
#include "rack/RackDraw.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace racktest {

using namespace racklayout;
using testfiles::RemoveTree;
using testfiles::WriteFile;

// The palette index of each picture, and its colour on the screen.
enum Index : BYTE {
  kBlack = 0,
  kWhite = 1,
  kMarquee1 = 2,
  kMarquee2 = 3,
  kBin = 4,
  kSplash = 5,
  kGrey = 6,    // the grey shadow
  kStill = 7,
  kWalk = 8,
  kIdle = 9,
  kPattern = 12,
  kShadow = 13,  // a category's coloured shadow
  kThumb = 14,
  kSignBase = 20,  // category i's sign: kSignBase + i
};

inline COLORREF PaletteColour(int i) {
  static const COLORREF kFirst[] = {RGB(0, 0, 0),     RGB(255, 255, 255), RGB(255, 0, 0),
                                    RGB(0, 255, 0),   RGB(0, 0, 255),     RGB(255, 255, 0),
                                    RGB(128, 128, 128), RGB(255, 0, 255), RGB(0, 255, 255),
                                    RGB(255, 128, 0), RGB(128, 0, 255),   RGB(0, 128, 128),
                                    RGB(200, 100, 50), RGB(50, 100, 200), RGB(10, 200, 90)};
  if (i < int(std::size(kFirst))) return kFirst[i];
  return RGB(i, 255 - i, (i * 37) & 0xFF);
}
// The screen's 0xRRGGBB of a palette index.
inline uint32_t Screen(int i) {
  const COLORREF c = PaletteColour(i);
  return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

using PixelFn = std::function<BYTE(int x, int y)>;  // y from the top

// An uncompressed 8-bit BMP file in the palette.
inline std::string Bmp8(int w, int h, const PixelFn& px) {
  const int stride = (w + 3) / 4 * 4;
  const DWORD bits = DWORD(stride * h), offset = 14 + 40 + 1024;
  std::string f;
  auto put16 = [&](unsigned v) { f += char(v & 0xFF); f += char(v >> 8 & 0xFF); };
  auto put32 = [&](DWORD v) { put16(v & 0xFFFF); put16(v >> 16); };
  f += "BM";
  put32(offset + bits);  // file size
  put32(0);
  put32(offset);         // where the pixels start
  put32(40);             // info header
  put32(DWORD(w));
  put32(DWORD(h));
  put16(1);   // planes
  put16(8);   // bits per pixel
  put32(0);   // uncompressed
  put32(bits);
  put32(0);
  put32(0);
  put32(256);  // colours used
  put32(0);
  for (int i = 0; i < 256; ++i) {
    const COLORREF c = PaletteColour(i);
    f += char(GetBValue(c));
    f += char(GetGValue(c));
    f += char(GetRValue(c));
    f += char(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < stride; ++x) f += char(x < w ? px(x, y) : 0);
  }
  return f;
}
inline std::string SolidBmp8(int w, int h, BYTE index) {
  return Bmp8(w, h, [index](int, int) { return index; });
}

// A mask file: the pixels where opaque(x, y) holds, one run per row at most.
inline std::string MaskFile(int w, int h, const std::function<bool(int, int)>& opaque) {
  std::string f = "SKMK";
  auto put16 = [&](unsigned v) { f += char(v & 0xFF); f += char(v >> 8 & 0xFF); };
  put16(unsigned(h));
  for (int v : {0, 0, w, h}) put16(unsigned(v));
  for (int row = 0; row < h; ++row) {  // row 0 at the bottom
    const int y = h - 1 - row;
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < w; ++x) {
      if (!opaque(x, y)) continue;
      if (!runs.empty() && runs.back().first + runs.back().second == x) ++runs.back().second;
      else runs.push_back({x, 1});
    }
    put16(unsigned(runs.size()));
    for (auto [start, length] : runs) {
      put16(unsigned(start));
      put16(unsigned(length));
    }
  }
  return f;
}

struct FixtureCard {
  std::string file;   // in the category folder
  std::string title;
  bool thumbnail = true;
};

class RackTest : public apptest::AppTest {
 protected:
  std::string C(const std::string& rel) const { return root_ + "/c/" + rel; }

  // The ART folder: splash, grey shadow, balloon, bins, marquees and guide frames.
  void WriteArt() {
    apptest::MakeDirs(C("ART"));
    WriteFile(C("ART/splash.bmp"), SolidBmp8(320, 200, kSplash));
    WriteFile(C("ART/greyshad.bmp"), SolidBmp8(152, 122, kGrey));
    WriteFile(C("ART/balloon.bmp"), SolidBmp8(40, 30, kWhite));
    for (int i = 0; i < 5; ++i) WriteFile(C("ART/bin00" + std::to_string(i) + ".bmp"), SolidBmp8(100, 103, kBin));
    // The marquees: a frame 3 pixels wide round the sign's 100 x 37 cell.
    auto frame = [](int x, int y) { return x < 3 || x >= 97 || y < 3 || y >= 34; };
    WriteFile(C("ART/marquee1.bmp"), SolidBmp8(100, 37, kMarquee1));
    WriteFile(C("ART/marquee1.msk"), MaskFile(100, 37, frame));
    WriteFile(C("ART/marquee2.bmp"), SolidBmp8(100, 37, kMarquee2));
    WriteFile(C("ART/marquee2.msk"), MaskFile(100, 37, frame));
    auto all = [](int, int) { return true; };
    auto frameFile = [&](const std::string& name, int w, int h, BYTE index) {
      WriteFile(C("ART/" + name + ".bmp"), SolidBmp8(w, h, index));
      WriteFile(C("ART/" + name + ".msk"), MaskFile(w, h, all));
    };
    frameFile("still", 30, 60, kStill);
    frameFile("point", 30, 60, kStill);
    for (int i = 0; i < 9; ++i) {
      frameFile("left00" + std::to_string(i), 30, 60, kWalk);
      frameFile("right00" + std::to_string(i), 30, 60, kWalk);
    }
    for (const char* seq : {"idlea", "idleb", "idlec"}) {
      for (int i = 0; i < 5; ++i) frameFile(std::string(seq) + "00" + std::to_string(i), 300, 80, kIdle);
    }
  }

  // A category folder with its pictures, display name and cards; sign colour
  // kSignBase + nSign.
  void WriteCategory(const std::string& folder, const std::string& name, const std::vector<FixtureCard>& cards,
                     int nSign) {
    const std::string dir = C("CATEGORY/" + folder + "/");
    apptest::MakeDirs(dir);
    WriteFile(dir + "catname.txt", name + "\r\nsecond line\n");
    WriteFile(dir + "pattern.bmp", SolidBmp8(8, 8, kPattern));
    // The coloured shadow: kShadow where the pieces are cut, white elsewhere.
    WriteFile(dir + "shadow.bmp", Bmp8(152, 122, [](int x, int y) {
                return BYTE((x >= 136 && y >= 16) || (y >= 106 && x >= 16) ? kShadow : kWhite);
              }));
    WriteFile(dir + "sign.bmp", SolidBmp8(100, 37, BYTE(kSignBase + nSign)));
    for (const FixtureCard& c : cards) WriteCard(dir + c.file, c.title, c.thumbnail);
  }

  void WriteCard(const std::string& path, const std::string& title, bool thumbnail) {
    cardbuild::CCardWriter w;
    w.Name(title);
    CDib thumb;
    if (thumbnail) {
      ASSERT_TRUE(thumb.Create(RECT{0, 0, 120, 90}, 8, nullptr));
      for (int i = 0; i < 256; ++i) {
        const COLORREF c = PaletteColour(i);
        thumb.pColors[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
      }
      std::memset(thumb.pBits, kThumb, thumb.PixelBytes());
      w.Thumbnail(thumb);
    }
    const cardbuild::Bytes bytes = w.Card();
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
  }

  // n cards "CARDkk.ZNA" titled "Card kk".
  static std::vector<FixtureCard> Cards(int n) {
    std::vector<FixtureCard> v;
    for (int k = 0; k < n; ++k) {
      char sz[32];
      std::snprintf(sz, sizeof sz, "%02d", k);
      v.push_back({std::string("CARD") + sz + ".ZNA", std::string("Card ") + sz, true});
    }
    return v;
  }

  // The windowing, the rack made and loaded from C:\ (mirabel.exe is not needed).
  void StartRack() {
    StartWindowing();
    rack_ = std::make_unique<CCardSelectionWnd>();
    ASSERT_TRUE(rack_->Create(Instance()));
    ASSERT_TRUE(rack_->Load(kProgramPath, ""));
    Pump();
  }

  void TearDown() override {
    rack_.reset();
    AppTest::TearDown();
  }

  static void Click(POINT pt) {
    const HWND hwnd = GetRack()->m_hwnd;
    SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    SendMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
  }
  static void Command(WORD w) {
    SendMessage(GetRack()->m_hwnd, WM_COMMAND, w, 0);
    Pump();
  }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) SendMessage(GetRack()->m_hwnd, WM_TIMER, 99, 0);
  }
  // A pixel of the rack's client area.
  static uint32_t At(int x, int y) {
    POINT pt{x, y};
    ClientToScreen(GetRack()->m_hwnd, &pt);
    return Pixel(pt.x, pt.y);
  }

  static constexpr char kProgramPath[] = "C:\\";
  std::unique_ptr<CCardSelectionWnd> rack_;
};

}  // namespace racktest
