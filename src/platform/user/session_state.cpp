// The parts' state of the current windowing session, destroyed newest first.
#include "platform/user/session_state.h"

#include <vector>

namespace platform::user::session {
namespace {

struct Entry {
  std::unique_ptr<Part> part;
  void (*forget)() = nullptr;
};

struct Parts {
  std::vector<Entry> entries;
  // A process that exits without ending its session leaves the parts to the exit:
  // their destructors would hand DCs and brushes back to a GDI that may be gone.
  ~Parts() {
    for (Entry& e : entries) (void)e.part.release();
  }
};

Parts& TheParts() {
  static Parts parts;
  return parts;
}

}  // namespace

void Adopt(std::unique_ptr<Part> part, void (*forget)()) {
  TheParts().entries.push_back(Entry{std::move(part), forget});
}

void End() {
  // A part's destructor may use another part; one it makes again then is ended too.
  while (!TheParts().entries.empty()) {
    Entry e = std::move(TheParts().entries.back());
    TheParts().entries.pop_back();
    e.part.reset();
    e.forget();
  }
}

}  // namespace platform::user::session
