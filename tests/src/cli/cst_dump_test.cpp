#include "cli/cst_dump.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

using namespace quelm;
using quelm::cli::print_cst_node;

namespace {

std::string dump(std::string_view source) {
  std::string out;
  bool complete = print_cst_node(syntax::parse_source(source).root, [&out](std::string_view piece) {
    out += piece;
    return true;
  });
  EXPECT_TRUE(complete);
  return out;
}

std::string repeated(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(CstDump, DumpsEveryElementInPreorder) {
  EXPECT_EQ(dump(""), "ROOT@0..0\n");

  std::string out = dump("x");
  EXPECT_TRUE(out.starts_with("ROOT@0..1\n  ")) << out;
  EXPECT_NE(out.find("IDENT@0..1 \"x\"\n"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("\n"));

  // Trivia are listed too, and every line is one element.
  out = dump("x = 1 # c\n");
  EXPECT_NE(out.find("WHITESPACE@1..2 \" \"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("COMMENT@6..9 \"# c\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("NEWLINE@9..10 \"\\n\"\n"), std::string::npos) << out;
}

// A left-associative chain nests as deep as it is long, so its dump grows
// with the square of its length: it must come in pieces of bounded size.
TEST(CstDump, ComesInBoundedPiecesThatMakeTheWholeDump) {
  syntax::ParseResult parsed = syntax::parse_source(repeated("a - ", 1500) + "a\n");
  std::vector<size_t> sizes;
  std::string joined;
  ASSERT_TRUE(print_cst_node(parsed.root, [&](std::string_view piece) {
    sizes.push_back(piece.size());
    joined += piece;
    return true;
  }));
  EXPECT_EQ(joined, syntax::debug_dump(parsed.root));
  ASSERT_GT(sizes.size(), 10u);
  EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), 2 * syntax::DUMP_PIECE_SIZE);
}

TEST(CstDump, StopsAtThePieceItsSinkRefuses) {
  syntax::ParseResult parsed = syntax::parse_source(repeated("a - ", 1500) + "a\n");
  int calls = 0;
  EXPECT_FALSE(print_cst_node(parsed.root, [&calls](std::string_view) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1);
}

}  // namespace
