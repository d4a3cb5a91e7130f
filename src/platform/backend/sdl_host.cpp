/*
 * Shows the program's screen in an SDL window and turns the window's mouse, key and text events
 * into injected input. Open sets up the window, renderer and texture; from then on Idle takes in
 * events, lets the script do a step, draws and waits, while Poll only takes in events and draws,
 * leaving script and waiting alone. SDL reports a typed character twice, as a key and as text, so
 * KeyDown and the text branch of Handle share keyTyped and textOnlyKeys to pass it on once. Impl
 * owns the SDL objects.
 */
#include "platform/backend/sdl_host.h"

#include "platform/kernel/ansi_charset.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/clock.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

#include <win16/user.h>

#include <SDL.h>

#include <algorithm>
#include <map>
#include <set>

namespace platform::backend {
namespace {

// Presenting the whole screen costs a texture upload: a busy program that keeps
// peeking shows a new picture this often.
constexpr Uint32 kPresentEveryMs = 30;

struct KeyMap {
  SDL_Keycode sym;
  UINT vk;
};

// Keys that VirtualKeyOf cannot work out from a range. Several may share one code: both Shift keys
// give VK_SHIFT, and Enter on the keypad gives VK_RETURN.
constexpr KeyMap kKeys[] = {
    {SDLK_RETURN, VK_RETURN},     {SDLK_ESCAPE, VK_ESCAPE},       {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},           {SDLK_SPACE, VK_SPACE},         {SDLK_DELETE, VK_DELETE},
    {SDLK_INSERT, VK_INSERT},     {SDLK_HOME, VK_HOME},           {SDLK_END, VK_END},
    {SDLK_PAGEUP, VK_PRIOR},      {SDLK_PAGEDOWN, VK_NEXT},       {SDLK_LEFT, VK_LEFT},
    {SDLK_RIGHT, VK_RIGHT},       {SDLK_UP, VK_UP},               {SDLK_DOWN, VK_DOWN},
    {SDLK_LSHIFT, VK_SHIFT},      {SDLK_RSHIFT, VK_SHIFT},        {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},     {SDLK_LALT, VK_MENU},           {SDLK_RALT, VK_MENU},
    {SDLK_CAPSLOCK, VK_CAPITAL},  {SDLK_SEMICOLON, VK_OEM_1},     {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},   {SDLK_MINUS, VK_OEM_MINUS},     {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},       {SDLK_BACKQUOTE, VK_OEM_3},     {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},   {SDLK_RIGHTBRACKET, VK_OEM_6},  {SDLK_QUOTE, VK_OEM_7},
    {SDLK_KP_ENTER, VK_RETURN},   {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT}, {SDLK_KP_PERIOD, VK_DECIMAL},   {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_PAUSE, VK_PAUSE},       {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL},
};

// Ranges that run in step on both sides are computed: SDLK_d is 3 past SDLK_a and gives 'D'.
// Keypad 0 needs its own line because SDL puts it after 9. The result 0 means no such key, and
// callers then inject no key.
UINT VirtualKeyOf(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return UINT('A' + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return UINT('0' + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return UINT(VK_F1 + (sym - SDLK_F1));
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return UINT(VK_NUMPAD1 + (sym - SDLK_KP_1));
  if (sym == SDLK_KP_0) return VK_NUMPAD0;
  for (const KeyMap& k : kKeys) {
    if (k.sym == sym) return k.vk;
  }
  return 0;
}

SDL_SystemCursor SystemCursorOf(int shape) {
  switch (shape) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32640: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// The text of the first text-input event waiting in the queue, if any.
std::optional<std::string> PendingText() {
  // Peeking leaves the event in the queue, so Drain still delivers it to Handle. SDL_PeepEvents
  // gathers no new events; only text already queued is seen.
  SDL_Event e;
  if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) != 1) return std::nullopt;
  return std::string(e.text.text);
}

}  // namespace

// With keyTyped set, ASCII characters are dropped because the key has already typed them, while
// others still pass: "aé" leaves only é, if the ANSI character set has it. Characters without an
// ANSI byte are left out.
std::string CharsOfTextInput(std::string_view utf8, bool keyTyped) {
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) {
    // NextUtf8 has to move pos on success; the loop itself steps only past a byte that does not
    // decode.
    const std::optional<char32_t> cp = ansi::NextUtf8(utf8, pos);
    if (!cp) {
      ++pos;  // no UTF-8: skipped
      continue;
    }
    if (*cp < 0x20 || *cp == 0x7F) continue;  // control keys come as keys
    if (*cp < 0x80 && keyTyped) continue;
    if (const std::optional<BYTE> ch = ansi::AnsiOfUnicode(*cp)) out += char(*ch);
  }
  return out;
}

struct SdlHost::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // The size of the program's screen in its own pixels; the window is scale times as large.
  int width = 0;
  int height = 0;
  int scale = 1;
  Uint32 lastPresent = 0;
  // Made on first use, one for each shape number, and kept until the destructor frees them.
  std::map<int, SDL_Cursor*> cursors;
  std::string title;
  // The last key pressed typed its character through the US key mapping: its
  // text-input event repeats it.
  bool keyTyped = false;
  // Keys whose character the mapping would get wrong (another layout, AltGr, a dead
  // key before): their text-input event types instead, and the key itself is kept
  // from the program.
  std::set<SDL_Keycode> textOnlyKeys;

