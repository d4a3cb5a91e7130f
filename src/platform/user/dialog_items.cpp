// The calls on a dialog's items: texts, numbers and button checks.
#include <win16/dialogs.h>

#include <cctype>
#include <climits>
#include <cstdio>

// Each call finds its control with GetDlgItem and then works through ordinary window messages and
// text calls, keeping no state. When the control is missing nothing is sent and the call reports
// zero, FALSE or no result. The number calls go through the text ones, so a number lives in the
// control just as its decimal text.
BOOL WINAPI SetDlgItemText(HWND hwndDlg, int idDlgItem, LPCSTR lpsz) {
  HWND item = GetDlgItem(hwndDlg, idDlgItem);
  if (!item) return FALSE;
  SetWindowText(item, lpsz);
  return TRUE;
}

int WINAPI GetDlgItemText(HWND hwndDlg, int idDlgItem, LPSTR lpsz, int cbMax) {
  if (!lpsz || cbMax <= 0) return 0;
  // Emptied before the lookup, so the caller has a valid empty string even when the control does
  // not exist.
  lpsz[0] = '\0';
  HWND item = GetDlgItem(hwndDlg, idDlgItem);
  return item ? GetWindowText(item, lpsz, cbMax) : 0;
}

void WINAPI SetDlgItemInt(HWND hwndDlg, int idControl, UINT uValue, BOOL fSigned) {
  char text[16];
  if (fSigned) std::snprintf(text, sizeof(text), "%d", int(uValue));
  else std::snprintf(text, sizeof(text), "%u", uValue);
  SetDlgItemText(hwndDlg, idControl, text);
}

// A number with blanks around it and, when signed, a minus sign; anything else, or a
// value that does not fit, is not translated.
UINT WINAPI GetDlgItemInt(HWND hwndDlg, int idControl, BOOL FAR* lpfTranslated, BOOL fSigned) {
  if (lpfTranslated) *lpfTranslated = FALSE;
  char text[64];
  if (!GetDlgItem(hwndDlg, idControl)) return 0;
  GetDlgItemText(hwndDlg, idControl, text, sizeof(text));
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = false;
  if (fSigned && *p == '-') {
    negative = true;
    ++p;
  }
  // An empty text, or a minus sign with no digit after it, stops here untranslated.
  if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    value = value * 10 + (*p - '0');
    // Tested after each digit, so value cannot outgrow long long however long the text is:
    // 4294967295 passes, 4294967296 is refused at its last digit.
    if (value > UINT_MAX) return 0;
  }
  while (*p == ' ') ++p;
  if (*p) return 0;
  if (negative) value = -value;
  // The sign is applied first, so -2147483648 passes while 2147483648 is refused in signed mode.
  if (fSigned && (value < INT_MIN || value > INT_MAX)) return 0;
  if (lpfTranslated) *lpfTranslated = TRUE;
  // A negative result travels as its bit pattern: -5 comes back as 0xFFFFFFFB and the caller casts
  // it to int.
  return fSigned ? UINT(int(value)) : UINT(value);
}

void WINAPI CheckDlgButton(HWND hwndDlg, int idButton, UINT uCheck) {
  SendDlgItemMessage(hwndDlg, idButton, BM_SETCHECK, uCheck, 0);
}

void WINAPI CheckRadioButton(HWND hwndDlg, int idFirstButton, int idLastButton,
                             int idCheckButton) {
  for (int id = idFirstButton; id <= idLastButton; ++id) {
    if (HWND b = GetDlgItem(hwndDlg, id))
      SendMessage(b, BM_SETCHECK, id == idCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

UINT WINAPI IsDlgButtonChecked(HWND hwndDlg, int idButton) {
  HWND b = GetDlgItem(hwndDlg, idButton);
  return b ? UINT(SendMessage(b, BM_GETCHECK, 0, 0)) : 0;
}

LRESULT WINAPI SendDlgItemMessage(HWND hwndDlg, int idDlgItem, UINT uMsg, WPARAM wParam,
                                  LPARAM lParam) {
  HWND item = GetDlgItem(hwndDlg, idDlgItem);
  return item ? SendMessage(item, uMsg, wParam, lParam) : 0;
}
