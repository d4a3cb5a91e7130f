// The edit control's text as characters: positions that never split a line break,
// steps over characters and words, and the clean-up of text before it goes in.
//
// A line break in a multi-line edit is always carriage return + line feed; a step over
// it moves both characters at once.
#pragma once

#include <string>
#include <string_view>

namespace platform::user::controls::edit {

bool IsBlank(char c);  // space or tab: where lines wrap and words end
bool IsBreakAt(std::string_view text, int pos);  // a CR LF starts at pos

// pos clamped into the text and moved off the middle of a CR LF (to before the CR).
int ClampPos(std::string_view text, int pos);
// The position after / before the character at pos (a CR LF counts as one).
int NextPos(std::string_view text, int pos);
int PrevPos(std::string_view text, int pos);

// Word steps (Ctrl+Right, Ctrl+Left): words are runs of characters other than blanks
// and line breaks. NextWord goes to the start of the next word (or the end), PrevWord
// to the start of the word before pos (or 0).
int NextWord(std::string_view text, int pos);
int PrevWord(std::string_view text, int pos);
// The run under pos for a double click: the word there, or the blanks there; a click
// on a line break (or past the end) takes the word just before it.
void WordAround(std::string_view text, int pos, int& start, int& end);

// Text about to be inserted, as the control's style wants it: in a multi-line edit
// every lone CR or LF becomes CR LF; a single-line edit keeps only what stands before
// the first line break. Upper- or lower-case conversion when asked.
enum class Case { Keep, Upper, Lower };
char ToCase(char c, Case letterCase);  // ANSI letters
std::string PrepareInsert(std::string_view in, bool multiline, Case letterCase);

// Cuts s to at most n characters without leaving a CR whose LF was cut off.
void CutTo(std::string& s, size_t n);

}  // namespace platform::user::controls::edit
