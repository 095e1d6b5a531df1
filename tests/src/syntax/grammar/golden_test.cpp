// The grammar's case files, tests/data/syntax: for each source, the tree as
// `quelm parse` prints it and the errors, and the tree must hold the source.

#include "support/golden.hpp"

#include <gtest/gtest.h>

#include "support/parse_error_text.hpp"
#include "syntax/debug_form.hpp"
#include "syntax/parse.hpp"
#include "syntax/tree_check.hpp"

namespace {

std::vector<quelm::testing::GoldenOutput> parse_outputs(std::string_view source) {
  quelm::syntax::ParseResult result = quelm::syntax::parse_source(source);
  EXPECT_TRUE(result.root.text() == source) << "the tree does not hold the source";
  EXPECT_EQ(quelm::syntax::describe(quelm::syntax::check_tree(result.root, source)), "");
  return {{"tree", quelm::syntax::debug_dump(result.root)},
          {"errors", quelm::testing::error_lines(result.errors), true}};
}

[[maybe_unused]] const bool REGISTERED = quelm::testing::register_golden_tests(
    "SyntaxGolden", std::filesystem::path(QUELM_TEST_DATA) / "syntax", parse_outputs);

}  // namespace
