// Global memory: movable and fixed blocks behind small handles.
//
// A movable block moves whenever its size changes, locked or not, so code that keeps
// a pointer across GlobalReAlloc instead of locking again fails at once rather than
// by chance. Fresh bytes that are not asked to be zeroed are filled with 0xCC, so
// that reading them gives the same (visibly wrong) bytes on every run.
#include <win16/kernel.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr DWORD kMaxBlock = 256u << 20;  // a request above this is refused
constexpr size_t kMaxHandles = 0xFFFF;   // handles travel in 16-bit fields
constexpr unsigned kMaxLockCount = 0xFF;
constexpr std::byte kFreshFill{0xCC};

struct Block {
  std::unique_ptr<std::byte[]> data;
  size_t size = 0;
  size_t capacity = 0;  // bytes of data (at least 1, so every block has an address)
  UINT flags = 0;       // GMEM_MOVEABLE, GMEM_DISCARDABLE as allocated
  unsigned locks = 0;
};

class GlobalHeap {
 public:
  GlobalHeap() { slots_.resize(1); }  // handle value 0 is NULL

  HGLOBAL Alloc(UINT flags, DWORD size) {
    if (size > kMaxBlock) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    size_t index = FreeSlot();
    if (index == 0) return nullptr;
    auto block = std::make_unique<Block>();
    if (!Fill(*block, size, flags)) return nullptr;
    block->flags = flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE);
    byAddress_[Start(*block)] = index;
    slots_[index] = std::move(block);
    return ToHandle(index);
  }

  HGLOBAL ReAlloc(HGLOBAL h, DWORD size, UINT flags) {
    std::lock_guard<std::mutex> lock(mutex_);
    Block* b = Find(h);
    if (!b) return nullptr;
    if (flags & GMEM_MODIFY) {
      b->flags = (b->flags & ~UINT(GMEM_DISCARDABLE)) | (flags & GMEM_DISCARDABLE);
      if (flags & GMEM_MOVEABLE) b->flags |= GMEM_MOVEABLE;
      return h;
    }
    if (size > kMaxBlock) return nullptr;
    bool mayMove = (b->flags & GMEM_MOVEABLE) || (flags & GMEM_MOVEABLE);
    if (size == b->size) return h;
    if (!mayMove) {
      // A fixed block keeps its address: it can shrink, and grow only into the room
      // it already has.
      if (size > b->capacity) return nullptr;
      if (size > b->size) FillFresh(b->data.get() + b->size, size - b->size, flags);
      b->size = size;
      return h;
    }
    Block moved;
    if (!Fill(moved, size, flags)) return nullptr;
    std::memcpy(moved.data.get(), b->data.get(), std::min<size_t>(size, b->size));
    byAddress_.erase(Start(*b));
    b->data = std::move(moved.data);
    b->size = moved.size;
    b->capacity = moved.capacity;
    byAddress_[Start(*b)] = HandleIndex(h);
    return h;
  }

  HGLOBAL Free(HGLOBAL h) {
    std::lock_guard<std::mutex> lock(mutex_);
    Block* b = Find(h);
    if (!b) return h;
    byAddress_.erase(Start(*b));
    slots_[HandleIndex(h)].reset();
    return nullptr;
  }

  void* Lock(HGLOBAL h) {
    std::lock_guard<std::mutex> lock(mutex_);
    Block* b = Find(h);
    if (!b) return nullptr;
    if (b->locks < kMaxLockCount) ++b->locks;
    return b->data.get();
  }

  BOOL Unlock(HGLOBAL h) {
    std::lock_guard<std::mutex> lock(mutex_);
    Block* b = Find(h);
    if (!b) return FALSE;
    if (b->locks > 0) --b->locks;
    return b->locks > 0;
  }

  DWORD Size(HGLOBAL h) {
    std::lock_guard<std::mutex> lock(mutex_);
    Block* b = Find(h);
    return b ? DWORD(b->size) : 0;
  }

  UINT Flags(HGLOBAL h) {
    std::lock_guard<std::mutex> lock(mutex_);
    Block* b = Find(h);
    return b ? (b->locks & GMEM_LOCKCOUNT) | (b->flags & GMEM_DISCARDABLE) : 0;
  }

  HGLOBAL HandleOf(const void* p) {
    if (!p) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    auto addr = reinterpret_cast<uintptr_t>(p);
    auto it = byAddress_.upper_bound(addr);
    if (it == byAddress_.begin()) return nullptr;
    --it;
    const Block& b = *slots_[it->second];
    size_t extent = b.size == 0 ? 1 : b.size;
    if (addr - it->first >= extent) return nullptr;
    return ToHandle(it->second);
  }

 private:
  static uintptr_t Start(const Block& b) { return reinterpret_cast<uintptr_t>(b.data.get()); }
  static HGLOBAL ToHandle(size_t index) { return reinterpret_cast<HGLOBAL>(index); }
  static size_t HandleIndex(HGLOBAL h) { return reinterpret_cast<uintptr_t>(h); }

  static void FillFresh(std::byte* p, size_t n, UINT flags) {
    std::memset(p, (flags & GMEM_ZEROINIT) ? 0 : int(kFreshFill), n);
  }

  static bool Fill(Block& b, DWORD size, UINT flags) {
    size_t capacity = size == 0 ? 1 : size;
    b.data.reset(new (std::nothrow) std::byte[capacity]);
    if (!b.data) return false;
    FillFresh(b.data.get(), capacity, flags);
    b.size = size;
    b.capacity = capacity;
    return true;
  }

  Block* Find(HGLOBAL h) {
    size_t i = HandleIndex(h);
    if (i == 0 || i >= slots_.size()) return nullptr;
    return slots_[i].get();
  }

  // Handles are reused only after every other free value was tried, so a stale
  // handle keeps failing for a long time instead of reaching a new block.
  size_t FreeSlot() {
    if (slots_.size() <= kMaxHandles) {
      slots_.emplace_back();
      return slots_.size() - 1;
    }
    for (size_t n = 0; n < kMaxHandles; ++n) {
      cursor_ = cursor_ % kMaxHandles + 1;
      if (!slots_[cursor_]) return cursor_;
    }
    return 0;
  }

  std::mutex mutex_;
  std::vector<std::unique_ptr<Block>> slots_;  // index = handle value; 0 unused
  std::map<uintptr_t, size_t> byAddress_;      // block start -> handle value
  size_t cursor_ = 0;
};

GlobalHeap& Heap() {
  static GlobalHeap heap;
  return heap;
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT fuAlloc, DWORD cbAlloc) { return Heap().Alloc(fuAlloc, cbAlloc); }
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuAlloc) {
  return Heap().ReAlloc(hglb, cbNewSize, fuAlloc);
}
HGLOBAL WINAPI GlobalFree(HGLOBAL hglb) { return Heap().Free(hglb); }
void FAR* WINAPI GlobalLock(HGLOBAL hglb) { return Heap().Lock(hglb); }
BOOL WINAPI GlobalUnlock(HGLOBAL hglb) { return Heap().Unlock(hglb); }
DWORD WINAPI GlobalSize(HGLOBAL hglb) { return Heap().Size(hglb); }
UINT WINAPI GlobalFlags(HGLOBAL hglb) { return Heap().Flags(hglb); }
HGLOBAL WINAPI GlobalHandle(LPCVOID lpvMem) { return Heap().HandleOf(lpvMem); }
