// Fuzz target: whole cards through the card editor's loading and composition.
//
// The input is a card file. It is opened the way the editor opens it (the container,
// the index, every record made into its element with its data blocks, through the
// shared data registry), then the card is composed at each of its first items, as
// the editor shows them, and every element's block references are listed. Elements
// read nothing outside their record or their blocks; the address sanitizer catches
// any that would.
#include "card/BaseData.h"
#include "card/CardEditState.h"
#include "card/ElementBlocks.h"
#include "common/Dib.h"
#include "common/Registry.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kItemsComposed = 6;

void LoadAndCompose(const std::string& dosPath) {
  CreateImageRegistry();
  {
    CCardEditState state;
    lstrcpyn(state.m_szCardPath, dosPath.c_str(), sizeof state.m_szCardPath);
    state.LoadCard(0);
    size_t blocks = 0;
    for (CBaseData* p = state.m_pFirst; p; p = p->m_pNext) blocks += ListElementBlocks(p).size();
    (void)blocks;
    SetCurrentPalette(reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
    CBaseData* pItem = state.m_pFirstEditable;
    WORD nItem = 0;
    for (int k = 0; pItem && k < kItemsComposed; ++k) {
      if (state.m_pCurrent) state.m_pCurrent->EndEdit(END_EDIT_MOVING);
      state.m_pCurrent = pItem;
      state.m_nCurrentItem = nItem;
      if (HPALETTE h = CCardEditState::ItemPalette(pItem)) SetCurrentPalette(h);
      pItem->BeginEdit(nItem);
      std::unique_ptr<CDib> picture = state.ComposeUpdate({0, 0, 640, 480});
      if (!CCardEditState::NextItem(pItem, nItem, &pItem, &nItem)) break;
    }
    SetCurrentPalette(nullptr);
  }
  DestroyImageRegistry();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Z: is the host root, so the file is reached by its host path in DOS form.
  static const std::string host = "/tmp/mirabel-fuzz-elements-" + std::to_string(getpid());
  static const std::string dos = "Z:" + [] {
    std::string p = host;
    for (char& c : p)
      if (c == '/') c = '\\';
    return p;
  }();
  FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  LoadAndCompose(dos);
  std::remove(host.c_str());
  return 0;
}
