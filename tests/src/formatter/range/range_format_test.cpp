/*
 * Checks format_tree_range with two tables of small sources. unmark turns the marks in a source
 * into byte offsets, the stripped text is parsed, and the range is formatted on that tree. The
 * first table compares the whole source with the replacement shown in place, so one string checks
 * both where the replacement goes and what it says. The second looks only at the target, the
 * source lines the range is taken to mean, which must lie inside the replaced range.
 */
#include <gtest/gtest.h>

#include "formatter/range.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

// "«" and "»" mark the range in a case's source and are taken out of it.
constexpr std::string_view RANGE_START = "«";
// In UTF-8 each mark takes two bytes, so offsets are corrected by the size of the mark and not by
// one.
constexpr std::string_view RANGE_END = "»";

// The text without its marks, and the range as byte offsets into that text, not into the marked
// source.
struct MarkedSource {
  std::string text;
  uint32_t start = 0;
  uint32_t end = 0;
};

// Either mark may come first. Marks in reverse order give a start greater than the end, which is
// kept and not swapped.
MarkedSource unmark(std::string_view marked) {
  MarkedSource out;
  size_t start = marked.find(RANGE_START);
  size_t end = marked.find(RANGE_END);
  // Unless both marks are there the text is taken as it stands, a single mark included, and the
  // range stays 0 to 0 for the caller to fill in.
  if (start == std::string_view::npos || end == std::string_view::npos) {
    out.text = marked;
    return out;
  }
  out.text = std::string(marked);
  if (start < end) {
    // The later mark is erased first, so that the offset of the earlier one still holds. The end
    // was found with the start mark before it and moves back by that mark's size: in
    // "a=1\n«b=2»\n" the marks are at 4 and 9, and the range becomes 4 to 7, which is "b=2".
    out.text.erase(end, RANGE_END.size());
    out.text.erase(start, RANGE_START.size());
    out.start = static_cast<uint32_t>(start);
    out.end = static_cast<uint32_t>(end - RANGE_START.size());
  } else {
    // The mirror image: the start mark is now the later one and its offset shrinks. "a»b«" has its
    // marks at 1 and 4, which gives the text "ab" with start 2 and end 1.
    out.text.erase(start, RANGE_START.size());
    out.text.erase(end, RANGE_END.size());
    out.start = static_cast<uint32_t>(start - RANGE_END.size());
    out.end = static_cast<uint32_t>(end);
  }
  return out;
}

// The source with the replaced range shown as "⟦text⟧", or "none".
std::string describe(const std::string& source, const RangeFormatResult& result) {
  // The result has two layers: the outer one holds an error, and an empty optional inside it means
  // that the range reaches nothing to lay out, which is not an error. The outer layer must be
  // tested before the inner one is read.
  if (!result) return "error: " + format_error_message(result.error());
  if (!*result) return "none";
  const RangeFormat& format = **result;
  // The text around the replacement comes from the source unformatted, so a replaced range that is
  // too wide or too narrow shows up in the comparison.
  return source.substr(0, format.replaced.start) + "⟦" + format.text + "⟧" + source.substr(format.replaced.end);
}

struct Case {
  std::string_view name;
  std::string_view source;  // with the range marked, or without marks for `start` and `end`
  std::string_view expected;
  // Used in place of the marks when either offset is not 0. A case that sets only its options
  // still has to write 0, 0 here, because the fields are filled by position, and its marks then
  // stay in force.
  uint32_t start = 0;
  uint32_t end = 0;
  // The width includes the indentation around the range: the call f(aaaa, bbbb, cccc) takes 19
  // columns and would fit a width of 22, but the 4 columns of its block make 23, so that case
  // breaks it.
  FormatOptions options{92, 4, LineEnding::Auto};
};

// Lies past the end of the sources it is used with, where an offset must act like the end of the
// text. For "a=1\nb=2" that is 7, which touches the last statement; with a final line break it is
// 8, which touches none.
constexpr uint32_t FAR = 1'000'000;

