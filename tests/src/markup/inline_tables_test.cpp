// The inline parser's tables answer every search as the plain scan does,
// over random markup-heavy texts with every start and some limits; and the
// whole parse is the same with and without them.

#include "markup/grammar/inline_tables.hpp"

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "inline_dump.hpp"
#include "markup/grammar/inlines.hpp"

using namespace quelm::syntax::markup;

namespace {

// Pieces weighted towards markup; "é" and a no-break space are two bytes.
const std::vector<std::string> PIECES = {"[",  "]",  "(", ")", "\\",  "*", "**",       "_",        "`",
                                         "``", "$",  "<", ">", "@",   "!", "^",        "-",        " ",
                                         "a",  "b1", ":", "/", "://", ".", "\xC3\xA9", "\xC2\xA0", "\n"};

std::string random_text(std::mt19937& random, size_t max_pieces) {
  std::uniform_int_distribution<size_t> count(0, max_pieces);
  std::uniform_int_distribution<size_t> piece(0, PIECES.size() - 1);
  std::string text;
  for (size_t n = count(random); n > 0; --n) text += PIECES[piece(random)];
  return text;
}

std::vector<uint32_t> limits_after(std::mt19937& random, uint32_t from, uint32_t size) {
  std::uniform_int_distribution<uint32_t> pick(from, size);
  return {size, pick(random), std::min(from + 1, size)};
}

}  // namespace

TEST(InlineTables, AgreeWithThePlainScans) {
  std::mt19937 random(30);
  constexpr std::array<Needle, NEEDLE_COUNT> needles = {
      Needle::GREATER,   Needle::CLOSE_BRACKET, Needle::DOLLAR,          Needle::AT,    Needle::STAR,
      Needle::STAR_PAIR, Needle::UNDERSCORE,    Needle::UNDERSCORE_PAIR, Needle::SCHEME};
  for (int round = 0; round < 3000; ++round) {
    std::string text = random_text(random, 30);
    auto size = static_cast<uint32_t>(text.size());
    InlineTables tables;
    InlineTables plain;
    tables.reset(text, 0, size);
    plain.reset(text, 0, size);
    plain.set_plain(true);
    // Forward, as the parser searches, and in a random order every other round.
    std::vector<uint32_t> starts(size);
    std::iota(starts.begin(), starts.end(), 0u);
    if (round % 2 == 1) std::shuffle(starts.begin(), starts.end(), random);
    for (uint32_t from : starts) {
      for (uint32_t limit : limits_after(random, from, size)) {
        SCOPED_TRACE("text \"" + text + "\" from " + std::to_string(from) + " limit " + std::to_string(limit));
        for (Needle needle : needles) ASSERT_EQ(tables.find(needle, from, limit), plain.find(needle, from, limit));
        ASSERT_EQ(tables.find_white_space(from, limit), plain.find_white_space(from, limit));
        for (uint32_t length = 1; length <= 3; ++length)
          ASSERT_EQ(tables.find_backticks(from, length, limit), plain.find_backticks(from, length, limit));
        char byte = text[from];
        if (byte == '`') {
          ASSERT_EQ(tables.backtick_run_end(from, limit), plain.backtick_run_end(from, limit));
        }
        if (byte == '[' || byte == '(') {
          char close = byte == '[' ? ']' : ')';
          ASSERT_EQ(tables.matching_bracket(from, limit), find_matching_bracket(text, from + 1, limit, byte, close));
        }
      }
    }
  }
}

// A backslash just before the limit would pair with the byte at the limit:
// the scan stops at the limit all the same, with or without tables.
TEST(InlineTables, BracketSearchStopsAtItsLimitInsideABackslashPair) {
  std::string text = "[(a\\])\\)]";
  InlineTables tables;
  tables.reset(text, 0, static_cast<uint32_t>(text.size()));
  for (uint32_t limit = 1; limit <= text.size(); ++limit) {
    EXPECT_EQ(tables.matching_bracket(0, limit), find_matching_bracket(text, 1, limit, '[', ']')) << limit;
    EXPECT_EQ(tables.matching_bracket(1, limit), find_matching_bracket(text, 2, limit, '(', ')')) << limit;
  }
  EXPECT_EQ(find_matching_bracket(text, 1, 9, '[', ']'), 8u);
  EXPECT_EQ(find_matching_bracket(text, 2, 9, '(', ')'), 5u);
  EXPECT_EQ(find_matching_bracket(text, 1, 5, '[', ']'), std::nullopt);
}

TEST(InlineTables, ParseIsTheSameWithoutThem) {
  std::mt19937 random(31);
  for (int round = 0; round < 5000; ++round) {
    std::string text = random_text(random, 60);
    quelm::syntax::DocSyntaxNode paragraph = parse_inline_paragraph(text);
    ASSERT_EQ(paragraph.text(), text);
    ASSERT_EQ(compact_doc_children(paragraph), inline_dump(text, true)) << "text: " << text;
  }
}
