#include "semantic/semantic_model_builder.hpp"

#include <algorithm>
#include <utility>

#include "semantic/builder/semantic_builder.hpp"

namespace quelm::semantic {
namespace {

// Occurrences with equal ranges keep the order in which they were recorded.
void sort_tables(SemanticModel& model) {
  if (model.references.size() > 1) {
    std::ranges::stable_sort(model.references, {},
                             [](const Reference& reference) { return std::pair(reference.start, reference.end); });
  }
  if (model.imports.size() > 1) std::ranges::stable_sort(model.imports, {}, &ImportDecl::start);
}

}  // namespace

// Every scope-opening construct processes its body the same way: declare the
// block's children, settle the deferred test sets, then visit the children.
SemanticModel build_semantic_model(const syntax::SyntaxNode& root) {
  SemanticBuilder builder;
  TextRange range = root.range();
  ScopeId scope = push_scope(builder, ScopeKind::Root, std::nullopt, range.start, range.end);
  declare_children(builder, root, scope);
  drain_deferred(builder);
  visit_children(builder, root, scope);
  sort_tables(builder.model);
  return std::move(builder.model);
}

}  // namespace quelm::semantic
