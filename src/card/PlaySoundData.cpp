/*
 * Loads a sound record and takes its bytes from an earlier element of the same block when the
 * registry knows the block's offset, or else reads them from the card file. The reading element
 * owns the memory and registers it; a copy only borrows the pointer, which is good only while the
 * owner lives.
 */
#include "card/PlaySoundData.h"

#include "card/AtomPayload.h"
#include "card/CardBlocks.h"
#include "card/CardEditState.h"
#include "common/Registry.h"

namespace {
constexpr UINT kValue = 8;    // 16-bit, kept
constexpr UINT kSound = 10;   // the sound data block
constexpr UINT kValue18 = 18; // 32-bit, kept
}  // namespace

CPlaySoundData::~CPlaySoundData() {
  if (!m_bIsCopy && m_hSound) {
    // The registry entry goes before the memory does, while m_pSound still identifies it.
    if (CRegistry* registry = GetImageRegistry()) registry->Forget(m_pSound);
    GlobalUnlock(m_hSound);
    GlobalFree(m_hSound);
  }
  m_hSound = nullptr;
  m_pSound = nullptr;
}

BOOL CPlaySoundData::Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) {
  if (!CBaseData::Load(pEditor, bSwap, pAtom)) return FALSE;
  CAtomPayload p(pAtom);
  if (!p.SwapWords(kValue, 1) || !p.SwapLongs(kSound, 2) || !p.SwapLongs(kValue18, 1))
    return FALSE;
  const BLOCKREF block = p.Block(kSound);
  m_lSoundFrom = block.offset;
  CRegistry* registry = GetImageRegistry();
  // Offset 0 is kept out of the registry, so such elements are not matched with each other.
  const bool shared = registry && m_lSoundFrom != 0;
  if (shared) {
    if (CRegisterNode* node = registry->Find(m_lSoundFrom, RegistryKind::Sound)) {
      m_pSound = static_cast<BYTE*>(node->pObject);
      m_bIsCopy = 1;
      return TRUE;
    }
  }
  const HFILE hFile = pEditor ? pEditor->m_hCardFile : HFILE_ERROR;
  m_pSound = static_cast<BYTE*>(ReadBlock(hFile, &m_hSound, block.offset, block.size));
  // Without its bytes the element still loads; it has no sound then.
  m_lSoundSize = m_pSound ? block.size : 0;
  if (shared && m_pSound) registry->Add(m_lSoundFrom, m_pSound, RegistryKind::Sound);
  return TRUE;
}
