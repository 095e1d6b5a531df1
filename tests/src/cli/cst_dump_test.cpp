#include "cli/cst_dump.hpp"

#include <string>

#include <gtest/gtest.h>

#include "syntax/parse.hpp"

using namespace quelm;
using quelm::cli::print_cst_node;

namespace {

TEST(CstDump, DumpsEveryElementInPreorder) {
  std::string out;
  print_cst_node(syntax::parse_source("").root, out);
  EXPECT_EQ(out, "ROOT@0..0\n");

  out.clear();
  print_cst_node(syntax::parse_source("x").root, out);
  EXPECT_TRUE(out.starts_with("ROOT@0..1\n  ")) << out;
  EXPECT_NE(out.find("IDENT@0..1 \"x\"\n"), std::string::npos) << out;
  EXPECT_TRUE(out.ends_with("\n"));

  // Trivia are listed too, and every line is one element.
  out.clear();
  print_cst_node(syntax::parse_source("x = 1 # c\n").root, out);
  EXPECT_NE(out.find("WHITESPACE@1..2 \" \"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("COMMENT@6..9 \"# c\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find("NEWLINE@9..10 \"\\n\"\n"), std::string::npos) << out;
}

}  // namespace
