#include "semantic/semantic_model_builder.hpp"

#include <algorithm>
#include <utility>

#include "semantic/builder/semantic_builder.hpp"

namespace quelm::semantic {
namespace {

// References are recorded nearly in document order: only a few stray back
// a short way (the bounds of a `where` clause are read before the parameters
// written ahead of them). Each stray one is moved back to its place, after
// the references of equal range already there; past a budget of moves the
// rest is left to a stable sort.
void sort_references(std::vector<Reference>& references) {
  auto key = [](const Reference& reference) { return std::pair(reference.start, reference.end); };
  size_t budget = 8 * references.size();
  for (auto stray = std::ranges::is_sorted_until(references, {}, key); stray != references.end(); ++stray) {
    if (key(*(stray - 1)) <= key(*stray)) continue;
    auto place = std::ranges::upper_bound(references.begin(), stray, key(*stray), {}, key);
    size_t moves = static_cast<size_t>(stray - place);
    if (moves > budget) {
      std::ranges::stable_sort(references, {}, key);
      return;
    }
    budget -= moves;
    std::rotate(place, stray, stray + 1);
  }
}

// Occurrences with equal ranges keep the order in which they were recorded.
// The tables keep no spare capacity: a model lives on after its build.
void finish_tables(SemanticModel& model) {
  sort_references(model.references);
  if (model.imports.size() > 1) std::ranges::stable_sort(model.imports, {}, &ImportDecl::start);
  // Docstrings are met in document order but for a comprehension's element,
  // visited after the iterables written behind it.
  if (!std::ranges::is_sorted(model.docstrings, {}, &DocstringEntry::start))
    std::ranges::stable_sort(model.docstrings, {}, &DocstringEntry::start);
  model.scopes.shrink_to_fit();
  model.bindings.shrink_to_fit();
  model.references.shrink_to_fit();
  model.imports.shrink_to_fit();
  model.exports.shrink_to_fit();
  model.qualified_reads.shrink_to_fit();
  model.quoted_names.shrink_to_fit();
  model.operator_uses.shrink_to_fit();
  model.docstrings.shrink_to_fit();
  model.module_aliases.shrink_to_fit();
  model.scope_index = ScopeIndex(model.scopes);
  model.global_names = GlobalNameIndex(model.scopes, model.bindings);
}

}  // namespace

// Every scope-opening construct processes its body the same way: declare the
// block's children, settle the deferred test sets, then visit the children.
SemanticModel build_semantic_model(const syntax::SyntaxNode& root) {
  SemanticBuilder builder;
  TextRange range = root.range();
  // Real code has about one reference in every 30 bytes: room for that many
  // spares most of the copies of a growing table; finish_tables trims it.
  builder.model.references.reserve(range.length() / 24);
  ScopeId scope = push_scope(builder, ScopeKind::Root, std::nullopt, range.start, range.end);
  declare_children(builder, root, scope);
  drain_deferred(builder);
  visit_children(builder, root, scope);
  use_relative_imports(builder);
  finish_tables(builder.model);
  return std::move(builder.model);
}

}  // namespace quelm::semantic
