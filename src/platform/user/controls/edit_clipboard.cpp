// Cut, copy and paste: the selection goes to the clipboard as CF_TEXT (a global
// memory block holding the characters and a terminating zero; line breaks stay CR
// LF), and a paste inserts the clipboard's CF_TEXT as one change of its own.
//
// A password edit gives nothing away: it neither copies nor cuts.
#include "platform/user/controls/edit_control.h"

#include <win16/clipboard.h>

#include <cstring>
#include <string>

namespace platform::user::controls::edit {
namespace {

bool PutText(HWND owner, std::string_view text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(text.size() + 1));
  if (!block) return false;
  if (auto* p = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\0';
    GlobalUnlock(block);
  }
  if (!OpenClipboard(owner)) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  const bool ok = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  if (!ok) GlobalFree(block);
  return ok;
}

bool TakeText(HWND owner, std::string& out) {
  if (!OpenClipboard(owner)) return false;
  bool ok = false;
  if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
    if (const auto* p = static_cast<const char*>(GlobalLock(block))) {
      out.assign(p, strnlen(p, GlobalSize(block)));
      GlobalUnlock(block);
      ok = true;
    }
  }
  CloseClipboard();
  return ok;
}

}  // namespace

void Copy(EditState& s) {
  if (!s.HasSelection() || s.Password()) return;
  PutText(s.hwnd, std::string_view(s.text).substr(size_t(s.SelStart()), size_t(s.SelEnd() - s.SelStart())));
}

void Cut(EditState& s) {
  if (!s.HasSelection() || s.Password() || s.ReadOnly()) return;
  const HWND hwnd = s.hwnd;
  if (!PutText(hwnd, std::string_view(s.text).substr(size_t(s.SelStart()), size_t(s.SelEnd() - s.SelStart()))))
    return;
  if (Alive(hwnd, &s)) ClearSelection(s);
}

void Paste(EditState& s) {
  if (s.ReadOnly()) return;
  const HWND hwnd = s.hwnd;
  std::string text;
  if (!TakeText(hwnd, text) || !Alive(hwnd, &s)) return;
  InsertText(s, text, InsertKind::Pasted);
}

}  // namespace platform::user::controls::edit
