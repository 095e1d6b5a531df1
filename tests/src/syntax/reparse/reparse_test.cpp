// Incremental reparsing: which path an edit takes, and that every accepted
// reparse equals a full parse of the new text.

#include "syntax/reparse.hpp"

#include <thread>

#include <gtest/gtest.h>

#include "syntax/parse_difference.hpp"
#include "syntax/reparse/reparse_parts.hpp"

using namespace quelm::syntax;

namespace {

std::string repeated(std::string_view line, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += line;
  return out;
}

// A statement of about 5,000 bytes between two short ones.
const std::string LONG_STATEMENT = "a\nx = [" + repeated("1, ", 1700) + "]\nb\n";
// About 26,000 bytes, of which the long statement is a fifth instead of nearly the whole. It is
// built from LONG_STATEMENT, which must therefore stay defined above it in this file.
const std::string LONG_STATEMENT_IN_LARGE_FILE = LONG_STATEMENT + repeated("c = d + e\n", 2100);

const char* path_name(ParsePath path) {
  switch (path) {
    case ParsePath::Unchanged: return "unchanged";
    case ParsePath::Token: return "token";
    case ParsePath::Subtree: return "subtree";
    case ParsePath::Full: return "full";
  }
  return "?";
}

// Takes a fresh parse of the text as the reference. A mismatch is reported under the label but
// does not end the test, so the remaining cases still run.
void expect_full_parse(const ParseResult& result, std::string_view text, std::string_view label) {
  std::optional<std::string> difference = parse_difference(result, parse_source(text));
  EXPECT_FALSE(difference) << label << ": " << difference.value_or("");
}

// The path is checked as well as the result, because falling back to a full parse would give an
// equal tree and go unnoticed. For example, "foo" to "fooo" stays an identifier and needs only the
// token path, while "en" to "end" becomes a keyword and must take the subtree path.
TEST(Reparse, PathTakenByEachEdit) {
  struct Case {
    std::string_view label;
    std::string old_text;
    SourceEdit edit;
    ParsePath path;
  };
  const Case cases[] = {
      {"letter in an identifier", "x = foo\n", {7, 7, "o"}, ParsePath::Token},
      {"identifier with errors around", "(\nx = foo\n)\ny = )\n", {9, 9, "o"}, ParsePath::Token},
      {"identifier into a keyword", "y\nx = en\nz\n", {8, 8, "d"}, ParsePath::Subtree},
      {"identifier into a contextual word", "y\nfor i = 1:2\nend\nz\n", {7, 7, "n"}, ParsePath::Subtree},
      {"contextual word edited", "y\nx = type\nz\n", {9, 9, "s"}, ParsePath::Subtree},
      {"space into whitespace", "a  = 1\n", {1, 1, " "}, ParsePath::Token},
      {"line feed into whitespace", "y\na  = 1\nz\n", {3, 3, "\n"}, ParsePath::Subtree},
      {"at an identifier's end", "a b\n", {1, 1, "x"}, ParsePath::Token},
      {"comment into a block comment", "# hi\nx\n", {1, 1, "="}, ParsePath::Full},
      {"touches an error", "a\nb c\nd\n", {5, 5, "c"}, ParsePath::Full},
      {"number joins a letter", "y\n2x+1\nz\n", {3, 4, "e"}, ParsePath::Subtree},
      {"number joins a letter, f", "y\n1x+0\nz\n", {3, 4, "f"}, ParsePath::Subtree},
      {"string content", "s = \"hello\"\nt = 1\n", {7, 7, "XY"}, ParsePath::Token},
      {"line feed in string content", "s = \"hello\"\nt = 1\n", {7, 7, "\n"}, ParsePath::Token},
      {"interpolation into string content", "y\ns = \"hello\"\nt = 1\n", {9, 9, "$("}, ParsePath::Full},
      {"quote into string content", "y\ns = \"hello\"\nt = 1\n", {9, 9, "\""}, ParsePath::Full},
      {"invalid escape into string content", "y\ns = \"hello\"\nt = 1\n", {9, 9, "\\q"}, ParsePath::Subtree},
      {"bare dollar into string content", "y\ns = \"hello\"\nt = 1\n", {9, 9, "$ "}, ParsePath::Subtree},
      {"unterminated string content", "s = \"hello", {7, 7, "x"}, ParsePath::Full},
      {"empty text", "", {0, 0, "x"}, ParsePath::Full},
      {"line inserted before a statement", "a\nb\nc\n", {2, 2, "x\n"}, ParsePath::Subtree},
      {"only statement, nothing after", "f(x)", {2, 3, "y + 1"}, ParsePath::Full},
      {"only statement, line feed after", "f(x)\n", {2, 3, "y + 1"}, ParsePath::Subtree},
      {"line feed between two statements removed", "z\na\nb\nw\n", {3, 4, ""}, ParsePath::Subtree},
      {"next statement on the same line", "a\nb c\nd\n", {2, 3, "b+1"}, ParsePath::Full},
      {"statements deleted to blank lines", "a\nb\nc\n\nd\n", {4, 5, "\n"}, ParsePath::Subtree},
      {"region too large for its file", LONG_STATEMENT, {8, 8, "+"}, ParsePath::Full},
      {"region large in a large file", LONG_STATEMENT_IN_LARGE_FILE, {8, 8, "+"}, ParsePath::Subtree},
      // What an earlier statement leaves open reaches into the run: a
      // literal the lexer is still inside, a bracket whose closer the
      // grammar looks for to the end of the text.
      {"literal left open before the run", "\"\"\"$(s\n()\n(", {10, 10, ")"}, ParsePath::Full},
      {"bracket left open in the run", "\"\"begin !(gpu)(())end\n()y,", {10, 14, ""}, ParsePath::Full},
      {"stray token after the run", "\"\"0]", {0, 0, "abc"}, ParsePath::Full},
      {"stray comma with its error", ",\r\nc", {1, 2, ""}, ParsePath::Full},
      {"unclosed block comment closed", "a\n#=", {4, 4, "=#"}, ParsePath::Subtree},
      // A grammar error in the run, a const error and a lexical error after
      // it: the merged list keeps the full parse's order.
      {"errors of several groups", "a\nb\nc = 0x\nconst d\n", {3, 3, " e"}, ParsePath::Subtree},
  };
  for (const Case& c : cases) {
    ParseResult old_parse = parse_source(c.old_text);
    std::string new_text = apply_source_edit(c.edit, c.old_text);
    // The log is empty, so only the two texts tell what changed; the case's edit serves just to
    // build the new text.
    DocumentParse result = reparse_document(c.old_text, old_parse, {}, new_text);
    EXPECT_STREQ(path_name(result.path), path_name(c.path)) << c.label;
    expect_full_parse(result.parse, new_text, c.label);
  }
}

// The merge of old and region errors: by group (grammar, then each check's),
// before, region, after within each.
TEST(Reparse, RegionErrorsMergeInFullParseOrder) {
  // All errors carry the same message, so kind and range alone tell them apart in the comparison.
  // The kind comes first here but last in ParseError.
  auto error = [](uint8_t kind, uint32_t start, uint32_t end) { return ParseError{"m", start, end, kind}; };
  ReparseRegion region{.first = 1, .last = 2, .start = 10, .end = 20, .first_is_node = true, .last_is_node = true};
  std::vector<ParseError> old_errors{
      error(53, 25, 26),  // lexical, after
      error(18, 30, 30),  // const, after
      error(2, 5, 6),     // grammar, before
      error(18, 10, 10),  // empty at a node's start: the region's own
      error(2, 12, 13),   // inside: dropped
      error(37, 40, 41),  // grammar, after
  };
  // These ranges count from the region's start at 10: 3..4 becomes 13..14 and 1..2 becomes 11..12
  // in the merged list.
  std::vector<ParseError> region_errors{error(51, 1, 2), error(28, 3, 4)};
  // The last argument is how far the text after the region has moved. With 2, the old error at
  // 25..26 ends up at 27..28 and the one at 40..41 at 42..43, while 5..6 before the region stays.
  std::optional<std::vector<ParseError>> merged = merge_region_errors(old_errors, region_errors, region, 2);
  ASSERT_TRUE(merged);
  std::vector<ParseError> expected{error(2, 5, 6),    error(28, 13, 14), error(37, 42, 43),
                                   error(18, 32, 32), error(51, 11, 12), error(53, 27, 28)};
  // The group outranks the position: kind 37 at 42..43 comes before kind 18 at 32..32 and kind 51
  // at 11..12, although it lies behind both.
  EXPECT_EQ(*merged, expected);

  // 8..12 reaches over the region's start and 18..22 over its end. Such an error belongs to
  // neither side, so the merge gives no list at all.
  for (ParseError crossing : {error(2, 8, 12), error(2, 18, 22)})
    EXPECT_FALSE(merge_region_errors(std::vector{crossing}, {}, region, 0));
  // Next to a stray token an empty error could belong to either side.
  ReparseRegion stray = region;
  stray.first_is_node = false;
  EXPECT_FALSE(merge_region_errors(std::vector{error(36, 10, 10)}, {}, stray, 0));
  // The same error at 10..10 is accepted once the first child is trivia, so first_is_node being
  // false does not rule out a merge by itself.
  stray.first_is_trivia = true;
  EXPECT_TRUE(merge_region_errors(std::vector{error(36, 10, 10)}, {}, stray, 0));
}

// The faithful log turns "ab" into "xab" and then "xyab"; each edit's offsets refer to the text
// left by the edit before it. A refused log is not necessarily wrong: the single edit also gives
// "xyab", yet reparse_with_edits leaves it alone.
TEST(Reparse, EditLogs) {
  const std::string old_text = "ab\nc = 1\n";
  const ParseResult old_parse = parse_source(old_text);
  const std::string new_text = "xyab\nc = 1\n";
  struct Case {
    std::string_view label;
    std::vector<SourceEdit> log;
    bool replayed;
  };
  const Case cases[] = {
      {"faithful", {{0, 0, "x"}, {1, 1, "y"}}, true},
      {"reordered", {{1, 1, "y"}, {0, 0, "x"}}, false},  // gives "xayb"
      {"single edit", {{0, 0, "xy"}}, false},
      {"misfit", {{0, 0, "x"}, {40, 40, "y"}}, false},
      {"one byte off", {{0, 0, "x"}, {1, 1, "z"}}, false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bool(reparse_with_edits(old_text, old_parse, c.log, new_text)), c.replayed) << c.label;
    // A refused log may change the path taken but not the outcome: the result must still match
    // new_text, even where replaying the log would give "xayb" or "xzab".
    DocumentParse result = reparse_document(old_text, old_parse, c.log, new_text);
    EXPECT_NE(result.path, ParsePath::Unchanged) << c.label;
    expect_full_parse(result.parse, new_text, c.label);
  }
  // The log claims two insertions, but old and new text are equal, and that decides.
  DocumentParse same = reparse_document(old_text, old_parse, cases[0].log, old_text);
  EXPECT_EQ(same.path, ParsePath::Unchanged);
  // Compares addresses: the old green root itself must be handed back, not an equal copy.
  EXPECT_EQ(&same.parse.root.green(), &old_parse.root.green());
}

// Untouched top-level children are the old tree's green nodes, and the old
// tree stays as it was.
TEST(Reparse, SharesUntouchedChildrenAndKeepsTheOldTree) {
  const std::string old_text = "f(x) = x + 1\ny = foo\ng(x) = 2x\n";
  const ParseResult old_parse = parse_source(old_text);
  // Offset 19 lies before the last letter of foo and 13 at the start of that line, so the first
  // and last top-level children are outside both edits. Both offsets refer to old_text, since the
  // edits are applied separately and not one after the other.
  const SourceEdit edits[] = {{19, 19, "o"}, {13, 13, "z\n"}};
  for (const SourceEdit& edit : edits) {
    std::string new_text = apply_source_edit(edit, old_text);
    // Called directly because it can come back empty, so the assertion below shows that the edit
    // really was handled incrementally.
    std::optional<ReparseResult> result = reparse_edit(old_text, old_parse, edit, new_text);
    ASSERT_TRUE(result);
    expect_full_parse(result->parse, new_text, new_text);
    const quelm::tree::GreenNode& before = old_parse.root.green();
    const quelm::tree::GreenNode& after = result->parse.root.green();
    EXPECT_EQ(after.child(0), before.child(0));
    // Each index is taken from its own tree's end, since an inserted line can change the number of
    // children.
    EXPECT_EQ(after.child(after.child_count() - 1), before.child(before.child_count() - 1));
    EXPECT_EQ(old_parse.root.text(), old_text);
    expect_full_parse(old_parse, old_text, "old tree");
  }
}

TEST(Reparse, EightThreadsReparseOneOldTree) {
  std::string old_text;
  for (int i = 0; i < 200; ++i) old_text += "function f" + std::to_string(i) + "(x)\n    x + \"s\"\nend\n";
  const ParseResult old_parse = parse_source(old_text);
  std::vector<std::thread> threads;
  // One counter per thread: each thread writes only its own element, so no lock is needed, and the
  // counters are read after all threads have been joined.
  std::vector<int> mismatches(8, 0);
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs. The
    // captured references stay valid because the threads are joined before the function ends.
    threads.emplace_back([&, t] {
      for (int k = 0; k < 40; ++k) {
        // Spreads the search starts over the text so that the threads edit different functions:
        // thread 1 starts at 40 * 97 = 3880 for k = 0. The modulo keeps the start inside the text.
        uint64_t at = old_text.find("x + ", static_cast<size_t>((t * 40 + k) * 97 % old_text.size()));
        // A start behind the last match finds nothing and falls back to the first one.
        if (at == std::string::npos) at = old_text.find("x + ");
        // Odd k renames the operand x to yy; even k puts an unclosed bracket and a line feed
        // before the string, so harmless and disruptive edits run side by side.
        SourceEdit edit = k % 2 ? SourceEdit{at, at + 1, "yy"} : SourceEdit{at + 4, at + 4, "(\n"};
        std::string new_text = apply_source_edit(edit, old_text);
        DocumentParse result = reparse_document(old_text, old_parse, {}, new_text);
        if (parse_difference(result.parse, parse_source(new_text))) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(8, 0));
  expect_full_parse(old_parse, old_text, "old tree");
}

}  // namespace
