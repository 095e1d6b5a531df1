/*
 * Runs one text through the parser, the tree checker, the reconstruction and the s-expression
 * printer. Apart from the parse itself, each step reports through a non-fatal EXPECT, so one bad
 * input can show several failures and the caller still gets the parse back.
 */
#include "robustness_check.hpp"

#include "sexpr/sexpr.hpp"
#include "support/sexpr_shape.hpp"
#include "syntax/checks/validation.hpp"
#include "syntax/tree_check.hpp"

namespace quelm::testing {

syntax::ParseResult check_robust(std::string_view text, std::string_view name) {
  SCOPED_TRACE(std::string(name));
  syntax::ParseResult result = syntax::parse_source(text);
  EXPECT_TRUE(result.root.text() == text) << "the tree does not give back the text";
  EXPECT_EQ(syntax::describe(syntax::check_tree(result.root, text)), "");
  for (const syntax::ParseError& error : result.errors) {
    // An error range may be empty and may sit at the very end: `start == end == text.size()`
    // passes.
    EXPECT_LE(error.start, error.end) << error.message;
    EXPECT_LE(error.end, text.size()) << error.message;
  }
  EXPECT_TRUE(syntax::parse_and_reconstruct(text) == text) << "parse_and_reconstruct changed the text";
  std::string sexpr = sexpr::to_sexpr(result.root, result.errors);
  EXPECT_FALSE(sexpr.empty());
  Shape shape = shape_of(sexpr, var_contents(result.root));
  EXPECT_TRUE(shape.balanced) << shape.problem;
  return result;
}

std::string repeated(std::string_view piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace quelm::testing
