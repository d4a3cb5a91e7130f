// The program's 8-bit character set (the ANSI code page, Windows-1252) against
// Unicode: what TrueType glyphs are looked up by, what typed UTF-8 text becomes and
// how event lines print the program's text.
#pragma once

#include <win16/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ansi {

// The code point of a byte. The five bytes the code page leaves out (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 control of the same value, as do 0x00..0x7F and 0xA0..0xFF.
char32_t UnicodeOfAnsi(BYTE ch);
// The byte of a code point; nullopt when the code page has no such character.
std::optional<BYTE> AnsiOfUnicode(char32_t cp);

// The next character of UTF-8 text at pos (advanced past it); nullopt, pos unchanged,
// for a byte sequence that is no UTF-8 (stray continuation, short, overlong, surrogate,
// beyond U+10FFFF) or at the end.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& pos);
// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
// Text in the code page as UTF-8.
std::string AnsiToUtf8(std::string_view text);
// UTF-8 text in the code page; nullopt when it is no UTF-8 or holds a character the
// code page has not.
std::optional<std::string> Utf8ToAnsi(std::string_view text);

}  // namespace platform::ansi