// clang-format off
const Case CASES[] = {
    {"one statement", "a=1\n«b=2»\nc=3\n", "a=1\n⟦b = 2⟧\nc=3\n"},
    {"part of a statement takes all of it", "x = f(a,«b»)\n", "⟦x = f(a, b)⟧\n"},
    {"caret at a statement's end", "a=1«»\nb=2\n", "⟦a = 1⟧\nb=2\n"},
    {"caret at a statement's start", "a=1\n«»b=2\n", "a=1\n⟦b = 2⟧\n"},
    {"its last character only", "a=«1»\nb=2\n", "⟦a = 1⟧\nb=2\n"},
    // The end is not in the range, yet the statement there touches it.
    {"ending where the next statement starts", "«a=1\n»b=2\n", "⟦a = 1\nb = 2⟧\n"},
    {"wholly in blank lines", "a=1\n\n«\n»\nb=2\n", "none"},
    {"blank lines between statements become one", "«a=1\n\n\n\nb=2»\n", "⟦a = 1\n\nb = 2⟧\n"},
    {"a comment line among the statements", "«a=1\n#   note\nb=2»\n", "⟦a = 1\n#   note\nb = 2⟧\n"},
    {"a kept semicolon", "«a=1;»\n", "⟦a = 1;⟧\n"},
    {"the semicolon after a lone string", "begin\n«\"a\"»;\nx\nend\n", "begin\n⟦    \"a\";⟧\nx\nend\n"},
    {"the semicolon after a lone string that can go", "begin\n«\"a\"»;\n\nx\nend\n", "begin\n⟦    \"a\"⟧\n\nx\nend\n"},
    {"a comment after the opener", "begin  «# c»\nx\nend\n", "begin  ⟦# c⟧\nx\nend\n"},
    {"aligned comments come along", "p=1\nx = 1 # a\nyy=«2» # b\nz = 3 # c\n\nw=4 # w\n",
     "p=1\n⟦x = 1  # a\nyy = 2 # b\nz = 3  # c⟧\n\nw=4 # w\n"},
    {"a comment line stops the widening", "x = 1 # a\n# own line\nyy=«2» # b\n",
     "x = 1 # a\n# own line\n⟦yy = 2 # b⟧\n"},
    {"a block comment is not aligned", "x = 1 #= a =#\nyy=«2» # b\n", "x = 1 #= a =#\n⟦yy = 2 # b⟧\n"},
    {"inside a block body", "function f()\n    «x=1\n  y=2»\nend\n", "function f()\n⟦    x = 1\n    y = 2⟧\nend\n"},
    // The replacement starts at the line's start and brings the indentation.
    {"a statement left at column 0 in a body", "function g(x)\n    y = x + 1\nz=«»y*2\n    return z\nend\n",
     "function g(x)\n    y = x + 1\n⟦    z = y * 2⟧\n    return z\nend\n"},
    {"a formatted statement indented too deep", "begin\n        z = y«»\nend\n", "begin\n⟦    z = y⟧\nend\n"},
    {"a comment line at the wrong column", "begin\n  «# c»\nend\n", "begin\n⟦    # c⟧\nend\n"},
    {"code before the first statement on its line", "begin x«»=1\ny=2\nend\n", "begin ⟦x = 1⟧\ny=2\nend\n"},
    {"across a block's end takes the whole construct", "function f()\nx=«1\nend\ny»=2\n",
     "⟦function f()\n    x = 1\nend\ny = 2⟧\n"},
    {"width counts from the block's indentation", "begin\n    «f(aaaa, bbbb, cccc)»\nend\n",
     "begin\n⟦    f(\n        aaaa,\n        bbbb,\n        cccc,\n    )⟧\nend\n", 0, 0, {22, 4, LineEnding::Auto}},
    {"a lone module keeps its body at column 0", "module M\nfunction f()\n«x=1\ny=2»\nend\nend\n",
     "module M\nfunction f()\n⟦    x = 1\n    y = 2⟧\nend\nend\n"},
    {"a module among statements indents its body", "using A\nmodule M\nfunction f()\n«x=1\ny=2»\nend\nend\n",
     "using A\nmodule M\nfunction f()\n⟦        x = 1\n        y = 2⟧\nend\nend\n"},
    {"the indent width counts", "if c\n«x=1\ny=2»\nend\n", "if c\n⟦  x = 1\n  y = 2⟧\nend\n", 0, 0,
     {92, 2, LineEnding::Auto}},
    {"the file's line ending", "begin\r\n«x=1\r\ny=2»\r\nend\r\n", "begin\r\n⟦    x = 1\r\n    y = 2⟧\r\nend\r\n"},
    {"the chosen line ending", "begin\n«x=1\ny=2»\nend\n", "begin\n⟦    x = 1\r\n    y = 2⟧\nend\n", 0, 0,
     {92, 4, LineEnding::Crlf}},
    {"a line that cannot be placed", "a = 1\n«b»\nc d\n", "none"},
    // As whole-file formatting does, and with its indentation.
    {"a statement with a syntax error keeps its text", "a=1\n«g(a,]b)»\nc=3\n", "a=1\n⟦g(a,]b)⟧\nc=3\n"},
    {"the statements around one with an error", "«a=1\ng(a,]b)\nc=3»\n", "⟦a = 1\ng(a,]b)\nc = 3⟧\n"},
    {"one with an error in a block", "begin\n«x=1\n  h(a,\n]b)»\nend\n", "begin\n⟦    x = 1\n    h(a,\n]b)⟧\nend\n"},
    {"empty text", "", "none"},
    // Editors pass the end of the text as the end of a selection that reaches it.
    {"to the end of the text", "a=1\nb=2", "a=1\n⟦b = 2⟧", 4, 7},
    {"past the end of the text", "a=1\nb=2", "a=1\n⟦b = 2⟧", 5, FAR},
    {"both ends past the text", "a=1\nb=2", "a=1\n⟦b = 2⟧", FAR, FAR},
    {"both ends past a final line break", "a=1\nb=2\n", "none", FAR, FAR},
    {"empty range inside a statement", "a=1\nb=2\n", "a=1\n⟦b = 2⟧\n", 5, 5},
    {"reversed range", "a=1\nb=2\n", "none", 6, 1},
    {"reversed range past the text", "a=1\nb=2\n", "none", FAR + 1, FAR},
    // Two levels of three billion columns put the body's lines past 4 GiB.
    {"a replacement too large for 32-bit offsets", "begin\nbegin\n«if a\nb\nend»\nend\nend\n",
     "error: the formatted text would be 4 GiB or larger", 0, 0, {92, 3'000'000'000u, LineEnding::Auto}},
};
// clang-format on

TEST(FormatTreeRange, LaysOutTheStatementLinesTheRangeReaches) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.name);
    MarkedSource source = unmark(c.source);
    // An explicit range of 0 to 0 cannot be told from one left out; a caret at the very start has
    // to be written with marks.
    if (c.start != 0 || c.end != 0) {
      source.start = c.start;
      source.end = c.end;
    }
    syntax::ParseResult parsed = syntax::parse_source(source.text);
    // The parse errors go along with the tree, as this table has sources whose broken statements
    // must keep their text.
    EXPECT_EQ(describe(source.text, format_tree_range(parsed.root, source.start, source.end, c.options, parsed.errors)),
              c.expected);
  }
}