  // Goes from the dependent objects to those they rest on: texture, renderer, window, then the
  // video subsystem. The pointers may be null, as Open can give up halfway.
  ~Impl() {
    for (auto& c : cursors) SDL_FreeCursor(c.second);
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Uploads the whole screen each time; Idle and Poll use lastPresent to limit how often a busy
  // program pays for that.
  void Present() {
    const gdi::Surface& s = gdi::Screen();
    if (!s.pixels) return;
    // SDL wants the row length in bytes; stride counts pixels of 4 bytes.
    SDL_UpdateTexture(texture, nullptr, s.pixels, s.stride * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    lastPresent = SDL_GetTicks();
    // The window's title follows the main window's caption.
    if (user::Window* main = user::FromHandle(user::MainWindow())) {
      // Set only when the caption changes; an empty caption leaves the previous title standing.
      if (!main->text.empty() && main->text != title) {
        title = main->text;
        SDL_SetWindowTitle(window, title.c_str());
      }
    }
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        CloseRequested();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) CloseRequested();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) Present();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseModifiers();
        break;
      // The renderer's logical size already gives mouse positions in screen pixels.
      case SDL_MOUSEMOTION:
        user::InjectMouseMove(Clamp(e.motion.x, width), Clamp(e.motion.y, height));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        user::MouseButton b = e.button.button == SDL_BUTTON_RIGHT    ? user::MouseButton::Right
                              : e.button.button == SDL_BUTTON_MIDDLE ? user::MouseButton::Middle
                                                                     : user::MouseButton::Left;
        // Needed because the choice above falls back to Left: without this, a side button would
        // count as a left click.
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT &&
            e.button.button != SDL_BUTTON_MIDDLE)
          break;
        user::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, Clamp(e.button.x, width),
                                Clamp(e.button.y, height));
        break;
      }
      case SDL_KEYDOWN:
        KeyDown(e.key.keysym);
        break;
      case SDL_KEYUP:
        // The program never saw this key go down, so its release is kept back too.
        if (textOnlyKeys.erase(e.key.keysym.sym)) break;
        if (UINT vk = VirtualKeyOf(e.key.keysym.sym)) user::InjectKey(vk, false);
        break;
      case SDL_TEXTINPUT: {
        const std::string chars = CharsOfTextInput(e.text.text, keyTyped);
        // Holds for one text event only; text that later comes without a key press must not lose
        // its ASCII characters.
        keyTyped = false;
        for (char c : chars) user::InjectChar(BYTE(c));
        break;
      }
      default:
        break;
    }
  }

  // Compares what the US mapping would type with the text SDL has queued. Shift+2 on a German
  // keyboard maps to '@' but its text is '"', so the key is held back and the text event types the
  // quote. With Ctrl or Alt, or with no text waiting, the key goes through.
  void KeyDown(const SDL_Keysym& k) {
    keyTyped = false;
    const UINT vk = VirtualKeyOf(k.sym);
    // A key without a virtual code may still have text; keyTyped is already false, so that text is
    // passed on whole.
    if (!vk) return;
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    const bool alt = (k.mod & KMOD_ALT) != 0;
    const BYTE ch = user::CharOfKey(vk, (k.mod & KMOD_SHIFT) != 0, ctrl, (k.mod & KMOD_CAPS) != 0);
    if (ch >= 0x20 && !ctrl && !alt) {
      // SDL queues a key's text right after the key itself.
      if (std::optional<std::string> text = PendingText()) {
        if (*text != std::string(1, char(ch)) && !text->empty()) {
          textOnlyKeys.insert(k.sym);
          return;
        }
      }
    }
    // The same key may have been text-only before; left in the set, its release would be swallowed
    // and the program would think it still held.
    textOnlyKeys.erase(k.sym);
    keyTyped = ch != 0 || ctrl || alt;  // with Ctrl or Alt the key's own message stands
    user::InjectKey(vk, true);
  }

  // Keys let go while another window had the keyboard never report their release.
  static void ReleaseModifiers() {
    for (UINT vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
      // A negative value has the top bit set, which means the key is down. Testing it avoids
      // releases for keys that were not held.
      if (GetAsyncKeyState(int(vk)) < 0) user::InjectKey(vk, false);
    }
  }

  // For a width of 640, -5 becomes 0 and 700 becomes 639; a limit of 0 gives 0.
  static int Clamp(int v, int limit) { return std::clamp(v, 0, std::max(limit - 1, 0)); }

  // The window's close box is the system menu's Close of the main window.
  static void CloseRequested() {
    if (HWND main = user::MainWindow()) PostMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    else PostQuitMessage(0);
  }

  void Drain() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
  }
};

