// zinnia render CARD [--item K] -o OUT.png: the card as the card editor shows it at
// item K, composed by the editor's own code, as a 640 x 480 RGB PNG.
#include "zinnia/commands.h"
#include "zinnia/headless_card.h"
#include "zinnia/text_output.h"

#include "card/BaseData.h"
#include "common/Dib.h"
#include "zinnia/png_output.h"

#include <cstdio>
#include <string>
#include <vector>

namespace zinnia {
namespace {

constexpr int kCardWidth = 640;
constexpr int kCardHeight = 480;
const char kRenderUsage[] = "usage: zinnia render CARD [--item K] -o OUT.png\n";

const CardCommandLine kRenderLine = {"render", kRenderUsage, "OUT.png", "--item", 0, 65535, "item number", ""};

// The editor going to an item: the previous one ends, the palette of the item's
// display element comes into force, the item begins (an animation moves its frame
// to the place it is edited at).
void GoToItem(CCardEditState& s, CBaseData* pElement, WORD nItem) {
  if (s.m_pCurrent) s.m_pCurrent->EndEdit(END_EDIT_MOVING);
  s.m_pCurrent = pElement;
  s.m_nCurrentItem = nItem;
  if (HPALETTE hPalette = CCardEditState::ItemPalette(pElement)) SetCurrentPalette(hPalette);
  pElement->BeginEdit(nItem);
}

bool WritePicturePng(const CDib& picture, const std::string& dosPath, std::string& error) {
  std::vector<uint32_t> pixels(size_t(kCardWidth) * kCardHeight, 0);
  for (int y = 0; y < kCardHeight && y < picture.Height(); ++y) {
    const BYTE* row = picture.Row(picture.Height() - 1 - y);
    for (int x = 0; x < kCardWidth && x < picture.Width(); ++x) {
      const RGBQUAD c = picture.pColors[row[x]];
      pixels[size_t(y) * kCardWidth + x] =
          (uint32_t(c.rgbRed) << 16) | (uint32_t(c.rgbGreen) << 8) | c.rgbBlue;
    }
  }
  return WriteRgbPng(dosPath, kCardWidth, kCardHeight, pixels, error);
}

}  // namespace

int RunRenderCommand(const std::vector<std::string>& args) {
  CardCommandArgs got{};
  if (int status = ParseCardCommand(kRenderLine, args, got)) return status;
  if (int status = CardCommandPaths(got)) return status;
  const std::string& card = got.card;
  const std::string& out = got.out;
  const int64_t item = got.number;
  const std::string& dosPath = got.dosCard;
  const std::string& dosOut = got.dosOut;
  HeadlessCard headless;
  if (!headless.Load(dosPath)) {
    std::fprintf(stderr, "zinnia: the card editor would not open %s: %s\n", card.c_str(),
                 Printable(headless.LoadMessage()).c_str());
    return 1;
  }
  CCardEditState& s = headless.State();
  // Until an item brings a palette the editor shows the rack's; without a rack the
  // system's default palette stands in for it.
  SetCurrentPalette(reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
  GoToItem(s, s.m_pFirstEditable, 0);
  for (int64_t k = 0; k < item; ++k) {
    CBaseData* pNext = nullptr;
    WORD nNext = 0;
    if (!CCardEditState::NextItem(s.m_pCurrent, s.m_nCurrentItem, &pNext, &nNext)) {
      std::fprintf(stderr, "zinnia: %s has only %lld items (0 to %lld)\n", card.c_str(),
                   (long long)k + 1, (long long)k);
      return 1;
    }
    GoToItem(s, pNext, nNext);
  }
  std::unique_ptr<CDib> picture = s.ComposeUpdate({0, 0, kCardWidth, kCardHeight});
  if (!picture || !picture->pColors) {
    std::fprintf(stderr, "zinnia: out of memory composing the card\n");
    return 1;
  }
  std::string error;
  if (!WritePicturePng(*picture, dosOut, error)) {
    std::fprintf(stderr, "zinnia: %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace zinnia