// The target can be smaller than a statement: with only the name in a function's opener marked, it
// is the line "function f(x)", without the body or the end. There are no explicit offsets here, so
// each source needs both marks.
struct TargetCase {
  std::string_view name;
  std::string_view source;  // with the range marked
  std::string_view target;  // the source the target covers
};

// clang-format off
const TargetCase TARGET_CASES[] = {
    {"a statement", "a=1\n«b»=2\nc=3\n", "b=2"},
    {"an elseif line alone", "if a\nx=1\nelseif  «b»\ny=2\nend\n", "elseif  b"},
    {"from one clause's body into the next", "if a\n    x=«1\nelseif b\n    y»=2\nend\n", "    x=1\nelseif b\n    y=2"},
    {"a function's opener", "function «f»(x)\n    y\nend\n", "function f(x)"},
    {"a construct's end", "function f(x)\n    y\n  «end»\n", "  end"},
    {"a condition over two lines", "if a &&\n  «b»\n    x\nend\n", "if a &&\n  b"},
    {"one line of a call over three", "x = f(a,\n  «b»,\n      c)\ny=1\n", "x = f(a,\n  b,\n      c)"},
    {"a string over two lines", "begin\n  s = \"a\n«b»\"\n  t\nend\n", "  s = \"a\nb\""},
    {"lines whose comments align", "p=1\nx = 1 # a\nyy=«2» # b\nz = 3 # c\n\nw=4 # w\n", "x = 1 # a\nyy=2 # b\nz = 3 # c"},
    {"aligned comments inside a block", "begin\n    if a\n        x # c\n        «y» # d\n    end\nend\n",
     "        x # c\n        y # d"},
    {"a comment line ends the aligned run", "x = 1 # a\n# own\nyy=«2» # b\n", "yy=2 # b"},
    // The target never reaches past the statements laid out.
    {"blank lines before a statement", "a=1\n\n«\nb»=2\n", "b=2"},
};
// clang-format on

TEST(FormatTreeRange, TargetsTheLinesOfTheStatementsAtTheRangesDepth) {
  const FormatOptions options{92, 4, LineEnding::Auto};
  for (const TargetCase& c : TARGET_CASES) {
    SCOPED_TRACE(c.name);
    MarkedSource source = unmark(c.source);
    syntax::ParseResult parsed = syntax::parse_source(source.text);
    RangeFormatResult result = format_tree_range(parsed.root, source.start, source.end, options);
    // Each case must yield a replacement; both layers are checked because the lines below read
    // through them.
    ASSERT_TRUE(result && *result);
    // The target counts in the source's bytes, not in those of the new text, so the expected
    // strings keep their old spacing, such as "b=2".
    syntax::TextRange target = (*result)->target;
    EXPECT_EQ(source.text.substr(target.start, target.length()), c.target);
    // A target that reached outside the replaced range would name lines for which the result holds
    // no new text.
    EXPECT_TRUE((*result)->replaced.contains_range(target));
  }
}

}  // namespace
}  // namespace quelm::format
