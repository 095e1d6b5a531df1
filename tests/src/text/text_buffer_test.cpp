/*
 * Checks that editing a TextBuffer keeps its text and its line starts in step. Line starts are
 * updated in place from the edited range and the inserted text, and a fresh scan of the resulting
 * text serves as the reference. Other tests check that a snapshot taken earlier outlives an edit,
 * and that an invalid range throws before it changes anything.
 */
#include "text/text_buffer.hpp"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/invariant.hpp"
#include "common/utf8.hpp"

using namespace quelm;
using namespace quelm::text;

namespace {

TEST(UpdateLineStarts, MatchesRecomputedStarts) {
  struct Case {
    const char* name;
    std::string text;
    size_t start, end;
    std::string inserted;
  };
  // A line start goes when the line feed before it is deleted; later ones shift. For "replace
  // across lines" the starts 0, 2, 4, 6 lose 2 and 4, the inserted line feed adds 3, and 6 moves
  // to 5 because four bytes gave way to three.
  const Case cases[] = {
      {"delete the line feed between two lines", "a\nb\nc", 1, 2, ""},
      {"insert two line feeds", "ab\ncd", 1, 1, "\nx\n"},
      {"insert at a line start", "a\nb", 2, 2, "x"},
      {"insert a line feed at a line start", "a\nb", 2, 2, "\n"},
      {"append to a text that ends with a line feed", "a\n", 2, 2, "bc"},
      {"replace across lines", "a\nb\nc\nd", 1, 5, "x\ny"},
      {"delete the line feed of a CRLF", "a\r\nb", 2, 3, ""},
      {"delete everything", "\n\n\n", 0, 3, ""},
      {"replace everything", "", 0, 0, "\n\n"},
      {"delete text before a line feed", "abc\nd", 1, 3, ""},
  };
  for (const Case& c : cases) {
    std::vector<size_t> starts = compute_line_starts(c.text);
    update_line_starts(starts, c.start, c.end, c.inserted);
    std::string next = c.text.substr(0, c.start) + c.inserted + c.text.substr(c.end);
    EXPECT_EQ(starts, compute_line_starts(next)) << c.name;
  }
}

// Random edits at character boundaries of texts made of line breaks and
// characters of one to four bytes, each checked against a fresh scan.
TEST(UpdateLineStarts, RandomEditsMatchRecomputedStarts) {
  const char* pieces[] = {"a", "\n", "\r", "\r\n", "\xC3\xA9", "\xE2\x88\x88", "\xF0\x9F\x98\x80"};
  std::mt19937 random(37);
  auto piece = [&] { return pieces[random() % std::size(pieces)]; };
  // The offset may equal the text's size, so appending is covered too. Stepping back ends at 0 at
  // the latest, where a character begins.
  auto boundary = [&](const std::string& text) {
    size_t at = random() % (text.size() + 1);
    while (!utf8::is_char_boundary(text, at)) --at;
    return at;
  };
  // The buffer lives through all rounds, so each update starts from line starts that earlier
  // updates produced, not from a fresh scan.
  TextBuffer buffer("");
  for (int round = 0; round < 2000; ++round) {
    std::string text(buffer.text());
    size_t a = boundary(text), b = boundary(text);
    std::string inserted;
    for (unsigned n = random() % 4; n > 0; --n) inserted += piece();
    apply_text_edit(buffer, std::min(a, b), std::max(a, b), inserted);
    std::string expected = text.substr(0, std::min(a, b)) + inserted + text.substr(std::max(a, b));
    ASSERT_EQ(buffer.text(), expected) << "round " << round;
    ASSERT_EQ(buffer.line_starts(), compute_line_starts(expected)) << "round " << round;
  }
}

TEST(TextBuffer, EditKeepsEarlierSnapshots) {
  TextBuffer buffer("x = 1\ny = 2\n");
  auto snapshot = buffer.shared_text();
  apply_text_edit(buffer, 4, 5, "10");
  EXPECT_EQ(*snapshot, "x = 1\ny = 2\n");
  EXPECT_EQ(buffer.text(), "x = 10\ny = 2\n");
  // The first line grew from 6 to 7 bytes, so the later starts move by one; 13 is the empty line
  // after the last line feed.
  EXPECT_EQ(buffer.line_starts(), (std::vector<size_t>{0, 7, 13}));
  EXPECT_NE(buffer.shared_text(), snapshot);
}

TEST(TextBuffer, EditOutsideTheTextOrInsideACharacterIsAnInvariant) {
  struct Case {
    const char* name;
    size_t start, end;
  };
  // The text has four bytes and its two-byte character covers 1 and 2, so offset 2 splits it and 9
  // is past the end.
  const Case cases[] = {{"inverted", 2, 1}, {"beyond the text", 1, 9}, {"inside a character", 0, 2}};
  for (const Case& c : cases) {
    TextBuffer buffer("a\xC3\xA9\n");
    EXPECT_THROW(apply_text_edit(buffer, c.start, c.end, "x"), InvariantError) << c.name;
    EXPECT_EQ(buffer.text(), "a\xC3\xA9\n") << c.name;
    EXPECT_EQ(buffer.line_starts(), (std::vector<size_t>{0, 4})) << c.name;
  }
}

}  // namespace
