#include "text/line_index.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/invariant.hpp"

using namespace quelm;
using namespace quelm::text;

namespace {

constexpr auto U8 = PositionEncoding::Utf8;
constexpr auto U16 = PositionEncoding::Utf16;

TEST(LineIndex, LineStarts) {
  struct Case {
    std::string text;
    std::vector<size_t> starts;
  };
  const Case cases[] = {
      {"", {0}},           {"a\nb", {0, 2}}, {"a\nb\n", {0, 2, 4}},
      {"a\r\nb", {0, 3}},  {"a\rb", {0}},  // a lone CR ends no line
      {"\n\n", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compute_line_starts(c.text), c.starts) << "text: " << c.text;
    EXPECT_EQ(LineIndex(c.text).line_count(), c.starts.size());
  }
}

// One table of conversions, both ways, over small texts.
TEST(LineIndex, ConversionsClampAndRespectEncodings) {
  const std::string astral = "\xF0\x9F\x98\x80";  // U+1F600, 4 bytes, 2 UTF-16 units
  struct ToPosition {
    std::string text;
    size_t offset;
    PositionEncoding encoding;
    LinePosition expected;
  };
  const ToPosition to_position[] = {
      {"", 0, U16, {0, 0}},           {"", 7, U8, {0, 0}},
      {"a\nb\n", 4, U8, {2, 0}},      {"a\nb\n", 2, U16, {1, 0}},   // just after "\n": next line, character 0
      {"a\r\nb", 1, U8, {0, 1}},                                    // the CR
      {"a\r\nb", 2, U8, {0, 2}},                                    // the LF still counts on its line
      {"a\r\nb", 3, U8, {1, 0}},      {"a\r\nb", 99, U16, {1, 1}},  // beyond the text: like its length
      {astral + "x", 4, U16, {0, 2}}, {astral + "x", 4, U8, {0, 4}},
      {astral + "x", 5, U16, {0, 3}}, {"\xC3\xA9x", 2, U16, {0, 1}},
  };
  for (const ToPosition& c : to_position) {
    LineIndex index(c.text);
    EXPECT_EQ(offset_to_position(index, c.offset, c.encoding), c.expected)
        << "text: " << c.text << " offset: " << c.offset;
  }

  struct ToOffset {
    std::string text;
    uint32_t line, character;
    PositionEncoding encoding;
    size_t expected;
  };
  const ToOffset to_offset[] = {
      {"", 0, 0, U16, 0},           {"", 3, 9, U8, 0},
      {"a\r\nb", 0, 5, U16, 1},  // beyond the content: before the CR
      {"a\r\nb", 1, 0, U8, 3},      {"a\r\nb", 1, 9, U8, 4},
      {"a\rb", 0, 2, U16, 2},                               // a lone CR is content
      {"ab\r\r\n", 0, 9, U8, 2},    {"ab\r", 0, 9, U8, 2},  // the last line's trailing CR is not content
      {"a\nb", 5, 0, U8, 3},                                // a line beyond the last: the text length
      {astral + "x", 0, 1, U16, 4},                         // inside the surrogate pair: after the character
      {astral + "x", 0, 2, U16, 4}, {astral + "x", 0, 3, U16, 5},
      {astral + "x", 0, 1, U8, 4},  // inside the UTF-8 sequence: after the character
      {astral + "x", 0, 4, U8, 4},
  };
  for (const ToOffset& c : to_offset) {
    LineIndex index(c.text);
    EXPECT_EQ(position_to_offset(index, c.line, c.character, c.encoding), c.expected)
        << "text: " << c.text << " line: " << c.line << " character: " << c.character;
  }
}

TEST(LineIndex, LineAndColumnCountScalarValues) {
  struct Case {
    std::string text;
    size_t offset;
    LineColumn expected;
  };
  const Case cases[] = {
      {"", 0, {1, 1}},
      {"\xC3\xA9x", 2, {1, 2}},
      {"a\r\nb", 2, {1, 3}},  // the CR counts as one column
      {"a\nb\xF0\x9F\x98\x80z", 7, {2, 3}},
      {"a\nb", 50, {2, 2}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(offset_to_line_col(LineIndex(c.text), c.offset), c.expected) << "offset: " << c.offset;
}

TEST(LineIndex, OffsetInsideACharacterIsABrokenInvariant) {
  LineIndex index("\xC3\xA9");
  EXPECT_THROW(offset_to_position(index, 1, U16), InvariantError);
  EXPECT_THROW(offset_to_line_col(index, 1), InvariantError);
}

TEST(LineIndex, SharesLineStartsAndSurvivesCopies) {
  std::string text = "x\ny\n";
  std::vector<size_t> starts = compute_line_starts(text);
  LineIndex view(text, starts);
  EXPECT_EQ(view.line_starts().data(), starts.data());

  LineIndex own(text);
  LineIndex copy = own;
  EXPECT_NE(copy.line_starts().data(), own.line_starts().data());
  EXPECT_EQ(offset_to_position(copy, 3, U8), (LinePosition{1, 1}));

  // A moved index keeps its own starts; a moved view still shares the caller's.
  std::vector<LineIndex> moved;
  moved.push_back(std::move(copy));
  moved.push_back(LineIndex(text, starts));
  moved.reserve(16);
  EXPECT_EQ(moved[0].line_count(), 3u);
  EXPECT_EQ(offset_to_position(moved[0], 3, U8), (LinePosition{1, 1}));
  EXPECT_EQ(moved[1].line_starts().data(), starts.data());
  LineIndex assigned(std::string_view("a"));
  assigned = std::move(moved[0]);
  EXPECT_EQ(offset_to_line_col(assigned, 2).line, 2u);

  std::vector<size_t> wrong = {1};
  EXPECT_THROW(LineIndex(text, wrong), InvariantError);
}

}  // namespace
