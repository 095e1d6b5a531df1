#pragma once
// The call shapes that rules recognise: a call of a plain name with a fixed
// number of plain positional arguments, a broadcast call, and the method
// signatures that only look like calls.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "syntax/syntax_tree.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {

struct MatchedCall {
  syntax::CallExpr call;
  std::vector<syntax::Expr> positional;  // in source order
};

struct MatchedDotCall {
  syntax::Expr callee;      // any variant: a name, a qualified name, a parenthesised lambda
  syntax::SyntaxNode node;  // the DOT_CALL_EXPR
  std::vector<syntax::Expr> positional;
};

// The node as a call of the plain name `name`: a CALL_EXPR that is no
// definition signature, whose callee is a Name with that IDENT text.
// `Base.sort(x)`, `(sort)(x)`, `var"sort"(x)`, `sort.(x)` and the head of
// `sort(x) = ...` never match.
std::optional<syntax::CallExpr> as_call_to(const syntax::SyntaxNode& node, std::string_view name);

// as_call_to with exactly `count` positional arguments, no keyword, no
// splat or unknown argument form, and no `do` block.
std::optional<MatchedCall> match_call(const syntax::SyntaxNode& node, std::string_view name, size_t count);

// A DOT_CALL_EXPR with a callee and exactly `count` positional arguments
// under the same conditions as match_call. Neither the callee's name nor
// the definition test is checked.
std::optional<MatchedDotCall> match_dot_call(const syntax::SyntaxNode& node, size_t count);

// Whether the CALL_EXPR is the signature of a method: climbing through `::`
// and `where`, it heads a `function` definition or is the left side of an
// assignment. In `f(x)::T where T = x` the call is one; in `y = f(x)` not.
bool is_definition_signature(const syntax::SyntaxNode& call);

// Whether the node is `f(x) = ...` with a plain `=` (not `+=`) and a call
// signature on the left, through `::` and `where`.
bool is_short_function_def(const syntax::SyntaxNode& node);

// The name of the function that a method definition adds to: `isempty` of
// `Base.isempty(d::D) = ...`, of `function isempty(d) ... end` and of
// `isempty(d::D)::Bool where {D} = ...`; empty for any other node.
std::string_view defined_function_name(const syntax::SyntaxNode& node);

// Whether the node lies inside a method of the function `name`, at any
// depth: a rewrite there that calls `name` may make the method call itself,
// as `Base.isempty(d::D) = length(d) == 0` would.
bool inside_method_of(const syntax::SyntaxNode& node, std::string_view name);

}  // namespace quelm::linter::rules
