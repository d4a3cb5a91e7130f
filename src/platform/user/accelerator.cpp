// Accelerator tables: loaded from the resource registry or made from entries in
// memory, and TranslateAccelerator.
//
// Matching: a virtual-key entry takes a key-down message for its key whose Shift,
// Ctrl and Alt state is exactly the entry's (Shift and Ctrl as GetKeyState has them
// for the message, Alt from the message itself: an Alt key arrives as WM_SYSKEYDOWN
// with bit 29 set). A character entry takes WM_CHAR (WM_SYSCHAR with FALT) of its
// character. The first entry that matches wins, so a later entry for the same key is
// never reached.
//
// A command that stands in the window's menu bar goes through the menu's state, as a
// choice from the menu would: the window gets WM_INITMENU first (so it can gray what
// does not apply now), and a command that is then grayed or disabled is not sent.
#include "platform/user/menu_dump.h"
#include "platform/user/session_state.h"

#include <win16/menus.h>
#include <win16/resources.h>

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr size_t kMaxTables = 4096;
constexpr int kMaxEntries = 32767;

struct Tables {
  std::map<WORD, std::vector<ACCEL>> tables;
  WORD next = 1;
};

Tables& T() { return platform::user::SessionState<Tables>::Get(); }

HACCEL NewTable(std::vector<ACCEL> entries) {
  // A program with accelerators has menus too, perhaps only as a class menu: the
  // menu code must be linked for the window manager's menu hooks.
  (void)platform::user::menus::HooksInstalled();
  Tables& t = T();
  if (t.tables.size() >= kMaxTables || entries.empty()) return nullptr;
  while (t.next == 0 || t.tables.count(t.next)) ++t.next;
  const WORD key = t.next++;
  t.tables[key] = std::move(entries);
  return WordToHandle<HACCEL>(key);
}

const std::vector<ACCEL>* Find(HACCEL h) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if (!v || v > 0xFFFF) return nullptr;
  auto it = T().tables.find(WORD(v));
  return it == T().tables.end() ? nullptr : &it->second;
}

bool Down(int vk) { return GetKeyState(vk) < 0; }

bool Matches(const ACCEL& a, const MSG& m) {
  const bool alt = (m.lParam & (LPARAM(1) << 29)) != 0;
  if (a.fVirt & FVIRTKEY) {
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
    if ((m.wParam & 0xFF) != (a.key & 0xFF)) return false;
    return Down(VK_SHIFT) == ((a.fVirt & FSHIFT) != 0) &&
           Down(VK_CONTROL) == ((a.fVirt & FCONTROL) != 0) && alt == ((a.fVirt & FALT) != 0);
  }
  const UINT wanted = (a.fVirt & FALT) ? WM_SYSCHAR : WM_CHAR;
  return m.message == wanted && (m.wParam & 0xFF) == (a.key & 0xFF);
}

}  // namespace

HACCEL WINAPI LoadAccelerators(HINSTANCE hInstance, LPCSTR lpszTableName) {
  const resources::AcceleratorTable* table = resources::FindAccelerators(hInstance, lpszTableName);
  if (!table) return nullptr;
  std::vector<ACCEL> entries;
  for (const resources::Accelerator& a : table->entries) entries.push_back(ACCEL{a.flags, a.key, a.command});
  return NewTable(std::move(entries));
}

HACCEL WINAPI CreateAcceleratorTable(const ACCEL FAR* lpaccl, int cEntries) {
  if (!lpaccl || cEntries <= 0 || cEntries > kMaxEntries) return nullptr;
  return NewTable(std::vector<ACCEL>(lpaccl, lpaccl + cEntries));
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL haccel) {
  if (!Find(haccel)) return FALSE;
  T().tables.erase(HandleToWord(haccel));
  return TRUE;
}

int WINAPI TranslateAccelerator(HWND hwnd, HACCEL haccel, MSG FAR* lpmsg) {
  const std::vector<ACCEL>* table = Find(haccel);
  if (!table || !lpmsg || !IsWindow(hwnd)) return 0;
  for (const ACCEL& a : *table) {
    if (!Matches(a, *lpmsg)) continue;
    // The key is used up here and never reaches DefWindowProc; told of a key press, it
    // knows that Alt was not pressed alone, so releasing Alt after Alt+P does not open
    // the menu bar.
    if (IsWindow(lpmsg->hwnd)) DefWindowProc(lpmsg->hwnd, WM_KEYDOWN, 0, 0);
    if (HMENU menu = GetMenu(hwnd); menu && GetMenuState(menu, a.cmd, MF_BYCOMMAND) != UINT(-1)) {
      SendMessage(hwnd, WM_INITMENU, WPARAM(menu), 0);
      if (!IsWindow(hwnd)) return 1;
      if (GetMenuState(menu, a.cmd, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) return 1;
    }
    SendMessage(hwnd, WM_COMMAND, WPARAM(a.cmd), MAKELPARAM(0, 1));
    return 1;
  }
  return 0;
}
