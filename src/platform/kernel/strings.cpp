// The kernel's string helpers. Comparisons are by byte value (lstrcmpi folds ASCII
// letters); no language-specific ordering.
#include <win16/kernel.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kFormatLimit = 1024;  // wsprintf writes at most this, terminator included

// The unsigned parameter keeps bytes from 0x80 up positive, so they sort after ASCII.
int Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

}  // namespace

LPSTR WINAPI lstrcpy(LPSTR lpszString1, LPCSTR lpszString2) {
  if (!lpszString1 || !lpszString2) return nullptr;
  return std::strcpy(lpszString1, lpszString2);
}

// cChars counts the terminator: with 5, "Windows" becomes "Wind" plus the zero. A count of zero or
// less leaves the target untouched. At most cChars - 1 source bytes are read.
LPSTR WINAPI lstrcpyn(LPSTR lpszString1, LPCSTR lpszString2, int cChars) {
  if (!lpszString1 || !lpszString2) return nullptr;
  if (cChars <= 0) return lpszString1;
  size_t n = strnlen(lpszString2, size_t(cChars - 1));
  std::memmove(lpszString1, lpszString2, n);
  lpszString1[n] = '\0';
  return lpszString1;
}

LPSTR WINAPI lstrcat(LPSTR lpszString1, LPCSTR lpszString2) {
  if (!lpszString1 || !lpszString2) return nullptr;
  return std::strcat(lpszString1, lpszString2);
}

int WINAPI lstrlen(LPCSTR lpszString) { return lpszString ? int(std::strlen(lpszString)) : 0; }

// Null compares as an empty string, and strcmp's result is narrowed to -1, 0 or 1.
int WINAPI lstrcmp(LPCSTR lpszString1, LPCSTR lpszString2) {
  int r = std::strcmp(lpszString1 ? lpszString1 : "", lpszString2 ? lpszString2 : "");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int WINAPI lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2) {
  const auto* a = reinterpret_cast<const unsigned char*>(lpszString1 ? lpszString1 : "");
  const auto* b = reinterpret_cast<const unsigned char*>(lpszString2 ? lpszString2 : "");
  for (;; ++a, ++b) {
    int d = Fold(*a) - Fold(*b);
    if (d != 0) return d < 0 ? -1 : 1;
    // Equal folded bytes mean both strings end here together, so testing one is enough.
    if (*a == 0) return 0;
  }
}

// The caller's buffer has no size argument, so it must have room for the whole result, up to
// kFormatLimit bytes.
int WINAPI wvsprintf(LPSTR lpszOut, LPCSTR lpszFormat, va_list args) {
  if (!lpszOut) return 0;
  if (!lpszFormat) {
    lpszOut[0] = '\0';
    return 0;
  }
  int n = std::vsnprintf(lpszOut, kFormatLimit, lpszFormat, args);
  if (n < 0) {
    lpszOut[0] = '\0';
    return 0;
  }
  // vsnprintf returns the untruncated length: for 1500 characters, 1023 were stored and 1023 is
  // returned.
  return n < kFormatLimit ? n : kFormatLimit - 1;
}

int CDECL wsprintf(LPSTR lpszOut, LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  int n = wvsprintf(lpszOut, lpszFormat, args);
  va_end(args);
  return n;
}

void WINAPI hmemcpy(void _huge* hpvDest, const void _huge* hpvSource, long cbCopy) {
  // A negative count must stop here, because the cast to size_t would make it enormous.
  if (!hpvDest || !hpvSource || cbCopy <= 0) return;
  std::memmove(hpvDest, hpvSource, size_t(cbCopy));
}
