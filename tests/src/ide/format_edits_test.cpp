// The edits of formatting: one per changed run of lines, one over the whole
// text when the runs are many and large, every range in the client's units.

#include "ide/format_edits.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quelm::ide {
namespace {

using protocol::TextEdit;
using text::PositionEncoding;
using enum text::PositionEncoding;

// Lines and characters count from zero, and the end is exclusive, so an edit ending at character 0
// of the next line takes the line ending with it.
TextEdit edit(uint32_t l1, uint32_t c1, uint32_t l2, uint32_t c2, std::string text) {
  return TextEdit{{{l1, c1}, {l2, c2}}, std::move(text)};
}

struct DocumentCase {
  const char* name;
  std::string text;
  std::string formatted;
  PositionEncoding encoding;
  std::vector<TextEdit> expected;
};

// clang-format off
const DocumentCase DOCUMENT_CASES[] = {
    {"formatted text needs nothing", "x = 1\n", "x = 1\n", Utf16, {}},
    {"empty text", "", "", Utf16, {}},
    {"a change inside one line takes the whole line with its ending", "a = 1\nb=2\nc = 3\n", "a = 1\nb = 2\nc = 3\n",
     Utf16, {edit(1, 0, 2, 0, "b = 2\n")}},
    {"a last line without a line ending ends at the text's end", "a = 1\nb=2", "a = 1\nb = 2\n", Utf16,
     {edit(1, 0, 1, 3, "b = 2\n")}},
    {"two small changes apart are two edits in order", "a=1\nk = 1\nl = 2\nm = 3\nn = 4\nb=2\n",
     "a = 1\nk = 1\nl = 2\nm = 3\nn = 4\nb = 2\n", Utf16, {edit(0, 0, 1, 0, "a = 1\n"), edit(5, 0, 6, 0, "b = 2\n")}},
    {"two changes over half the text are one edit of it all", "a=1\nk\nb=2\n", "a = 1\nk\nb = 2\n", Utf16,
     {edit(0, 0, 3, 0, "a = 1\nk\nb = 2\n")}},
    {"one run over most of the text stays a line edit", "a=1\nb=2\nc = 3\n", "a = 1\nb = 2\nc = 3\n", Utf16,
     {edit(0, 0, 2, 0, "a = 1\nb = 2\n")}},
    {"added lines go in at the start of the line they precede", "a = 1\nb = 2\n", "a = 1\n\nb = 2\n", Utf16,
     {edit(1, 0, 1, 0, "\n")}},
    {"removed lines have no new text", "a = 1\n\n\n\nb = 2\n", "a = 1\n\nb = 2\n", Utf16, {edit(2, 0, 4, 0, "")}},
    // A deletion right before an insertion is one replacement.
    {"changes that meet on both sides are one edit", "f(a,\nb)\nx = 1\ny = 2\nz = 3\nw = 4\n",
     "f(a, b)\nx = 1\ny = 2\nz = 3\nw = 4\n", Utf16, {edit(0, 0, 2, 0, "f(a, b)\n")}},
    // 😀 is 4 bytes and 2 UTF-16 units.
    {"the text's end after non-ASCII text in UTF-16 units", "x = 1\ns=\"\xF0\x9F\x98\x80\"",
     "x = 1\ns = \"\xF0\x9F\x98\x80\"\n", Utf16, {edit(1, 0, 1, 6, "s = \"\xF0\x9F\x98\x80\"\n")}},
    {"the text's end after non-ASCII text in bytes", "x = 1\ns=\"\xF0\x9F\x98\x80\"",
     "x = 1\ns = \"\xF0\x9F\x98\x80\"\n", Utf8, {edit(1, 0, 1, 8, "s = \"\xF0\x9F\x98\x80\"\n")}},
    {"the whole-text edit ends in the client's units", "s=\"\xC3\xA9\"\nk\nt=\"\xC3\xA9\"",
     "s = \"\xC3\xA9\"\nk\nt = \"\xC3\xA9\"\n", Utf16, {edit(0, 0, 2, 5, "s = \"\xC3\xA9\"\nk\nt = \"\xC3\xA9\"\n")}},
    {"the whole-text edit ends in bytes", "s=\"\xC3\xA9\"\nk\nt=\"\xC3\xA9\"",
     "s = \"\xC3\xA9\"\nk\nt = \"\xC3\xA9\"\n", Utf8, {edit(0, 0, 2, 6, "s = \"\xC3\xA9\"\nk\nt = \"\xC3\xA9\"\n")}},
    {"line endings are compared with their lines", "a = 1\r\nb = 2\r\n", "a = 1\nb = 2\r\n", Utf16,
     {edit(0, 0, 1, 0, "a = 1\n")}},
};
// clang-format on

// Applies edits given in text order (the client applies them as one change).
std::string apply(const std::string& text, const std::vector<TextEdit>& edits, PositionEncoding encoding) {
  // Offsets are looked up in the original text throughout, as the protocol defines the edits of
  // one change, so earlier replacements do not shift later ones. The variable at marks how much of
  // the original has been copied or replaced.
  text::LineIndex index(text);
  std::string out;
  size_t at = 0;
  for (const TextEdit& e : edits) {
    size_t start = text::position_to_offset(index, e.range.start.line, e.range.start.character, encoding);
    size_t end = text::position_to_offset(index, e.range.end.line, e.range.end.character, encoding);
    // Edits must be in order and must not overlap. Otherwise start - at would wrap round, since
    // both are unsigned, and the copy below would run on to the end of the text.
    EXPECT_LE(at, start);
    out += text.substr(at, start - at);
    out += e.new_text;
    at = end;
  }
  return out + text.substr(at);
}

// The first check pins how the changes are cut into edits, the second that these edits really
// produce the formatted text. The second would also hold for a single edit of the whole document,
// so it cannot replace the first.
TEST(FormatDocumentEdits, AreTheChangedRunsOfLines) {
  for (const DocumentCase& c : DOCUMENT_CASES) {
    SCOPED_TRACE(c.name);
    text::LineIndex index(c.text);
    std::vector<TextEdit> edits = format_document_edits(index, c.formatted, c.encoding);
    EXPECT_EQ(edits, c.expected);
    EXPECT_EQ(apply(c.text, edits, c.encoding), c.formatted);
  }
}

TEST(FormatTextForLsp, RefusesManyRunsOverHalfTheText) {
  text::LineIndex index("a\nk\nb\n");
  // Two separate runs cover two of three lines, so the answer is an empty optional instead of
  // edits. A document of this shape appears in the cases above, where it gets one edit of the
  // whole text.
  EXPECT_EQ(format_text_for_lsp(index, 0, "a\nk\nb\n", "A\nk\nB\n", Utf16), std::nullopt);
  // Exactly half is still answered with line edits: only more than half is refused.
  text::LineIndex half("a\nk\nl\nb\n");
  EXPECT_EQ(format_text_for_lsp(half, 0, "a\nk\nl\nb\n", "A\nk\nl\nB\n", Utf16),
            (std::vector<TextEdit>{edit(0, 0, 1, 0, "A\n"), edit(3, 0, 4, 0, "B\n")}));
}

// There is one more offset than there are lines, so line i spans offsets i to i + 1, the last line
// included. Here 3, 3 + 2 = 5 and 5 + 1 = 6 follow the zero, and without lines the zero remains.
TEST(LineOffsets, AreTheLineStartsThenTheLength) {
  std::vector<std::string_view> lines = {"ab\n", "\r\n", "c"};
  EXPECT_EQ(line_offsets(lines), (std::vector<uint64_t>{0, 3, 5, 6}));
  EXPECT_EQ(line_offsets({}), (std::vector<uint64_t>{0}));
}

struct RangeCase {
  const char* name;
  std::string text;
  // The formatter's replacement and the source it replaces.
  std::string_view replacement;
  syntax::TextRange replaced;
  PositionEncoding encoding;
  std::vector<TextEdit> expected;
};

// `s = "é"; ` is 10 bytes and 9 UTF-16 units.
const std::string AFTER_E = "s = \"\xC3\xA9\"; x=1\n";

// clang-format off
const RangeCase RANGE_CASES[] = {
    {"a source that reads so needs nothing", "a = 1\nb=2\n", "a = 1", {0, 5}, Utf16, {}},
    {"a changed line inside the source", "begin\n    a = 1\n    b=2\nend\n", "a = 1\n    b = 2", {10, 23}, Utf16,
     {edit(2, 0, 2, 7, "    b = 2")}},
    {"a source starting mid-line counts from there in UTF-16 units", AFTER_E, "x = 1", {10, 13}, Utf16,
     {edit(0, 9, 0, 12, "x = 1")}},
    {"a source starting mid-line counts from there in bytes", AFTER_E, "x = 1", {10, 13}, Utf8,
     {edit(0, 10, 0, 13, "x = 1")}},
    {"a source past the text is replaced as given", "a=1\n", "a = 1", {0, 9}, Utf16, {edit(0, 0, 1, 0, "a = 1")}},
    {"a source inside a character starts at the character", AFTER_E, "x", {6, 13}, Utf8, {edit(0, 5, 0, 13, "x")}},
    {"many large runs become one edit of the source", "p\na=1\nk\nb=2\n", "a = 1\nk\nb = 2", {2, 11}, Utf16,
     {edit(1, 0, 3, 3, "a = 1\nk\nb = 2")}},
};
// clang-format on

TEST(RangeFormatEdits, PutTheReplacementInPlace) {
  for (const RangeCase& c : RANGE_CASES) {
    SCOPED_TRACE(c.name);
    text::LineIndex index(c.text);
    // The replaced range is passed as the target too, so no line of the replacement is held back.
    // Narrower targets have their own test below.
    format::RangeFormat result{std::string(c.replacement), c.replaced, c.replaced};
    EXPECT_EQ(range_format_edits(index, std::move(result), c.encoding), c.expected);
  }
}

TEST(LspRangeToOffsets, TakesTheEndsInOrderAndClampsThem) {
  std::string text = "\xF0\x9F\x98\x80x\nab\n";
  text::LineIndex index(text);
  auto offsets = [&](protocol::LspRange range, PositionEncoding encoding) {
    syntax::TextRange r = lsp_range_to_offsets(index, range, encoding);
    return std::pair(r.start, r.end);
  };
  EXPECT_EQ(offsets({{0, 2}, {1, 1}}, Utf16), std::pair(4u, 7u));
  EXPECT_EQ(offsets({{0, 4}, {1, 1}}, Utf8), std::pair(4u, 7u));
  EXPECT_EQ(offsets({{1, 1}, {0, 2}}, Utf16), std::pair(4u, 7u));
  // Past a line's content, and past the last line.
  EXPECT_EQ(offsets({{1, 90}, {7, 0}}, Utf16), std::pair(8u, 9u));
}

TEST(FormatRange, AnswersNothingToFormatAndFailures) {
  const format::FormatOptions options{92, 4, format::LineEnding::Auto};
  text::LineIndex blank("a=1\n\n\nb=2\n");
  // Blank lines hold nothing to format, which is answered with an empty list. An empty optional is
  // kept for failure, as in the last check of this test.
  EXPECT_EQ(format_range(blank, {{1, 0}, {2, 0}}, options, Utf16), std::vector<TextEdit>{});
  text::LineIndex index("a=1\nx = 1\ny = 2\nz = 3\nb=2\n");
  // The first edit takes its newline along, but the last ends at character 3, because the
  // formatted source stops at the end of the last statement. The three lines between are already
  // in form and get no edit.
  EXPECT_EQ(format_range(index, {{0, 1}, {4, 1}}, options, Utf16),
            (std::vector<TextEdit>{edit(0, 0, 1, 0, "a = 1\n"), edit(4, 0, 4, 3, "b = 2")}));
  // Reversed, the range is the same.
  EXPECT_EQ(format_range(index, {{4, 1}, {0, 1}}, options, Utf16),
            format_range(index, {{0, 1}, {4, 1}}, options, Utf16));
  // Lines of more than 4 GiB: the formatter fails.
  text::LineIndex nested("begin\nbegin\nif a\nb\nend\nend\nend\n");
  // The if sits inside two blocks, so its lines are indented by 2 × 3,000,000,000 characters,
  // which is beyond the 4,294,967,296 that 32 bits can count.
  EXPECT_EQ(format_range(nested, {{2, 0}, {4, 3}}, {92, 3'000'000'000u, format::LineEnding::Auto}, Utf16),
            std::nullopt);
}

// Only the target's lines change, each paired with its new form: lines the
// layout re-indents beside it stay as they are.
TEST(RangeFormatEdits, ChangeTheTargetsLinesAlone) {
  std::string text = "if a\nx=1\nelseif  b\ny=2\nend\n";
  text::LineIndex index(text);
  // Searches for the first occurrence, so a target must be a piece of text whose first match is
  // the intended one. The replacement is the same for each call and covers the whole if up to byte
  // 26, before the last newline; the target alone varies.
  auto edits = [&](std::string_view target) {
    auto start = static_cast<uint32_t>(text.find(target));
    format::RangeFormat result{
        "if a\n    x = 1\nelseif b\n    y = 2\nend", {0, 26}, {start, static_cast<uint32_t>(start + target.size())}};
    return range_format_edits(index, std::move(result), Utf16);
  };
  EXPECT_EQ(edits("elseif  b"), (std::vector<TextEdit>{edit(2, 0, 3, 0, "elseif b\n")}));
  EXPECT_EQ(edits("x=1\nelseif  b\ny=2"),
            (std::vector<TextEdit>{edit(1, 0, 4, 0, "    x = 1\nelseif b\n    y = 2\n")}));
  // The target's line is already in form, so nothing changes, although the body below it would be
  // indented.
  EXPECT_EQ(edits("if a"), std::vector<TextEdit>{});
  // A line joined with one outside the target is left as it is.
  std::string call = "x = f(a,\n  b)\ny=1\n";
  text::LineIndex call_index(call);
  // The target is the first line, bytes 0 to 8, but its new form also takes in the second line.
  // Editing one without the other would leave b) twice, so neither is touched.
  format::RangeFormat joined{"x = f(a, b)\ny = 1", {0, 17}, {0, 8}};
  EXPECT_EQ(range_format_edits(call_index, std::move(joined), Utf16), std::vector<TextEdit>{});
}

// Compares the resulting text and not the edits, so these cases do not depend on how the changes
// are cut.
struct RangeRequestCase {
  const char* name;
  std::string text;
  protocol::LspRange range;
  std::string expected;  // the text with the edits applied
};

// clang-format off
const RangeRequestCase RANGE_REQUEST_CASES[] = {
    {"a line at column 0 inside a function", "function g(x)\n    y = x + 1\nz=y*2\n    return z\nend\n",
     {{2, 0}, {2, 5}}, "function g(x)\n    y = x + 1\n    z = y * 2\n    return z\nend\n"},
    {"a formatted line dedented", "function g(x)\n    y = x + 1\nz = y * 2\n    return z\nend\n",
     {{2, 0}, {2, 9}}, "function g(x)\n    y = x + 1\n    z = y * 2\n    return z\nend\n"},
    {"an elseif line of a chain", "if a\nx=1\nelseif  b\ny=2\nelse\nz=3\nend\n", {{2, 0}, {2, 9}},
     "if a\nx=1\nelseif b\ny=2\nelse\nz=3\nend\n"},
    {"from an if body into an elseif body", "if a\nx=1\nelseif  b\ny=2\nelse\nz=3\nend\n", {{1, 1}, {3, 1}},
     "if a\n    x = 1\nelseif b\n    y = 2\nelse\nz=3\nend\n"},
    {"a clause's body inside a function", "function f()\n    if a\n    x=1\n    else\n  y=2\n    end\nend\n",
     {{4, 2}, {4, 2}}, "function f()\n    if a\n    x=1\n    else\n        y = 2\n    end\nend\n"},
    {"one line of a multi-line call", "z=0\nx = f(a,\n  b,\n      c)\ny=1\n", {{2, 2}, {2, 3}},
     "z=0\nx = f(a, b, c)\ny=1\n"},
    {"the end of a function", "function f()\nx=1\n  end\n", {{2, 2}, {2, 5}}, "function f()\nx=1\nend\n"},
};
// clang-format on

TEST(FormatRange, ChangesTheLinesOfTheStatementsTheRangeReaches) {
  // A range is widened to the statements it touches: two characters in the second line of a call
  // are enough to join all three of its lines. Clauses are narrower, so a range on an elseif line
  // leaves the bodies around it as they are. New lines take the indentation of their place in the
  // whole file, even where their neighbours lack it.
  const format::FormatOptions options{92, 4, format::LineEnding::Auto};
  for (const RangeRequestCase& c : RANGE_REQUEST_CASES) {
    SCOPED_TRACE(c.name);
    text::LineIndex index(c.text);
    std::optional<std::vector<TextEdit>> edits = format_range(index, c.range, options, Utf16);
    // Stops the test on a failed format, since the next line dereferences the optional.
    ASSERT_TRUE(edits);
    EXPECT_EQ(apply(c.text, *edits, Utf16), c.expected);
  }
}

}  // namespace
}  // namespace quelm::ide
