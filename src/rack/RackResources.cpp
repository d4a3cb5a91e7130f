#include "rack/RackResources.h"

#include "rack/RackIds.h"

#include <algorithm>

namespace {

using resources::Item;
using resources::Popup;
using resources::Separator;

resources::Menu MainMenu() {
  return {{
      Popup("&File", {Item("&Open Card...", cmd::kOpenCard), Item("&Close", cmd::kClose),
                      Separator(), Item("Save Card For &MacOS(tm)...", cmd::kSaveForMac),
                      Item("Save Card For &Windows...", cmd::kSaveForWindows),
                      Item("Save &As...", cmd::kSaveAs), Separator(),
                      Item(rack::kHideTobbo, cmd::kToggleTobbo), Separator(),
                      Item("E&xit", cmd::kExit)}),
      Item("&About", cmd::kAbout),
  }};
}

// The "&Cards" pop-up; the rack appends one pop-up per category after the last
// separator.
resources::Menu SelCardsMenu() {
  return {{
      Item("&Next Category", cmd::kNext),
      Item("&Previous Category", cmd::kPrevious),
      Separator(),
      Item("Pre&view Card\tAlt-V", cmd::kPreview),
      Item("Personali&ze Card\tAlt-Z", cmd::kPersonalize),
      Separator(),
  }};
}

constexpr int kArrowWidth = 32;
constexpr int kArrowHeight = 16;
constexpr int kHeadBase = 15;      // the column of the head's base
constexpr int kTipRow = 7;         // the row whose left pixel is the tip
constexpr int kShaftTop = 4;
constexpr int kShaftBottom = 10;

resources::Bitmap ArrowBitmap(const std::vector<std::string>& rows) {
  return {resources::PackedDibFromRows(rows, {{'.', RGB(255, 255, 255)}, {'#', RGB(0, 0, 0)}})};
}

}  // namespace

std::vector<std::string> LeftArrowRows() {
  std::vector<std::string> rows(kArrowHeight, std::string(kArrowWidth, '.'));
  // The head: a triangle whose half-height grows from 0 at the tip (column 0) to 7 at
  // its base (column 15), so it covers rows 0 to 14 there; row 15 stays white.
  for (int x = 0; x <= kHeadBase; ++x) {
    const int half = (x * kTipRow + kHeadBase / 2) / kHeadBase;
    for (int y = kTipRow - half; y <= kTipRow + half; ++y) rows[size_t(y)][size_t(x)] = '#';
  }
  for (int y = kShaftTop; y <= kShaftBottom; ++y) {
    for (int x = kHeadBase + 1; x < kArrowWidth; ++x) rows[size_t(y)][size_t(x)] = '#';
  }
  return rows;
}

std::vector<std::string> RightArrowRows() {
  std::vector<std::string> rows = LeftArrowRows();
  for (std::string& row : rows) std::reverse(row.begin(), row.end());
  return rows;
}

void RegisterRackResources() {
  resources::RegisterMenu(rack::kMainMenu, MainMenu());
  resources::RegisterMenu(rack::kSelCardsMenu, SelCardsMenu());
  resources::RegisterBitmap(rack::kLeftArrowBitmap, ArrowBitmap(LeftArrowRows()));
  resources::RegisterBitmap(rack::kRightArrowBitmap, ArrowBitmap(RightArrowRows()));
}
