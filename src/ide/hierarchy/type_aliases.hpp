#pragma once
// Constants that name a type, as the type hierarchy follows them:
//
//   const ContinuousUnivariateDistribution = Distribution{Univariate, Continuous}
//   struct Normal <: ContinuousUnivariateDistribution ... end
//
// `Normal` is a subtype of `Distribution`, and `Distribution` its supertype.

#include <cstdint>
#include <optional>

#include "ide/document_symbols.hpp"
#include "syntax/syntax_tree.hpp"

namespace quelm::ide {

// Aliases of aliases are followed this far, so that a cycle of constants
// ends.
inline constexpr int MOST_ALIAS_STEPS = 8;

// For the name of an alias `const A = T` or `const A = T{...}` at `offset`:
// the name `T` is written with.
std::optional<SymbolName> aliased_type_at(const syntax::SyntaxNode& root, uint32_t offset);

// For an occurrence (start, end) of `T` as the whole right side of such an
// alias, or as the head of its `T{...}`: the alias's name.
std::optional<SymbolName> alias_declared_at(const syntax::SyntaxNode& root, uint32_t start, uint32_t end);

}  // namespace quelm::ide
