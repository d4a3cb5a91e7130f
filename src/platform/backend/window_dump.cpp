/*
 * Walks the window tree depth first from the desktop's children and makes one text line for each
 * window, a parent before its children. The desktop itself gets no line, and without a desktop the
 * result is empty.
 */
#include "platform/backend/window_dump.h"

#include "platform/kernel/script_events.h"
#include "platform/user/window.h"

namespace platform::backend {
namespace {

void Dump(const user::Window* w, int depth, std::vector<std::string>& out) {
  const RECT r = user::WindowScreenRect(w);
  std::string line(size_t(depth) * 2, ' ');
  line += w->cls ? w->cls->name : "?";
  // A window that is not a child prints id=0, whatever its id field holds.
  line += " id=" + std::to_string(w->IsChild() ? w->id : 0);
  line += " text=" + script::Quote(w->text);
  line += " rect=" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
          std::to_string(r.right) + "," + std::to_string(r.bottom);
  line += user::IsShown(w) ? " visible" : " hidden";
  line += w->Enabled() ? " enabled" : " disabled";
  out.push_back(std::move(line));
  for (const user::Window* c : w->children) Dump(c, depth + 1, out);
}

}  // namespace

std::vector<std::string> DumpWindowTree() {
  std::vector<std::string> out;
  if (const user::Window* desk = user::Desktop()) {
    for (const user::Window* w : desk->children) Dump(w, 0, out);
  }
  return out;
}

}  // namespace platform::backend
