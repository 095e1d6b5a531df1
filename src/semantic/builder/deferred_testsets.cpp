// The `@testset` calls that the declaration pass set aside. Whether a call
// names the Test package's macro can change with bindings declared after it
// was queued: `using Test` then `@testset "t" begin end`, then `macro
// testset(args...) end` later in the same block makes it another macro. So the
// queue is swept until a sweep changes nothing, and only then are the
// remaining calls taken as test sets.

#include <vector>

#include "common/invariant.hpp"
#include "semantic/builder/semantic_builder.hpp"
#include "semantic/syntax_readers.hpp"
#include "semantic/test_macro.hpp"

namespace quelm::semantic {
namespace {

bool is_testset(const SemanticBuilder& builder, const DeferredCall& entry) {
  require(entry.call.kind() == syntax::SyntaxKind::MACRO_CALL, "a deferred test set is a macro call");
  return is_test_macro(builder.model, entry.call, entry.scope, "testset") && split_macro_body(entry.call);
}

// The body is left for the visiting pass, which gives it a scope of its own.
void declare_testset_setup(SemanticBuilder& builder, const DeferredCall& entry) {
  builder.testset_ranges.insert(range_key(entry.call.range()));
  std::optional<MacroBody> split = split_macro_body(entry.call);
  require(split.has_value(), "a confirmed test set keeps its body");
  for (const syntax::Expr& argument : split->leading) declare_macro_child(builder, argument.syntax(), entry.scope);
}

}  // namespace

void drain_deferred(SemanticBuilder& builder) {
  while (!builder.deferred.empty()) {
    std::vector<DeferredCall> taken = std::move(builder.deferred);
    builder.deferred.clear();
    std::vector<DeferredCall> kept;
    bool progress = false;
    for (DeferredCall& entry : taken) {
      if (is_testset(builder, entry)) {
        kept.push_back(std::move(entry));
        continue;
      }
      for (const SyntaxNode& child : entry.call.children()) declare_macro_child(builder, child, entry.scope);
      progress = true;
    }
    if (!progress && builder.deferred.empty()) {
      for (const DeferredCall& entry : kept) declare_testset_setup(builder, entry);
    } else {
      builder.deferred.insert(builder.deferred.end(), std::make_move_iterator(kept.begin()),
                              std::make_move_iterator(kept.end()));
    }
  }
}

}  // namespace quelm::semantic
