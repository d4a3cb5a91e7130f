// How a combo box and its list talk: the list's class, and the two notifications the
// list sends its combo box beside the LBN_ ones (WM_COMMAND from the list).
#pragma once

#include "platform/user/window_class.h"

#include <strings.h>

namespace platform::user::controls {

inline constexpr const char* kComboListClass = "ComboLBox";
// The mouse let go of the list over an item (the item is picked) or elsewhere.
inline constexpr int kComboListPicked = 0x7F01;
inline constexpr int kComboListLetGo = 0x7F02;

inline bool ClassIs(const WindowClass* cls, const char* name) {
  return cls && strcasecmp(cls->name.c_str(), name) == 0;
}

}  // namespace platform::user::controls
