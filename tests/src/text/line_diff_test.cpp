#include "text/line_diff.hpp"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace quelm::text;

namespace {

using K = DiffOpKind;

std::string numbered_lines(std::string_view stem, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(stem) + std::to_string(i) + "\n";
  return text;
}

// Checks every promise of the operation list and that replaying it on the
// old lines gives the new text.
void expect_valid(const LineDiff& diff, std::string_view new_text) {
  uint32_t old_position = 0;
  uint32_t new_position = 0;
  std::string rebuilt;
  for (size_t i = 0; i < diff.ops.size(); ++i) {
    const DiffOp& op = diff.ops[i];
    SCOPED_TRACE("operation " + std::to_string(i));
    EXPECT_EQ(op.old_index, old_position);
    EXPECT_EQ(op.new_index, new_position);
    EXPECT_TRUE(op.old_length > 0 || op.new_length > 0);
    if (i > 0) {
      EXPECT_NE(op.kind, diff.ops[i - 1].kind);
    }
    switch (op.kind) {
      case K::Equal: EXPECT_EQ(op.old_length, op.new_length); break;
      case K::Delete: EXPECT_TRUE(op.old_length > 0 && op.new_length == 0); break;
      case K::Insert: EXPECT_TRUE(op.old_length == 0 && op.new_length > 0); break;
      case K::Replace: EXPECT_TRUE(op.old_length > 0 && op.new_length > 0); break;
    }
    for (uint32_t k = 0; k < op.new_length; ++k) {
      std::string_view line = diff.new_lines[op.new_index + k];
      if (op.kind == K::Equal) {
        EXPECT_EQ(diff.old_lines[op.old_index + k], line);
      }
      rebuilt += line;
    }
    old_position += op.old_length;
    new_position += op.new_length;
  }
  EXPECT_EQ(old_position, diff.old_lines.size());
  EXPECT_EQ(new_position, diff.new_lines.size());
  EXPECT_EQ(rebuilt, new_text);
}

TEST(LineDiff, LinesKeepTheirTerminators) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\rb\r\nc\n\nd", {"a\r", "b\r\n", "c\n", "\n", "d"}},
      {"\r\r\n\n\r", {"\r", "\r\n", "\n", "\r"}},
      {"a\r", {"a\r"}},
  };
  for (const Case& c : cases) EXPECT_EQ(line_diff(c.text, "").old_lines, c.lines) << testing::PrintToString(c.text);
}

TEST(LineDiff, Operations) {
  struct Case {
    std::string old_text;
    std::string new_text;
    std::vector<DiffOp> ops;
  };
  const Case cases[] = {
      {"", "", {}},
      {"a\nb\n", "a\nb\n", {{K::Equal, 0, 2, 0, 2}}},
      {"", "a\nb\n", {{K::Insert, 0, 0, 0, 2}}},
      {"a\nb", "a\nb\n", {{K::Equal, 0, 1, 0, 1}, {K::Replace, 1, 1, 1, 1}}},
      {"a\r\nb\r\nc", "a\nb\nc", {{K::Replace, 0, 2, 0, 2}, {K::Equal, 2, 1, 2, 1}}},
      // Both A and B are unique; patience sorting keeps B as the anchor.
      {"A\nB\nC\n",
       "B\nA\nC\n",
       {{K::Delete, 0, 1, 0, 0}, {K::Equal, 1, 1, 0, 1}, {K::Insert, 2, 0, 1, 1}, {K::Equal, 2, 1, 2, 1}}},
      // x occurs once in the old lines but twice in the new ones, so only u
      // anchors.
      {"u\nx\n", "x\nx\nu\n", {{K::Insert, 0, 0, 0, 2}, {K::Equal, 0, 1, 2, 1}, {K::Delete, 1, 1, 3, 0}}},
      // The inserted y slides up past the equal y onto the inserted x: one
      // insertion rather than two.
      {"y\nx\nz\n", "x\ny\ny\nx\n", {{K::Insert, 0, 0, 0, 2}, {K::Equal, 0, 2, 2, 2}, {K::Delete, 2, 1, 4, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old_text + " -> " + c.new_text);
    LineDiff diff = line_diff(c.old_text, c.new_text);
    EXPECT_EQ(diff.ops, c.ops);
    expect_valid(diff, c.new_text);
  }
}

// A gap of more than 10^6 line pairs is one replacement; up to 10^6 it is
// compared line by line, here finding the two x lines that neither side has
// once.
TEST(LineDiff, LargeGapsBecomeOneReplacement) {
  auto gap = [](std::string_view stem, int count, int first_x, int second_x) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += i == first_x || i == second_x ? std::string("x\n") : std::string(stem) + std::to_string(i) + "\n";
    return text;
  };
  std::string new_text = gap("new ", 1000, 300, 700);
  std::string compared = gap("old ", 1000, 400, 600);
  std::string too_large = gap("old ", 1001, 400, 600);

  LineDiff diff = line_diff(compared, new_text);
  EXPECT_EQ(diff.ops, (std::vector<DiffOp>{{K::Replace, 0, 400, 0, 300},
                                           {K::Equal, 400, 1, 300, 1},
                                           {K::Replace, 401, 199, 301, 399},
                                           {K::Equal, 600, 1, 700, 1},
                                           {K::Replace, 601, 399, 701, 299}}));
  EXPECT_EQ(line_diff(too_large, new_text).ops, (std::vector<DiffOp>{{K::Replace, 0, 1001, 0, 1000}}));
}

// One line against many that has it twice, so nothing anchors it: the bounded
// comparison keeps the first x, then the insertion after it slides up past it
// and joins the one before.
TEST(LineDiff, OneLineAgainstMany) {
  std::string new_text = "a\n" + numbered_lines("v", 10'000) + "x\n" + numbered_lines("w", 10'000) + "x\nb\n";
  LineDiff diff = line_diff("a\nx\nb\n", new_text);
  EXPECT_EQ(diff.ops,
            (std::vector<DiffOp>{{K::Equal, 0, 1, 0, 1}, {K::Insert, 1, 0, 1, 20'001}, {K::Equal, 1, 2, 20'002, 2}}));
}

// Random texts over a few line kinds, the new one an edit of the old one or
// unrelated to it.
TEST(LineDiff, RandomTextsGiveValidOperations) {
  const std::string_view kinds[] = {"a\n", "b\n", "c\n", "a\r\n", "a", "\r", "\n", "d\n", "e\n", "f\n", "g\n"};
  std::mt19937 random(20240611);
  auto pick = [&](size_t alphabet) { return kinds[random() % alphabet]; };
  for (int round = 0; round < 3000; ++round) {
    size_t alphabet = 2 + random() % (std::size(kinds) - 1);
    std::vector<std::string_view> old_lines(random() % 40);
    for (auto& line : old_lines) line = pick(alphabet);
    std::vector<std::string_view> new_lines;
    if (round % 4 == 0) {
      new_lines.resize(random() % 40);
      for (auto& line : new_lines) line = pick(alphabet);
    } else {
      for (std::string_view line : old_lines) {
        uint32_t roll = random() % 10;
        if (roll == 0) continue;
        if (roll == 1) new_lines.push_back(pick(alphabet));
        new_lines.push_back(roll == 2 ? pick(alphabet) : line);
      }
    }
    std::string old_text;
    std::string new_text;
    for (std::string_view line : old_lines) old_text += line;
    for (std::string_view line : new_lines) new_text += line;
    SCOPED_TRACE(testing::PrintToString(old_text) + " -> " + testing::PrintToString(new_text));
    expect_valid(line_diff(old_text, new_text), new_text);
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