// Returns null with error set when a step fails; what was made by then is released as host goes
// out of scope.
std::unique_ptr<SdlHost> SdlHost::Open(int width, int height, const std::string& title,
                                       std::unique_ptr<ScriptRunner> runner, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() +
            "); run with --headless";
    return nullptr;
  }
  std::unique_ptr<SdlHost> host(new SdlHost());
  // Made right after the subsystem is up, since its destructor is what shuts the subsystem down on
  // the failure paths below.
  host->impl_ = std::make_unique<Impl>();
  Impl& im = *host->impl_;
  im.width = width;
  im.height = height;
  im.title = title;
  // A whole factor that still fits the display, leaving room for the window's frame.
  SDL_Rect usable{0, 0, width, height};
  // For a 640x480 screen and 1920x1040 usable, the width allows 3 and (1040 - 40) / 480 allows 2,
  // so the factor is 2. A display too small for even one gives 0, which is raised to 1.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    im.scale = std::max(1, std::min(usable.w / width, (usable.h - 40) / height));
  im.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width * im.scale, height * im.scale, 0);
  if (!im.window) {
    error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless";
    return nullptr;
  }
  im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_ACCELERATED);
  if (!im.renderer) im.renderer = SDL_CreateRenderer(im.window, -1, SDL_RENDERER_SOFTWARE);
  if (im.renderer) {
    // Lets drawing and mouse events work in the program's own pixels whatever the window's scale.
    SDL_RenderSetLogicalSize(im.renderer, width, height);
    im.texture = SDL_CreateTexture(im.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   width, height);
  }
  if (!im.renderer || !im.texture) {
    error = std::string("cannot draw in the window (") + SDL_GetError() + "); run with --headless";
    return nullptr;
  }
  host->runner_ = std::move(runner);
  SDL_StartTextInput();  // typed characters of any keyboard layout
  im.Present();
  return host;
}

// Defined here because destroying impl_ needs the complete Impl type.
SdlHost::~SdlHost() = default;

// The order matters: events first, then the script, then drawing, then waiting.
void SdlHost::Idle(std::optional<DWORD> nextTimer, bool mayWait) {
  Impl& im = *impl_;
  im.Drain();
  // Fresh input goes to the program before the script's next step, which expects to find the
  // program idle.
  if (user::HasPendingInput()) return;
  std::optional<DWORD> until;
  if (runner_) {
    ScriptRunner::Step step = runner_->Run();
    if (step.worked) {
      // The script has given the program work, so there is no waiting; drawing is held to the
      // usual rate so that quick scripts are not slowed by it.
      if (SDL_GetTicks() - im.lastPresent >= kPresentEveryMs) im.Present();
      return;
    }
    until = step.waitUntil;
  }
  im.Present();
  if (!mayWait) return;
  // Wait for input, or until the next timer or the end of the script's tick.
  const DWORD now = clock::NowMs();
  std::optional<DWORD> wake = nextTimer;
  // Takes the earlier of the two, by signed difference so that a wrapped clock compares rightly: a
  // timer at 5000 and a tick ending at 4200 give 4200.
  if (until && (!wake || LONG(*until - *wake) < 0)) wake = until;
  SDL_Event e;
  bool got;
  if (wake) {
    const LONG ms = LONG(*wake - now);
    // An overdue time waits 0 ms, which only looks for an event; a distant one waits a second at
    // most, then returns to the caller.
    got = SDL_WaitEventTimeout(&e, ms > 0 ? int(std::min<LONG>(ms, 1000)) : 0) != 0;
  } else {
    got = SDL_WaitEventTimeout(&e, 1000) != 0;  // wakes now and then all the same
  }
  // The wait has taken this event out of the queue, so Drain would not see it.
  if (got) im.Handle(e);
  im.Drain();
}

void SdlHost::Poll() {
  impl_->Drain();
  if (SDL_GetTicks() - impl_->lastPresent >= kPresentEveryMs) impl_->Present();
}

// Shape 0 hides the cursor whatever visible says, and leaves the last one set.
void SdlHost::CursorChanged(int shape, bool visible) {
  Impl& im = *impl_;
  SDL_ShowCursor(visible && shape ? SDL_ENABLE : SDL_DISABLE);
  if (!shape) return;
  // A reference into the map: a new shape starts as null and is filled in below. If SDL cannot
  // make the cursor it stays null, and the next call tries again.
  SDL_Cursor*& c = im.cursors[shape];
  if (!c) c = SDL_CreateSystemCursor(SystemCursorOf(shape));
  if (c) SDL_SetCursor(c);
}

}  // namespace platform::backend
