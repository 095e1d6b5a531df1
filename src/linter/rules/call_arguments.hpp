#pragma once
// One reading of a call's arguments for the rules that count or compare
// them, the type class of a literal value, and the test whether a range lies
// in macro-call or quoted code.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "linter/lint_context.hpp"
#include "syntax/syntax_tree.hpp"
#include "syntax/typed_tree.hpp"

namespace quelm::linter::rules {

// `name` is the keyword's IDENT token; `value` is absent for a bare name
// after the semicolon (`f(; x)` passes `x = x`) and for `name =` without a
// value.
struct KeywordArgument {
  syntax::SyntaxToken name;
  std::optional<syntax::Expr> value;
};

// The arguments that could be taken, in source order. Keywords written
// before and after the semicolon share one list. An incomplete flag says
// that some argument was not taken (a splat, an error node, an unknown
// form), so the list may be short; `has_do_block` that the call heads a
// `do` block and so receives one more function argument first.
struct CallArguments {
  std::vector<syntax::Expr> positional;
  std::vector<KeywordArgument> keywords;
  bool positional_incomplete = false;
  bool keywords_incomplete = false;
  bool has_do_block = false;
};

// `call` is a CALL_EXPR (or DOT_CALL_EXPR), `arg_list` its ARG_LIST child as
// child_arg_list gives it. Without an argument list only a generator child
// (`sum(x for x in xs)` in its bare form) is taken; else positional is
// incomplete.
CallArguments collect_call_arguments(const syntax::SyntaxNode& call, const std::optional<syntax::SyntaxNode>& arg_list);

// The type class of a literal, in this order.
enum class LiteralType : uint8_t { Int, Float64, Float32, Bool, Char, String, Symbol };

// The literal's type class: decimal integers up to typemax(Int64) (and
// `-9223372036854775808`) are Int; hexadecimal, octal and binary integers,
// being unsigned, have none, as have prefixed or interpolated strings,
// parenthesised literals, vectors and tuples.
std::optional<LiteralType> infer_literal_type(const syntax::Expr& expr);

// The type's Julia name: "Int", "Float64", "Float32", "Bool", "Char",
// "String", "Symbol".
std::string_view literal_type_name(LiteralType type);

// Whether the written type name denotes the literal type: "Int", "Int64" and
// "Int32" for Int, otherwise exactly the type's own name. Case-sensitive; no
// module qualification is stripped.
bool literal_type_matches_type_name(LiteralType type, std::string_view written);

// Whether start..end lies inside one macro-call range or quoted range, by
// the facts' covering table.
bool range_lists_cover(const DynamicCodeFacts& facts, uint32_t start, uint32_t end);

// Whether start..end lies inside quoted code, where every read is exempt,
// and not merely among a macro call's arguments; the quoted ranges are few.
bool quoted_ranges_cover(const DynamicCodeFacts& facts, uint32_t start, uint32_t end);

}  // namespace quelm::linter::rules
