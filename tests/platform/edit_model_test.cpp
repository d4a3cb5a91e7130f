// The edit control's model without windows: positions and words of the text, the
// clean-up of inserted text, line layout with made-up character widths, and the undo
// record.
#include "platform/user/controls/edit_layout.h"
#include "platform/user/controls/edit_text.h"
#include "platform/user/controls/edit_undo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::user::controls::edit;

TEST(EditText, PositionsAndStepsNeverSplitALineBreak) {
  const std::string t = "ab\r\ncd";
  struct Row {
    int pos, clamped, next, prev;
  };
  const Row cases[] = {
      {-3, 0, 1, 0}, {0, 0, 1, 0}, {2, 2, 4, 1}, {3, 2, 4, 1},  // 3 is inside the CR LF
      {4, 4, 5, 2},  {6, 6, 6, 5}, {99, 6, 6, 5},
  };
  for (const Row& c : cases) {
    EXPECT_EQ(ClampPos(t, c.pos), c.clamped) << c.pos;
    EXPECT_EQ(NextPos(t, c.pos), c.next) << c.pos;
    EXPECT_EQ(PrevPos(t, c.pos), c.prev) << c.pos;
  }
}

TEST(EditText, WordStepsAndTheWordUnderAPoint) {
  const std::string t = "one  two\r\nthree";
  struct Step {
    int from, next, prev;
  };
  const Step steps[] = {{0, 5, 0}, {2, 5, 0}, {5, 10, 0}, {7, 10, 5}, {10, 15, 5}, {15, 15, 10}};
  for (const Step& s : steps) {
    EXPECT_EQ(NextWord(t, s.from), s.next) << s.from;
    EXPECT_EQ(PrevWord(t, s.from), s.prev) << s.from;
  }
  struct Around {
    int pos, start, end;
  };
  const Around around[] = {
      {1, 0, 3},   // inside "one"
      {3, 3, 5},   // on the blanks
      {8, 5, 8},   // on the line break: the word before it
      {12, 10, 15}, {15, 10, 15},  // at the end: the last word
  };
  for (const Around& a : around) {
    int start = -1, end = -1;
    WordAround(t, a.pos, start, end);
    EXPECT_EQ(start, a.start) << a.pos;
    EXPECT_EQ(end, a.end) << a.pos;
  }
}

TEST(EditText, InsertedTextIsCleanedForTheStyle) {
  struct Row {
    const char* in;
    bool multiline;
    Case letterCase;
    std::string out;
  };
  const Row cases[] = {
      {"a\nb\rc\r\nd", true, Case::Keep, "a\r\nb\r\nc\r\nd"},
      {"\n\n", true, Case::Keep, "\r\n\r\n"},
      {"first\r\nsecond", false, Case::Keep, "first"},  // a single line keeps its first line
      {"abc \xE9\xFF", true, Case::Upper, "ABC \xC9\xFF"},
      {"ABC \xC9\xD7", true, Case::Lower, "abc \xE9\xD7"},
  };
  for (const Row& c : cases) EXPECT_EQ(PrepareInsert(c.in, c.multiline, c.letterCase), c.out) << c.in;

  std::string s = "ab\r\n";
  CutTo(s, 3);
  EXPECT_EQ(s, "ab") << "no CR is left without its LF";
}

// Made-up widths: every character 10 pixels, a space 5, tabs every 40.
Metrics Fixed() {
  Metrics m;
  m.advance.fill(10);
  m.advance[' '] = 5;
  m.tabEvery = 40;
  return m;
}

std::vector<int> Starts(const std::vector<Line>& lines) {
  std::vector<int> out;
  for (const Line& l : lines) out.push_back(l.start);
  return out;
}

TEST(EditLayout, WrapsAfterBlanksAndBreaksLongWords) {
  struct Row {
    const char* text;
    int width;
    std::vector<int> starts;
  };
  const Row cases[] = {
      {"aaa bbb ccc", 70, {0, 8}},
      {"aaa bbb ccc", 65, {0, 8}},           // "aaa bbb" is exactly 65
      {"aaa bbb ccc", 64, {0, 4, 8}},
      {"abcdefghij", 35, {0, 3, 6, 9}},      // longer than the line: broken by characters
      {"ab cdefghij", 45, {0, 3, 7}},        // the long word starts a line of its own first
      {"aaaa     bb", 40, {0, 9}},           // blanks hang past the edge
      {"a\r\n\r\nb", 100, {0, 3, 5}},        // an empty paragraph is a line
      {"ab\r\n", 100, {0, 4}},               // a final line break opens an empty line
      {"", 100, {0}},
      {"x", 1, {0}},                         // narrower than one character: still one per line
  };
  const Metrics m = Fixed();
  for (const Row& c : cases) EXPECT_EQ(Starts(LayOut(c.text, m, c.width, true)), c.starts) << c.text << " in " << c.width;
}

