// The shared data registry: while a card is open in the editor it maps a data block's
// offset in the card file to the object made from it (so that the block is read and
// decoded once) and, during a save, to where the block was written (so that it is
// written once). There is one registry, or none (outside the editor); without it every
// read makes its own object and every write writes its own block.
//
// Every node carries the kind of its object. The same offset may be looked up as a
// picture by one element and as a mask or sound by another (a damaged or hostile card
// can do that), and each kind must only ever get back an object of its own kind.
#pragma once

#include <win16/types.h>

enum class RegistryKind : WORD {
  Image = 1,  // pObject is a CDib
  Mask,       // a CScanMask
  Sound,      // the in-memory bytes of a sound block
  Movie,      // the name of the temporary movie file made from a movie block
};

struct CRegisterNode {
  DWORD lFromLoc = 0;        // key: offset of the block in the card file read; never 0
  DWORD lToLoc = 0;          // where it was written in this save, big-endian; 0: not yet
  DWORD lToSize = 0;         // size written, big-endian; meaningful when lToLoc != 0
  void* pObject = nullptr;   // the registered object, owned by whoever read it first
  CRegisterNode* pNext = nullptr;
  RegistryKind nKind = RegistryKind::Image;
};

class CRegistry {
 public:
  CRegistry() = default;
  ~CRegistry();  // frees the nodes, never the objects
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;

  CRegisterNode* pHead = nullptr;

  // The first node from the front with this key and kind, or null.
  CRegisterNode* Find(DWORD key, RegistryKind kind) const;
  // A new node at the front. False when no memory is left.
  BOOL Add(DWORD key, void* pObject, RegistryKind kind);
  // Forgets every written offset.
  void Reset();
  // Drops the nodes of an object its owner is about to free, so that no later reader
  // of the same block is handed freed memory (an element that fails to load is
  // deleted while the card goes on loading).
  void Forget(const void* pObject);
};

// The registry, or null when there is none.
CRegistry* GetImageRegistry();
// Destroys any registry and makes a new, empty one.
void CreateImageRegistry();
// Frees every node and the registry; the registered objects are not touched.
void DestroyImageRegistry();
// Sets every node's written offset to 0; called at the start of every card write.
void ResetImageRegistry();
