/*
 * Prints small documents and compares the whole output with literal text. Each test builds its
 * document in an arena of its own and hands both to the printer, since a Doc is read back through
 * its arena. A table covers how groups, breaks and alternatives choose a layout, and separate
 * tests cover indentation, aligned trailing comments and the limit on output size. Random
 * documents then check that the shortcut for fit tests changes no layout, and the flat rendering
 * is tested last.
 */
#include "formatter/core/printer.hpp"

#include <functional>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "formatter/core/flat_text.hpp"

namespace quelm::format {
namespace {

// Laid out flat, LINE is one space and SOFT is nothing, while HARD and LITERAL have no flat form.
constexpr Doc LINE = DocArena::LINE;
constexpr Doc SOFT = DocArena::SOFT_LINE;
constexpr Doc HARD = DocArena::HARD_LINE;
constexpr Doc LITERAL = DocArena::LITERAL_LINE;

// A refused output fails the test here and returns a placeholder, so callers can compare a string
// without checking for an empty result.
std::string print(const DocArena& arena, Doc doc, uint32_t width, uint32_t indent_width = 4,
                  uint64_t initial_indent = 0) {
  auto printed = print_doc(arena, doc, {width, indent_width, LineEnding::Lf}, initial_indent);
  EXPECT_TRUE(printed.has_value());
  return printed.value_or("<too large>");
}

// The document of a call's argument list: "f(", the argument, ")" with soft
// breaks, broken one level in.
Doc call_doc(DocArena& a, std::string_view argument) {
  return a.group(a.concat({a.text("f("), a.indent(a.concat({SOFT, a.text(argument)})), SOFT, a.text(")")}));
}

// The case stores a function rather than a finished Doc, because the arena that will hold the
// document exists only once the test runs.
struct PrinterCase {
  // It becomes part of the GoogleTest name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  uint32_t width;
  std::function<Doc(DocArena&)> build;
  const char* expected;
};

class PrinterTable : public testing::TestWithParam<PrinterCase> {};

TEST_P(PrinterTable, PrintsExpectedText) {
  DocArena arena;
  Doc doc = GetParam().build(arena);
  EXPECT_EQ(print(arena, doc, GetParam().width), GetParam().expected);
}

// clang-format off
const PrinterCase PRINTER_CASES[] = {
  {"GroupFlatWhenItFits", 10, [](DocArena& a) { return call_doc(a, "abcdef"); }, "f(abcdef)"},
  {"GroupBrokenWhenItDoesNot", 8, [](DocArena& a) { return call_doc(a, "abcdef"); }, "f(\n    abcdef\n)"},
  {"SoftLineAddsNoIndentOfItsOwn", 3,
   [](DocArena& a) { return a.group(a.concat({a.text("(a"), SOFT, a.text("b)")})); }, "(a\nb)"},
  {"HardLineForcesTheGroupToBreak", 80,
   [](DocArena& a) { return a.group(a.concat({a.text("a"), LINE, a.text("b"), HARD, a.text("c")})); },
   "a\nb\nc"},
  {"TextAfterTheGroupCountsUpToTheNextBreak", 12,
   [](DocArena& a) { return a.concat({call_doc(a, "abc"), a.text(" + longer"), HARD, a.text("x")}); },
   "f(\n    abc\n) + longer\nx"},
  {"TextAfterABrokenLineDoesNotCount", 8,
   [](DocArena& a) { return a.concat({call_doc(a, "abc"), HARD, a.text("a much longer line")}); },
   "f(abc)\na much longer line"},
  {"MultiLineTextBreaksItsGroupAndSetsTheColumn", 6,
   [](DocArena& a) {
     // The newline inside the text forces the group to break, so LINE becomes a newline and `x`
     // ends at column 1. The call after it then needs 4 more columns, 5 of 6, and stays flat.
     return a.concat({a.group(a.concat({a.text("\"a\nbc\""), LINE, a.text("x")})), call_doc(a, "d")});
   },
   "\"a\nbc\"\nxf(d)"},
  {"IfBreakCommaOnlyWhenBroken", 15,
   [](DocArena& a) {
     // `[x]` takes 3 of 15 columns and stays flat without a comma. The second list would take 18,
     // so it breaks and gains one.
     return a.concat({
         a.group(a.concat({a.text("["), a.indent(a.concat({SOFT, a.text("x")})), a.if_break(",", ""), SOFT,
                           a.text("]")})),
         HARD,
         a.group(a.concat({a.text("["), a.indent(a.concat({SOFT, a.text("a_very_long_item")})),
                           a.if_break(",", ""), SOFT, a.text("]")}))});
   },
   "[x]\n[\n    a_very_long_item,\n]"},
  {"GroupInsideFlatCommandIsDecidedAgain", 6,
   [](DocArena& a) { return a.group(a.concat({a.text("ab"), a.group(a.concat({a.text("c"), LINE, a.text("d")}))})); },
   "abc d"},
  {"FitsOrTakesDWhenAIsTooWide", 10,
   [](DocArena& a) { return a.fits_or(a.text("a_wide_text"), HARD, a.text("c"), a.text("d")); }, "d"},
  {"FitsOrTakesABCWhenBStartsWithABreak", 10,
   [](DocArena& a) {
     // Only the text up to the first break is measured: `f(` takes 2 of 10 columns, so the long
     // argument after the break does not lead to `d`.
     return a.fits_or(a.text("f("), a.indent(a.concat({LINE, a.text("an argument that is long")})), a.text(")"),
                      a.text("d"));
   },
   "f(\n    an argument that is long)"},
  {"FitsOrPrintsAInTheEnclosingMode", 80,
   [](DocArena& a) { return a.fits_or(a.concat({a.text("a"), LINE, a.text("b")}), DocArena::EMPTY,
                                      DocArena::EMPTY, a.text("d")); },
   "a\nb"},
  {"WidthsCountCharactersNotBytes", 5,
   [](DocArena& a) { return a.group(a.concat({a.text("ab"), SOFT, a.text("\xc3\xa9" "cd")})); }, "ab\xc3\xa9" "cd"},
  {"BlankLineHoldsNoSpaces", 80,
   [](DocArena& a) { return a.indent(a.concat({a.text("a"), LITERAL, HARD, a.text("b")})); }, "a\n\n    b"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Printer, PrinterTable, testing::ValuesIn(PRINTER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Printer, ProbeOrMeasuresFromTheIndentationNotTheColumn) {
  DocArena a;
  std::string probe(40, 'p');
  std::string before(46, 'x');
  // At column 50 with indentation 4, a 40-character probe fits a width of 60.
  Doc choice = a.probe_or(a.text("a"), a.text("b"), a.text(probe));
  // Measured from the column the probe would end at 50 + 40 = 90 and fail; from the indentation it
  // ends at 44.
  Doc doc = a.indent(a.concat({HARD, a.text(before), choice}));
  EXPECT_EQ(print(a, doc, 60), "\n    " + before + "a");
  // One character too many: 4 + 57 = 61 against a width of 60.
  Doc too_long = a.probe_or(a.text("a"), a.text("b"), a.text(std::string(57, 'p')));
  EXPECT_EQ(print(a, a.indent(a.concat({HARD, too_long})), 60), "\n    b");
}

TEST(Printer, InitialIndentIsTheOuterIndentationAndStartsTheColumn) {
  DocArena a;
  EXPECT_EQ(print(a, a.concat({a.text("x"), HARD, a.text("y")}), 80, 4, 8), "x\n        y");
  // The call is 6 characters long and starts at column 8, so it would end at 14, one past the
  // width. Counted from column 0 it would fit.
  EXPECT_EQ(print(a, call_doc(a, "abc"), 13, 4, 8), "f(\n            abc\n        )");
}

struct CommentLine {
  int indent_levels;
  // Literals: the arena views them.
  const char* code;
  const char* comment;  // empty: none
};

// Lines of code with trailing line comments, each line on its own
// (indented) hard line.
Doc commented_lines(DocArena& a, const std::vector<CommentLine>& lines) {
  DocList docs;
  for (const CommentLine& line : lines) {
    Doc content = a.concat({HARD, a.text(line.code)});
    // A line without a comment adds no spaced text at all, which is what lets it stand as a gap
    // between comments.
    if (*line.comment != '\0') content = a.concat({content, a.spaced_text(line.comment)});
    // The hard line is inside what gets indented, so each level moves the line that this break
    // starts.
    for (int level = 0; level < line.indent_levels; ++level) content = a.indent(content);
    docs.push_back(content);
  }
  return a.concat(docs);
}

TEST(Printer, TrailingCommentsOfNeighbouringLinesAlign) {
  DocArena a;
  Doc doc = commented_lines(a, {{0, "x = 1", "# a"}, {0, "longer = 2", "# b"}});
  // The longer code is 10 characters wide, so both comments start at column 11, and `x = 1` gets
  // six spaces instead of one.
  EXPECT_EQ(print(a, doc, 80), "\nx = 1      # a\nlonger = 2 # b");
  // One comment would pass the width: both keep their single space.
  EXPECT_EQ(print(a, doc, 13), "\nx = 1 # a\nlonger = 2 # b");
  // Several runs widened in one output, with code after the last comment.
  Doc runs = a.concat({commented_lines(a, {{0, "a", "# 1"}, {0, "bbb", "# 2"}, {1, "cc", "# 3"}, {1, "d", "# 4"}}),
                       HARD, a.text("end")});
  // The change of indentation splits the four comments into two runs, each aligned to its own
  // longest line.
  EXPECT_EQ(print(a, runs, 80), "\na   # 1\nbbb # 2\n    cc # 3\n    d  # 4\nend");
}

TEST(Printer, TrailingCommentRunsEndAtIndentGapsAndDoubleRecords) {
  DocArena a;
  Doc indents = commented_lines(a, {{0, "a", "# 1"}, {1, "bbb", "# 2"}, {1, "c", "# 3"}});
  EXPECT_EQ(print(a, indents, 80), "\na # 1\n    bbb # 2\n    c   # 3");
  Doc gap = commented_lines(a, {{0, "a", "# 1"}, {0, "bbb", ""}, {0, "c", "# 3"}});
  EXPECT_EQ(print(a, gap, 80), "\na # 1\nbbb\nc # 3");
  Doc two_on_a_line = a.concat({commented_lines(a, {{0, "aaaa", "# 1"}, {0, "b", "# 2"}}), a.spaced_text("# 3"),
                                commented_lines(a, {{0, "c", "# 4"}})});
  // The line with two comments aligns with neither neighbour, so `# 2` is not moved out to the
  // column of `# 1`.
  EXPECT_EQ(print(a, two_on_a_line, 80), "\naaaa # 1\nb # 2 # 3\nc # 4");
}

TEST(Printer, MultiLineTextSeparatesCommentRuns) {
  DocArena a;
  Doc doc = a.concat({HARD, a.text("a"), a.spaced_text("# 1"), HARD, a.text("\"x\nyyyy\""), a.spaced_text("# 2")});
  // The quoted text starts on the line after `a` but ends one line further down, so the two
  // comments are not on neighbouring lines and each keeps its single space.
  EXPECT_EQ(print(a, doc, 80), "\na # 1\n\"x\nyyyy\" # 2");
}

TEST(Printer, RefusesAnOutputOfFourGibibytesBeforeBuildingIt) {
  DocArena a;
  Doc two_lines = a.indent(a.concat({a.text("begin"), HARD, a.text("x"), HARD, a.text("y")}));
  // One indented line of 4,000,000,000 spaces would still stay below 2^32 bytes; the two together
  // do not, so the sizes have to be added up in more than 32 bits.
  EXPECT_FALSE(print_doc(a, two_lines, {92, 4'000'000'000, LineEnding::Lf}, 0).has_value());
  // No line break ever writes this indentation, yet an initial indent of 2^33 is refused by
  // itself.
  EXPECT_FALSE(print_doc(a, a.text("x"), {92, 4, LineEnding::Lf}, uint64_t{1} << 33).has_value());
  auto large = print_doc(a, two_lines, {92, 1'000'000, LineEnding::Lf}, 0);
  ASSERT_TRUE(large.has_value());
  // Two indentations of 1,000,000 spaces, plus `begin`, `x`, `y` and two newlines: 2,000,000 + 7 +
  // 2.
  EXPECT_EQ(large->size(), 2'000'009u);
}

// A random document of every variant, sharing earlier sub-documents as the
// rules do between alternatives.
class RandomDoc {
 public:
  RandomDoc(DocArena& arena, uint32_t seed) : arena_(arena), random_(seed) {}

  Doc build(int depth) {
    Doc doc = depth == 0 ? leaf() : inner(depth);
    // Stored only once it is complete, so a later pick can share it but can never form a cycle.
    built_.push_back(doc);
    return doc;
  }

 private:
  // Needs n of at least 1, as n - 1 would wrap around for 0.
  size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  Doc leaf() {
    // Besides plain words these include an empty text, one with a newline inside, one that ends in
    // a newline and one with two-byte characters.
    static constexpr std::string_view TEXTS[] = {"", "a", "bcd", "efghijk", "\"l\nmn\"", "op\n", "\xc3\xa9t\xc3\xa9"};
    switch (below(8)) {
      case 0: return LINE;
      case 1: return SOFT;
      case 2: return below(4) == 0 ? HARD : LITERAL;
      case 3: return arena_.spaced_text("# c");
      case 4: return arena_.if_break(",", below(2) == 0 ? "" : "; ");
      default: return arena_.text(TEXTS[below(std::size(TEXTS))]);
    }
  }

  Doc inner(int depth) {
    // About one time in five an earlier document is shared. It may be deeper than `depth`, which
    // limits only what is newly built.
    if (!built_.empty() && below(5) == 0) return built_[below(built_.size())];
    switch (below(7)) {
      case 0: return arena_.indent(build(depth - 1));
      case 1:
      case 2: return arena_.group(build(depth - 1));
      case 3: return arena_.fits_or(build(depth - 1), build(depth - 1), build(depth - 1), build(depth - 1));
      // C++ leaves the order in which these arguments are built open, so the same seed can give
      // another document under another compiler.
      case 4: return arena_.probe_or(build(depth - 1), build(depth - 1), build(depth - 1));
      default: {
        DocList children;
        for (size_t n = below(6); n > 0; --n) children.push_back(build(depth - 1));
        return arena_.concat(children);
      }
    }
  }

  DocArena& arena_;
  std::mt19937 random_;
  DocList built_;
};

// Answering a fit test from measured widths, from the first step or part
// way through the walk, chooses exactly the layout the full walk chooses.
TEST(Printer, MeasuredFitTestsPrintWhatTheWalkPrints) {
  // A step count no walk reaches, so this run never turns to measured widths and serves as the
  // reference.
  constexpr size_t WHOLE_WALK = std::numeric_limits<size_t>::max();
  for (uint32_t seed = 0; seed < 3000; ++seed) {
    DocArena arena;
    RandomDoc random(arena, seed);
    // The depth runs from 2 to 6. It cycles with 5, the indent width with 3 and the initial indent
    // with 4, so any 60 seeds in a row meet every combination.
    Doc doc = random.build(2 + static_cast<int>(seed % 5));
    for (uint32_t width : {0u, 3u, 8u, 20u, 60u, 4294967295u}) {
      FormatOptions options{width, seed % 3 == 0 ? 0u : 4u, LineEnding::Lf};
      uint64_t initial_indent = seed % 4 == 1 ? 6 : 0;
      auto walked = print_doc_walking(arena, doc, options, initial_indent, WHOLE_WALK);
      ASSERT_TRUE(walked.has_value());
      for (size_t steps : {size_t{0}, size_t{1}, size_t{3}}) {
        auto measured = print_doc_walking(arena, doc, options, initial_indent, steps);
        ASSERT_TRUE(measured.has_value());
        ASSERT_EQ(*measured, *walked) << "seed " << seed << ", width " << width << ", after " << steps << " steps";
      }
    }
  }
}

// A document nested far deeper than any call stack allows is measured
// without recursion.
TEST(Printer, MeasuresDeeplyNestedDocuments) {
  DocArena a;
  Doc doc = a.text("x");
  for (int level = 0; level < 300'000; ++level)
    doc = a.group(a.concat({a.text("("), a.indent(doc), SOFT, a.text(")")}));
  // Zero steps asks for measured widths from the start, and the greatest width keeps all groups
  // flat, so no soft break shows in the 600,001 characters.
  auto printed = print_doc_walking(a, doc, {4294967295u, 4, LineEnding::Lf}, 0, 0);
  EXPECT_EQ(printed.value_or(""), std::string(300'000, '(') + "x" + std::string(300'000, ')'));
}

TEST(FlatText, RendersTheFlatLayoutOrNothing) {
  DocArena a;
  Doc doc = a.group(a.concat({a.text("f("), SOFT, a.text("x"), a.if_break(",", ""), LINE, a.spaced_text("# c"),
                              a.fits_or(a.text("a"), a.text("b"), a.text("c"), a.text("d")),
                              a.probe_or(a.text("p"), a.text("q"), a.text("probe")), a.indent(a.text(")"))}));
  // The two blanks come from LINE and from the comment's own space. `fits_or` gives its first
  // three parts, `probe_or` its first, and the probe text itself is not printed.
  EXPECT_EQ(flat_text(a, doc), "f(x  # cabcp)");
  EXPECT_EQ(flat_text(a, a.concat({a.text("a"), HARD})), std::nullopt);
  EXPECT_EQ(flat_text(a, a.text("a\nb")), std::nullopt);
  EXPECT_EQ(flat_text(a, LITERAL), std::nullopt);
}

}  // namespace
}  // namespace quelm::format
