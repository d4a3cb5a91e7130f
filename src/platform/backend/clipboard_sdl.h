// The desktop's clipboard, while the program shows in a real (SDL) window. Text only,
// with LF line breaks as the desktop has them.
#pragma once

#include <optional>
#include <string>

namespace platform::backend {

// True while there is a desktop to share text with (the SDL video system runs).
bool DesktopClipboardAvailable();
void SetDesktopClipboardText(const std::string& text);
// The desktop's text; nullopt when there is none (or no desktop).
std::optional<std::string> DesktopClipboardText();

}  // namespace platform::backend
