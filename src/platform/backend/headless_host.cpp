#include "platform/backend/headless_host.h"

namespace platform::backend {

// Nothing outside the script can happen, so an idle program always gets the next step
// (time moves only with the script's tick, whatever timers wait).
void HeadlessHost::Idle(std::optional<DWORD>, bool) { runner_->Run(); }

}  // namespace platform::backend
