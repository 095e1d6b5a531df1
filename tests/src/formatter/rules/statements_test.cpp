#include "formatter/rules/statements.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "../hand_built_tree.hpp"
#include "formatter/core/printer.hpp"
#include "syntax/parse.hpp"

namespace quelm::format {
namespace {

using syntax::SyntaxKind;

const FormatOptions OPTIONS{92, 4, LineEnding::Lf};

// The statement sequence of a text: the body of its first block, else the file.
syntax::SyntaxNode sequence_of(const syntax::SyntaxNode& root) {
  for (const syntax::SyntaxNode& node : root.descendants())
    if (node.kind() == SyntaxKind::BLOCK) return node;
  return root;
}

// Each line as its statement count, ";" for a kept semicolon and its comment
// (`/* */` around a block comment), the lines joined by "|"; "refused" when
// the lines cannot be placed.
std::string describe_lines(std::string_view source) {
  syntax::ParseResult parsed = syntax::parse_source(source);
  DocArena arena;
  FormatContext context(arena);
  std::optional<std::vector<StatementLine>> lines = collect_items(context, sequence_of(parsed.root));
  if (!lines) return "refused";
  std::string out;
  for (const StatementLine& line : *lines) {
    if (!out.empty()) out += "|";
    out += fmt::format("{}{}", line.docs.size(), line.trailing_semicolon ? ";" : "");
    if (line.comment && line.comment->is_line_comment) out += fmt::format(" {}", line.comment->text);
    if (line.comment && !line.comment->is_line_comment) out += fmt::format(" /*{}*/", line.comment->text);
  }
  return out;
}

TEST(CollectItems, RecordsOneLinePerSourceLine) {
  struct Case {
    std::string_view source, lines;
  };
  const Case cases[] = {
      // The first line is the rest of the opener's, the last the closing keyword's.
      {"begin # c\n  x = 1;  y\n\n\nend", "0 # c|2|0|0|0"},
      {"begin x = 1; end", "1"},
      {"begin\n  x # note \t\n  ;\nend", "0|1 # note|0|0"},
      {"begin x #= a =#\nend", "1 /*#= a =#*/|0"},
      // At top level a final ";" survives, also before a comment.
      {"x = 1; y = 2\nz; # c\n;\n", "2|1; # c|0|0"},
      {"x;;\n", "1;|0"},
      {"begin #= a =# #= b =#\nend", "refused"},
      {"begin #= a =# x\nend", "refused"},
      {"begin #= a =#; x\nend", "refused"},
      {"x y\n", "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(describe_lines(c.source), c.lines);
  }
}

TEST(CollectItems, RefusesATokenOtherThanTrivia) {
  syntax::SyntaxNode block = formatter_test::hand_built_node(
      SyntaxKind::BLOCK, {{SyntaxKind::NEWLINE, "\n"}, {SyntaxKind::IDENT, "x"}, {SyntaxKind::NEWLINE, "\n"}});
  DocArena arena;
  FormatContext context(arena);
  EXPECT_FALSE(collect_items(context, block));
}

TEST(CollectItems, RangesCoverStatementsSemicolonsAndComments) {
  syntax::ParseResult parsed = syntax::parse_source("x = 1;  # c\n  y \n;\n");
  DocArena arena;
  FormatContext context(arena);
  std::optional<std::vector<StatementLine>> lines = collect_items(context, parsed.root);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 4u);
  EXPECT_EQ((*lines)[0].range, (syntax::TextRange{0, 11}));
  EXPECT_EQ((*lines)[1].range, (syntax::TextRange{14, 15}));
  // A ";" with no statement before it on its line is not recorded.
  EXPECT_EQ((*lines)[2].range, std::nullopt);
}

TEST(BlockIsBlank, OnlySpacesLineBreaksAndSemicolons) {
  struct Case {
    std::string_view source;
    bool blank;
  };
  // clang-format off
  const Case cases[] = {
      {"begin end",             true},
      {"begin\n\n  ;  \nend",   true},
      {"begin # c\nend",        false},
      {"begin #= c =# end",     false},
      {"begin x end",           false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    syntax::ParseResult parsed = syntax::parse_source(c.source);
    EXPECT_EQ(block_is_blank(sequence_of(parsed.root)), c.blank);
  }
}

// The block's construct as "begin" and what push_block_and_end appends,
// printed; none when it appends nothing.
std::optional<std::string> begin_and_block(std::string_view source) {
  syntax::ParseResult parsed = syntax::parse_source(source);
  DocArena arena;
  FormatContext context(arena);
  DocList list{arena.text("begin")};
  if (!push_block_and_end(context, list, sequence_of(parsed.root))) {
    EXPECT_EQ(list.size(), 1u) << "appended though refused";
    return std::nullopt;
  }
  Expected<std::string, OutputTooLarge> printed = print_doc(arena, arena.concat(list), OPTIONS, 0);
  EXPECT_TRUE(printed);
  return printed.value_or("");
}

TEST(PushBlockAndEnd, LaysTheBodyOutOneLevelDeeper) {
  struct Case {
    std::string_view source;
    std::optional<std::string_view> printed;
  };
  const Case cases[] = {
      {"begin x end", "begin\n    x\nend"},
      {"begin\nx\nend", "begin\n    x\nend"},
      // Blank lines right inside the block stay, as one each.
      {"begin\n\n\n\n  x\n\n\n\nend", "begin\n\n    x\n\nend"},
      {"begin\n\n  x\n  \n\n  y\nend", "begin\n\n    x\n\n    y\nend"},
      {"begin end", "begin end"},
      {"begin\n\n  ;\nend", "begin end"},
      {"begin\n  # only\nend", "begin\n    # only\nend"},
      // A comment after the opener stays on its line, a statement there moves into the body.
      {"begin # c\n  x\nend", "begin # c\n    x\nend"},
      {"begin   # c\nend", "begin # c\nend"},
      {"begin x # c\nend", "begin\n    x # c\nend"},
      {"begin x = 1; y = 2 end", "begin\n    x = 1\n    y = 2\nend"},
      {"begin x = 1; end", "begin\n    x = 1\nend"},
      {"begin #= a =# x\nend", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(begin_and_block(c.source), c.printed);
  }
}

TEST(PushBlockAndEnd, AnIndentationOfBillionsFailsBeforeItIsWritten) {
  // No rule of the file's frame indents; a block body is what block rules will.
  // Two lines at an indentation of 4e9 spaces make a text above 4 GiB.
  syntax::ParseResult parsed = syntax::parse_source("begin\n  x\n  y\nend");
  DocArena arena;
  FormatContext context(arena);
  DocList list{arena.text("begin")};
  ASSERT_TRUE(push_block_and_end(context, list, sequence_of(parsed.root)));
  FormatOptions huge_indent{92, 4'000'000'000, LineEnding::Lf};
  EXPECT_FALSE(print_doc(arena, arena.concat(list), huge_indent, 0));
}

}  // namespace
}  // namespace quelm::format
