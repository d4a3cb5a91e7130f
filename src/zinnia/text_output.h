// Text helpers shared by the zinnia commands: JSON strings, quoted text for people,
// and the numbers of command-line arguments.
#pragma once

#include <cstdint>
#include <string>

namespace zinnia {

// A JSON string literal; bytes outside printable ASCII as \u00XX so the output stays
// valid UTF-8 whatever the card holds.
std::string JsonString(const std::string& s);

// Text for people, shown inside quotes: unprintable bytes as \xNN, quotes as \".
std::string Printable(const std::string& s);

// A whole number in [lo, hi], decimal or hexadecimal after "0x" (never octal: a card
// offset written 0100 means one hundred).
bool ParseNumber(const std::string& text, int64_t lo, int64_t hi, int64_t& out);

// Why a command-line path has no DOS path, after the path: a character DOS paths cannot
// hold, or no drive that holds it.
std::string NoDosPath(const std::string& arg);

}  // namespace zinnia