TEST(EditLayout, LineEndsWidthsAndPositions) {
  const Metrics m = Fixed();
  const std::string t = "aaaa     bb\r\na\tb";
  const std::vector<Line> lines = LayOut(t, m, 100, true);
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<Line> narrow = LayOut(t, m, 40, true);
  ASSERT_EQ(narrow.size(), 4u) << "the tab is a blank a line may wrap after";
  EXPECT_EQ(narrow[0].end, 9);
  EXPECT_EQ(narrow[0].next, 9);
  EXPECT_EQ(narrow[0].width, 40) << "the hanging blanks do not count";
  EXPECT_EQ(lines[0].end, 11);
  EXPECT_EQ(lines[0].next, 13) << "the CR LF lies between end and next";
  EXPECT_EQ(lines[1].width, 50) << "a tab goes to the next stop";
  EXPECT_EQ(XOf(t, m, lines[1], 15), 40);

  // A single-line edit is one line whatever it holds.
  EXPECT_EQ(LayOut("ab\r\ncd", m, 0, false).size(), 1u);

  struct Hit {
    int x, pos;
  };
  const Line abc = LayOut("abc", m, 0, true)[0];
  const Hit hits[] = {{-5, 0}, {4, 0}, {5, 1}, {14, 1}, {15, 2}, {29, 3}, {1000, 3}};
  for (const Hit& h : hits) EXPECT_EQ(PosAt("abc", m, abc, h.x), h.pos) << h.x;

  // A position where a wrapped line ends belongs to the next line.
  const std::vector<Line> wrapped = LayOut("aaa bbb ccc", m, 64, true);
  EXPECT_EQ(LineOf(wrapped, 3), 0);
  EXPECT_EQ(LineOf(wrapped, 4), 1);
  EXPECT_EQ(LineOf(wrapped, 11), 2);

  Metrics tabs = m;
  tabs.tabStops = {25, 60};
  EXPECT_EQ(tabs.TabEnd(0), 25);
  EXPECT_EQ(tabs.TabEnd(25), 60);
  EXPECT_EQ(tabs.TabEnd(61), 100) << "past the last stop, every tabEvery";
}

// Applies the undo record to a string as the control does, returning the new text.
std::string ApplyUndo(std::string text, EditUndo& u) {
  const EditUndo::Record r = u.Last();
  const std::string removed = text.substr(size_t(r.pos), size_t(r.inserted));
  text.replace(size_t(r.pos), size_t(r.inserted), r.deleted);
  u.Undone(r.pos, removed, int(r.deleted.size()));
  return text;
}

TEST(EditUndo, ATypingRunIsOneRecordAndUndoingTwiceRedoes) {
  // "hello" -> type "XY" at 5 -> Backspace -> Backspace twice more (into "hello")
  // -> type "p" -> Delete a character that is not there (nothing).
  EditUndo u;
  EXPECT_FALSE(u.CanUndo());
  u.Typed(5, "", 1);
  u.Typed(6, "", 1);     // "helloXY"
  u.Backspaced(6, "Y");  // "helloX"
  u.Backspaced(5, "X");  // "hello"
  u.Backspaced(4, "o");  // "hell"
  u.Backspaced(3, "l");  // "hel"
  u.Typed(3, "", 1);     // "help"
  std::string text = "help";
  ASSERT_TRUE(u.CanUndo());
  text = ApplyUndo(text, u);
  EXPECT_EQ(text, "hello");
  text = ApplyUndo(text, u);
  EXPECT_EQ(text, "help");

  // Typing over a selection, then Delete at the run's end.
  u.Clear();
  u.Typed(0, "he", 1);  // "help" -> "Xlp"
  u.Deleted(1, "l");    // "Xp"
  text = ApplyUndo("Xp", u);
  EXPECT_EQ(text, "help");

  // A move ends the run: the next character is a record of its own.
  u.Clear();
  u.Typed(0, "", 1);
  u.EndRun();
  u.Typed(1, "", 1);
  EXPECT_EQ(u.Last().pos, 1);
  EXPECT_EQ(u.Last().inserted, 1);

  // A replacement never joins a run.
  u.Replaced(0, "ab", 3);
  u.Typed(3, "", 1);
  EXPECT_EQ(u.Last().pos, 3);
}

}  // namespace
