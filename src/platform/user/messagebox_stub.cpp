// Placeholder message box until the dialog manager exists: it prints the script event
// line (or a line on standard error) and answers with the queued script answer, else
// with the default button.
#include "platform/kernel/script_events.h"
#include "platform/user/script_answers.h"

#include <win16/user.h>

#include <cstdio>
#include <string>

namespace {

const char* ButtonsName(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return "okcancel";
    case MB_YESNO: return "yesno";
    case MB_YESNOCANCEL: return "yesnocancel";
    case MB_RETRYCANCEL: return "retrycancel";
    case MB_ABORTRETRYIGNORE: return "abortretryignore";
    default: return "ok";
  }
}

int DefaultAnswer(UINT style) {
  int button = (style & MB_DEFMASK) >> 8;
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return button == 1 ? IDCANCEL : IDOK;
    case MB_YESNO: return button == 1 ? IDNO : IDYES;
    case MB_YESNOCANCEL: return button == 2 ? IDCANCEL : button == 1 ? IDNO : IDYES;
    case MB_RETRYCANCEL: return button == 1 ? IDCANCEL : IDRETRY;
    case MB_ABORTRETRYIGNORE: return button == 2 ? IDIGNORE : button == 1 ? IDRETRY : IDABORT;
    default: return IDOK;
  }
}

const char* AnswerName(int id) {
  switch (id) {
    case IDCANCEL: return "cancel";
    case IDYES: return "yes";
    case IDNO: return "no";
    case IDRETRY: return "retry";
    case IDABORT: return "abort";
    case IDIGNORE: return "ignore";
    default: return "ok";
  }
}

// The button a queued answer names, when the box has it (0 otherwise).
int AnswerFor(const std::string& name, UINT style) {
  struct Choice {
    const char* name;
    int id;
  };
  static const Choice kChoices[] = {{"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO}};
  int id = 0;
  for (const Choice& c : kChoices) {
    if (name == c.name) id = c.id;
  }
  switch (style & MB_TYPEMASK) {
    case MB_OK: return id == IDOK ? id : 0;
    case MB_OKCANCEL: return id == IDOK || id == IDCANCEL ? id : 0;
    case MB_YESNO: return id == IDYES || id == IDNO ? id : 0;
    case MB_YESNOCANCEL: return id == IDYES || id == IDNO || id == IDCANCEL ? id : 0;
    case MB_RETRYCANCEL: return id == IDCANCEL ? id : 0;
    default: return 0;
  }
}

}  // namespace

int WINAPI MessageBox(HWND, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle) {
  const char* caption = lpszTitle ? lpszTitle : "Error";
  const char* text = lpszText ? lpszText : "";
  int answer = DefaultAnswer(fuStyle);
  // A queued answer the box has no button for is used up, and the default stands.
  if (auto queued = platform::user::TakeMessageAnswer()) {
    if (int id = AnswerFor(*queued, fuStyle)) answer = id;
  }
  if (platform::script::Active()) {
    platform::script::Emit("messagebox caption=" + platform::script::Quote(caption) +
                           " text=" + platform::script::Quote(text) + " buttons=" +
                           ButtonsName(fuStyle) + " answer=" + AnswerName(answer));
  } else {
    std::fprintf(stderr, "%s: %s\n", caption, text);
  }
  return answer;
}

void WINAPI MessageBeep(UINT) {}
