/*
 * Passes text to and from the desktop's clipboard through SDL, and does nothing while SDL's video
 * system is not running.
 */
#include "platform/backend/clipboard_sdl.h"

#include <SDL.h>

namespace platform::backend {

bool DesktopClipboardAvailable() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void SetDesktopClipboardText(const std::string& text) {
  if (DesktopClipboardAvailable()) SDL_SetClipboardText(text.c_str());
}

std::optional<std::string> DesktopClipboardText() {
  if (!DesktopClipboardAvailable() || !SDL_HasClipboardText()) return std::nullopt;
  char* text = SDL_GetClipboardText();
  if (!text) return std::nullopt;
  std::string out = text;
  // SDL allocated the string, so it is copied and then freed with SDL's own function.
  SDL_free(text);
  return out;
}

}  // namespace platform::backend
