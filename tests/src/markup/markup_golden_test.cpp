// The markup case files, tests/data/markup: for each docstring text, its
// tree as `doc_dump markup` prints it and the unclosed fences, and the tree
// must keep the promises every markup tree keeps.

#include <gtest/gtest.h>

#include "markup/doc_markup.hpp"
#include "support/golden.hpp"
#include "syntax/debug_form.hpp"
#include "syntax/doc_markup_check.hpp"

namespace {

std::vector<quelm::testing::GoldenOutput> markup_outputs(std::string_view source) {
  quelm::syntax::DocParseResult result = quelm::syntax::parse_documentation(source);
  for (const std::string& problem : quelm::syntax::check_markup_tree(result.root, source)) ADD_FAILURE() << problem;
  std::string tree = quelm::syntax::debug_dump(result.root);
  std::string fences = quelm::syntax::debug_dump(result).substr(tree.size());
  return {{"tree", tree}, {"fences", fences, true}};
}

[[maybe_unused]] const bool REGISTERED = quelm::testing::register_golden_tests(
    "MarkupGolden", std::filesystem::path(QUELM_TEST_DATA) / "markup", markup_outputs);

}  // namespace
