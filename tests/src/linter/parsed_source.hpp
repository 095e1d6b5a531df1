#pragma once
// A source text with its tree and semantic model, for tests that lint it.

#include <string>
#include <utility>

#include "semantic/model.hpp"
#include "semantic/semantic_model_builder.hpp"
#include "syntax/parse.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::linter::testing {

struct ParsedSource {
  explicit ParsedSource(std::string text)
      : source(std::move(text)), root(syntax::parse_source(source).root), model(semantic::build_semantic_model(root)) {}
  std::string source;
  syntax::SyntaxNode root;
  semantic::SemanticModel model;
};

}  // namespace quelm::linter::testing
