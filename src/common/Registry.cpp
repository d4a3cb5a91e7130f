/*
 * Keeps the registered blocks in a singly linked list, newest node first, behind one program-wide
 * pointer that is null until CreateImageRegistry runs. Lookups walk the list from its head. Add
 * does not look for duplicates, so ReadMaskFromCard calls Find before it.
 */
#include "common/Registry.h"

#include <memory>
#include <new>

namespace {
std::unique_ptr<CRegistry> g_pImageRegistry;
}  // namespace

CRegistry::~CRegistry() {
  while (pHead) {
    CRegisterNode* next = pHead->pNext;
    delete pHead;
    pHead = next;
  }
}

CRegisterNode* CRegistry::Find(DWORD key, RegistryKind kind) const {
  for (CRegisterNode* p = pHead; p; p = p->pNext) {
    if (p->lFromLoc == key && p->nKind == kind) return p;
  }
  return nullptr;
}

BOOL CRegistry::Add(DWORD key, void* pObject, RegistryKind kind) {
  auto* node = new (std::nothrow) CRegisterNode;
  if (!node) return FALSE;
  node->lFromLoc = key;
  node->pObject = pObject;
  node->nKind = kind;
  node->pNext = pHead;
  pHead = node;
  return TRUE;
}

void CRegistry::Reset() {
  for (CRegisterNode* p = pHead; p; p = p->pNext) p->lToLoc = 0;
}

void CRegistry::Forget(const void* pObject) {
  // pp points at the link leading to the current node, so removing the head needs no special case.
  // After a removal it stays put, because the next node may hold the same object.
  for (CRegisterNode** pp = &pHead; *pp;) {
    if ((*pp)->pObject == pObject) {
      CRegisterNode* gone = *pp;
      *pp = gone->pNext;
      delete gone;
    } else {
      pp = &(*pp)->pNext;
    }
  }
}

CRegistry* GetImageRegistry() { return g_pImageRegistry.get(); }

void CreateImageRegistry() {
  g_pImageRegistry.reset();
  g_pImageRegistry.reset(new (std::nothrow) CRegistry);
}

void DestroyImageRegistry() { g_pImageRegistry.reset(); }

void ResetImageRegistry() {
  if (g_pImageRegistry) g_pImageRegistry->Reset();
}
